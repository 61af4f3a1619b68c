/*
 * Feeds tracker and analyser messages to the client's reader and compares the Lua calls they
 * cause, written as text. A table row gives a version, features, the message and the expected
 * calls. Plain bytes stand in hex, while 16:, 32: and 64: introduce wider decimal numbers and
 * quotes enclose strings.
 */
#include "support/client_protocol/reader_session.h"
#include "support/core/manual_clock.h"

#include <gtest/gtest.h>

namespace {

class TrackerMessagesTest : public testing::Test, protected ReaderSession {
protected:
    TrackerMessagesTest()
        : ReaderSession(
              {.version = 1300,
               .extraThings = {{.id = 120, .appearanceFlags = "upgradeclassification {upgrade_classification: 2}"}}})
    {
    }
};

TEST_F(TrackerMessagesTest, StashLootAndImpact)
{
    // In 1409 one more 16-bit value follows the stash entries and reaches no call. Impact kinds 0
    // and 3 end after the amount, kind 1 adds a byte, and kind 2 adds a byte and a name.
    expectMessages({
        {1409, {}, "29 16:2 16:300 32:4294967295 16:7 32:1 16:9", {"onSupplyStashEnter({{300, 4294967295}, {7, 1}})"}},
        {1410, {}, "29 16:1 16:300 32:5", {"onSupplyStashEnter({{300, 5}})"}},
        {1331, {}, "c0 02 02 03 16:400 05 16:600", {"onQuickLootContainers(true, {{3, 400, 0}, {5, 600, 0}})"}},
        {1332, {}, "c0 00 01 03 16:400 16:500", {"onQuickLootContainers(false, {{3, 400, 500}})"}},
        {1300, {}, "cc 00 32:70000", {"onImpactTracker(0, 70000, 0, '')"}},
        {1300, {}, "cc 01 32:70000 04", {"onImpactTracker(1, 70000, 4, '')"}},
        {1300, {}, "cc 02 32:70000 04 'Rat'", {"onImpactTracker(2, 70000, 4, 'Rat')"}},
        {1300, {}, "cc 03 32:70000", {"onImpactTracker(3, 70000, 0, '')"}},
        {1300, {}, "ce 16:300", {"onSupplyTracker(300)"}},
        {1300, {}, "cf 16:106 09 'Coins'", {"onLootStats(<Item>, 'Coins')"}},
    });
}

TEST_F(TrackerMessagesTest, ItemPricesAreSkippedWithTheTierOfClassifiedItems)
{
    // Prices are 32 bits wide in 1280 and 64 in 1281, where the classified item 120 also carries a
    // tier byte, here 03.
    expectMessages({
        {1280, {}, "cd 16:2 16:120 32:1 16:112 32:2", {}},
        {1281, {}, "cd 16:3 16:120 03 64:1 16:112 64:2 16:60000 64:3", {}},
    });
    EXPECT_EQ(log.errors(), Events{});
}

TEST_F(TrackerMessagesTest, PartyAnalysisIsDeliveredAtMostOnceASecond)
{
    ManualClock clock;
    const std::string full = "2b 32:70000 32:9 01 01 32:3000000000 02 64:4294967301 64:6 64:7 64:8 02 01 32:9 'Bob'";
    const std::string bare = "2b 32:1 32:2 03 00 00";
    expectCutsRefused(full);
    EXPECT_EQ(read(full), Events{"onPartyAnalyzer(70000, 9, 1, {{damage=7, healing=8, highlight=2, loot=4294967301, "
                                 "memberID=3000000000, supply=6}}, {{memberID=9, memberName='Bob'}})"});
    // The message dropped at 999 does not restart the wait, so one more millisecond is enough for
    // the next delivery.
    clock.advance(999);
    EXPECT_EQ(read(full), Events{});
    clock.advance(1);
    EXPECT_EQ(read(bare), Events{"onPartyAnalyzer(1, 2, 3, {}, {})"});
}

} // namespace
