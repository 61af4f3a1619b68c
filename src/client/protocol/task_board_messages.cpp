/*
 * Reads the task board and soulseal messages and fires them as game events for scripts. A leading
 * subtype byte sends a task board message to the bounty, weekly or shop reader, and soulseals have
 * an entry point of their own. Each reader takes its fields in wire order, so the order of the
 * statements is the format, and moving one shifts all that follows. What is not sent, such as
 * talisman bonuses, days left or the state of a task, is worked out here from the sent numbers,
 * the clock and the race table in g_things.
 */
#include "client/protocol/readers.h"

#include "client/assets/game_version.h"
#include "client/assets/thing_type_manager.h"
#include "client/game/local_player.h"
#include "client/protocol/protocol_game.h"
#include "client/protocol/wire_record.h"
#include "framework/util/exception.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <set>

// The task board's tables hold 1 and 0 where others hold booleans.
namespace {

constexpr uint8_t talismanKinds = 4;
constexpr uint16_t maxTalismanLevel = 355;

// The sum is cut back to a byte before it is clamped, so 0 gives 1, 2 gives 3, 3 to 254 give 4,
// and 255 wraps to 0 and gives 1. The result is never 0, which leaves 0 free for a week that has
// not begun.
int difficultyStep(uint8_t sent)
{
    return std::clamp<int>(static_cast<uint8_t>(sent + 1), 1, 4);
}

// Without the test for 0, an empty record with 0 of 0 would count as finished.
bool isReached(uint32_t current, uint32_t total)
{
    return total != 0 && current >= total;
}

// The range check is what lets callers store raceId in a uint16_t without losing bits.
bool isOrdinaryRace(const RaceType& race)
{
    return !race.boss && race.raceId >= 1 && race.raceId <= UINT16_MAX;
}

// Three straight lines that grow ever more slowly: level 15 gives 1000 and 16 gives 1025, level 55
// gives 2000 and 56 gives 2010. The last kind gets double, so level 355 gives 5000, or 10000 for
// kind 3. Level 0 means no bonus at all, not the 250 that the first line would start from.
uint16_t getBountyTalismanBonus(uint16_t level, uint8_t kind)
{
    if (level == 0 || kind >= talismanKinds)
        return 0;
    const int bonus = level <= 15 ? 50 * level + 250 : level <= 55 ? 25 * level + 625 : 10 * level + 1450;
    return static_cast<uint16_t>(kind == talismanKinds - 1 ? 2 * bonus : bonus);
}

// Status 1 and 2 both count as active and 3 as completed; any other value sets neither.
// rewardReroll is not read but is the same for each task.
WireRecord readBountyTask(InputMessage& message)
{
    WireRecord task(message);
    task.u8("taskIndex").u16("raceId", "totalKills").u32("rewardXp").u8("rewardPoints").u16("currentKills");
    const auto [status, rarity] = readTuple<uint8_t, uint8_t>(message);
    task.set("isActive", int{status == 1 || status == 2}).set("isCompleted", int{status == 3});
    return task.set("rarity", std::min<int>(rarity, 2)).set("rewardReroll", 1);
}

// A talisman at the top level, or one sent with cost 0, reports 0 for both the next value and the
// cost. With kind 0, level 15 and cost 20, the record holds 1000 now, 1025 next and cost 20.
WireRecord readTalisman(InputMessage& message, uint8_t kind)
{
    const auto [level, active, cost] = readTuple<uint16_t, uint8_t, uint16_t>(message);
    const bool upgradable = level < maxTalismanLevel && cost != 0;
    return WireRecord(message)
        .set("currentValue", getBountyTalismanBonus(level, kind))
        .set("nextValue", upgradable ? getBountyTalismanBonus(level + 1, kind) : 0)
        .set("upgradeCost", upgradable ? cost : 0)
        .set("isActiveUpgrade", active);
}

void parseBountyTaskData(InputMessage& message)
{
    const auto tasks = readList(message, message.getU8(), readBountyTask);
    WireRecord summary(message);
    // The chain is evaluated from left to right, so the points, the flag and the difficulty leave
    // the message in that order. The flag is stored inverted.
    summary.u8("rerollPoints")
        .set("claimDaily", int{!readFlag(message)})
        .set("difficulty", difficultyStep(message.getU8()));
    uint8_t kind = 0;
    // No count precedes the talismans. Their position is their kind, which the counter hands to
    // readTalisman to pick the bonus.
    const auto talismans = readList(message, talismanKinds, [&](InputMessage& in) { return readTalisman(in, kind++); });
    int slot = 0;
    const auto slots = readList(message, message.getU8(), [&slot](InputMessage& in) {
        return WireRecord(in)
            .set("slot", ++slot)
            .set("locked", int{!readFlag(in)})
            .u16("preferred", "unwanted")
            .zero("price");
    });
    fireGameEvent("onBountyTaskData", summary, tasks, talismans);

    // These ids come from the client's race table, not from the message. The set sorts them and
    // drops ids that occur twice.
    std::set<uint16_t> raceIds;
    for (const RaceType& race : g_things.getRaces()) {
        if (isOrdinaryRace(race))
            raceIds.insert(race.raceId);
    }
    fireGameEvent("onBountyPreferredData", slots, 0, std::vector(raceIds.begin(), raceIds.end()));
}

// The race id is a parameter because the task for any creature is sent without one and uses 0.
WireRecord readKillTask(InputMessage& message, uint16_t raceId)
{
    const auto [total, current] = readTuple<uint16_t, uint16_t>(message);
    return WireRecord(message)
        .set("raceId", raceId)
        .set("total", total)
        .set("current", current)
        .set("state", int{isReached(current, total)});
}

// A claimed task counts as finished whatever its numbers say: 0 of 5 with claimed set still gives
// state 1.
WireRecord readDeliveryTask(InputMessage& message)
{
    WireRecord task(message);
    task.u8("slotIndex").u16("itemId").skip(2);
    const auto [total, current, claimed] = readTuple<uint32_t, uint32_t, uint8_t>(message);
    task.set("total", total).set("current", current).set("claimed", claimed);
    return task.set("state", int{claimed != 0 || isReached(current, total)});
}

// Rounds up to whole days: 1 second left gives 1, 86401 seconds give 2. A time that has passed
// gives 0, and the result stops at 255.
int64_t daysUntil(uint32_t endTime)
{
    constexpr int64_t secondsPerDay = 86'400;
    const int64_t seconds = int64_t{endTime} - static_cast<uint32_t>(std::time(nullptr));
    return std::clamp<int64_t>((seconds + secondsPerDay - 1) / secondsPerDay, 0, UINT8_MAX);
}

void parseWeeklyTaskData(ProtocolGame& protocol, InputMessage& message)
{
    // Peeks at the total and the current count as one number. The record is there even when both
    // are 0, so it must be read below in either case and only its use depends on this.
    const bool hasAnyCreatureTask = message.peekU32() != 0;
    const WireRecord anyCreatureTask = readKillTask(message, 0);
    auto kills = readList(message, message.getU8(), [](InputMessage& in) { return readKillTask(in, in.getU16()); });
    if (hasAnyCreatureTask)
        kills.insert(kills.begin(), anyCreatureTask);
    const auto deliveries = readList(message, message.getU8(), readDeliveryTask);

    const uint8_t difficulty = message.getU8();
    WireRecord progress(message);
    progress.u32("maxExperience", "maxDeliveryExperience").u8("completedKillTasks", "completedDeliveryTasks");
    const auto [finished, unlocked, endTime, extraSlot] = readTuple<uint8_t, uint8_t, uint32_t, bool>(message);
    progress.u32("pointsEarned", "soulsealsEarned");

    // An untouched week reports difficulty 0, which difficultyStep cannot produce.
    const bool begun = !kills.empty() || !deliveries.empty() || finished != 0;
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): scripts run meanwhile, and may replace it
    const LocalPlayerPtr player = protocol.getLocalPlayer();
    progress.set("difficulty", begun ? difficultyStep(difficulty) : 0)
        .set("unlockedDifficulty", difficultyStep(unlocked))
        .set("weeklyProgressFinished", finished)
        .set("currentPlayerLevel", player ? player->getLevel() : 0)
        .set("remainingDays", daysUntil(endTime))
        .set("totalTaskSlots", extraSlot ? 9 : 6)
        .set("extraSlot", int{extraSlot});
    fireGameEvent("onWeeklyTaskData", progress, kills, deliveries);
}

