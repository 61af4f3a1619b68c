/*
 * Keeps the paperdolls that a creature wears sorted by priority, and swaps its outfit while a
 * transforming effect is attached. Each worn paperdoll gets its own serial, and removals go
 * through detachPaperdoll by that serial, because scripts run in the middle and may change the
 * list. The disguising effect and the outfit beneath it are held in m_worn from
 * applyEffectTransform until onEffectDetached.
 */
#include "client/things/attached_effect.h"
#include "client/things/creature.h"
#include "client/things/paperdoll.h"
#include "framework/core/event_dispatcher.h"
#include "framework/script/lua_events.h"

#include <algorithm>

using WornPaperdoll = CreatureAttachments::WornPaperdoll;

void Creature::attachPaperdoll(const PaperdollPtr& paperdoll)
{
    if (!paperdoll)
        return;

    paperdoll->setDirection(getDrawDirection());
    // The first entry of higher priority marks the place, so equal priorities keep their order of
    // attaching: a new 3 put into 1, 3, 5 lands between 3 and 5.
    const auto before = std::ranges::find_if(m_worn.paperdolls, [&](const WornPaperdoll& worn) {
        return worn.paperdoll->getPriority() > paperdoll->getPriority();
    });
    m_worn.paperdolls.insert(before, {paperdoll, ++m_worn.lastSerial});
    g_dispatcher.addEvent([paperdoll, self = asCreature()] { paperdoll->callLuaField("onAttach", self); });
}

bool Creature::detachPaperdoll(uint32_t serial)
{
    const auto found = std::ranges::find(m_worn.paperdolls, serial, &WornPaperdoll::serial);
    if (found == m_worn.paperdolls.end() || found->leaving)
        return false;

    // The entry stays listed while onDetach runs; this mark makes a nested call for the same
    // serial return false instead of running the script again.
    found->leaving = true;
    const CreaturePtr self = asCreature();
    // The script may change the list and so invalidate the iterator; hence the pointer is copied
    // for the call, and the erasure searches by serial again.
    PaperdollPtr(found->paperdoll)->callLuaField("onDetach", self);
    std::erase_if(m_worn.paperdolls, [serial](const WornPaperdoll& worn) { return worn.serial == serial; });
    return true;
}

bool Creature::detachPaperdollById(uint16_t id)
{
    const auto found = std::ranges::find_if(
        m_worn.paperdolls, [id](const WornPaperdoll& worn) { return !worn.leaving && worn.paperdoll->getId() == id; });
    return found != m_worn.paperdolls.end() && detachPaperdoll(found->serial);
}

void Creature::detachPaperdollsByPriority(uint8_t priority)
{
    const CreaturePtr keepAlive = asCreature();
    // The loop walks a copy, since each detachment alters the list; a serial that a script has
    // already removed is simply not found.
    for (const WornPaperdoll& worn : std::vector(m_worn.paperdolls)) {
        if (worn.paperdoll->getPriority() == priority)
            detachPaperdoll(worn.serial);
    }
}

void Creature::clearPaperdolls()
{
    const CreaturePtr keepAlive = asCreature();
    for (const WornPaperdoll& worn : std::vector(m_worn.paperdolls))
        detachPaperdoll(worn.serial);
}

PaperdollPtr Creature::getPaperdollById(uint16_t id) const
{
    for (const WornPaperdoll& worn : m_worn.paperdolls) {
        if (worn.paperdoll->getId() == id)
            return worn.paperdoll;
    }
    return nullptr;
}

std::vector<PaperdollPtr> Creature::getPaperdolls() const
{
    std::vector<PaperdollPtr> paperdolls;
    std::ranges::transform(m_worn.paperdolls, std::back_inserter(paperdolls), &WornPaperdoll::paperdoll);
    return paperdolls;
}

void Creature::turnAttachments()
{
    for (const AttachedEffectPtr& effect : getAttachedEffects())
        effect->turnWithOwner(getDrawDirection());
    for (const WornPaperdoll& worn : m_worn.paperdolls)
        worn.paperdoll->setDirection(getDrawDirection());
}

void Creature::onEffectAttached(AttachedEffect& effect)
{
    if (effect.isDisablingWalkAnimation())
        setDisableWalkAnimation(true);
    effect.turnWithOwner(m_direction);
}

void Creature::applyEffectTransform(const AttachedEffectPtr& effect)
{
    const ThingType* type = effect->getThingType();
    // Under a temporary outfit a further transform is ignored, so that the saved outfit is not
    // overwritten by a disguise.
    if (!effect->isTransform() || !type || m_look.outfit.temporary)
        return;

    m_worn.disguise = effect;
    m_worn.undisguisedOutfit = m_look.outfit;

    Outfit disguise = m_look.outfit;
    disguise.temporary = true;
    disguise.category = type->getCategory();
    (disguise.category == ThingCategory::Creature ? disguise.id : disguise.auxId) = type->getId();
    setOutfit(disguise);
}

void Creature::onEffectDetached(const AttachedEffectPtr& effect, bool stoppedWalkAnimation)
{
    if (stoppedWalkAnimation)
        setDisableWalkAnimation(false);
    if (effect != m_worn.disguise)
        return;

    // Both saved values are cleared before setOutfit, so the disguise is already over when the
    // outfit changes.
    m_worn.disguise = nullptr;
    const Outfit original = std::exchange(m_worn.undisguisedOutfit, {});
    // An outfit that the server has sent meanwhile is not temporary, and stays.
    if (m_look.outfit.temporary && original.category != ThingCategory::None)
        setOutfit(original);
}
