/*
 * Checks the layout of server messages that mainly end in script events. The tables given to
 * expectMessages hold a protocol version, the features switched on, the message and the events it
 * must raise; rows for neighbouring versions, such as 1053 and 1054, mark where a layout changes.
 * Effects that raise no event are looked up afterwards through lua.eval, player or g_game. Those
 * checks, and reads without a select before them, build on the session that the preceding step
 * left behind, so their order matters.
 */
#include "client/game/local_player.h"
#include "client/map/animated_text.h"
#include "client/map/map.h"
#include "support/client_protocol/reader_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using enum Feature;

class EventMessagesTest : public testing::Test, protected ReaderSession {};

TEST_F(EventMessagesTest, Session)
{
    // The rows for opcode 0b share these twenty zeros and differ in what follows them.
    const std::string zeros20 = "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0";
    // The number of action bytes after 0b depends on the version: 32 at 839, 23 at 840 and 20 at
    // 850, while at 1200 the opcode carries a text and raises no event. For 28 the second event
    // value is 100 unless a penalty is read. With death type 1 it stays 100 even though
    // DeathPenalty is on, so the 00 behind the type is not taken as a penalty.
    expectMessages({
        {1053, {}, "17 32:1 16:50 01", {"onLogin()"}},
        {1054, {Feature::SpeedFormula}, "17 32:1 16:50 d:857.36 d:261.29 d:-4795.01 01 00", {"onLogin()"}},
        {1058, {LoginStoreInfo}, "17 32:1 16:50 01 00 00 'shop' 16:25", {"onStoreInit('shop', 25)", "onLogin()"}},
        {1281, {LoginWithoutBugReports, FourthCoinBalance}, "17 32:1 16:50 00 00 01 00", {"onLogin()"}},
        {860, {}, "11 'abc'", {"onUpdateNeeded('abc')"}},
        {1522, {}, "14 'No'", {"onLoginError('No')"}},
        {1523, {}, "14 'No'", {"onLoginError('No')"}},
        {860, {}, "15 'Hint'", {"onLoginAdvice('Hint')"}},
        {860, {}, "16 'Wait' 8:200", {"onLoginWait('Wait', 200)"}},
        {860, {}, "18 02", {"onSessionEnd(2)"}},
        {860, {}, "28", {"onDeath(0, 100)"}},
        {1098, {DeathPenalty}, "28 8:40", {"onDeath(0, 40)"}},
        {1281, {DeathPenalty, DeathType}, "28 01 00", {"onDeath(1, 100)"}},
        {839, {}, "0b 32*00", {"onGMActions({" + zeros20 + ", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})"}},
        {840, {}, "0b 20*00 01 02 03", {"onGMActions({" + zeros20 + ", 1, 2, 3})"}},
        {850, {}, "0b 20*00", {"onGMActions({" + zeros20 + "})"}},
        {1200, {}, "0b 'text'", {}},
    });
    select(1523);
    // At 1523 a byte may follow the text of a login error. The row above leaves it out and is
    // accepted as well.
    EXPECT_EQ(read("14 'No' 07"), Events{"onLoginError('No')"});
    read("17 32:1 16:50 01 00 00 01");
    read("28 00");
    // Neither flag is part of an event, so both are asked for here: the first after the login
    // message, the second after the death message.
    EXPECT_EQ(lua.eval("g_game.canExivaOptions(), g_game.isDead()"), "true, true");
}

TEST_F(EventMessagesTest, SkippedBodies)
{
    // These messages raise no event, but their bodies must be consumed to the exact byte, because
    // whatever is left over would be read as the next opcode. The pairs of rows show how a length
    // depends on the version or on a first byte: 9e loses its last byte at 1097, and 85 has a
    // 16-bit number after 02 but nothing after 03.
    expectMessages({
        {860, {}, "19 01 02", {}},
        {860, {}, "63 32:3 01 02 03", {}},
        {1280, {}, "8a", {}},
        {860, {}, "98 5*01", {}},
        {860, {}, "9a", {}},
        {860, {}, "9d 4*01", {}},
        {1096, {}, "9e 02 07 07 01", {}},
        {1097, {}, "9e 02 07 07", {}},
        {860, {}, "a8 01", {}},
        {860, {}, "e1 5*01", {}},
        {1300, {MissileOpcodeReused}, "85 02 16:7", {}},
        {1300, {MissileOpcodeReused}, "85 03", {}},
        {1280, {}, "87 09 9*32:7", {}},
    });
    // The last row lists nine ids, which is over the limit. The complaint goes to the log, and the
    // list is read nonetheless.
    EXPECT_TRUE(log.contains("ProtocolGame::parseTrappers: too many trappers"));
}

