/*
 * Checks the task board, soulseals and weapon proficiency messages. The second byte of a board
 * message selects the bounty, weekly or shop layout. Some results are computed rather than copied:
 * talisman values come from levels, remaining days from the clock, and race lists from static data
 * that must be loaded before the message is read. Expected events are written as Lua and may call
 * helper functions, which a test has to define first.
 */
#include "client/game/local_player.h"
#include "support/client_assets/asset_formats.h"
#include "support/client_protocol/reader_session.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <ctime>

namespace {

using enum Feature;

class TaskBoardMessagesTest : public testing::Test, protected ReaderSession {
protected:
    /// In protobuf's text format.
    void loadRaces(const std::string& races)
    {
        // The races are encoded for 1530, so that version is selected before loading. A failed
        // assertion here leaves only this helper, and the calling test goes on without the races.
        select(1530);
        assets.files.add("/races/catalog-content.json", makeCatalog({catalogEntry("staticdata", "static.dat")}));
        assets.files.add("/races/static.dat", encodeProtobuf("staticdata.Staticdata1530", races));
        ASSERT_TRUE(g_things.loadStaticData("/races/"));
    }
};

TEST_F(TaskBoardMessagesTest, BountyBoard)
{
    // Only 4 and 9 may come out, sorted and without the duplicate. Race 0, the boss and 65541 are
    // left out; cut to 16 bits, 65541 would turn up as 5.
    loadRaces("monsters { raceId: 9 } monsters { raceId: 4 } monsters { raceId: 9 } monsters { raceId: 0 } "
              "monsters { raceId: 65541 } bosses { raceId: 6 }");
    const std::string task = "07 16:300 16:500 32:3000000000 08 16:400 ";
    const std::string taskFields = "{taskIndex=7, raceId=300, totalKills=500, rewardXp=3000000000, rewardPoints=8, "
                                   "currentKills=400, rewardReroll=1, ";
    // The expected values fit one curve: 300 at level 1, then 50 more per level up to 1000 at 15,
    // 25 up to 2000 at 55, and 10 beyond. The fourth talisman has twice that, so level 10 gives 2
    // * (300 + 9 * 50) = 1500. Level 355 is the last: there and above, the next value and the cost
    // are 0, even if a cost was sent.
    lua.run("function talisman(current, next, cost, active) "
            "return {currentValue=current, nextValue=next, upgradeCost=cost, isActiveUpgrade=active} end");
    // Rarity 03 is reported as 2. The difficulty is sent one lower than reported, and ff, which
    // wraps to 0, comes out as 1. The daily claim and the locked flag are inverted, so 00 becomes
    // 1. Level 65535 gives 2000 + 65480 * 10 = 656800, which is 1440 in 16 bits. A cost of 0 also
    // clears the next value, as the last talisman shows.
    expectMessages({
        {1530,
         {},
         "5b 00 04 " + task + "00 00 " + task + "01 01 " + task + "02 02 " + task + "03 09  05 00 02 " +
             "16:0 01 16:10  16:15 00 16:300  16:55 02 16:12  16:55 01 16:13  02 00 16:301 16:302 02 16:0 16:4",
         {event("onBountyTaskData", "{rerollPoints=5, claimDaily=1, difficulty=3}, {" + taskFields +
                                        "rarity=0, isActive=0, isCompleted=0}, " + taskFields +
                                        "rarity=1, isActive=1, isCompleted=0}, " + taskFields +
                                        "rarity=2, isActive=1, isCompleted=0}, " + taskFields +
                                        "rarity=2, isActive=0, isCompleted=1}}, {talisman(0, 300, 10, 1), "
                                        "talisman(1000, 1025, 300, 0), talisman(2000, 2010, 12, 2), "
                                        "talisman(4000, 4020, 13, 1)}"),
          event("onBountyPreferredData", "{{slot=1, locked=1, preferred=301, unwanted=302, price=0}, "
                                         "{slot=2, locked=0, preferred=0, unwanted=4, price=0}}, 0, {4, 9}")}},
        // The difficulty wraps in 8 bits and the talisman values in 16.
        {1530,
         {},
         "5b 00 00  00 02 ff  16:354 00 16:9  16:355 00 16:9  16:65535 00 16:9  16:10 00 16:0  00",
         {event("onBountyTaskData", "{rerollPoints=0, claimDaily=0, difficulty=1}, {}, {talisman(4990, 5000, 9, 0), "
                                    "talisman(5000, 0, 0, 0), talisman(1440, 0, 0, 0), talisman(1500, 0, 0, 0)}"),
          "onBountyPreferredData({}, 0, {4, 9})"}},
    });
}

TEST_F(TaskBoardMessagesTest, WeeklyBoard)
{
    // The first pair, 10 and 12, becomes a kill task with race 0. A task is done when its current
    // number reaches a total above 0, so 499 of 500 and 0 of 0 are not. A delivery with a nonzero
    // claimed byte is done as well, even at 1 of 5. Difficulty byte 07 is capped at 4.
    const std::string message = "5b 01 16:10 16:12  02 16:300 16:500 16:499 16:301 16:0 16:0 "
                                "03 01 16:400 09 09 32:70000 32:70000 00  02 16:401 09 09 32:5 32:1 02 "
                                "03 16:402 09 09 32:0 32:0 00 "
                                "07 32:3000000000 32:80000 04 05 02 01 32:0 02 32:90000 32:91000";
    select(1530);
    player->setLevel(321, 0);
    lua.takeEvents();
    EXPECT_EQ(read(message),
              Events{event("onWeeklyTaskData",
                           "{difficulty=4, currentPlayerLevel=321, remainingDays=0, totalTaskSlots=9, extraSlot=1, "
                           "maxExperience=3000000000, maxDeliveryExperience=80000, completedKillTasks=4, "
                           "completedDeliveryTasks=5, weeklyProgressFinished=2, unlockedDifficulty=2, "
                           "pointsEarned=90000, soulsealsEarned=91000}, "
                           "{{raceId=0, total=10, current=12, state=1}, {raceId=300, total=500, current=499, state=0}, "
                           "{raceId=301, total=0, current=0, state=0}}, "
                           "{{slotIndex=1, itemId=400, total=70000, current=70000, claimed=0, state=1}, "
                           "{slotIndex=2, itemId=401, total=5, current=1, claimed=2, state=1}, "
                           "{slotIndex=3, itemId=402, total=0, current=0, claimed=0, state=0}}")});
    expectCutsRefused(message);
}

TEST_F(TaskBoardMessagesTest, WeeklyDifficultyAndRemainingDays)
{
    constexpr int day = 86'400;
    // The difficulty byte is 02 in each row and gives 3, but it is reported as 0 when there are no
    // tasks and nothing is finished. Days are rounded up and kept within 0 to 255: 600 seconds
    // make 1, 90000 make 2, and 300 days make 255. The zero runs are one kill task of 6 bytes and
    // one delivery of 14.
    const struct {
        const char* tasks;
        int finished;
        int secondsLeft;
        const char* expected; ///< Kill tasks, difficulty, remaining days.
    } cases[] = {
        {"16:0 16:0 00 00", 0, -2 * day, "0, 0, 0"},
        {"16:0 16:0 00 00", 1, 0, "0, 3, 0"},
        {"16:0 16:1 00 00", 0, 600, "1, 3, 1"},
        {"16:0 16:0 01 6*00 00", 0, 90'000, "1, 3, 2"},
        {"16:0 16:0 00 01 14*00", 0, 300 * day, "0, 3, 255"},
    };
    lua.run("function g_game.onWeeklyTaskData(...) week, kills = ... end");
    for (const auto& test : cases) {
        read(fmt::format("5b 01 {} 02 10*00 8:{} 00 32:{} 00 8*00", test.tasks, test.finished,
                         std::time(nullptr) + test.secondsLeft));
        EXPECT_EQ(lua.eval("#kills, week.difficulty, week.remainingDays"), test.expected) << test.tasks;
    }
    EXPECT_EQ(lua.eval("week.totalTaskSlots, week.extraSlot"), "6, 0");
}

TEST_F(TaskBoardMessagesTest, WeeklyBoardBeforeThePlayerExistsHasLevel0)
{
    // The new protocol has no local player to ask for a level.
    select(1530);
    protocol = std::make_shared<KeepingProtocol>();
    EXPECT_EQ(
        read("5b 01 16:0 16:0 00 00 02 10*00 00 00 32:0 00 8*00"),
        Events{event("onWeeklyTaskData",
                     "{difficulty=0, currentPlayerLevel=0, remainingDays=0, totalTaskSlots=6, extraSlot=0, "
                     "maxExperience=0, maxDeliveryExperience=0, completedKillTasks=0, completedDeliveryTasks=0, "
                     "weeklyProgressFinished=0, unlockedDifficulty=1, pointsEarned=0, soulsealsEarned=0}, {}, {}")});
}

TEST_F(TaskBoardMessagesTest, ShopPassesNumbersAsText)
{
    // Fills in the text defaults and turns each given field into text, so that a row names only
    // what differs from them.
    lua.run("function offer(fields) "
            "local all = {title='', description='', bought='0', lookType='0', lookAddons='0', itemId='0', "
            "maxPurchases='0', currentPurchases='0', nextCost='0'} "
            "for key, value in pairs(fields) do all[key] = tostring(value) end return all end");
    // Ids count from 0 in message order. A closing byte of 04 means bought, while 01 does not.
    // Type 4 sends the number of the next purchase, so 300 is reported as 299 and 0 stays 0. Its
    // price is repeated as nextCost, and a price of 0 counts as bought despite the closing 00.
    expectMessages({
        {1530,
         {},
         "5b 02 07  00 'a' 'b' 32:70000 32:0 00  01 'c' 'd' 32:300 32:3000000000 04  02 'e' 'f' 32:301 03 32:6 01 "
         "03 'g' 'h' 32:302 32:9 32:7 00  04 16:300 32:8 00  04 16:0 32:0 00  04 16:1 32:9 04",
         {event("onTaskHuntingShopData",
                "{offer{id=0, offerType=0, title='a', description='b', itemId=70000, price=0}, "
                "offer{id=1, offerType=1, title='c', description='d', lookType=300, price=3000000000, bought=1}, "
                "offer{id=2, offerType=2, title='e', description='f', lookType=301, lookAddons=3, price=6}, "
                "offer{id=3, offerType=3, title='g', description='h', itemId=302, price=7}, "
                "offer{id=4, offerType=4, currentPurchases=299, price=8, nextCost=8}, "
                "offer{id=5, offerType=4, price=0, bought=1}, "
                "offer{id=6, offerType=4, price=9, nextCost=9, bought=1}}")}},
    });
}

TEST_F(TaskBoardMessagesTest, UnknownSubtypeEndsTheMessage)
{
    // The subtype is logged, and the byte after it raises no event.
    EXPECT_EQ(feed("5b 03 89"), Events{});
    EXPECT_TRUE(log.contains("[ProtocolGame::parseTaskBoardData] Unknown subtype 3"));
}

TEST_F(TaskBoardMessagesTest, SoulsealsJoinTheDoneIdsWithTheRaceTable)
{
    // Points are ten times the category plus one: 30 gives 310. The category is capped at 255 only
    // after that, so 300 still gives 3010, while 7000 would give 70010 and stops at 65535. The
    // value 4294967295 counts as 0. Race 7 has no category and is left out, as are 0 and 65541.
    loadRaces("monsters { raceId: 9 name: 'Rat' category: 30 outfit { looktype: 21 } } "
              "monsters { raceId: 4321 category: 300 } monsters { raceId: 5 name: 'Big' category: 7000 } "
              "monsters { raceId: 6 name: 'Negative' category: 4294967295 } monsters { raceId: 7 name: 'Plain' } "
              "monsters { raceId: 0 category: 1 } monsters { raceId: 65541 category: 1 } "
              "bosses { raceId: 8 name: 'King' } bosses { raceId: 8 name: 'Twin' }");
    lua.run("function seal(id, name, category, points, done, look) "
            "return {raceId=id, name=name, category=category, soulsealPoints=points, done=done, "
            "outfit={type=look or 0, auxType=0, head=0, body=0, legs=0, feet=0}} end");
    // The leading 5 is the number of done ids; the 0 and the repeated 5 among them add nothing.
    // Done ids that no listed monster has are appended with category and points 0, here 8 before
    // 900. They take a boss's name, the first of two with the same id, or else the id as text.
    expectMessages({
        {1530,
         {Soulseals},
         "ba 16:5 16:900 16:5 16:0 16:8 16:5",
         {event("onSoulsealsData", "{seal(9, 'Rat', 30, 310, false, 21), seal(4321, '4321', 255, 3010, false), "
                                   "seal(5, 'Big', 255, 65535, true), seal(6, 'Negative', 0, 10, false), "
                                   "seal(8, 'King', 0, 0, true), seal(900, '900', 0, 0, true)}")}},
    });
}

TEST_F(TaskBoardMessagesTest, ProficiencyExperience)
{
    expectMessages({
        {1510, {}, "5c 16:300 32:3000000000 02", {"onWeaponProficiencyExperience(300, 3000000000, true)"}},
    });
}

} // namespace
