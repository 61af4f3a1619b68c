/*
 * Applies server messages about effects, shaders, typing and paperdolls to creatures on the map.
 * Each handler reads its whole message before it acts on the result of the creature lookup, so an
 * unknown creature costs the update but leaves the reader at the start of the next message.
 * Paperdolls are copied from a registered one and adjusted with what the message carries before a
 * creature wears them.
 */
#include "client/map/map.h"
#include "client/protocol/readers.h"
#include "client/protocol/reading.h"
#include "client/protocol/thing_records.h"
#include "client/things/attached_effect_manager.h"
#include "client/things/creature.h"
#include "client/things/paperdoll.h"
#include "client/things/paperdoll_manager.h"
#include "framework/core/logger.h"

#include <array>

namespace {

// Logs the missing id and returns null, so callers just skip their work.
CreaturePtr findWearer(uint32_t id)
{
    CreaturePtr creature = g_map.getCreatureById(id);
    if (!creature)
        g_logger.traceError("could not get creature with id {}", id);
    return creature;
}

} // namespace

// Returns null for an id that is not registered, but only after reading all fields, so that the
// bytes behind them are still read correctly.
PaperdollPtr getPaperdoll(InputMessage& message)
{
    // Stands for "keep the priority of the registered paperdoll".
    constexpr uint8_t registeredPriority = 255;
    // In this order, so that the colour of one part wins over the colour for all.
    constexpr std::array colorSetters = {&Paperdoll::setColor, &Paperdoll::setHeadColor, &Paperdoll::setBodyColor,
                                         &Paperdoll::setLegsColor, &Paperdoll::setFeetColor};

    const uint16_t id = message.getU16();
    const uint8_t priority = message.getU8();
    // No count is sent: there is exactly one byte per setter, in the order of `colorSetters`.
    const std::vector<uint8_t> colors = readList(message, colorSetters.size(), &InputMessage::getU8);
    const std::string shader = message.getString();
    const PaperdollPtr registered = g_paperdolls.getById(id);
    if (!registered)
        return nullptr;

    // The changes below go to a copy; made on `registered`, they would carry over to later
    // wearers.
    PaperdollPtr paperdoll = registered->clone();
    if (priority != registeredPriority)
        paperdoll->setPriority(priority);
    for (size_t part = 0; part < colors.size(); ++part) {
        // Zero means that the colour is not overridden. Colours 10, 0, 0, 20, 0 call
        // `setColor(10)` and then `setLegsColor(20)`.
        if (colors[part] != 0)
            std::invoke(colorSetters[part], *paperdoll, colors[part]);
    }
    if (!shader.empty())
        paperdoll->setShader(shader);
    return paperdoll;
}

// Does nothing for a null paperdoll or when the creature already wears one with the same id, so a
// repeated message does not stack it.
void wearPaperdoll(Creature& creature, const PaperdollPtr& paperdoll)
{
    if (paperdoll && !creature.getPaperdollById(paperdoll->getId()))
        creature.attachPaperdoll(paperdoll);
}

void parseAttachedEffect(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const uint16_t effectId = message.getU16();
    const CreaturePtr creature = findCreature(id, "parseAttachedEffect");
    if (!creature)
        return;
    // An effect id that the manager does not know is skipped.
    if (const AttachedEffectPtr effect = g_attachedEffects.getById(effectId))
        creature->attachEffect(effect);
}

void parseDetachEffect(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const uint16_t effectId = message.getU16();
    if (const CreaturePtr creature = findCreature(id, "parseDetachEffect"))
        creature->detachEffectById(effectId);
}

void parseCreatureShader(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const std::string shader = message.getString();
    if (const CreaturePtr creature = findCreature(id, "parseCreatureShader"))
        creature->setShader(shader);
}

void parseCreatureTyping(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const bool typing = readFlag(message);
    if (const CreaturePtr creature = findCreature(id, "parseCreatureTyping"))
        creature->setTyping(typing);
}

void parseAttachedPaperdoll(InputMessage& message)
{
    const uint32_t id = message.getU32();
    // Read before the creature is looked up. Either may turn out null: a missing creature is
    // caught here, a missing paperdoll in `wearPaperdoll`.
    const PaperdollPtr paperdoll = getPaperdoll(message);
    if (const CreaturePtr creature = findWearer(id))
        wearPaperdoll(*creature, paperdoll);
}

void parseDetachPaperdoll(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const bool byPriority = readFlag(message);
    // Sent as 16 bits in both cases. As a priority only the low byte counts, so 0x0105 means 5.
    const uint16_t value = message.getU16();
    const CreaturePtr creature = findWearer(id);
    if (!creature)
        return;
    if (byPriority)
        creature->detachPaperdollsByPriority(static_cast<uint8_t>(value));
    else
        creature->detachPaperdollById(value);
}