TEST_F(EventMessagesTest, Chat)
{
    // The two versions that use this list differ in one byte: at 1281 another one stands between
    // the name and the level if the statement id is not zero.
    const std::vector talk{TalkStatementIds, TalkLevels, CapitalizedNames};
    // onTalk receives name, level, mode, text, channel and position, with 0 or nil for what the
    // message does not hold. The mode is the client's number, not the byte on the wire: 06 at
    // version 740 becomes 47, and 8:52 at 1281 becomes 56. Text messages are translated in the
    // same way, so 22 arrives as 18 at version 860. The 32:9 before 'Help' is read but not handed
    // on.
    expectMessages({
        {740, {}, "aa 'bob' 01 100,200,7 'Hi'", {"onTalk('bob', 0, 1, 'Hi', 0, {x=100, y=200, z=7})"}},
        {740, {}, "aa 'Bob' 06 32:9 'Help'", {"onTalk('Bob', 0, 47, 'Help', 0, nil)"}},
        {1280, talk, "aa 32:5 'sir bob' 16:300 07 16:9 'Hi'", {"onTalk('Sir Bob', 300, 7, 'Hi', 9, nil)"}},
        {1281, talk, "aa 32:5 'Bob' 00 16:3 04 'Hi'", {"onTalk('Bob', 3, 4, 'Hi', 0, nil)"}},
        {1281, talk, "aa 32:0 'Bob' 16:3 8:52 1,2,3 'Hi'", {"onTalk('Bob', 3, 56, 'Hi', 0, {x=1, y=2, z=3})"}},
        {860, {}, "b4 8:22 'Text'", {"onTextMessage(18, 'Text')"}},
        {1098, {}, "b4 06 16:4 'Text'", {"onTextMessage(6, 'Text')"}},
        {1098, {}, "b4 8:33 16:4 ''", {"onTextMessage(31, '')"}},
        {1098, {}, "b4 8:43 1,2,7 32:0 05 'Mana'", {"onTextMessage(41, 'Mana')"}},
        {1331, {}, "b4 8:26 1,2,7 32:9 05 'Exp'", {"onTextMessage(24, 'Exp')"}},
        {860, {}, "ab 00", {"onChannelList({})"}},
        {860, {}, "ab 02 16:3 'Trade' 16:65535 'Own'", {"onChannelList({{3, 'Trade'}, {65535, 'Own'}})"}},
        {860, {}, "ac 16:3 'Trade'", {"onOpenChannel(3, 'Trade')"}},
        {1098, {ChannelMembers}, "b2 16:3 'Own' 16:2 'A' 'B' 16:1 'C'", {"onOpenOwnPrivateChannel(3, 'Own')"}},
        {860, {CapitalizedNames}, "ad 'bob'", {"onOpenPrivateChannel('Bob')"}},
        {860, {}, "b3 16:3", {"onCloseChannel(3)"}},
        {860, {}, "f3 16:3 'Bob' 02", {"onChannelEvent(3, 'Bob', 2)"}},
        {860, {}, "ae 16:3", {"onRuleViolationChannel(3)"}},
        {1199, {}, "af 'Bob'", {"onRuleViolationRemove('Bob')"}},
        {860, {}, "b0 'Bob'", {"onRuleViolationCancel('Bob')"}},
        {1309, {}, "b1", {"onRuleViolationLock()"}},
    });
}

TEST_F(EventMessagesTest, NumbersAndTextsFloatOverTheMap)
{
    // In a damage message the two amounts become separate texts, and a first amount of 0 is left
    // out, so 0 and 12 show "12" alone. A healed amount of 0 is still shown. From 1332 the
    // experience amount has 64 bits; 5000000000 would not fit into 32.
    for (const MessageCase& test : std::vector<MessageCase>{
             {1098, {}, "b4 8:23 100,100,7 32:0 05 32:12 8:180 'Hit'", {"12"}},
             {1098, {}, "b4 8:23 100,100,7 32:3 05 32:12 8:180 'Hit'", {"3", "12"}},
             {1098, {}, "b4 8:25 100,100,7 32:0 8:180 'Healed'", {"0"}},
             {1332, {}, "b4 8:26 100,100,7 64:5000000000 8:180 'Exp'", {"5000000000"}},
             {1319, {}, "84 100,100,7 8:180 'Ouch'", {"Ouch"}},
         }) {
        SCOPED_TRACE(test.fields);
        select(test.version);
        // Puts the centre of the map on the position that the messages name.
        g_map.setCentralPosition({100, 100, 7});
        read(test.fields);
        // Runs before the texts are collected, so the exact comparison below also shows that this
        // call added none to the map.
        expectCutsRefused(test.fields);
        // Queued work has to run before the map is asked for its texts.
        dispatchers.poll();
        Events texts;
        for (const AnimatedTextPtr& text : g_map.getAnimatedTexts())
            texts.push_back(text->getText());
        // An assertion that stops the test is needed here, since back() on the next line must not
        // be called on an empty list.
        ASSERT_EQ(texts, test.events);
        EXPECT_EQ(g_map.getAnimatedTexts().back()->getColor(), Color::from8bit(180));
    }
}