/// The shop passes every number as decimal text.
WireRecord readShopOffer(InputMessage& message, uint32_t id)
{
    enum OfferType : uint8_t { Mount = 1, Outfit = 2, TwoItems = 3, Repeatable = 4 };
    constexpr uint8_t boughtStatus = 4;

    const uint8_t type = message.getU8();
    const bool repeatable = type == Repeatable;
    const bool hasLook = type == Mount || type == Outfit;
    WireRecord offer(message);
    for (const char* key : {"title", "description"})
        offer.set(key, readFieldIf<std::string>(message, !repeatable));
    // The meaning of this field depends on the type: a look for mounts and outfits, an item id for
    // other offers, and for repeatable ones a number one above the purchases made. There 3 gives
    // currentPurchases 2, and 0 stays 0.
    const uint32_t value = readU32OrU16(message, !repeatable);
    const auto addons = readFieldIf<uint8_t>(message, type == Outfit);
    // Left unread, these bytes would be taken for the price and status.
    message.discard(type == TwoItems ? 4 : 0);
    const auto [price, status] = readTuple<uint32_t, uint8_t>(message);

    // A repeatable offer also counts as bought once its price is 0.
    const std::pair<const char*, uint32_t> numbers[] = {
        {"id", id},
        {"offerType", type},
        {"price", price},
        {"bought", status == boughtStatus || (repeatable && price == 0)},
        {"lookType", hasLook ? value : 0},
        {"lookAddons", addons},
        {"itemId", hasLook || repeatable ? 0 : value},
        {"maxPurchases", 0},
        {"currentPurchases", repeatable && value > 0 ? value - 1 : 0},
        {"nextCost", repeatable ? price : 0},
    };
    for (const auto& [key, number] : numbers)
        offer.set(key, std::to_string(number));
    return offer;
}

