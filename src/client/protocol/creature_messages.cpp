/*
 * Reads messages that change one thing about a creature already on the map, such as its health,
 * light, outfit, speed or marks. The usual path is to read the id and the remaining fields, look
 * the creature up with findCreature and then call its setter. The lookup may fail, and the fields
 * are consumed even then, so that the next message starts at the right place.
 */
#include "client/protocol/readers.h"
#include "client/protocol/reading.h"
#include "client/protocol/thing_records.h"
#include "client/things/creature.h"
#include "framework/core/logger.h"

namespace {

/// A message of a creature's id and one byte for one of its setters.
void readCreatureByte(InputMessage& message, void (Creature::*setter)(uint8_t), std::string_view reader)
{
    const uint32_t id = message.getU32();
    const uint8_t value = message.getU8();
    // The setter is a member function pointer, which lets messages of this shape share one reader.
    // Creatures that are not found are skipped after both fields have been read.
    if (const CreaturePtr creature = findCreature(id, reader))
        std::invoke(setter, *creature, value);
}

} // namespace

void parseCreatureData(ProtocolGame& protocol, InputMessage& message)
{
    const uint32_t id = message.getU32();
    const uint8_t kind = message.getU8();
    const CreaturePtr creature = findCreature(id, "parseCreatureData");
    switch (kind) {
    // A whole creature record follows, led by its own 16-bit kind. getCreature does its own
    // lookup, applies the record itself and throws if the kind is not a creature record.
    case 0: getCreature(protocol, message, message.getU16()); break;
    case 11:
    case 12:
    case 13:
        // The byte is read in the initializer and the creature tested afterwards; with the test
        // first, an unknown creature would leave the byte unread.
        if (const uint8_t vocation = message.getU8(); creature)
            creature->setVocation(vocation);
        break;
    // This gets the id and not the creature, since addCreatureIcon reads its list before it looks
    // the creature up.
    case 14: addCreatureIcon(message, id); break;
    case 15: {
        const bool echo = readFlag(message);
        const uint8_t value = message.getU8();
        if (creature)
            fireGameEvent("onCreatureEchoState", creature, echo, value);
        break;
    }
    default: break;
    }
}

void parseCreatureHealth(InputMessage& message)
{
    readCreatureByte(message, &Creature::setHealthPercent, "parseCreatureHealth");
}

void parseCreatureLight(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const Light light{message.getU8(), message.getU8()};
    if (const CreaturePtr creature = findCreature(id, "parseCreatureLight"))
        creature->setLight(light);
}

void parseCreatureOutfit(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const Outfit outfit = getOutfit(message, true);
    if (const CreaturePtr creature = findCreature(id, "parseCreatureOutfit"))
        creature->setOutfit(outfit);
}

void parseCreatureSpeed(InputMessage& message)
{
    const uint32_t id = message.getU32();
    // Older versions send only the current speed. The 0 used in its place leaves the creature's
    // base speed alone below.
    const uint16_t baseSpeed = clientVersion() >= 1059 ? message.getU16() : 0;
    const uint16_t speed = message.getU16();
    const CreaturePtr creature = findCreature(id, "parseCreatureSpeed");
    if (!creature)
        return;
    creature->setSpeed(speed);
    if (baseSpeed != 0)
        creature->setBaseSpeed(baseSpeed);
}

void parseCreatureSkulls(InputMessage& message)
{
    readCreatureByte(message, &Creature::setSkull, "parseCreatureSkulls");
}

void parseCreatureShields(InputMessage& message)
{
    readCreatureByte(message, &Creature::setShield, "parseCreatureShields");
}

void parseCreatureUnpass(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const bool unpassable = readFlag(message);
    // The message says whether the creature blocks the way, the setter whether it can be passed,
    // hence the negation.
    if (const CreaturePtr creature = findCreature(id, "parseCreatureUnpass"))
        creature->setPassable(!unpassable);
}

void parseCreaturesMark(InputMessage& message)
{
    constexpr uint8_t noMark = 0;
    constexpr uint8_t timedMark = 1;
    constexpr uint8_t staticMark = 2;

    const uint32_t id = message.getU32();
    // Before 1076 there is no kind byte, and the mark is taken as a timed one.
    const uint8_t kind = clientVersion() >= 1076 ? message.getU8() : timedMark;
    const uint8_t color = message.getU8();
    const CreaturePtr creature = findCreature(id, "parseCreaturesMark");
    if (!creature)
        return;
    if (kind == noMark) {
        creature->hideTimedSquare();
        creature->hideStaticSquare();
    } else if (kind == staticMark) {
        // Color 0 is replaced by 1 for a static square; a timed square gets its color as sent.
        creature->showStaticSquare(Color::from8bit(color != 0 ? color : 1));
    } else {
        // Any kind other than 0 and 2 ends up here, not just timedMark.
        creature->addTimedSquare(color);
    }
}

void parseCreatureType(InputMessage& message)
{
    readCreatureByte(message, &Creature::setType, "parseCreatureType");
}

void parseCreatureMark(InputMessage& message)
{
    readCreatureByte(message, &Creature::addTimedSquare, "parseCreatureMark");
}

void parseTrappers(InputMessage& message)
{
    constexpr size_t neighbourCount = 8;
    const size_t count = message.getU8();
    // A count above eight is only logged. The skip below still covers the whole list, so 9 ids
    // move the message on by 36 bytes.
    if (count > neighbourCount)
        g_logger.traceError("ProtocolGame::parseTrappers: too many trappers");
    // Nothing shows who traps the player.
    message.discard(count * sizeof(uint32_t));
}

void parsePlayerHelpers(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const uint16_t helpers = message.getU16();
    // The creature only has to exist for the event to fire; the event carries the number of
    // helpers and not the creature.
    if (findCreature(id, "parsePlayerHelpers"))
        fireGameEvent("onPlayerHelpersUpdate", helpers);
}
