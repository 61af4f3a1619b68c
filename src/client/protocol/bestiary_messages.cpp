/*
 * Turns bestiary, charm and tracker messages into records and lists and hands them to scripts, one
 * event per message. A record reads its fields from the message as its methods are called, so the
 * order of the calls is the order of the bytes and must not be changed. Many fields exist only
 * from a certain client version on or above a certain progress level. A wrong condition there
 * shifts everything read after it.
 */
#include "client/protocol/readers.h"

#include "client/assets/game_version.h"
#include "client/protocol/wire_record.h"

#include <map>

namespace {

bool hasAnimusMastery()
{
    return clientVersion() >= 1340;
}

bool hasCharmTiers()
{
    return clientVersion() >= 1410;
}

WireRecord readOverviewEntry(InputMessage& message)
{
    // Read ahead of the record because the level decides whether an occurrence byte follows.
    const auto [id, level] = readTuple<uint16_t, uint8_t>(message);
    return WireRecord(message)
        .set("id", id)
        .set("currentLevel", level)
        .set("occurrence", readFieldIf<uint8_t>(message, level != 0))
        .set("creatureAnimusMasteryBonus", readFieldIf<uint16_t>(message, hasAnimusMastery()));
}

WireRecord readLoot(InputMessage& message)
{
    // Id 0 comes without name and amount, but the two bytes after the id are read either way.
    const uint16_t itemId = message.getU16();
    return WireRecord(message)
        .set("itemId", itemId)
        .u8("diffculty", "specialEvent")
        .set("name", readFieldIf<std::string>(message, itemId != 0))
        .set("amount", readFieldIf<uint8_t>(message, itemId != 0));
}

/// Keyed by the element's number plus 1.
std::map<int, uint16_t> readElements(InputMessage& message)
{
    std::map<int, uint16_t> elements;
    // A pair (0, 100) is stored as 1 → 100. If an element comes twice, the later value wins.
    for (const auto& [element, value] : readList(message, message.getU8(), readTuple<uint8_t, uint16_t>))
        elements[element + 1] = value;
    return elements;
}

// Reads one of two layouts but fills the same keys for both, so scripts need not tell them apart.
// With tiers no texts or price are read, and one byte decides both unlocked and assigned.
WireRecord readCharm(InputMessage& message)
{
    WireRecord charm(message);
    charm.u8("id").zero("availableCharmSlots");
    bool unlocked = false;
    bool assigned = false;
    if (hasCharmTiers()) {
        charm.emptyText("name", "description").zero("unlockPrice").u8("tier");
        unlocked = readIsOne(message);
        assigned = unlocked;
    } else {
        charm.text("name", "description").skip(1).u16("unlockPrice");
        unlocked = readIsOne(message);
        // The flag stands on the left of `&&` so that its byte is read even for a locked charm;
        // the other way round it would be left in the message.
        assigned = readFlag(message) && unlocked;
        charm.set("tier", unlocked ? 1 : 0);
    }
    // The race and the removal cost follow only for an assigned charm.
    return charm.set("unlocked", unlocked)
        .set("asignedStatus", assigned)
        .set("raceId", readFieldIf<uint16_t>(message, assigned))
        .set("removeRuneCost", readFieldIf<uint32_t>(message, assigned));
}

} // namespace

void parseBestiaryRaces(InputMessage& message)
{
    // The message carries no race number, so the position in the list serves as one, starting at
    // 0.
    uint8_t race = 0;
    fireGameEvent("onParseBestiaryRaces", readList(message, message.getU16(), [&race](InputMessage& in) {
                      return WireRecord(in).set("race", race++).text("bestClass").u16("count", "unlockedCount");
                  }));
}

void parseBestiaryOverview(InputMessage& message)
{
    const std::string name = message.getString();
    // Kept in a variable because the order in which call arguments are evaluated is unspecified,
    // and the field read in the call below comes after the list.
    const auto entries = readList(message, message.getU16(), readOverviewEntry);
    fireGameEvent("onParseBestiaryOverview", name, entries, readFieldIf<uint16_t>(message, hasAnimusMastery()));
}

void parseBestiaryMonsterData(InputMessage& message)
{
    WireRecord page(message);
    page.u16("id").text("class");
    const uint8_t level = message.getU8();
    page.set("currentLevel", level);
    for (const char* key : {"AnimusMasteryBonus", "AnimusMasteryPoints"})
        page.set(key, readFieldIf<uint16_t>(message, hasAnimusMastery()));
    page.u32("killCounter").u16("thirdDifficulty", "secondUnlock", "lastProgressKillCount");
    page.u8("difficulty", "ocorrence").list("loot", message.getU8(), readLoot);

    // The level blocks add up: level 2 brings the statistics, level 3 also combat and location,
    // and level 4 a tail that older clients skip.
    if (level > 1) {
        page.u16("charmValue").u8("attackMode").skip(1).u32("maxHealth", "experience");
        page.u16("speed", "armor").decimal("mitigation");
    }
    if (level > 2) {
        page.set("combat", readElements(message));
        // The number is only tested: zero means that no location text follows.
        page.set("location", readFieldIf<std::string>(message, message.getU16() != 0));
    }
    // The tail is a flag with 5 more bytes if it is set and 1 if not.
    if (level > 3 && !hasCharmTiers())
        message.discard(readFlag(message) ? 5 : 1);
    fireGameEvent("onUpdateBestiaryMonsterData", page);
}

void parseBestiaryCharmsData(InputMessage& message)
{
    const bool tiers = hasCharmTiers();
    WireRecord page(message);
    // Of these two fields a message holds one: 32-bit points without tiers, a 64-bit reset cost
    // with them.
    page.set("points", readFieldIf<uint32_t>(message, !tiers));
    page.set("resetAllCharmsCost", readFieldIf<uint64_t>(message, tiers));
    page.list("charms", message.getU8(), readCharm);
    // The byte is sent in both layouts and has to be read, though without tiers scripts get 0.
    const uint8_t slots = message.getU8();
    page.set("availableCharmSlots", tiers ? slots : 0);
    // Ids take 32 bits on the wire with tiers and 16 without; scripts get 16 bits either way.
    page.list("finishedMonsters", message.getU16(),
              [tiers](InputMessage& in) { return static_cast<uint16_t>(readU32OrU16(in, tiers)); });
    fireGameEvent("onUpdateBestiaryCharmsData", page);
}

void parseCyclopediaTracker(InputMessage& message)
{
    // Taken before the call, since it precedes the list and arguments have no fixed order.
    const auto kind = readFieldIf<uint8_t>(message, clientVersion() >= 1320);
    const auto readEntry = readTuple<uint16_t, uint32_t, uint16_t, uint16_t, uint16_t, uint8_t>;
    fireGameEvent("onParseCyclopediaTracker", kind, readList(message, message.getU8(), readEntry));
}
