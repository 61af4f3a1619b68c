/*
 * Feeds forge messages, written as hex text, to the client's protocol reader and compares the
 * calls that reach Lua with the expected ones. A row handed to expectMessages names the client
 * version, the enabled features, the bytes and the resulting events, so the same message can be
 * tested under several layouts. Bytes and expected tables are put together from shared fragments,
 * and a change to a fragment's values has to be made in the matching table text as well.
 */
#include "support/client_protocol/reader_session.h"

#include <gtest/gtest.h>

namespace {

using enum Feature;

class ForgeMessagesTest : public testing::Test, protected ReaderSession {
protected:
    // Recording these two makes calls to them turn up among the events, which the configuration
    // and result rows compare.
    ForgeMessagesTest() { lua.record("g_game", {"forgeData", "forgeResultData"}); }
};

TEST_F(ForgeMessagesTest, Configuration)
{
    // One class, id 4, with two tiers. The second price, 5000000000, needs more than 32 bits and
    // so catches a price that is cut short.
    const std::string prices = "86 01 04 02 00 64:25000 01 64:5000000000 ";
    // Puts the price table in front of the given fields and adds the closing brace, so a fragment
    // that is not the last one must end with a comma.
    const auto config = [this](const std::string& fields) {
        return Events{event("forgeData", "{classPrices={{classId=4, tiers={{tier=0, price=25000}, "
                                         "{tier=1, price=5000000000}}}}, " +
                                             fields + "}")};
    };
    const std::string noConvergencePrices = "convergenceFusionPrices={}, convergenceTransferPrices={}, ";
    // Expected when ForgeDetails is off: the fields behind the prices are skipped and stay zero.
    // The filler in those rows is 07, so a filler byte taken for a value would show.
    const std::string zeros = noConvergencePrices +
                              "fusionGrades={}, dustPercent=0, dustToSliver=0, sliverToCore=0, dustPercentUpgrade=0, "
                              "maxDustLevel=0, maxDustCap=0, normalDustFusion=0, normalDustTransfer=0, "
                              "fusionChanceBase=0, fusionChanceImproved=0, fusionReduceTierLoss=0, ";
    const std::string convergenceZeros = "hasConvergence=true, convergenceDustFusion=0, convergenceDustTransfer=0";
    const std::string details = "fusionGrades={{tier=2, exaltedCores=3}}, dustPercent=11, dustToSliver=12, "
                                "sliverToCore=13, dustPercentUpgrade=14, normalDustFusion=21, normalDustTransfer=23, "
                                "fusionChanceBase=31, fusionChanceImproved=32, fusionReduceTierLoss=33, ";
    // The filler lengths match the fixed-size fields of the detailed rows: four dust and sliver
    // values, two limits, two dust costs and three chances make 11 bytes. Convergence adds two
    // dust costs, which makes 13, and at 1316 the two limits grow from 8 to 16 bits, which makes
    // 15.
    expectMessages({
        {1281, {}, prices + "11*07", config(zeros + "hasConvergence=false")},
        {1315, {ForgeConvergence}, prices + "13*07", config(zeros + convergenceZeros)},
        {1316, {ForgeConvergence}, prices + "15*07", config(zeros + convergenceZeros)},
        {1315,
         {ForgeDetails},
         prices + "01 02 03  8:11 8:12 8:13 8:14  8:200 8:225  8:21 8:23  8:31 8:32 8:33",
         config(details + noConvergencePrices + "maxDustLevel=200, maxDustCap=225, hasConvergence=false")},
        {1316,
         {ForgeDetails, ForgeConvergence},
         prices + "01 02 03  01 05 64:3000000000  01 06 64:70  8:11 8:12 8:13 8:14  16:300 16:325 "
                  "8:21 8:22 8:23 8:24  8:31 8:32 8:33",
         config(details + "convergenceFusionPrices={{tier=5, price=3000000000}}, "
                          "convergenceTransferPrices={{tier=6, price=70}}, maxDustLevel=300, maxDustCap=325, "
                          "convergenceDustFusion=22, convergenceDustTransfer=24, hasConvergence=true")},
    });
}

// The creation time 3000000000 does not fit a signed 32-bit integer and would turn negative if
// read as one.
TEST_F(ForgeMessagesTest, WindowAndHistory)
{
    // Receivers come without a tier, so 16:304 16:7 is reported as tier 0, count 7. The 09 in
    // front of item 301 is read but appears nowhere in the table. Groups with a count of zero
    // become empty tables instead of being left out.
    expectMessages({
        {1281,
         {},
         "87 16:1 09 16:301 01 16:2  16:2 01 16:302 03 16:4 00 "
         "01 16:1 16:303 05 16:6 16:1 16:304 16:7  01 16:0 16:1 16:305 16:8  16:325",
         {event("onOpenForge",
                "{fusionItems={{id=301, tier=1, count=2}}, "
                "convergenceFusion={{{id=302, tier=3, count=4}}, {}}, "
                "transfers={{donors={{id=303, tier=5, count=6}}, receivers={{id=304, tier=0, count=7}}}}, "
                "convergenceTransfers={{donors={}, receivers={{id=305, tier=0, count=8}}}}, "
                "dustLevel=325}")}},
        {1281,
         {},
         "88 16:300 16:301 01 32:3000000000 02 'Fused' 03",
         {event("onBrowseForgeHistory",
                "300, 301, 1, {{createdAt=3000000000, actionType=2, description='Fused', bonus=3}}")}},
        {860, {}, "88 16:0 16:0 00", {"onBrowseForgeHistory(0, 0, 0, {})"}},
        {860, {}, "89", {"onCloseForgeCloseWindows()"}},
    });
}

// In a fusion the bonus byte decides what follows it: a core count after 2, a replacement for the
// left item after 4 and 8, nothing after 3 and 9.
TEST_F(ForgeMessagesTest, ResultDependsOnActionAndBonus)
{
    // A flag counts as set at 1, not at any nonzero value: the 02 here gives success=false, and
    // the 02 in the transfer rows gives convergence=false.
    const std::string fusion = "8a 00 01 02 16:100 01 16:101 02 ";
    const auto fused = [this](const std::string& fields) {
        return Events{event("forgeResultData", "{actionType=0, convergence=true, success=false, rightItemId=101, "
                                               "rightTier=2, " +
                                                   fields + "}")};
    };
    const std::string kept = ", leftItemId=100, leftTier=1";
    const std::string replaced = ", leftItemId=200, leftTier=3";
    // A transfer's bonus byte is read but reported as 0, and nothing is read behind it, not even
    // the core count that a fusion has after 02.
    const Events transferred{event("forgeResultData", "{actionType=1, convergence=false, success=true, "
                                                      "rightItemId=101, rightTier=2, bonus=0, coreCount=0" +
                                                          kept + "}")};
    expectMessages({
        {1281, {}, fusion + "02 09", fused("bonus=2, coreCount=9" + kept)},
        {1281, {}, fusion + "03", fused("bonus=3, coreCount=0" + kept)},
        {1281, {}, fusion + "04 16:200 03", fused("bonus=4, coreCount=0" + replaced)},
        {1281, {}, fusion + "08 16:200 03", fused("bonus=8, coreCount=0" + replaced)},
        {1281, {}, fusion + "09", fused("bonus=9, coreCount=0" + kept)},
        {1281, {}, "8a 01 02 01 16:100 01 16:101 02 02", transferred},
        {1281, {}, "8a 01 02 01 16:100 01 16:101 02 05", transferred},
    });
}

} // namespace
