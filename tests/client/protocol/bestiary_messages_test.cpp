/*
 * Feeds bestiary, bosstiary and charm messages to the protocol reader and compares the Lua events
 * they raise. A case holds the version, the features, the message and the expected events. In a
 * message bare pairs of hex digits are bytes, a prefix such as 16: or 32: gives the width of a
 * decimal number, quotes make a string, and n* repeats what follows. Cases for neighbouring
 * versions, such as 1319 and 1320, show which fields a version adds or drops.
 */
#include "support/client_protocol/reader_session.h"

#include <gtest/gtest.h>

namespace {

class BestiaryMessagesTest : public testing::Test, protected ReaderSession {};

TEST_F(BestiaryMessagesTest, Lists)
{
    // 3000000000 does not fit a signed 32-bit number, so a signed reading would show. The last
    // byte, 09, reaches no field. Version 1320 sends the tracker flag after it; at 1319 the flag
    // is 0.
    const std::string boss = "73 16:1 32:3000000000 02 32:4000000000 09";
    const std::string bossFields = "{{raceId=3000000000, category=2, kills=4000000000, isTrackerActived=";
    const std::string tracked = "01 16:300 32:3000000000 16:301 16:302 16:303 04";
    // In the overview an entry at level 0 has no occurrence byte. At 1340 each entry also ends
    // with a 16-bit mastery bonus, and one more number follows the list; both are 0 at 1339.
    expectMessages({
        {1319, {}, boss, {event("onParseSendBosstiary", bossFields + "0}}")}},
        {1320, {}, boss + " 01", {event("onParseSendBosstiary", bossFields + "1}}")}},
        {1300,
         {},
         "d5 16:2 'Bird' 16:300 16:4 'Fey' 16:5 16:6",
         {event("onParseBestiaryRaces", "{{race=0, bestClass='Bird', count=300, unlockedCount=4}, "
                                        "{race=1, bestClass='Fey', count=5, unlockedCount=6}}")}},
        {1339,
         {},
         "d6 'Bird' 16:2 16:300 00 16:301 02 03",
         {event("onParseBestiaryOverview", "'Bird', {{id=300, currentLevel=0, occurrence=0, "
                                           "creatureAnimusMasteryBonus=0}, {id=301, currentLevel=2, occurrence=3, "
                                           "creatureAnimusMasteryBonus=0}}, 0")}},
        {1340,
         {},
         "d6 'Bird' 16:2 16:300 00 16:7 16:301 02 03 16:8 16:900",
         {event("onParseBestiaryOverview", "'Bird', {{id=300, currentLevel=0, occurrence=0, "
                                           "creatureAnimusMasteryBonus=7}, {id=301, currentLevel=2, occurrence=3, "
                                           "creatureAnimusMasteryBonus=8}}, 900")}},
        {1319, {}, "b9 " + tracked, {"onParseCyclopediaTracker(0, {{300, 3000000000, 301, 302, 303, 4}})"}},
        {1320, {}, "b9 02 " + tracked, {"onParseCyclopediaTracker(2, {{300, 3000000000, 301, 302, 303, 4}})"}},
    });
}

TEST_F(BestiaryMessagesTest, RaceNumbersWrap)
{
    lua.run("function g_game.onParseBestiaryRaces(list) races = list end");
    // A race of six zero bytes is an empty name (a 16-bit length) and two 16-bit counts, so 1800
    // bytes make 300 races. The race number is a running index kept in 8 bits: Lua's entry 300 has
    // index 299, and 299 - 256 = 43.
    read("d5 16:300 1800*00");
    EXPECT_EQ(lua.eval("#races, races[256].race, races[300].race"), "300, 255, 43");
}

TEST_F(BestiaryMessagesTest, MonsterPageGrowsWithItsLevel)
{
    // The first loot entry has item id 0 and ends after two bytes. Name and amount follow for the
    // second, whose id is 301.
    const std::string progress = " 32:3000000000 16:25 16:250 16:500 02 03 02 16:0 04 05 16:301 06 07 'Cheese' 08 ";
    const std::string stats = "16:15 01 09 32:70000 32:80000 16:310 16:320 d:1.25 ";
    // Element n becomes key n + 1, so 00 gives [1] and 04 gives [5]. The second 04 replaces the
    // first, leaving 300.
    const std::string elements = "03 00 16:90 04 16:100 04 16:300 ";
    const std::string full = progress + stats + elements + "16:1 'Sewers' ";

    const auto page = [this](const std::string& fields) {
        return Events{event("onUpdateBestiaryMonsterData",
                            "{id=300, class='Mammal', killCounter=3000000000, thirdDifficulty=25, secondUnlock=250, "
                            "lastProgressKillCount=500, difficulty=2, ocorrence=3, "
                            "loot={{itemId=0, diffculty=4, specialEvent=5, name='', amount=0}, "
                            "{itemId=301, diffculty=6, specialEvent=7, name='Cheese', amount=8}}, " +
                                fields + "}")};
    };
    const std::string noAnimus = "AnimusMasteryBonus=0, AnimusMasteryPoints=0, ";
    const std::string animus = "AnimusMasteryBonus=11, AnimusMasteryPoints=12, ";
    const std::string statFields =
        "charmValue=15, attackMode=1, maxHealth=70000, experience=80000, speed=310, armor=320, mitigation=1.25, ";
    const std::string combatFields = statFields + "combat={[1]=90, [5]=300}, ";
    const Events complete = page(animus + combatFields + "location='Sewers', currentLevel=4");

    const std::string head = "d7 16:300 'Mammal' ";
    // Level 1 sends the progress alone, 2 adds the stats, and 3 the elements and locations; an
    // empty location list gives an empty string. At 1409 a tail in one of two forms follows, which
    // must be read without changing the table. At 1410 there is none.
    expectMessages({
        {1339, {}, head + "01" + progress, page(noAnimus + "currentLevel=1")},
        {1340, {}, head + "01 16:11 16:12" + progress, page(animus + "currentLevel=1")},
        {1339, {}, head + "02" + progress + stats, page(noAnimus + statFields + "currentLevel=2")},
        {1339,
         {},
         head + "03" + progress + stats + elements + "16:0",
         page(noAnimus + combatFields + "location='', currentLevel=3")},
        {1409, {}, head + "04 16:11 16:12" + full + "00 07", complete},
        {1409, {}, head + "04 16:11 16:12" + full + "02 00 32:7", complete},
        {1410, {}, head + "04 16:11 16:12" + full, complete},
    });
}

TEST_F(BestiaryMessagesTest, Charms)
{
    const std::string assigned = "asignedStatus=true, raceId=300, removeRuneCost=70000, availableCharmSlots=0}";
    const std::string idle = "asignedStatus=false, raceId=0, removeRuneCost=0, availableCharmSlots=0}";
    const std::string named = "name='Zap', description='Hurts', unlockPrice=600, ";
    const std::string unnamed = "name='', description='', unlockPrice=0, ";
    // At 1409 a state of 02 counts as locked, and the 01 after it brings no race or cost. At 1410
    // the texts are gone, and the first number is 64 bits wide and fills resetAllCharmsCost
    // instead of points. Numbers are sent low byte first, so 45 23 is 0x2345.
    expectMessages({
        {1409,
         {},
         "d8 32:3000000000 03  01 'Zap' 'Hurts' 09 16:600 01 02 16:300 32:70000 "
         "02 'Zap' 'Hurts' 09 16:600 01 00  03 'Zap' 'Hurts' 09 16:600 02 01  09 16:2 16:301 16:302",
         {event("onUpdateBestiaryCharmsData",
                "{points=3000000000, resetAllCharmsCost=0, availableCharmSlots=0, finishedMonsters={301, 302}, "
                "charms={{id=1, unlocked=true, tier=1, " +
                    named + assigned + ", {id=2, unlocked=true, tier=1, " + named + idle +
                    ", {id=3, unlocked=false, tier=0, " + named + idle + "}}")}},
        {1410,
         {},
         "d8 64:5000000000 02  01 03 01 16:300 32:70000  02 04 02  06 16:1 45 23 01 00",
         {event("onUpdateBestiaryCharmsData",
                "{points=0, resetAllCharmsCost=5000000000, availableCharmSlots=6, finishedMonsters={0x2345}, "
                "charms={{id=1, unlocked=true, tier=3, " +
                    unnamed + assigned + ", {id=2, unlocked=false, tier=4, " + unnamed + idle + "}}")}},
    });
}

} // namespace