// Offers carry no id on the wire; they are numbered from 0 in the order they arrive.
void parseTaskHuntingShopData(InputMessage& message)
{
    uint32_t id = 0;
    fireGameEvent("onTaskHuntingShopData",
                  readList(message, message.getU8(), [&id](InputMessage& in) { return readShopOffer(in, id++); }));
}

// Category 3 is worth 40 points. A negative category counts as 0 and gives 10, while a race
// without one gives 0. The points use the category before it is capped: 300 is stored as 255 but
// gives 3010. A race without a name shows its id.
WireRecord makeSoulsealEntry(InputMessage& message, uint16_t raceId, const RaceType& race, bool done)
{
    const int64_t category = race.hasCategory ? std::max<int64_t>(race.category, 0) : 0;
    return WireRecord(message)
        .set("name", race.name.empty() ? std::to_string(raceId) : race.name)
        .set("raceId", raceId)
        .set("category", std::min<int64_t>(category, UINT8_MAX))
        .set("soulsealPoints", race.hasCategory ? std::min<int64_t>(10 * category + 10, UINT16_MAX) : 0)
        .set("done", done)
        .set("outfit", race.outfit);
}

/// The server names only the finished races; the list is made of the client's own race table.
WireRecords readSoulsealList(InputMessage& message)
{
    const auto sent = readList(message, message.getU16(), &InputMessage::getU16);
    std::set<uint16_t> done(sent.begin(), sent.end());
    // Id 0 would otherwise survive the loop and get an entry of its own at the end.
    done.erase(0);

    WireRecords entries;
    std::map<int, const RaceType*> firstById;
    for (const RaceType& race : g_things.getRaces()) {
        // emplace keeps the first race when several share an id.
        firstById.emplace(race.raceId, &race);
        // erase both tells whether the race was finished and takes it off the set, so what remains
        // afterwards are finished ids that got no entry here.
        if (race.hasCategory && isOrdinaryRace(race))
            entries.push_back(makeSoulsealEntry(message, race.raceId, race, done.erase(race.raceId) > 0));
    }
    // Bosses, races without a category and ids missing from the table still get an entry when they
    // are finished; the missing ones are built from a default RaceType.
    for (const uint16_t id : done)
        entries.push_back(makeSoulsealEntry(message, id, firstById.contains(id) ? *firstById[id] : RaceType(), true));
    return entries;
}

} // namespace

void parseTaskBoardData(ProtocolGame& protocol, InputMessage& message)
{
    switch (const uint8_t subtype = message.getU8()) {
    case 0: return parseBountyTaskData(message);
    case 1: return parseWeeklyTaskData(protocol, message);
    case 2: return parseTaskHuntingShopData(message);
    default: throw stdext::exception("[ProtocolGame::parseTaskBoardData] Unknown subtype {}", subtype);
    }
}

// Without the feature, two counted lists are stepped over instead: entries of 3 bytes, then
// entries of 10.
void parseSoulsealsData(InputMessage& message)
{
    if (hasFeature(Feature::Soulseals))
        return fireGameEvent("onSoulsealsData", readSoulsealList(message));
    message.discard(message.getU16() * 3);
    message.discard(message.getU8() * 10);
}
