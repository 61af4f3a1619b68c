/*
 * Checks how prey slots, reroll prices and daily rewards are parsed, by comparing the Lua
 * callbacks of hand-written messages with expected text. In the slot and reward messages an early
 * byte selects the layout of what follows, so the rows go through those values, including ones
 * that the parser does not know. Lua tables are printed with sorted keys, which is why an outfit
 * sent as type, head, body, legs, feet appears in another order.
 */
#include "support/client_protocol/reader_session.h"

#include <gtest/gtest.h>

namespace {

using enum Feature;

class PreyMessagesTest : public testing::Test, protected ReaderSession {};

TEST_F(PreyMessagesTest, SlotStates)
{
    const std::string rat = " 'Rat' 02 03 04 05 06 ";
    const std::string man = " 'Man' 01 07 08 09 0a ";
    const std::string ratLook = "{auxType=0, body=4, feet=6, head=3, legs=5, type=2}";
    const std::string manLook = "{auxType=0, body=8, feet=10, head=7, legs=9, type=1}";
    const std::string tail = " 32:3000000000 8:9";
    // The byte after the slot number is the state. At 1150 the closing number widens from 16 to 32
    // bits and gains a byte, which is reported as 0 before. State 04 sends the bonus 03 16:400 05
    // ahead of its monsters and reports it after them; state 06 reads the same bonus but leaves it
    // out of the event. The unknown state 07 raises nothing.
    expectMessages({
        {1149, {}, "e8 02 00 07 16:600", {"onPreyLocked(2, 7, 600, 0)"}},
        {1150, {}, "e8 02 00 07" + tail, {"onPreyLocked(2, 7, 3000000000, 9)"}},
        {1150, {}, "e8 02 01" + tail, {"onPreyInactive(2, 3000000000, 9)"}},
        {1149,
         {},
         "e8 01 02" + rat + "03 16:400 05 16:700 16:600",
         {"onPreyActive(1, 'Rat', " + ratLook + ", 3, 400, 5, 700, 600, 0, 0)"}},
        {1150,
         {},
         "e8 01 02" + rat + "03 16:400 05 16:700" + tail,
         {"onPreyActive(1, 'Rat', " + ratLook + ", 3, 400, 5, 700, 3000000000, 0, 9)"}},
        {1150,
         {},
         "e8 00 03 02" + rat + man + tail,
         {"onPreySelection(0, {'Rat', 'Man'}, {" + ratLook + ", " + manLook + "}, 3000000000, 9)"}},
        {1150,
         {},
         "e8 00 04 03 16:400 05 01" + man + tail,
         {"onPreySelectionChangeMonster(0, {'Man'}, {" + manLook + "}, 3, 400, 5, 3000000000, 9)"}},
        {1150, {}, "e8 01 05 16:2 16:300 16:21" + tail, {"onPreyListSelection(1, {300, 21}, 3000000000, 9)"}},
        {1150, {}, "e8 01 06 03 16:400 05 16:1 16:300" + tail, {"onPreyWildcardSelection(1, {300}, 3000000000, 9)"}},
        {1150, {}, "e8 01 07", {}},
        // No mount is sent, but the table has its key.
        {1150,
         {Mounts},
         "e8 00 03 01" + rat + tail,
         {"onPreySelection(0, {'Rat'}, {{auxType=0, body=4, feet=6, head=3, legs=5, mount=0, type=2}}, 3000000000, "
          "9)"}},
    });
}

TEST_F(PreyMessagesTest, TimesAndPrices)
{
    // With PreyRerollOpcodeReused, the e6 message is consumed without an event. The ten 07 bytes
    // at 1230 are read and dropped; the 1520 row with Soulseals does not have them.
    expectMessages({
        {1100, {}, "e6 02 16:300", {"onPreyFreeRerolls(2, 300)"}},
        {1300, {PreyRerollOpcodeReused}, "e6 4*01", {}},
        {1100, {}, "e7 01 16:7200", {"onPreyTimeLeft(1, 7200)"}},
        {1229, {}, "e9 32:3000000000", {"onPreyRerollPrice(3000000000, 0, 0)"}},
        {1230, {}, "e9 32:900 01 05 10*07", {"onPreyRerollPrice(900, 1, 5)"}},
        {1520, {Soulseals}, "e9 32:900 01 05", {"onPreyRerollPrice(900, 1, 5)"}},
    });
}

TEST_F(PreyMessagesTest, RewardWallAndHistory)
{
    // State 00 sends a byte and a 32-bit number before 500, and the event reports both after it.
    // The other states send a text and a byte instead: after 02 the 16-bit 500 follows, after 00
    // it is missing and reported as 0.
    expectMessages({
        {1200, {}, "de 02", {"onDailyRewardCollectionState(2)"}},
        {1200,
         {},
         "e2 01 32:70000 03 00 04 32:80000 16:500 16:600",
         {"onOpenRewardWall(1, 70000, 3, 0, '', 500, 80000, 600, 4)"}},
        {1200,
         {},
         "e2 01 32:70000 03 02 'Taken' 02 16:500 16:600",
         {"onOpenRewardWall(1, 70000, 3, 2, 'Taken', 500, 0, 600, 0)"}},
        {1200,
         {},
         "e2 01 32:70000 03 01 'Taken' 00 16:600",
         {"onOpenRewardWall(1, 70000, 3, 1, 'Taken', 0, 0, 600, 0)"}},
        {1200,
         {},
         "e5 02 32:3000000000 02 'Gold' 16:300 32:5 00 '' 16:1",
         {"onRewardHistory({{3000000000, true, 'Gold', 300}, {5, false, '', 1}})"}},
    });
}

TEST_F(PreyMessagesTest, RewardDaysAlternateBetweenFreeAndPremium)
{
    const std::string choice = "{bundleItems={}, itemsToSelect=3, redeemMode=1, "
                               "selectableItems={{itemId=300, name='Potion', weight=70000}}}";
    const std::string bundle = "{bundleItems={{bundleType=1, count=4, itemId=301, name='Rune'}, "
                               "{bundleType=2, count=5, itemId=0, name='Prey Wildcards'}, "
                               "{bundleType=3, count=0, itemId=600, name='XP Boost'}, "
                               "{bundleType=9, count=0, itemId=0, name=''}}, "
                               "itemsToSelect=0, redeemMode=2, selectableItems={}}";
    const auto emptyDay = [](const std::string& mode) {
        return "{bundleItems={}, itemsToSelect=0, redeemMode=" + mode + ", selectableItems={}}";
    };
    // Each day holds its free reward and then its premium one. Mode 01 is a choice of items and 02
    // a bundle whose entries depend on their own type, with fixed names for types 2 and 3. Modes
    // 00 and 07 and bundle type 09 carry no further bytes, so the next reward starts right after
    // them.
    expectMessages({
        {1200,
         {},
         "e4 02  01 03 01 16:300 'Potion' 32:70000  02 04 01 16:301 'Rune' 04 02 05 03 16:600 09  00  07 "
         "01 'Stamina' 06 08",
         {"onDailyReward({bonuses={{id=6, name='Stamina'}}, days=2, freeRewards={" + choice + ", " + emptyDay("0") +
          "}, maxUnlockableDragons=8, premiumRewards={" + bundle + ", " + emptyDay("7") + "}})"}},
    });
}

} // namespace
