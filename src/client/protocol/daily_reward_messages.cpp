/*
 * Reads the daily reward messages and forwards them to scripts as game events. The reward list is
 * built from nested records, where a mode or type byte decides which fields follow it. These bytes
 * are read first, since a wrong choice would put the rest of the message out of step.
 */
#include "client/protocol/readers.h"

#include "client/protocol/wire_record.h"

namespace {

enum RedeemMode : uint8_t { ChooseItems = 1, Bundle = 2 };
enum BundleType : uint8_t { Items = 1, PreyWildcards = 2, ExperienceBoost = 3 };

// Each branch fills the same three keys, itemId, name and count, so scripts need not test which
// exist. Where the wire has no such field, a fixed value stands in; an unknown type consumes
// nothing after its type byte.
WireRecord readBundleItem(InputMessage& message)
{
    const uint8_t type = message.getU8();
    WireRecord item(message);
    item.set("bundleType", type);
    switch (type) {
    case Items: return item.u16("itemId").text("name").u8("count");
    case PreyWildcards: return item.zero("itemId").set("name", std::string("Prey Wildcards")).u8("count");
    case ExperienceBoost: return item.u16("itemId").set("name", std::string("XP Boost")).zero("count");
    default: return item.zero("itemId", "count").emptyText("name");
    }
}

WireRecord readRewardDay(InputMessage& message)
{
    // The mode selects one of two layouts. The bytes 1, 2, 5 mean that two items may be selected
    // and five choices follow, while 2, 3 announce three bundle items. With another mode both
    // lists stay empty.
    const uint8_t mode = message.getU8();
    const auto readChoice = [](InputMessage& in) { return WireRecord(in).u16("itemId").text("name").u32("weight"); };
    return WireRecord(message)
        .set("redeemMode", mode)
        .set("itemsToSelect", readFieldIf<uint8_t>(message, mode == ChooseItems))
        .list("selectableItems", readFieldIf<uint8_t>(message, mode == ChooseItems), readChoice)
        .list("bundleItems", readFieldIf<uint8_t>(message, mode == Bundle), readBundleItem);
}

} // namespace

void parseDailyRewardCollectionState(InputMessage& message)
{
    forwardFields<uint8_t>(message, "onDailyRewardCollectionState");
}

void parseOpenRewardWall(InputMessage& message)
{
    const auto [shrine, nextRewardTime, streakDay, taken] = readTuple<uint8_t, uint32_t, uint8_t, uint8_t>(message);
    const auto text = readFieldIf<std::string>(message, taken != 0);
    const auto notice = readFieldIf<uint8_t>(message, taken == 0);
    const auto deadline = readFieldIf<uint32_t>(message, taken == 0);
    // The flag byte exists only if taken is not 0, and the short circuit keeps it unread
    // otherwise. So taken 0 gives notice, deadline, tokens; taken 1 gives text, flag and, if that
    // is set, tokens.
    const auto tokens = readFieldIf<uint16_t>(message, taken == 0 || readFlag(message));
    const uint16_t streak = message.getU16();
    fireGameEvent("onOpenRewardWall", shrine, nextRewardTime, streakDay, taken, text, tokens, deadline, streak, notice);
}

void parseDailyReward(InputMessage& message)
{
    const uint8_t days = message.getU8();
    WireRecords free;
    WireRecords premium;
    for (int day = 0; day < days; ++day) {
        // The two kinds alternate day by day on the wire, so they cannot be read as two lists in a
        // row.
        free.push_back(readRewardDay(message));
        premium.push_back(readRewardDay(message));
    }
    WireRecord rewards(message);
    rewards.set("days", days).set("freeRewards", std::move(free)).set("premiumRewards", std::move(premium));
    rewards.list("bonuses", message.getU8(), [](InputMessage& in) { return WireRecord(in).text("name").u8("id"); });
    fireGameEvent("onDailyReward", rewards.u8("maxUnlockableDragons"));
}

void parseRewardHistory(InputMessage& message)
{
    fireGameEvent("onRewardHistory",
                  readList(message, message.getU8(), readTuple<uint32_t, bool, std::string, uint16_t>));
}
