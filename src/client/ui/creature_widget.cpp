/*
 * Draws a creature into an off-screen square and scales that into the widget. The creature comes
 * from the caller or is made by the first outfit that is set, which style keys do too. Outfit and
 * direction are also kept in the widget, so they outlast a creature that is taken away and dress
 * the next one made here. Before each foreground draw the two outfits are brought into line.
 */
#include "client/ui/creature_widget.h"

#include "client/assets/game_config.h"
#include "client/things/creature.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/ui/style/style_keys.h"

namespace {

void setOutfitId(UICreature& widget, const QVMLNode& key)
{
    // Starting from the current outfit lets the keys build it up one by one, each changing its own
    // part. The first of them makes the creature if there is none.
    Outfit outfit = widget.getOutfit();
    outfit.category = ThingCategory::Creature;
    outfit.id = static_cast<uint16_t>(key.value<int>());
    widget.setOutfit(outfit);
}

template<uint8_t Outfit::*Part>
void setOutfitColor(UICreature& widget, const QVMLNode& key)
{
    Outfit outfit = widget.getOutfit();
    outfit.*Part = static_cast<uint8_t>(key.value<int>());
    widget.setOutfit(outfit);
}

constexpr StyleKey<UICreature> creatureKeys[] = {
    {"creature-center", setter<&UICreature::setCenter>},
    {"creature-size", setter<&UICreature::setCreatureSize>},
    {"outfit-id", setOutfitId},
    {"outfit-head", setOutfitColor<&Outfit::head>},
    {"outfit-body", setOutfitColor<&Outfit::body>},
    {"outfit-legs", setOutfitColor<&Outfit::legs>},
    {"outfit-feet", setOutfitColor<&Outfit::feet>},
    {"outfit-direction", setter<&UICreature::setOutfitDirection>},
};

} // namespace

void UICreature::drawSelf(DrawPoolType pool)
{
    UIWidget::drawSelf(pool);
    // The copy keeps the creature alive to the end of the draw, even if something called on the
    // way replaces the member.
    const CreaturePtr creature = m_creature;
    if (pool != DrawPoolType::FOREGROUND || !creature)
        return;

    // In the world it is the server that dresses a creature.
    if (creature->getPosition().isMapPosition())
        m_outfit = creature->getOutfit();
    else if (creature->getOutfit() != m_outfit)
        creature->setOutfit(m_outfit, false);

    // Set before drawCreature picks an overlay: a white image colour clears the mark and lets the
    // highlight through.
    creature->setMarked(getImageColor());
    if (creature->canDraw())
        drawCreature(*creature);
}

void UICreature::drawCreature(Creature& creature) const
{
    int size = creature.getExactSize();
    // The thing type is used unchecked here, because drawSelf gets this far only after canDraw.
    if (!g_gameConfig.isUseCropSizeForUIDraw())
        size = std::max(size, creature.getThingType()->getRealSize());

    // Two sprites square leave room for mounts, wings and auras.
    const int sprite = g_gameConfig.getSpriteSize();
    // Centred, this comes to half the size: with sprites of 32, a size of 32 gives 32 / 2 - 32 +
    // 32 = 16, and 64 gives 32, the same as uncentred.
    const int offset = m_centered ? (2 * sprite - size) / 2 - sprite + size : sprite;
    const Point dest = creature.getDisplacement().translated(offset, offset);

    g_drawPool.bindFrameBuffer({2 * sprite, 2 * sprite});
    creature.drawOutfit(dest);
    // The overlay is a second pass at the same point, so it has to follow the plain outfit and
    // stay inside the same frame buffer.
    if (creature.isMarked())
        creature.drawOutfit(dest, creature.getMarkedColor());
    else if (creature.isHighlighted())
        creature.drawOutfit(dest, creature.getHighlightColor());

    Rect target = getPaddingRect();
    if (m_creatureSize != 0)
        target.setSize({m_creatureSize, m_creatureSize});
    g_drawPool.releaseFrameBuffer(target);
}

void UICreature::setCreature(const CreaturePtr& creature)
{
    m_creature = creature;
    m_outfit = creature ? creature->getOutfit() : Outfit();
    // Without a creature the last direction stays, and setOutfit gives it to the creature it
    // makes.
    if (creature)
        m_direction = creature->getDirection();
}

void UICreature::setOutfit(const Outfit& outfit)
{
    m_outfit = outfit;
    if (!m_creature)
        m_creature = std::make_shared<Creature>();

    // Its "onOutfitChange" may give the widget another creature.
    const CreaturePtr creature = m_creature;
    creature->setDirection(m_direction);
    creature->setOutfit(outfit);
    applyShader();
}

Outfit UICreature::getOutfit()
{
    if (!m_creature)
        setOutfit({});
    // Tested again, since a handler run by setOutfit may have left the widget without a creature.
    return m_creature ? m_creature->getOutfit() : Outfit();
}

void UICreature::setCreatureSize(uint8_t size)
{
    m_creatureSize = size;
    resize(size, size);
}

void UICreature::setDirection(Qvn::Direction direction)
{
    m_direction = direction;
    if (m_creature)
        m_creature->setDirection(direction);
}

Qvn::Direction UICreature::getDirection() const
{
    return m_creature ? m_creature->getDirection() : Qvn::InvalidDirection;
}

Thing* UICreature::getThing() const
{
    return m_creature.get();
}

void UICreature::onStyleApply(std::string_view styleName, const QVMLNodePtr& styleNode)
{
    applyStyleKeys(creatureKeys, *this, *styleNode);
    UIWidget::onStyleApply(styleName, styleNode);
}
