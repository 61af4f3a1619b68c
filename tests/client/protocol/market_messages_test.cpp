/*
 * Checks the client's market parser by feeding it hand-written messages and comparing the Lua
 * callbacks they raise with expected text. A message mixes hex bytes, numbers prefixed with their
 * width in bits, quoted strings and n* repeats, so 16:120 is the value 120 in 16 bits. Table rows
 * pair a protocol version and its features with a message and its events, often on both sides of a
 * layout change. The remaining checks prepare the session by hand before reading.
 */
#include "client/game/local_player.h"
#include "support/client_protocol/reader_session.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <ctime>

namespace {

using enum Feature;

// Item 120 gets an upgrade classification so that the 1281 layouts send a tier byte after its id;
// item 112 is sent without one.
class MarketMessagesTest : public testing::Test, protected ReaderSession {
protected:
    MarketMessagesTest()
        : ReaderSession(
              {.version = 1300,
               .extraThings = {{.id = 120, .appearanceFlags = "upgradeclassification {upgrade_classification: 2}"}}})
    {
    }
};

TEST_F(MarketMessagesTest, Entering)
{
    // The balance widens from 32 to 64 bits at 981 and is absent at 1281, where -1 replaces both
    // it and the vocation. In that row tier 03 follows 120, while 112 and 60000 go straight to
    // their count and report tier 0.
    expectMessages({
        {949, {}, "f6 32:70000 04 02 16:1 16:120 16:300", {"onMarketEnter({{120, 300}}, 2, 70000, 4)"}},
        {950, {}, "f6 32:70000 02 16:0", {"onMarketEnter({}, 2, 70000, 0)"}},
        {980, {}, "f6 32:70000 02 16:0", {"onMarketEnter({}, 2, 70000, 0)"}},
        {981, {}, "f6 64:5000000000 02 16:0", {"onMarketEnter({}, 2, 5000000000, 0)"}},
        {1281,
         {},
         "f6 02 16:3 16:120 03 16:300 16:112 16:4 16:60000 16:5",
         {"onMarketEnter({{120, 3, 300}, {112, 0, 4}, {60000, 0, 5}}, 2, -1, -1)"}},
    });
    select(1280);
    // The 949 message carries the vocation itself, but at 1280 it comes from the local player: 3
    // here, and 0 once the login is cancelled below.
    player->setPlayerVocation(3);
    EXPECT_EQ(read("f6 64:9 02 16:1 16:120 16:300"), Events{"onMarketEnter({{120, 300}}, 2, 9, 3)"});
    g_game.cancelLogin();
    lua.takeEvents();
    EXPECT_EQ(read("f6 64:9 02 16:0"), Events{"onMarketEnter({}, 2, 9, 0)"});
}

TEST_F(MarketMessagesTest, TheNumberOfDescriptionsGrowsWithTheVersion)
{
    // Empty descriptions are left out, and later ones keep their index. Without
    // MarketDescription16, index 16 is not sent from 1100 on: 15 empty strings and 'Z' make 16
    // strings, yet 'Z' lands at 17.
    std::vector<MessageCase> cases{
        {1099, {}, "f8 16:112 'A' 13*'' 'Z' 00 00", {"onMarketDetail(112, {'A', [15]='Z'}, {}, {}, 0)"}},
        {1100, {}, "f8 16:120 15*'' 'Z' 00 00", {"onMarketDetail(120, {[17]='Z'}, {}, {}, 0)"}},
        {1281, {}, "f8 16:120 03 21*'' 00 00", {"onMarketDetail(120, {}, {}, {}, 3)"}},
    };
    for (const auto& [version, last] : {std::pair<uint16_t, int>{1099, 15},
                                        {1100, 17},
                                        {1269, 17},
                                        {1270, 22},
                                        {1281, 22},
                                        {1282, 23},
                                        {1499, 23},
                                        {1500, 25},
                                        {1509, 25},
                                        {1510, 26}}) {
        cases.push_back({version,
                         {MarketDescription16},
                         fmt::format("f8 16:112 {}*'' 'Z' 00 00", last - 1),
                         {fmt::format("onMarketDetail(112, {{[{}]='Z'}}, {{}}, {{}}, 0)", last)}});
    }
    expectMessages(cases);
}

TEST_F(MarketMessagesTest, StatisticsAreDatedYesterday)
{
    // The date depends on the clock, so the handler stores it in a global and zeroes it in both
    // lists. A second list with another date would leave a nonzero difference.
    lua.run(R"(function g_game.onMarketDetail(id, descriptions, first, second)
                   day = first[1][1]
                   first[1][1], second[1][1] = 0, second[1][1] - day
                   statistics = {first, second}
               end)");
    const std::time_t before = std::time(nullptr);
    select(1280);
    read("f8 16:112 21*'' 01 32:1 32:2 32:3 32:3000000000 01 32:5 32:6 32:7 32:8");
    EXPECT_EQ(lua.eval("statistics"), "{{{0, 0, 1, 2, 3, 3000000000}}, {{0, 1, 5, 6, 7, 8}}}");

    const std::string wide = "f8 16:112 21*'' 01 32:1 64:2 64:3 64:5000000000 01 32:5 64:6 64:7 64:8";
    select(1281);
    read(wide);
    EXPECT_EQ(lua.eval("statistics"), "{{{0, 0, 1, 2, 3, 5000000000}}, {{0, 1, 5, 6, 7, 8}}}");
    expectCutsRefused(wide);

    constexpr int64_t secondsPerDay = 86'400;
    const int64_t day = std::stoll(lua.eval("day"));
    // The date is the start of the previous day: read at 10 * 86400 + 5, it is 9 * 86400. Taking
    // the time both before and after the reads keeps the bounds true when midnight passes in
    // between.
    EXPECT_EQ(day % secondsPerDay, 0);
    EXPECT_GT(day, before - 2 * secondsPerDay);
    EXPECT_LE(day, std::time(nullptr) - secondsPerDay);
}

// Each of these ends with its only offer, so that no cut of it announces one.
TEST_F(MarketMessagesTest, WhatAnOfferCarriesDependsOnWhatIsBrowsed)
{
    const std::string start = " 32:0 32:1 32:70000 16:9 ";
    // Offers of a browsed item carry a player name. Under 65534 and 65535, or 02 and 01 at 1281,
    // they carry an item id instead, and 65535 and 01 add a closing state byte, here 06. Prices
    // take 64 bits at 1281.
    expectMessages({
        {1280,
         {},
         "f9 16:120" + start + "16:4 32:500 'Bob'",
         {"onMarketReadOffer(1, 4, 9, 120, 'Bob', 500, 0, 70000, 120, 0)",
          "onMarketBrowse({{1, 4, 9, 120, 500, 0, 70000, 120, 0}}, {'Bob'})"}},
        {1280,
         {},
         "f9 16:3" + start + "16:4 32:500 'Bob'",
         {"onMarketReadOffer(1, 4, 9, 3, 'Bob', 500, 0, 70000, 3, 0)",
          "onMarketBrowse({{1, 4, 9, 3, 500, 0, 70000, 3, 0}}, {'Bob'})"}},
        {1280,
         {},
         "f9 16:65534" + start + "16:120 16:4 32:500",
         {"onMarketReadOffer(1, 4, 9, 120, '', 500, 0, 70000, 65534, 0)",
          "onMarketBrowse({{1, 4, 9, 120, 500, 0, 70000, 65534, 0}}, {''})"}},
        {1280,
         {},
         "f9 16:65535" + start + "16:120 16:4 32:500 06",
         {"onMarketReadOffer(1, 4, 9, 120, '', 500, 6, 70000, 65535, 0)",
          "onMarketBrowse({{1, 4, 9, 120, 500, 6, 70000, 65535, 0}}, {''})"}},
        {1281,
         {},
         "f9 01" + start + "16:120 03 16:4 64:5000000000 06",
         {"onMarketReadOffer(1, 4, 9, 120, '', 5000000000, 6, 70000, 1, 3)",
          "onMarketBrowse({{1, 4, 9, 120, 5000000000, 6, 70000, 1, 3}}, {''})"}},
        {1281,
         {},
         "f9 02" + start + "16:112 16:4 64:500",
         {"onMarketReadOffer(1, 4, 9, 112, '', 500, 0, 70000, 2, 0)",
          "onMarketBrowse({{1, 4, 9, 112, 500, 0, 70000, 2, 0}}, {''})"}},
        {1281,
         {},
         "f9 03 16:120 05" + start + "16:4 64:500 'Bob'",
         {"onMarketReadOffer(1, 4, 9, 120, 'Bob', 500, 0, 70000, 120, 0)",
          "onMarketBrowse({{1, 4, 9, 120, 500, 0, 70000, 120, 0}}, {'Bob'})"}},
        {1281, {}, "f9 03 16:112 32:0 32:0", {"onMarketBrowse({}, {})"}},
    });
}

TEST_F(MarketMessagesTest, OffersAreAnnouncedAsTheyAreRead)
{
    const std::string ann = " 32:1 16:2 16:3 64:4 'Ann' ";
    const std::string announced = "onMarketReadOffer(0, 3, 2, 112, 'Ann', 4, 0, 1, 112, 0)";
    EXPECT_EQ(read("f9 03 16:112 32:1" + ann + "32:1 32:5 16:6 16:7 64:8 'Bob'"),
              (Events{announced, "onMarketReadOffer(1, 7, 6, 112, 'Bob', 8, 0, 5, 112, 0)",
                      "onMarketBrowse({{0, 3, 2, 112, 4, 0, 1, 112, 0}, {1, 7, 6, 112, 8, 0, 5, 112, 0}}, "
                      "{'Ann', 'Bob'})"}));

    // The count promises far more offers than the two that follow. Both are announced before the
    // reader runs out of data, and the closing onMarketBrowse is not raised.
    EXPECT_EQ(feed("f9 03 16:112 32:4294967295" + ann + ann), (Events{announced, announced}));
    EXPECT_TRUE(log.contains("InputMessage eof reached"));
}

} // namespace
