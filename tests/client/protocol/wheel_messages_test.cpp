/*
 * Checks how wheel and weapon proficiency messages are read in versions whose layouts differ. Two
 * helpers build the long fixed part of an open wheel, one as bytes and one as the expected call,
 * so a test spells out only the lists behind the slots. Bytes placed after a message show where
 * its reading stops.
 */
#include "support/client_protocol/reader_session.h"

#include <gtest/gtest.h>

namespace {

using enum Feature;

class WheelMessagesTest : public testing::Test, protected ReaderSession {
protected:
    WheelMessagesTest()
        : ReaderSession({.version = 1300, .extraThings = {{.id = 120, .attributes = {{ThingAttr::Market, 17}}}}})
    {
    }
};

/// An open wheel, given what follows its slots.
std::string wheel(const std::string& rest)
{
    return "5f 32:3000000000 02 03 04 16:500 16:600 16:300 34*16:0 16:7 " + rest;
}

Events wheelEvent(const std::string& lists)
{
    // The call lists 36 slots: 300, then 34 zeros, then 7. This must stay in step with 16:300
    // 34*16:0 16:7 in the bytes.
    std::string invested = "{300, ";
    for (int slot = 1; slot < 35; ++slot)
        invested += "0, ";
    return {"onDestinyWheel(3000000000, 2, 3, 4, 500, 600, " + invested + "7}, " + lists + ", 0)"};
}

TEST_F(WheelMessagesTest, Layouts)
{
    const std::string gemsToEnd = " 01 16:9 16:0 00 00";
    const Events twoScrolls = wheelEvent("{400, 401}, {9}, {}, {}, {}");
    // A gem of type 0 carries one bonus, type 1 two and type 2 three; missing ones are reported as
    // 0. In the grades 00 01, 05 02, 00 03 the key 0 comes twice and the later value 3 wins. At
    // 1500 and 1510 each scroll has a byte of its own, while at 1400 Monks adds one byte after the
    // scroll list and Soulseals two.
    expectMessages({
        {1400,
         {},
         wheel("16:0 00 16:3 16:300 01 02 00 04  16:301 00 03 01 05 06  16:302 00 01 02 07 08 09 "
               "03 00 01 05 02 00 03  01 07 04"),
         wheelEvent("{}, {}, {"
                    "{gemDomain=2, gemID=300, gemType=0, lesserBonus=4, locked=1, regularBonus=0, supremeBonus=0}, "
                    "{gemDomain=3, gemID=301, gemType=1, lesserBonus=5, locked=0, regularBonus=6, supremeBonus=0}, "
                    "{gemDomain=1, gemID=302, gemType=2, lesserBonus=7, locked=0, regularBonus=8, supremeBonus=9}}, "
                    "{[0]=3, [5]=2}, {[7]=4}")},
        {1499, {}, wheel("16:2 16:400 16:401" + gemsToEnd), twoScrolls},
        {1500, {}, wheel("16:2 16:400 07 16:401 07" + gemsToEnd), twoScrolls},
        {1400, {Monks}, wheel("16:2 16:400 16:401 07" + gemsToEnd), twoScrolls},
        {1400, {Soulseals}, wheel("16:2 16:400 16:401 07 07" + gemsToEnd), twoScrolls},
        {1510, {}, wheel("16:2 16:400 07 16:401 07" + gemsToEnd), twoScrolls},
        {1400, {}, "5f 32:9 00", {"onDestinyWheel(9, 0, 0, 0, 0, 0, {}, {}, {}, {}, {}, {}, 0)"}},
    });
}

TEST_F(WheelMessagesTest, OnlyTheOpenWheelSwallowsTheRestOfItsMessage)
{
    const std::string bare = wheel("16:0 00 16:0 00 00");
    const Events opened = wheelEvent("{}, {}, {}, {}, {}");
    select(1510);
    EXPECT_EQ(read(bare + " 07"), opened);
    // A closed wheel ends after its 00 byte, so de 01 is read as the next message; back() passes
    // over the wheel's own event.
    EXPECT_EQ(feed("5f 32:9 00 de 01").back(), "onDailyRewardCollectionState(1)");
    EXPECT_EQ(log.warnings(), Events{});

    select(1509);
    // The same opcode de after an open wheel is discarded with the rest and raises no event.
    EXPECT_EQ(feed(bare + " de 0a 00"), opened);
    EXPECT_EQ(log.warnings(), (Events{"parseOpenWheelWindow: 3 unread bytes discarded.",
                                      "parseOpenWheelWindow: unread bytes (hex): de 0a 00 "}));
}

TEST_F(WheelMessagesTest, WeaponProficiency)
{
    // The fourth argument is 17 for item 120, from the market attribute set in the constructor;
    // items 112, 0 and 60000 give 32.
    expectMessages({
        {1529, {}, "c4 16:120 32:70000 02 01 02 03 04", {"onWeaponProficiency(120, 70000, {{1, 2}, {3, 4}}, 17, {})"}},
        {1529, {}, "c4 16:112 32:1 00", {"onWeaponProficiency(112, 1, {}, 32, {})"}},
        {1529, {}, "c4 16:0 32:1 00", {"onWeaponProficiency(0, 1, {}, 32, {})"}},
        {1530, {}, "c4 16:60000 32:1 00", {"onWeaponProficiency(60000, 1, {}, 32, {})"}},
        {1530, {}, "5c 16:300 32:70000 02", {"onWeaponProficiencyExperience(300, 70000, true)"}},
        {1530, {}, "bb 16:300 01 02 01 16:400 03", {"onWeaponProficiencyReshapeOffers(300, 1, 2, {{400, 3}})"}},
    });
    EXPECT_EQ(read("c4 16:112 32:1 00 01 02 03 16:400 05"),
              Events{"onWeaponProficiency(112, 1, {}, 32, {{2, 3, 400, 5}})"});
    // 1529 has no reshape list at the end, so de must stay the next opcode and not be taken for a
    // list count.
    select(1529);
    EXPECT_EQ(feed("c4 16:112 32:1 00 de 01"),
              (Events{"onWeaponProficiency(112, 1, {}, 32, {})", "onDailyRewardCollectionState(1)"}));
}

TEST_F(WheelMessagesTest, TheOpcodeOfTheReshapeOffersIsSkippedInOlderVersions)
{
    // The second byte picks the length of the rest. For 02 and 03 a 16-bit count of three-byte
    // entries comes before four more bytes, so 16:2 needs 6 + 4. For 05 the rest grows from 11
    // bytes in 1284 to 12 in 1285.
    expectMessages({
        {1529, {}, "bb 07 00 5*07", {}},
        {1529, {}, "bb 07 01 4*07", {}},
        {1529, {}, "bb 07 02 16:2 6*07 4*07", {}},
        {1529, {}, "bb 07 03 16:1 3*07 4*07", {}},
        {1529, {}, "bb 07 04 12*07", {}},
        {1284, {}, "bb 07 05 11*07", {}},
        {1285, {}, "bb 07 05 12*07", {}},
    });
}

} // namespace
