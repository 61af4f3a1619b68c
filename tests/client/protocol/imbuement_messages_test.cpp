/*
 * Checks how the imbuement windows and the imbuement tracker are read, across the change of layout
 * between versions 1509 and 1510. Most rows compare the logged Lua calls, where an item shows as a
 * bare <Item>; a separate test therefore looks into the items themselves. Further tests cover
 * messages that must fail without raising an event.
 */
#include "support/client_protocol/reader_session.h"

#include <gtest/gtest.h>

namespace {

class ImbuementMessagesTest : public testing::Test, protected ReaderSession {
protected:
    // Thing 120 has an upgrade classification, which makes a tier byte follow its id in the item
    // window: 16:120 03 reports tier 3, while 16:112 has no such byte and reports 0.
    ImbuementMessagesTest()
        : ReaderSession(
              {.version = 1300,
               .extraThings = {{.id = 120, .appearanceFlags = "upgradeclassification {upgrade_classification: 2}"}}})
    {
    }
};

/// An imbuement as it is sent from version 1510 on.
std::string imbuementOfGroup(const std::string& index)
{
    // The group is a one-byte index here, where the older layout spells it out as text. The 00 in
    // front of the cost is the number of sources.
    return " 32:9 'Void' 'Mana' " + index + " 16:300 32:72000 00 32:5000 ";
}

// The success rate of 100, the protection cost of 0 and premiumOnly=false have no bytes in
// imbuementOfGroup(); the reader supplies them.
std::string tableOfGroup(const std::string& name)
{
    return "{cost=5000, description='Mana', duration=72000, group='" + name +
           "', id=9, imageId=300, name='Void', premiumOnly=false, protectionCost=0, sources={}, successRate=100}";
}

// Slots are keyed from zero and empty ones are left out. In the 1510 row for item 120 the slot
// bytes are 00 02 01, and an imbuement follows 01 but not 02, so the table holds [2] alone.
TEST_F(ImbuementMessagesTest, Windows)
{
    const std::string older = " 32:9 'Void' 'Mana' 'Old' 16:300 32:72000 02 01 16:106 'Coins' 16:25 32:3000000000 "
                              "8:90 32:70000 ";
    const std::string olderTable = "{cost=3000000000, description='Mana', duration=72000, group='Old', id=9, "
                                   "imageId=300, name='Void', premiumOnly=true, protectionCost=70000, "
                                   "sources={{description='Coins', item=<Item>}}, successRate=90}";
    // At 1510 a window type follows the opcode: 00 opens the window, 01 shows an item, 02 a
    // scroll. The 07 bytes behind it are skipped. Group 03 has no name of its own and becomes
    // Unknown.
    expectMessages({
        {1509,
         {},
         "eb 16:112 01 01" + older + "32:11 32:12 16:1" + older + "32:1 16:106 16:3",
         {"onImbuementItem(112, 0, 1, {[0]={" + olderTable + ", 11, 12}}, {" + olderTable + "}, {<Item>})"}},
        {1200, {}, "eb 16:120 03 00 16:0 32:0", {"onImbuementItem(120, 3, 0, {}, {}, {})"}},
        {1509, {}, "eb 16:60000 00 16:0 32:0", {"onImbuementItem(60000, 0, 0, {}, {}, {})"}},
        {1510, {}, "eb 00 07 16:300 32:70000", {"onOpenImbuementWindow(300, 70000)"}},
        {1510,
         {},
         "eb 01 07 16:120 04 03 00 02 01" + imbuementOfGroup("01") + "32:11 32:12 16:0 32:0",
         {"onImbuementItem(120, 4, 3, {[2]={" + tableOfGroup("Intricate") + ", 11, 12}}, {}, {})"}},
        {1510,
         {},
         "eb 02 3*07 16:3" + imbuementOfGroup("00") + imbuementOfGroup("02") + imbuementOfGroup("03") + "32:0",
         {"onImbuementScroll({" + tableOfGroup("Basic") + ", " + tableOfGroup("Powerful") + ", " +
          tableOfGroup("Unknown") + "}, {})"}},
        {1510, {}, "ec", {"onCloseImbuementWindow()"}},
        {1510, {}, "eb 03", {}},
    });
    EXPECT_EQ(log.warnings(), Events{"ProtocolGame::parseImbuementWindow: unexpected windowType 3"});
}

TEST_F(ImbuementMessagesTest, ItemsKeepTheirCountsAndUnknownIdsBecomeZero)
{
    select(1510);
    // Replaces the handler to keep the item objects, whose ids and counts the event text does not
    // show.
    lua.run("function g_game.onImbuementScroll(imbuements, needed) source, items = imbuements[1].sources[1].item, "
            "needed end");
    // The source has 25 pieces and the first needed item 300, more than a byte can hold. Id 60000
    // is unknown and yields an item with id 0 instead of ending the message.
    read("eb 02 3*00 16:1 32:9 '' '' 00 16:0 32:0 01 16:106 '' 16:25 32:0  32:2 16:106 16:300 16:60000 16:1");
    EXPECT_EQ(lua.eval("source:getId(), source:getCount(), items[1]:getId(), items[1]:getCount(), items[2]:getId()"),
              "106, 25, 106, 300, 0");
}

TEST_F(ImbuementMessagesTest, BadWindowsEndInAParseError)
{
    const std::string unresolved = "ProtocolGame::parseImbuementWindow: unable to resolve thing type for item id ";
    // An unknown id is fatal for the item shown in a 1510 window, though the 1509 row above
    // accepts 60000. The last entry announces 4294967295 items but holds one, so reading must stop
    // at the end of the message. Naming std::pair in the first entry fixes the type of the others.
    for (const auto& [fields, error] : {
             std::pair{"eb 01 00 16:60000 00 16:0 32:0", unresolved + "60000"},
             {"eb 01 00 16:115 00 16:0 32:0", unresolved + "115"}, // a gap in the table
             {"eb 02 3*00 16:0 32:4294967295 16:106 16:1", "InputMessage eof reached"},
         }) {
        select(1510);
        EXPECT_EQ(feed(fields), Events{}) << fields;
        EXPECT_TRUE(log.contains(error)) << fields;
    }
}

// An empty slot still uses up its number: the third slot lands at key 3 with id 2. Here a slot
// byte of 02 counts as filled, unlike in the item window. The 09 behind item 106 is its count, and
// the 00 after that is its number of slots.
TEST_F(ImbuementMessagesTest, TrackerKeysItsSlotsFromOne)
{
    expectMessages({
        {1300,
         {},
         "5d 02 06 16:112 03 01 'Void' 16:300 32:72000 02 00 02 'Swift' 16:4 32:5 00  04 16:106 09 00",
         {"onUpdateImbuementTracker({{item=<Item>, slot=6, slots={{duration=72000, iconId=300, id=0, name='Void', "
          "state=true}, [3]={duration=5, iconId=4, id=2, name='Swift', state=false}}, totalSlots=3}, "
          "{item=<Item>, slot=4, slots={}, totalSlots=0}})"}},
    });
}

} // namespace
