/*
 * Checks the quest log, quest tracker, kill tracker and exiva messages by comparing the Lua
 * callbacks they raise with expected text.
 */
#include "support/client_protocol/reader_session.h"

#include <gtest/gtest.h>

namespace {

using enum Feature;

class QuestMessagesTest : public testing::Test, protected ReaderSession {};

TEST_F(QuestMessagesTest, LogAndTracker)
{
    // Ids that an older layout lacks are reported as 0 and a missing quest name as ''. At 1410 a
    // single update sends quest 3 before mission 7, but a tracker list sends the mission first;
    // the events put the quest first in both.
    expectMessages({
        {860, {}, "f0 16:2 16:300 'A' 02 16:301 'B' 00", {"onQuestLog({{300, 'A', true}, {301, 'B', false}})"}},
        {1199, {}, "f1 16:300 01 'a' 'b'", {"onQuestLine(300, {{'a', 'b', 0}})"}},
        {1200, {}, "f1 16:300 01 16:301 'a' 'b'", {"onQuestLine(300, {{'a', 'b', 301}})"}},
        {1409, {}, "d0 00 16:7 'b' 'c'", {"onUpdateQuestTracker(0, 7, '', 'b', 'c')"}},
        {1410, {}, "d0 00 16:3 16:7 'a' 'b' 'c'", {"onUpdateQuestTracker(3, 7, 'a', 'b', 'c')"}},
        {1409, {}, "d0 01 09 01 16:7 'a' 'b' 'c'", {"onQuestTracker(9, {{0, 7, 'a', 'b', 'c'}})"}},
        {1410, {}, "d0 01 09 01 16:7 16:3 'a' 'b' 'c'", {"onQuestTracker(9, {{3, 7, 'a', 'b', 'c'}})"}},
        {1410, {}, "d0 02", {}},
    });
}

TEST_F(QuestMessagesTest, KilledCreatureComesWithoutAMount)
{
    const std::string kill = "d1 'Rat' 02 03 04 05 06 02 16:106 09 16:112";
    const std::string look = "type=2, auxType=0, head=3, body=4, legs=5, feet=6";
    select(1200, {Mounts});
    // Although Mounts is on, the outfit has no mount bytes and the table still gets mount=0.
    EXPECT_EQ(read(kill),
              Events{"onKillTracker('Rat', " + lua.eval("{mount=0, " + look + "}") + ", {<Item>, <Item>})"});
    expectCutsRefused(kill);

    // Events print items as <Item>, so a handler keeps the objects to check their ids. A count
    // byte follows item 106 but not 112.
    lua.run("function g_game.onKillTracker(name, outfit, items) loot = items end");
    read(kill);
    EXPECT_EQ(lua.eval("loot[1]:getId(), loot[1]:getCount(), loot[2]:getId()"), "106, 9, 112");
}

TEST_F(QuestMessagesTest, ExivaOptions)
{
    expectMessages({
        {1200,
         {},
         "ca 02 00 00 01 02 00 16:2 'a' 'b' 16:0 16:1 'c' 16:1 'd'",
         {"onReceiveExivaOptions(true, false, false, true, true, false, {'a', 'b'}, {}, {'c'}, {'d'})"}},
    });
}

} // namespace
