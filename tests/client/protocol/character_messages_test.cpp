/*
 * Runs messages about the player's character, from blessings and virtues to highscores and boss
 * slots, through the protocol reader and compares the resulting Lua events. Many cases differ in
 * one flag or count, so that optional parts are read both when present and when absent. An empty
 * event list is a result too: the message must be consumed and nothing reported. Some checks feed
 * several messages in a row, where a misread length would spoil the next opcode.
 */
#include "support/client_protocol/reader_session.h"

#include <gtest/gtest.h>

namespace {

class CharacterMessagesTest : public testing::Test, protected ReaderSession {
protected:
    // These three handlers belong to the player and have to be recorded explicitly.
    CharacterMessagesTest() { recordPlayer({"onHarmonyChange", "onSereneChange", "onTakeScreenshot"}); }
};

TEST_F(CharacterMessagesTest, BlessingsAndNotices)
{
    // The expected keys are in alphabetical order, not that of the message: 0b, which is 11, is
    // premium, and 13, which is 19, is aol. In the auction message type 1 followed by 00 brings
    // one more byte, and that byte is reported in place of the 00.
    expectMessages({
        {1200,
         {},
         "9b 02 16:256 01 02 16:4 03 04 0b 0c 0d 0e 0f 10 11 12 13 01 32:3000000000 05 'Bought'",
         {"onUpdateBlessDialog({aol=19, blesses={{blessBitwise=256, playerBlessCount=1, store=2}, {blessBitwise=4, "
          "playerBlessCount=3, store=4}}, equipPveLoss=17, equipPvpLoss=16, logs={{colorMessage=5, "
          "historyMessage='Bought', timestamp=3000000000}}, premium=11, promotion=12, pveExpLoss=15, pvpMaxXpLoss=14, "
          "pvpMinXpLoss=13, skull=18, totalBless=2})"}},
        {1200, {}, "a9 01 02 'Resting'", {"onRestingAreaState(1, 2, 'Resting')"}},
        {1200, {}, "ed 03 'Sorry'", {"onServerError(3, 'Sorry')"}},
        {1300, {}, "c3 32:70000 01 00 09", {"onHouseAuctionMessage(70000, 1, 9)"}},
        {1300, {}, "c3 32:70000 01 02", {"onHouseAuctionMessage(70000, 1, 2)"}},
        {1300, {}, "c3 32:70000 02 00", {"onHouseAuctionMessage(70000, 2, 0)"}},
    });
}

TEST_F(CharacterMessagesTest, SkippedBodies)
{
    // Builds a list with one house, whose fields depend on the state byte that begins `fields`.
    // States 02, 03 and 04 are tried with a 00 alone and with a 02 that brings two more bytes.
    const auto house = [](const std::string& fields) { return MessageCase{1300, {}, "c7 16:1 32:9 01 " + fields, {}}; };
    expectMessages({
        {1300, {}, "61 18*16:7", {}},
        {1200, {}, "af 64:1 64:2", {}},
        {1300, {}, "ba 16:2 6*07 02 20*07", {}},
        {1300, {}, "d9 16:7", {}},
        {1300, {}, "c6 15*07 16:2 32:1 32:2", {}},
        {1300, {}, "c7 16:2 32:9 01 01 32:9 01 05", {}},
        house("00 '' 01 07"),
        house("00 'Bob' 00 07 32:1 64:2"),
        house("00 'Bob' 02 07 32:1 64:2 64:3"),
        house("02 'Bob' 32:1 00"),
        house("02 'Bob' 32:1 02 07 07"),
        house("03 'Bob' 32:1 00 32:2 'Ann' 07 64:3 02 07 07"),
        house("03 'Bob' 32:1 02 07 07 32:2 'Ann' 07 64:3 00 07"),
        house("04 'Bob' 32:1 00 32:2"),
        house("04 'Bob' 32:1 02 07 07 32:2 07"),
    });
}

TEST_F(CharacterMessagesTest, VirtuesFireEvenWhenUnchanged)
{
    expectMessages({
        {1500, {}, "c1 03", {}},
        {1500, {}, "c1 02 05", {}},
        {1500, {}, "c1 01 02", {"onSereneChange(true, false)"}},
        {1500, {}, "c1 00 04", {"onHarmonyChange(4, 0)"}},
    });
    // The last case left harmony at 4 and serene at false, so both messages repeat the current
    // value and are still reported.
    EXPECT_EQ(feed("c1 00 04 c1 01 00"), (Events{"onHarmonyChange(4, 4)", "onSereneChange(false, false)"}));

    // Only a known virtue begins a list; anything else is the next opcode.
    EXPECT_EQ(read("c1 02 02 16:274 16:9"), Events{});
    EXPECT_EQ(read("c1 02 01 16:276"), Events{});
    // The next two bytes, read low byte first, would be 0x01de or 478, which is no virtue. They
    // must stay unread, so that de is taken as an opcode.
    EXPECT_EQ(feed("c1 02 01 de 01"), Events{"onDailyRewardCollectionState(1)"});
    // 15 01 is 0x0115, just past the 276 accepted above, so this too is an opcode and its string.
    EXPECT_EQ(feed("c1 02 01 15 01 00 41"), Events{"onLoginAdvice('A')"}); // begins with 277
}

TEST_F(CharacterMessagesTest, ClientEvents)
{
    // At 1520 the whole body is one byte and means a screenshot. At 1521 a type comes first, and
    // type 1 still gives a screenshot for 8 but a client event for 9. The other types differ in
    // the width and order of their fields.
    expectMessages({
        {1520, {}, "75 0c", {"onTakeScreenshot(12)"}},
        {1521, {}, "75 01 08", {"onTakeScreenshot(8)"}},
        {1521, {}, "75 01 09", {"onClientEvent(1, 9)"}},
        {1521, {}, "75 02 'A'", {"onClientEvent(2, 'A')"}},
        {1521, {}, "75 03 'A'", {"onClientEvent(3, 'A')"}},
        {1521, {}, "75 04 16:300", {"onClientEvent(4, 300)"}},
        {1521, {}, "75 05 07 16:300", {"onClientEvent(5, 7, 300)"}},
        {1521, {}, "75 06 16:300 07", {"onClientEvent(6, 300, 7)"}},
        {1521, {}, "75 07 16:300 08", {"onClientEvent(7, 300, 8)"}},
        {1521, {}, "75 08 'A' 07", {"onClientEvent(8, 'A', 7)"}},
        {1521, {}, "75 09 16:300 'A' 07", {"onClientEvent(9, 300, 'A', 7)"}},
        {1521, {}, "75 0a 16:300 'A'", {"onClientEvent(10, 300, 'A')"}},
        {1521, {}, "75 0b 16:300", {"onClientEvent(11, 300)"}},
        {1521, {}, "75 0c 16:300", {"onClientEvent(12, 300)"}},
        {1521, {}, "75 0d 32:3000000000", {"onClientEvent(13, 3000000000)"}},
        {1521, {}, "75 0e", {}},
    });
    // One warning in all: types 1 to 13 are known, and 14 is reported by number.
    EXPECT_EQ(log.warnings(), Events{"[ProtocolGame::parseClientEvent] Unknown event type 14"});
}

TEST_F(CharacterMessagesTest, BodiesAreReadWithoutALocalPlayer)
{
    for (const auto& [version, fields] :
         {std::pair{1521, "c1 00 04"}, {1521, "c1 01 01"}, {1521, "75 01 08"}, {1520, "75 08"}}) {
        select(version);
        // Replaces the protocol after select(). The same kinds of message raise player events in
        // the tests above; here they must be read to the end and raise none.
        protocol = std::make_shared<KeepingProtocol>();
        EXPECT_EQ(read(fields), Events{}) << fields;
    }
}

TEST_F(CharacterMessagesTest, HighscoresDropTheirFirstPair)
{
    const std::string head = "b1 00 07 'Server' 'World' 02 03 ";
    // Still begins with the pair 9, 'All'. That pair is read even when the count is 00, so the
    // counts 01 and 00 give the same empty list. With 03, two of the three pairs remain.
    const std::string emptyRest = " 32:9 'All' 32:7 00 07 16:1 16:2 00 3*07 32:5";
    const Events empty{"onProcessHighscores('Server', 'World', 2, 3, {}, {}, 1, 2, {}, 5)"};
    // A first byte of 02 instead of 00 ends the message at once, without an event.
    expectMessages({
        {1310,
         {},
         head + "03 32:9 'All' 32:3000000000 'Knight' 32:2 'Druid' 32:7 01 06 'Level' 07 16:300 16:400 "
                "01 32:1 'Bob' 'Sir' 04 'Home' 16:500 01 64:5000000000 3*07 32:70000",
         {"onProcessHighscores('Server', 'World', 2, 3, {{3000000000, 'Knight'}, {2, 'Druid'}}, {{6, 'Level'}}, 300, "
          "400, {{1, 'Bob', 'Sir', 4, 'Home', 500, 1, 5000000000}}, 70000)"}},
        {1310, {}, head + "01" + emptyRest, empty},
        {1310, {}, head + "00" + emptyRest, empty},
        {1310, {}, "b1 02", {}},
    });
}

TEST_F(CharacterMessagesTest, BossSlotsAndCooldowns)
{
    // The two totals are followed by the current and the next bonus, 300 and 400.
    const std::string head = "62 32:70000 32:80000 16:300 16:400 ";
    const std::string slot = " 01 32:90000 16:500 02 03 32:3000000000 04 ";
    const std::string data = "{bossRace=1, bossRaceRepeat=3, inactive=4, killBonus=2, killCount=90000, lootBonus=500, "
                             "removePrice=3000000000}";
    // Slot data follow when the slot is open and its boss id is not 0. In the second case slot one
    // is open with id 0 and slot two is closed with id 12, so neither has data, but the 12 is
    // still reported. An open flag may be 02 as well as 01. The cooldown 4294967296 is 2^32 and
    // needs all 64 bits.
    expectMessages({
        {1320,
         {},
         head + "01 32:11" + slot + "02 32:12" + slot + "01 32:13" + slot + "01 16:1 32:14 05",
         {"onParseBosstiarySlots({boostedBossId=13, bossIdSlotOne=11, bossIdSlotTwo=12, bossesUnlocked=true, "
          "bossesUnlockedData={{bossId=14, bossRace=5}}, currentBonus=300, isSlotOneUnlocked=true, "
          "isSlotTwoUnlocked=true, isTodaySlotUnlocked=true, nextBonus=400, playerPoints=70000, slotOneData=" +
          data + ", slotTwoData=" + data + ", todaySlotData=" + data + ", totalPointsNextBonus=80000})"}},
        {1320,
         {},
         head + "01 32:0 00 32:12 00 32:0 00",
         {"onParseBosstiarySlots({boostedBossId=0, bossIdSlotOne=0, bossIdSlotTwo=12, bossesUnlocked=false, "
          "bossesUnlockedData={}, currentBonus=300, isSlotOneUnlocked=true, isSlotTwoUnlocked=false, "
          "isTodaySlotUnlocked=false, nextBonus=400, playerPoints=70000, totalPointsNextBonus=80000})"}},
        {1320,
         {},
         "bd 16:1 32:3000000000 64:4294967296",
         {"onBossCooldown({{bossRaceId=3000000000, cooldownTime=4294967296}})"}},
    });
}

} // namespace
