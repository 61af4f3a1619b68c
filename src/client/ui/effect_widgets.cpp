/*
 * Lets an effect or a missile be put into a widget by id, from code or from style keys. Both id
 * setters go through showById, which drops, makes or reuses the thing, and the widget then applies
 * its shader to what is left. The base class reaches the thing through getThing, which gives null
 * while nothing is shown.
 */
#include "client/ui/effect_widgets.h"

#include "client/things/effect.h"
#include "client/things/missile.h"
#include "framework/ui/style/style_keys.h"

namespace {

constexpr StyleKey<UIEffect> effectKeys[] = {
    {"effect-id", setter<&UIEffect::setEffectId>},
    {"effect-visible", setter<&UIEffect::setThingVisible>},
    {"virtual", setter<&UIEffect::setVirtual>},
    {"show-id", setter<&UIEffect::setShowId>},
};

constexpr StyleKey<UIMissile> missileKeys[] = {
    {"missile-id", setter<&UIMissile::setMissileId>},
    {"missile-visible", setter<&UIMissile::setThingVisible>},
    {"virtual", setter<&UIMissile::setVirtual>},
    {"show-id", setter<&UIMissile::setShowId>},
    {"direction", [](UIMissile& widget,
                     const QVMLNode& key) { widget.setDirection(static_cast<Qvn::Direction>(key.value<int>())); }},
};

/// False when the id drops the thing.
template<class T>
bool showById(std::shared_ptr<T>& thing, int id)
{
    if (id == 0) {
        thing = nullptr;
        return false;
    }
    if (!thing)
        thing = std::make_shared<T>();
    // Set on a reused thing as well, so anyone else who holds the same pointer sees the id change.
    thing->setId(static_cast<uint16_t>(id));
    return true;
}

} // namespace

void UIEffect::setEffectId(int id)
{
    // After a drop there is nothing to put a shader on.
    if (showById(m_effect, id))
        applyShader();
}

Thing* UIEffect::getThing() const
{
    return m_effect.get();
}

void UIEffect::onStyleApply(std::string_view styleName, const QVMLNodePtr& styleNode)
{
    applyStyleKeys(effectKeys, *this, *styleNode);
    UIWidget::onStyleApply(styleName, styleNode);
}

void UIMissile::setMissileId(int id)
{
    if (!showById(m_missile, id))
        return;
    // Each new id turns the missile south, even a reused one, so a wanted direction must be set
    // after the id.
    setDirection(Qvn::South);
    applyShader();
}

void UIMissile::setDirection(Qvn::Direction direction)
{
    // Without a missile the call is lost: nothing remembers the direction for one made later.
    if (m_missile)
        m_missile->setDirection(direction);
}

Qvn::Direction UIMissile::getDirection() const
{
    return m_missile ? m_missile->getDirection() : Qvn::InvalidDirection;
}

Thing* UIMissile::getThing() const
{
    return m_missile.get();
}

void UIMissile::onStyleApply(std::string_view styleName, const QVMLNodePtr& styleNode)
{
    applyStyleKeys(missileKeys, *this, *styleNode);
    UIWidget::onStyleApply(styleName, styleNode);
}