TEST_F(EventMessagesTest, Trade)
{
    // The leading space lets the offer be appended to a message. Of the two 32-bit fields filled
    // with ones the first arrives unchanged, while the second is turned into 0.
    const std::string offer = " 16:106 05 'Coin' 32:4294967295 32:4294967295 32:7";
    const std::string offered = "onOpenNpcTrade({{<Item>, 'Coin', 4294967295, 0, 7}})";
    // The start of the offer list grows with the version: a bare 8-bit count at 899, a name and a
    // 16-bit count at 900, and a currency id with its name in between at 1281. In the chat window
    // the id 2147483649 is above the signed 32-bit range and must not turn negative. For the
    // player's goods, money and amounts have separate width features, and at 1333 the message has
    // no money field, so 0 is reported.
    expectMessages({
        {1500, {}, "1c 02", {"onNpcChatWindowClose()"}},
        {1500,
         {},
         "1c 00 01 32:2147483649 01 04 'bye'",
         {"onNpcChatWindow({buttons={{id=4, text='bye'}}, npcIds={2147483649}})"}},
        {899, {}, "7a 01" + offer, {offered}},
        {900, {NpcTradeName}, "7a 'Sam' 16:1" + offer, {offered}},
        {1281, {NpcTradeName}, "7a 'Sam' 16:3031 'gold' 16:1" + offer, {offered}},
        {860, {}, "7b 32:90 01 16:106 8:200", {"onPlayerGoods(90, {{<Item>, 200}})"}},
        {1280,
         {WideTradeMoney, WideTradeAmounts},
         "7b 64:5000000000 01 16:9999 16:300",
         {"onPlayerGoods(5000000000, {{<Item>, 300}})"}},
        {1333, {WideTradeMoney}, "7b 00", {"onPlayerGoods(0, {})"}},
        {860, {CapitalizedNames}, "7d 'bob' 02 16:106 05 16:112", {"onOwnTrade('Bob', {<Item>, <Item>})"}},
        {860, {}, "7e 'Bob' 00", {"onCounterTrade('Bob', {})"}},
    });

    // At 1334 the goods message carries no money either, and the amount is put together from
    // balances received earlier.
    select(1334);
    // These callbacks replace the recorded events with a short summary, because a list of 300
    // goods would be unwieldy to compare.
    lua.run(R"(
        function g_game.onPlayerGoods(money, goods) seen = {money, #goods} end
        function g_game.onOpenNpcTrade(offers) seen = {offers[1][1]:getId(), offers[1][1]:getCount()} end)");
    // Balances 0 and 1 add up to 100 + 50 = 150. The 900 bytes are 300 goods of three bytes, a
    // 16-bit id and an 8-bit amount; the count 300 shows that the list length is 16 bits wide.
    feed("ee 00 64:100 ee 01 64:50 7b 16:300 900*01");
    EXPECT_EQ(lua.eval("seen"), "{150, 300}");
    read("7a 16:0 '' 16:1" + offer);
    // The count byte 05 of the offer must end up in the item itself, which the <Item> of the table
    // above cannot show.
    EXPECT_EQ(lua.eval("seen"), "{106, 5}");
}

TEST_F(EventMessagesTest, Vips)
{
    // Without VipEditing the description, icon and notify values are filled with '', 0 and false.
    // With VipGroups the opcode d4 changes its meaning: it brings the list of groups, whereas
    // without it d4 tells that a contact went offline.
    expectMessages({
        {860, {CapitalizedNames}, "d2 32:7 'bob' 01", {"onAddVip(7, 'Bob', 1, '', 0, false, {})"}},
        {1300,
         {VipEditing, VipGroups},
         "d2 32:7 'Bob' 'Pal' 32:3 01 02 02 04 05",
         {"onAddVip(7, 'Bob', 2, 'Pal', 3, true, {4, 5})"}},
        {1300, {VipGroups}, "d4 01 04 'Foes' 02 09", {"onVipGroupChange({{4, 'Foes', true}}, 9)"}},
    });
    select(860);
    // d3 and d4 refer to a contact by id, so the contact is added first.
    feed("d2 32:7 'Bob' 00");
    // At 860 the opcode itself gives the state, 1 for d3 and 0 for d4. In the session below d3
    // carries a state byte, here 2.
    EXPECT_EQ(read("d3 32:7"), Events{"onVipStateChange(7, 1, {})"});
    EXPECT_EQ(read("d4 32:7"), Events{"onVipStateChange(7, 0, {})"});
    select(1098, {PendingGame});
    feed("d2 32:7 'Bob' 00");
    EXPECT_EQ(read("d3 32:7 02"), Events{"onVipStateChange(7, 2, {})"});
}

TEST_F(EventMessagesTest, OutfitWindow)
{
    const std::vector named{WideLookTypes, NamedOutfitList, Mounts};
    const std::vector all{WideLookTypes, NamedOutfitList, Mounts, Familiars, OutfitDecorations};
    // Builds the expected event from the lists that follow the player's creature: outfits, the
    // mount creature or nil, mounts, and five more lists.
    const auto window = [](const std::string& lists) {
        return Events{"onOpenOutfitWindow(<Creature>, " + lists + ")"};
    };
    // The five empty lists stand for everything after the mounts when neither Familiars nor
    // OutfitDecorations is on.
    const std::string none = "{}, {}, {}, {}, {}";
    // The oldest layout gives a first and a last outfit number. A range from 5 to 4 is empty, and
    // one from 65535 to 65535 must yield a single entry without the counter wrapping round to 0.
    // At 1281 an outfit also has a mode byte: behind mode 1 stands a 32-bit number that the event
    // leaves out, behind mode 2 there is none. The four bytes after the current mount are new at
    // 1281 too and are there even if the mount is 0.
    expectMessages({
        {740, {}, "c8 01 4*00 8:128 8:129", window("{{128, '', 0, 0}, {129, '', 0, 0}}, nil, {}, " + none)},
        {740, {}, "c8 01 4*00 05 04", window("{}, nil, {}, " + none)},
        {770, {WideLookTypes}, "c8 16:1 4*00 16:65535 16:65535", window("{{65535, '', 0, 0}}, nil, {}, " + none)},
        {1280, named, "c8 16:1 4*00 16:3 01 16:1 'Man' 03 01 16:3 'Ox'",
         window("{{1, 'Man', 3, 0}}, <Creature>, {{3, 'Ox', 0}}, " + none)},
        {1281, named, "c8 16:1 4*00 16:0 4*00 16:0 16:2 16:1 'A' 00 01 32:9 16:2 'B' 00 02 16:0 3*00",
         window("{{1, 'A', 0, 1}, {2, 'B', 0, 2}}, <Creature>, {}, " + none)},
        {1281, all,
         "c8 16:1 4*00 16:3 4*00 3*16:0 '' 16:0 16:0 16:1 16:3 'Ox' 01 32:9 16:1 16:4 'Imp' 01 32:9 3*00"
         " 01 16:5 'W' 01 16:6 'A' 01 16:7 'E' 01 16:8 'S'",
         window("{}, <Creature>, {{3, 'Ox', 1}}, {{4, 'Imp'}}, {{5, 'W'}}, {{6, 'A'}}, {{7, 'E'}}, {{8, 'S'}}")},
    });
}

TEST_F(EventMessagesTest, Inspections)
{
    // The same item bytes and the same expected details serve for the single item and for the
    // character, whose items are read in the same form.
    const std::string item = " 'Sword' 16:112 01 16:300 01 'Attack' '7' ";
    // Tables are printed with their keys in alphabetical order, so this part has to stand between
    // creatureId and inspectionType.
    const std::string details = "descriptions={{key='Attack', value='7'}}, imbuements={300}";
    expectMessages({
        {1300,
         {},
         "76 00 05 32:9 01" + item,
         {"onParseItemDetail({creatureId=9, " + details + ", inspectionType=5, item=<Item>, name='Sword'})"}},
        {1300, {}, "77 32:4294967295 02", {"onInspectionState(4294967295, 2)"}},
        {1098, {}, "f4 01 16:106 09 'Coins'", {"onItemInfo({{<Item>, 'Coins'}})"}},
        {1300, {WideCounts}, "f4 01 16:106 16:900 'Coins'", {"onItemInfo({{<Item>, 'Coins'}})"}},
    });

    select(1300, {Mounts, OutfitDecorations});
    // Lua evaluates the right side before it assigns, so outfit still receives the table although
    // the field is cleared in the same statement. That keeps the outfit out of the printed data;
    // its fields are checked one by one below.
    lua.run("function g_game.onParseCharacterInspection(data) outfit, data.outfit, seen = data.outfit, nil, data end");
    // The 05 is not passed on here: a character is reported with inspectionType 3, whereas a
    // single item above keeps the 5 of its message. The 06 before the item is its inventory slot.
    read("76 01 05 32:9 01 06" + item + "'Bob' 01 02 03 04 05 16:6 16:7 16:8 'Glow' 01 'Level' '8'");
    EXPECT_EQ(lua.eval("seen"), "{creatureId=9, inspectionType=3, inventoryItems={{" + details +
                                    ", item=<Item>, name='Sword', slot=6}}, playerDescriptions={{key='Level', "
                                    "value='8'}}, playerName='Bob'}");
    // Wings 6 and the shader come from OutfitDecorations. Without WideLookTypes the look type
    // takes a single byte.
    EXPECT_EQ(lua.eval("outfit.type, outfit.feet, outfit.wings, outfit.shaders"), "1, 5, 6, 'Glow'");
}

TEST_F(EventMessagesTest, DialogsAndNotices)
{
    // One message read in two versions: its bytes 01 02 arrive as 1, 2 at version 970 and as 2, 1
    // at 971, because the order of these two fields was swapped.
    const std::string dialog = "fa 32:9 'Title' 'Text' 01 'Yes' 04 01 'Red' 05 01 02 07";
    // In the rows for 96 the fields around the text vary: a date comes with TextEditDate, a shader
    // name after the item with ItemShaders, and one more byte at the end at 1281. Where no date is
    // sent, the event gets an empty string. The light row has to stay last, because the check
    // after the table repeats it.
    expectMessages({
        {970, {}, dialog, {"onModalDialog(9, 'Title', 'Text', {{4, 'Yes'}}, 1, 2, {{5, 'Red'}}, true)"}},
        {971, {}, dialog, {"onModalDialog(9, 'Title', 'Text', {{4, 'Yes'}}, 2, 1, {{5, 'Red'}}, true)"}},
        {1009, {}, "96 32:9 16:106 16:500 'Dear' 'Bob'", {"onEditText(9, 106, 500, 'Dear', 'Bob', '')"}},
        {1010,
         {TextEditDate},
         "96 32:9 16:106 01 16:500 'Dear' 'Bob' 'May'",
         {"onEditText(9, 106, 500, 'Dear', 'Bob', 'May')"}},
        {860, {ItemShaders}, "96 32:9 16:112 '' 16:500 '' ''", {"onEditText(9, 112, 500, '', '', '')"}},
        {1281, {}, "96 32:9 16:112 16:500 '' '' 00", {"onEditText(9, 112, 500, '', '', '')"}},
        {860, {}, "97 02 32:9 'Bob'", {"onEditList(9, 2, 'Bob')"}},
        {860, {}, "dd 1,2,3 04 'Home'", {"onAddAutomapFlag({x=1, y=2, z=3}, 4, 'Home')"}},
        {1200, {MapMarkRemoval}, "dd 00 1,2,3 04 'Home' 02", {"onRemoveAutomapFlag({x=1, y=2, z=3}, 4, 'Home')"}},
        {1300, {}, "ef 8:23 8:59", {"onChangeWorldTime(23, 59)"}},
        {860, {}, "82 8:200 8:30", {"onWorldLightChange({color=30, intensity=200}, {color=215, intensity=0})"}},
    });
    // The same light as in the last row changes nothing, so no event may follow.
    EXPECT_EQ(read("82 8:200 8:30"), Events{});
}

TEST_F(EventMessagesTest, Combat)
{
    // Chase mode 1 and safe fight false are the same in the rows that use this helper, so just the
    // other two values are parameters.
    const auto modes = [](int fight, int pvp) {
        return Events{fmt::format("onFightModeChange({})", fight), "onChaseModeChange(1)", "onSafeFightChange(false)",
                      fmt::format("onPVPModeChange({})", pvp)};
    };
    // Without PvpModes the fourth value is 0, and with ModesWithoutFightMode the message starts at
    // the chase mode and fight mode 2 is reported. The b7 body is read in either case, but raises
    // an event only with UnjustifiedPoints. Its bytes go by day, week and month, while the printed
    // table is sorted by key, so killsMonth appears before killsWeek. For 5e the second byte
    // decides what follows: 00 brings two numbers and a flag, 01 two bytes, 02 nothing.
    expectMessages({
        {860, {}, "a7 03 01 00", modes(3, 0)},
        {1098, {PvpModes}, "a7 03 01 00 04", modes(3, 4)},
        {1500, {ModesWithoutFightMode}, "a7 01 00 04", modes(2, 4)},
        {860, {}, "a3", {}},
        {1098, {AttackSequence}, "a3 32:7", {}},
        {1098, {}, "a4 8:200 32:2000", {"onSpellCooldown(200, 2000)"}},
        {1300, {WideSpellIds}, "a4 16:300 32:2000", {"onSpellCooldown(300, 2000)"}},
        {1098, {}, "a5 02 32:2000", {"onSpellGroupCooldown(2, 2000)"}},
        {1098, {}, "a6 32:4294967295", {"onMultiUseCooldown(4294967295)"}},
        {1400, {}, "5e 09 00 32:1 32:2 03", {"onPassiveData(1, 2, true)"}},
        {1400, {}, "5e 09 01 00 00", {}},
        {1400, {}, "5e 09 02", {}},
        {1098, {}, "b7 7*01", {}},
        {1098, {}, "b8 03", {"onOpenPvpSituationsChange(3)"}},
        {1098,
         {Feature::UnjustifiedPoints},
         "b7 01 02 03 04 05 06 07",
         {"onUnjustifiedPointsChange({killsDay=1, killsDayRemaining=2, killsMonth=5, killsMonthRemaining=6, "
          "killsWeek=3, killsWeekRemaining=4, skullTime=7})"}},
    });
    // Values equal to those already held raise no event.
    EXPECT_EQ(feed("b7 01 02 03 04 05 06 07 b8 03"), Events{});
    g_game.setDead(true);
    // All values are new here, so the silence comes from the player being dead and not from
    // unchanged numbers.
    EXPECT_EQ(feed("b7 7*09 b8 09"), Events{});
}

TEST_F(EventMessagesTest, PlayerProfile)
{
    // Events of the player are not part of the default record, so the callbacks are named before
    // the table runs.
    recordPlayer({"onPremiumChange", "onVocationChange", "onSpellsChange", "onStatesChange", "onBlessingsChange",
                  "onMultiOfflineTrainingDialog"});
    // Changes are reported as new and old value, and a value equal to the old one stays silent: in
    // the second row premium false and vocation 0 bring no event. The states field grows from 8
    // bits at 740 to 16 with WidePlayerStates, 32 at 1404 and 64 at 1405. For ee the type byte
    // decides the width: 31 and 87 have 32-bit amounts, 34 has 64.
    expectMessages({
        {1000,
         {},
         "9f 01 04 16:2 07 08",
         {"onPremiumChange(true)", "onVocationChange(4, 0)", "onSpellsChange({7, 8}, {})"}},
        {1281,
         {PremiumTime, VocationExtraByte, WideSpellIds},
         "9f 00 32:9 00 01 16:1 16:300 01",
         {"onSpellsChange({300}, {})"}},
        {740, {PlayerStatesExtraByte}, "a2 05", {"onStatesChange(5, 0)"}},
        {1280, {WidePlayerStates}, "a2 16:300", {"onStatesChange(300, 0)"}},
        {1404, {}, "a2 32:70000", {"onStatesChange(70000, 0)"}},
        {1405, {PlayerStatesExtraByte}, "a2 64:5000000000 00", {"onStatesChange(5000000000, 0)"}},
        {1199, {}, "9c 16:300", {"onBlessingsChange(300, 0, 0)"}},
        {1200, {}, "9c 16:0 02", {"onBlessingsChange(0, 0, 2)"}},
        {1300, {}, "1b", {"onMultiOfflineTrainingDialog()"}},
        {1300, {}, "ee 8:31 32:70000", {"onResourcesBalanceChange(70000, 0, 31)"}},
        {1300, {}, "ee 8:87 32:70000", {"onResourcesBalanceChange(70000, 0, 87)"}},
        {1300, {}, "ee 8:34 64:5000000000", {"onResourcesBalanceChange(5000000000, 0, 34)"}},
        {1219, {}, "2a 01", {}},
        {1220, {}, "2a 01 00", {}},
    });
    // No event in the table tells of these two states, so the player is asked: the stash flag
    // after the 2a message, the walk lock after b6 with 500.
    read("b6 16:500");
    EXPECT_TRUE(player->isSupplyStashAvailable());
    EXPECT_TRUE(player->isWalkLocked());
}

TEST_F(EventMessagesTest, PlayerStatistics)
{
    recordPlayer({"onHealthChange", "onFreeCapacityChange", "onTotalCapacityChange", "onExperienceChange",
                  "onLevelChange", "onManaChange", "onManaShieldChange", "onMagicLevelChange", "onBaseMagicLevelChange",
                  "onStaminaChange", "onSoulChange", "onBaseSpeedChange", "onRegenerationChange",
                  "onOfflineTrainingChange", "onExperienceRateChange"});
    // These features widen fields or add some, and are tested together at 1096, just before the
    // experience rates change their form at 1097.
    const std::vector middle{WideFreeCapacity, TotalCapacity, WideExperience, WideLevel,        ExperienceRates,
                             BaseValues,       Soul,          Stamina,        RegenerationTime, OfflineTrainingTime};
    // The events follow the order in which the player is updated, not that of the bytes: magic
    // level comes first although it is sent after health and mana. From 773 the capacity is in
    // hundredths and is cut to a whole number, so 350 gives 3, and a total of 40050 gives 400. The
    // rate 1.5 at 1096 is reported as 150. At 1097 there are five 16-bit rates; at 1281 the one
    // with index 1 is gone and the others keep their numbers.
    expectMessages({
        {772,
         {},
         "a0 16:90 16:100 16:350 32:4200 08 8:50 16:30 16:35 03 8:20",
         {"onMagicLevelChange(3, 20, 0, 0)", "onBaseMagicLevelChange(3, 0)", "onHealthChange(90, 100, 0, 0)",
          "onFreeCapacityChange(350, 0)", "onExperienceChange(4200, 0)", "onLevelChange(8, 50, 0, 0)",
          "onManaChange(30, 35, 0, 0)"}},
        {773, {}, "a0 2*16:0 16:350 32:0 00 00 2*16:0 00 00", {"onFreeCapacityChange(3, 0)"}},
        {1096,
         middle,
         "a0 2*16:0 32:0 32:40050 64:5000000000 16:300 00 d:1.5 2*16:0 00 02 00 8:99 16:2500 16:220 16:60 16:720",
         {"onExperienceRateChange(0, 150)", "onBaseMagicLevelChange(2, 0)", "onTotalCapacityChange(400, 0)",
          "onExperienceChange(5000000000, 0)", "onLevelChange(300, 0, 0, 0)", "onStaminaChange(2500, 0)",
          "onSoulChange(99, 0)", "onBaseSpeedChange(220, 0)", "onRegenerationChange(60, 0)",
          "onOfflineTrainingChange(720, 0)"}},
        {1097,
         {ExperienceRates},
         "a0 3*16:0 32:0 00 00 16:10 16:11 16:12 16:13 16:14 2*16:0 00 00 16:60 01",
         {"onExperienceRateChange(0, 10)", "onExperienceRateChange(1, 11)", "onExperienceRateChange(2, 12)",
          "onExperienceRateChange(3, 13)", "onExperienceRateChange(4, 14)"}},
        {1281,
         {ExperienceRates, WideHealth, WideLevelPercent, TotalCapacity},
         "a0 32:70000 32:80000 16:0 32:0 01 16:9950 16:10 16:12 16:13 16:14 2*32:0 16:60 01 32:70001 32:80001",
         {"onExperienceRateChange(0, 10)", "onExperienceRateChange(2, 12)", "onExperienceRateChange(3, 13)",
          "onExperienceRateChange(4, 14)", "onHealthChange(70000, 80000, 0, 0)", "onLevelChange(1, 9950, 0, 0)",
          "onManaShieldChange(70001, 80001, 0, 0)"}},
    });
    // The 16:60 in the last row of the table is this boost time, so the check has to follow
    // directly.
    EXPECT_EQ(player->getStoreExpBoostTime(), 60);

    // Only a message that carries the total capacity changes it; from version 1281 none does.
    const auto capacityEvent = testing::StartsWith("onTotalCapacityChange");
    // A capacity of 400 in a row means that the value set beforehand must survive. In the first
    // row 500 hundredths become 5.
    for (const auto& [version, features, fields, capacity] :
         std::vector<std::tuple<uint16_t, std::vector<Feature>, std::string, uint32_t>>{
             {1098, {TotalCapacity}, "a0 2*16:0 16:0 32:500 32:0 00 00 2*16:0 00 00 16:0 00", 5},
             {1098, {}, "a0 2*16:0 16:0 32:0 00 00 2*16:0 00 00 16:0 00", 400},
             {1281, {TotalCapacity}, "a0 3*16:0 32:0 00 00 3*16:0 00 2*16:0", 400},
         }) {
        select(version, features);
        player->setTotalCapacity(400);
        // Setting the capacity raises an event of its own, which must not count as one from the
        // message.
        lua.takeEvents();
        const Events events = read(fields);
        if (capacity == 400)
            EXPECT_THAT(events, testing::Each(testing::Not(capacityEvent))) << version;
        else
            EXPECT_THAT(events, testing::Contains(fmt::format("onTotalCapacityChange({}, 400)", capacity))) << version;
        EXPECT_EQ(player->getTotalCapacity(), capacity) << version;
    }

    // What the skills message brings stays through the statistics that follow it.
    select(1331, {ExtendedSkills});
    // Here 40000 is kept as sent, not divided by 100 as in the statistics message.
    read("a1 4*16:0 35*00 4*16:0 16:5 16:0 32:40000 32:1");
    EXPECT_THAT(read("a0 3*16:0 32:0 00 00 3*16:0 00 2*16:0"), testing::Each(testing::Not(capacityEvent)));
    EXPECT_EQ(lua.eval("player:getTotalCapacity()"), "40000");
}

TEST_F(EventMessagesTest, PlayerSkills)
{
    recordPlayer({"onSkillChange", "onBaseSkillChange", "onMagicLevelChange", "onBaseMagicLevelChange",
                  "onTotalCapacityChange", "onBaseCapacityChange", "onFlatDamageHealingChange", "onAttackInfoChange",
                  "onConvertedDamageChange", "onImbuementsChange", "onDefenseInfoChange", "onCombatAbsorbValuesChange",
                  "onForgeBonusesChange"});
    // Four 16-bit fields of magic level and seven skills of five bytes each, all zero, followed by
    // a space so that the later fields can be appended.
    const std::string untrained = "a1 4*16:0 35*00 ";
    // Skill numbers follow from the position in the message. With FullAdditionalSkills five pairs
    // are skipped after the seven basic skills, so the sixth is skill 12; without it the fourth
    // pair is already skill 11. With ExtendedSkills the pairs start at 13, so the third is 15 and
    // the fourth 16. Wide percentages are in hundredths and cut off: 2550 gives 25, 9950 gives 99.
    // In the last row the capacities are divided by 100, and element 9 is sent twice, where the
    // later value -0.25 replaces 1.
    expectMessages({
        {860, {}, "a1 12*00 8:20 8:50", {"onSkillChange(6, 20, 50, 0, 0)", "onBaseSkillChange(6, 20, 0)"}},
        {1000,
         {WideSkills, BaseValues},
         "a1 16:300 8:20 8:50 24*00",
         {"onSkillChange(0, 300, 50, 0, 0)", "onBaseSkillChange(0, 20, 0)"}},
        {1098, {AdditionalSkills}, "a1 14*00 6*16:0 16:5 16:0", {"onSkillChange(11, 5, 0, 0, 0)"}},
        {1098,
         {AdditionalSkills, FullAdditionalSkills, SkillsExtraByte},
         "a1 14*00 10*16:0 16:0 16:5 01",
         {"onBaseSkillChange(12, 5, 0)"}},
        {1281,
         {WideSkills, BaseValues, WideBaseSkills},
         "a1 16:9 16:8 16:7 16:2550 16:300 16:290 16:1 16:9950 24*16:0",
         {"onMagicLevelChange(9, 25, 0, 0)", "onBaseMagicLevelChange(8, 0)", "onSkillChange(0, 300, 99, 0, 0)",
          "onBaseSkillChange(0, 290, 0)"}},
        {1331,
         {ExtendedSkills},
         untrained + "4*16:0 16:5 16:0 32:40000 32:1",
         {"onSkillChange(15, 5, 0, 0, 0)", "onTotalCapacityChange(40000, 0)"}},
        {1332, {ExtendedSkills}, untrained + "6*16:0 16:5 16:0 2*32:0", {"onSkillChange(16, 5, 0, 0, 0)"}},
        {1410,
         {Feature::CombatStats},
         untrained + "2*32:0 2*16:0 00 d:0 00 5*d:0 16:1 16:2 d:0 d:0 16:6 00 3*d:0",
         {"onDefenseInfoChange(1, 2, 0, 0, 0, 6)"}},
        {1500,
         {Feature::CombatStats, Monks},
         untrained + "32:40000 32:30000 16:7 16:90 02 d:0.5 03 d:1 d:2 d:3 d:4 d:5 16:1 16:2 16:3 d:4 d:5 16:6"
                     " 02 09 d:1 09 d:-0.25 d:7 d:8 d:9",
         {"onBaseCapacityChange(300)", "onTotalCapacityChange(400, 0)", "onFlatDamageHealingChange(7)",
          "onAttackInfoChange(90, 2)", "onConvertedDamageChange(0.5, 3)", "onImbuementsChange(1, 2, 3, 4, 5)",
          "onDefenseInfoChange(1, 2, 3, 4, 5, 6)", "onCombatAbsorbValuesChange({[9]=-0.25})",
          "onForgeBonusesChange(7, 8, 9)"}},
    });
}

} // namespace
