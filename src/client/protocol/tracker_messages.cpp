/*
 * Passes party, loot, supply and kill statistics on to scripts as events. Most functions here read
 * a whole message in wire order and fire one event with the result; skipOpcodeCD only moves past
 * its message.
 */
#include "client/protocol/readers.h"

#include "client/assets/game_version.h"
#include "client/protocol/protocol_game.h"
#include "client/protocol/thing_records.h"
#include "client/protocol/wire_record.h"
#include "client/things/item.h"

namespace {

WireRecord readPartyMember(InputMessage& message)
{
    return WireRecord(message).u32("memberID").u8("highlight").u64("loot", "supply", "damage", "healing");
}

// The braces matter: they fix the order of the reads from left to right, which the arguments of a
// plain function call do not have.
auto readQuickLootContainer(InputMessage& message)
{
    return std::tuple{message.getU8(), message.getU16(), readFieldIf<uint16_t>(message, clientVersion() >= 1332)};
}

} // namespace

void parseSupplyStash(InputMessage& message)
{
    const auto items = readList(message, message.getU16(), readTuple<uint16_t, uint32_t>);
    // Older protocols send two more bytes behind the list.
    message.discard(protocolVersion() < 1410 ? 2 : 0);
    fireGameEvent("onSupplyStashEnter", items);
}

void parsePartyAnalyzer(ProtocolGame& protocol, InputMessage& message)
{
    const auto [startTime, leaderId, priceType] = readTuple<uint32_t, uint32_t, uint8_t>(message);
    const auto members = readList(message, message.getU8(), readPartyMember);
    // The count byte exists only when the flag before it is set; otherwise the count is 0 and the
    // names stay empty.
    const auto names = readList(message, readFieldIf<uint8_t>(message, readFlag(message)),
                                [](InputMessage& in) { return WireRecord(in).u32("memberID").text("memberName"); });
    // Asked after all fields are read, so a refusal drops the event but leaves the message fully
    // consumed.
    if (protocol.admitPartyAnalysis())
        fireGameEvent("onPartyAnalyzer", startTime, leaderId, priceType, members, names);
}

void parseQuickLootContainers(InputMessage& message)
{
    const bool fallback = readFlag(message);
    fireGameEvent("onQuickLootContainers", fallback, readList(message, message.getU8(), readQuickLootContainer));
}

void parseImpactTracker(InputMessage& message)
{
    enum Kind : uint8_t { DamageDealt = 1, DamageReceived = 2 };
    const auto [kind, amount] = readTuple<uint8_t, uint32_t>(message);
    // Kind 1 adds an element, kind 2 an element and a text, other kinds neither. The element has
    // its own statement so that it is read before the text; as two arguments of one call their
    // order would be open.
    const auto element = readFieldIf<uint8_t>(message, kind == DamageDealt || kind == DamageReceived);
    fireGameEvent("onImpactTracker", kind, amount, element, readFieldIf<std::string>(message, kind == DamageReceived));
}

void parseSupplyTracker(InputMessage& message)
{
    forwardFields<uint16_t>(message, "onSupplyTracker");
}

void parseLootStats(InputMessage& message)
{
    // Read ahead of the call for the same reason: the item precedes the text.
    const ItemPtr item = getItem(message);
    fireGameEvent("onLootStats", item, message.getString());
}

void parseKillTracker(InputMessage& message)
{
    const std::string name = message.getString();
    // This record has no mount or decorations, so asking for them would eat into the item list.
    const Outfit outfit = getOutfit(message, false);
    fireGameEvent("onKillTracker", name, outfit, readList(message, message.getU8(), getItem));
}

/// Item prices, which the client has no use for.
void skipOpcodeCD(InputMessage& message)
{
    // From version 1281 an entry is the id, a tier byte for classified items and 8 bytes, so 10 or
    // 11 in all; before that it is 6. readTier is called just to step over its byte.
    const bool hasTiers = clientVersion() >= 1281;
    for (int count = message.getU16(); count > 0; --count) {
        const uint16_t itemId = message.getU16();
        if (hasTiers)
            readTier(message, itemId);
        message.discard(hasTiers ? 8 : 4);
    }
}
