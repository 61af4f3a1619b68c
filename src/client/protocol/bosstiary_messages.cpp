/*
 * Reads the boss list, the boss slots and the boss cooldowns and passes each message to scripts as
 * one event. Records consume bytes in the order in which their methods are chained, so that order
 * has to match the message.
 */
#include "client/protocol/readers.h"

#include "client/assets/game_version.h"
#include "client/protocol/wire_record.h"

namespace {

// One byte between the kills and the tracker flag is dropped, and the flag itself is there only
// from client version 1320 on.
WireRecord readBoss(InputMessage& message)
{
    return WireRecord(message)
        .u32("raceId")
        .u8("category")
        .u32("kills")
        .skip(1)
        .set("isTrackerActived", readFieldIf<uint8_t>(message, clientVersion() >= 1320));
}

WireRecord readSlot(InputMessage& message)
{
    return WireRecord(message)
        .u8("bossRace")
        .u32("killCount")
        .u16("lootBonus")
        .u8("killBonus", "bossRaceRepeat")
        .u32("removePrice")
        .u8("inactive");
}

// One row per slot, in the order in which the slots arrive. Swapping rows would file the data
// under the wrong keys.
constexpr struct {
    const char* unlocked;
    const char* bossId;
    const char* data;
} slotKeys[] = {
    {"isSlotOneUnlocked", "bossIdSlotOne", "slotOneData"},
    {"isSlotTwoUnlocked", "bossIdSlotTwo", "slotTwoData"},
    {"isTodaySlotUnlocked", "boostedBossId", "todaySlotData"},
};

} // namespace

void parseSendBosstiary(InputMessage& message)
{
    fireGameEvent("onParseSendBosstiary", readList(message, message.getU16(), readBoss));
}

void parseBosstiarySlots(InputMessage& message)
{
    WireRecord page(message);
    page.u32("playerPoints", "totalPointsNextBonus").u16("currentBonus", "nextBonus");
    for (const auto& keys : slotKeys) {
        const auto [unlocked, bossId] = readTuple<bool, uint32_t>(message);
        page.set(keys.unlocked, unlocked).set(keys.bossId, bossId);
        // Details follow only for an unlocked slot that has a boss. Unlocked with boss id 0 sends
        // nothing more, and the data key stays unset.
        if (unlocked && bossId != 0)
            page.set(keys.data, readSlot(message));
    }
    const bool bossesUnlocked = readFlag(message);
    page.set("bossesUnlocked", bossesUnlocked);
    // The count itself is on the wire only when the flag before it is set.
    page.list("bossesUnlockedData", readFieldIf<uint16_t>(message, bossesUnlocked),
              [](InputMessage& in) { return WireRecord(in).u32("bossId").u8("bossRace"); });
    fireGameEvent("onParseBosstiarySlots", page);
}

void parseBossCooldown(InputMessage& message)
{
    // Each entry takes 12 bytes: a 32-bit race id and a 64-bit time.
    const auto readCooldown = [](InputMessage& in) { return WireRecord(in).u32("bossRaceId").u64("cooldownTime"); };
    fireGameEvent("onBossCooldown", readList(message, message.getU16(), readCooldown));
}
