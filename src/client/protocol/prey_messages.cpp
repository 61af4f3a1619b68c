/*
 * Reads the messages about prey and passes their fields to the scripts as events, keeping no state
 * between messages. The slot data starts with a slot and a state; the state decides what follows,
 * and a common tail closes the body. What belongs to the state must therefore be read before the
 * tail is taken.
 */
#include "client/protocol/readers.h"

#include "client/assets/game_version.h"
#include "client/protocol/reading.h"
#include "client/protocol/thing_records.h"

namespace {

// These are the values of the state byte in the message, so the order of the names must not
// change.
enum PreyState : uint8_t { Locked, Inactive, Active, Selection, SelectionWithBonus, ListSelection, WildcardSelection };

/// The time to the next free reroll and a count, which end the body of every state.
std::tuple<uint32_t, uint8_t> readTail(InputMessage& message)
{
    // From version 1150 the tail is five bytes, a 32-bit time and the count; before that it is a
    // 16-bit time alone.
    const bool wide = clientVersion() >= 1150;
    return {readU32OrU16(message, wide), readFieldIf<uint8_t>(message, wide)};
}

// Arguments are evaluated before the body runs, so a caller may read its last field inside the
// call and still have it precede the tail. Only one argument may do so, as their order among
// themselves is unspecified.
template<class... Args>
void fireWithTail(InputMessage& message, std::string_view event, const Args&... args)
{
    const auto [time, count] = readTail(message);
    fireGameEvent(event, args..., time, count);
}

struct PreyMonsters {
    explicit PreyMonsters(InputMessage& message)
    {
        // Names and outfits alternate in the message. The two vectors grow together, so one index
        // gives the name and outfit of the same monster.
        for (int count = message.getU8(); count > 0; --count) {
            names.push_back(message.getString());
            outfits.push_back(getOutfit(message, false));
        }
    }

    std::vector<std::string> names;
    std::vector<Outfit> outfits;
};

void parseActivePrey(InputMessage& message, uint8_t slot)
{
    const std::string name = message.getString();
    const Outfit outfit = getOutfit(message, false);
    const auto [type, value, grade, timeLeft] = readTuple<uint8_t, uint16_t, uint8_t, uint16_t>(message);
    const auto [time, count] = readTail(message);
    // This event takes a 0 between the time and the count, which fireWithTail has no place for.
    fireGameEvent("onPreyActive", slot, name, outfit, type, value, grade, timeLeft, time, 0, count);
}

} // namespace

void parsePreyFreeRerolls(InputMessage& message)
{
    forwardFields<uint8_t, uint16_t>(message, "onPreyFreeRerolls");
}

void parsePreyTimeLeft(InputMessage& message)
{
    forwardFields<uint8_t, uint16_t>(message, "onPreyTimeLeft");
}

void parsePreyData(InputMessage& message)
{
    const auto [slot, state] = readTuple<uint8_t, uint8_t>(message);
    const auto readRaceIds = [&message] { return readList(message, message.getU16(), &InputMessage::getU16); };
    switch (state) {
    case Locked: return fireWithTail(message, "onPreyLocked", slot, message.getU8());
    case Inactive: return fireWithTail(message, "onPreyInactive", slot);
    case Active: return parseActivePrey(message, slot);
    case Selection: {
        const PreyMonsters monsters(message);
        return fireWithTail(message, "onPreySelection", slot, monsters.names, monsters.outfits);
    }
    case SelectionWithBonus: {
        const auto [type, value, grade] = readTuple<uint8_t, uint16_t, uint8_t>(message);
        // The bonus fields come before the monsters in the message, though the event passes them
        // after.
        const PreyMonsters monsters(message);
        return fireWithTail(message, "onPreySelectionChangeMonster", slot, monsters.names, monsters.outfits, type,
                            value, grade);
    }
    case ListSelection: return fireWithTail(message, "onPreyListSelection", slot, readRaceIds());
    case WildcardSelection:
        message.discard(4);
        return fireWithTail(message, "onPreyWildcardSelection", slot, readRaceIds());
    default: return;
    }
}

void parsePreyRerollPrice(InputMessage& message)
{
    const bool hasWildcards = protocolVersion() >= 1230;
    const uint32_t price = message.getU32();
    const auto bonusCost = readFieldIf<uint8_t>(message, hasWildcards);
    const auto selectionCost = readFieldIf<uint8_t>(message, hasWildcards);
    message.discard(hasWildcards && !hasFeature(Feature::Soulseals) ? 10 : 0);
    fireGameEvent("onPreyRerollPrice", price, bonusCost, selectionCost);
}
