/*
 * Drives g_game through Lua calls and compares the bytes sent to the server, the events raised for
 * scripts and the lines logged. The tests hand tables of RequestCase to Requests::expect, which
 * restarts the session for a case, rebuilds the game state with furnish and lets expectCall make
 * the call and check its outcome. The Lua globals set by the fixture's constructor are the
 * arguments of those calls and outlive the restarts. A case therefore does not build on the one
 * before it.
 */
#include "client/game/container.h"
#include "client/game/local_player.h"
#include "client/things/item.h"
#include "support/client_game/test_session.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Version of the session and of the cases that name none. Where a format changes, the cases name
// the two neighbouring versions, such as 1331 and 1332 for quick loot.
constexpr uint16_t newest = 1510;
// The fixture gives this item an upgrade classification of 2. Requests that can carry a tier, such
// as browseMarket and equipItem, are checked with it and with the coins, for which no tier is
// sent.
constexpr uint16_t classifiedItem = 120;

// Filled by position, so a case that sets a later field must spell out the ones before it, as in
// {call, "", 860, {}, {}, text} for a logged line. A new field belongs at the end, or the tables
// shift.
struct RequestCase {
    /// A call of a g_game function.
    std::string call;
    /// In the notation of wire(); empty when nothing may be sent.
    std::string message;
    uint16_t version = newest;
    std::vector<Feature> features = {};
    // Compared in full and in order, so an event that is not listed here fails the case.
    std::vector<std::string> events = {};
    /// The start of the only line that is logged.
    std::string logged = {};
};

// Writes the coordinates into the thing itself and does not touch the map, so an item can also be
// given a position that stands for a container slot. The pointer is returned so that the call can
// be nested in s.lua.set.
template<class T>
T placed(T thing, const Position& position, int stackPos)
{
    thing->setPosition(position);
    thing->setStackPos(stackPos);
    return thing;
}

// The count may exceed a byte: 300 coins leave as 8:44 (300 - 256) in the narrow form and as
// 16:300 with Feature::WideCounts.
ItemPtr makeItem(uint16_t id, int count)
{
    ItemPtr item = Item::create(id);
    item->setCount(count);
    return item;
}

// Tables of cases go through expect. A test that runs Lua by hand after a table has to restart the
// session first, because expect leaves it logged out.
class Requests : public testing::Test {
protected:
    Requests()
    {
        // The id 70000 does not fit in 16 bits, so a message that cut it would show. Requests made
        // for items name the rat by its place and 16:99 instead, as look(rat) does.
        const auto rat = placed(std::make_shared<Monster>(), {301, 202, 6}, 1);
        rat->setId(70000);
        const ItemPtr blade = makeItem(classifiedItem, 9);
        // Differs from the count of 9 to tell the two apart: equipItem sends 09 without
        // Feature::ItemTiers and 04 with it.
        blade->setTier(4);

        s.lua.set("rat", rat);
        s.lua.set("blade", blade);
        s.lua.set("coins", placed(makeItem(TestItem::coins, 300), {300, 200, 7}, 2));
        // An x of 65535 marks a place off the map. The y of 0x41 is 0x40 plus container 1, and z
        // is slot 3. Messages send that 3 as the stack position too, so the -1 given here does not
        // show.
        s.lua.set("vial", placed(makeItem(TestItem::vial, 5), {65535, 0x41, 3}, -1));
        // Keeps the default position, which open writes as five ff bytes, while use sends
        // 65535,0,0 and quick loot 0,0,0 in its place. The stack position -1 leaves as ff.
        s.lua.set("loose", placed(makeItem(TestItem::sword, 7), {}, -1));
        // Most outfit fields hold a value of their own, so that a swapped pair shows in the
        // message. The function many builds lists that cross a limit, such as 300 entries where
        // the count is one byte.
        s.lua.run(R"(
            at = {x = 400, y = 500, z = 8}
            outfit = {type = 300, head = 1, body = 2, legs = 3, feet = 4, addons = 3, mount = 500, familiar = 600,
                      wings = 7, auras = 8, effects = 9, shaders = 'glow'}
            function many(count, value)
                local list = {}
                for i = 1, count do list[i] = value end
                return list
            end)");
        s.lua.record("g_game");
    }

    /// The containers 0 and 2 are open, so 1 is the first free id; 77 is a VIP.
    void furnish()
    {
        // The torch lies in slot 0 of container 0. In version 779 useInventoryItemWith(110, rat)
        // finds it there and sends 65535,64,0, where 64 is 0x40 + 0.
        g_game.processOpenContainer({.id = 0, .capacity = 4}, {makeItem(TestItem::torch, 1)});
        g_game.processOpenContainer({.id = 2, .capacity = 4}, {});
        // Worn in slot 5, the bag is found as 65535,5,0 by the same request for item 107.
        g_game.processInventoryChange(5, makeItem(TestItem::bag, 1));
        g_game.processVipStateChange(77, 1);
        // Without this permission sendExivaOptions sends nothing, which the end of TradeAndDialogs
        // checks by leaving furnish out.
        g_game.setCanExivaOptions(true);
        // The container is opened anew after a restart, so the script's variable has to be set
        // again. The old value would still refer to a container of the previous game.
        s.lua.set("chest", g_game.getContainer(2));
        // Drops the events raised by the set-up, or the first expectCall would take them for its
        // own.
        s.lua.takeEvents();
    }

    /// Each call is also made by a dead player and after the logout, when it must do nothing at all.
    void expect(const std::vector<RequestCase>& cases)
    {
        for (const RequestCase& request : cases) {
            SCOPED_TRACE(request.call + " in version " + std::to_string(request.version));
            // The previous case ended with a disconnect, which clears containers and VIPs, so the
            // login has to come first and furnish after it.
            s.restart(request.version, request.features);
            furnish();

            // The dead player goes first, while the state is untouched. If setFightMode(1) took
            // effect here, the mode would already be 1 at the real call, and that call would have
            // nothing left to send.
            g_game.setDead(true);
            // The fields left out are empty, so this also demands that no event is raised and no
            // line logged.
            expectCall({request.call, ""});
            g_game.setDead(false);
            expectCall(request);
            g_game.processDisconnect();
            // The end of the game raises events as well. They are taken here so that the last
            // expectCall compares an empty list.
            s.lua.takeEvents();
            expectCall({request.call, ""});
        }
    }

    // Makes one call in the session as it stands. It relies on the caller to have fetched earlier
    // events, since it clears the log but not the events before the call.
    void expectCall(const RequestCase& request)
    {
        s.log.clear();
        s.lua.run("g_game." + request.call);
        // An empty string means no message at all, so it becomes an empty list and not a list that
        // holds one empty message.
        s.expectSent(request.message.empty() ? std::vector<std::string>() : std::vector{request.message});
        EXPECT_EQ(s.lua.takeEvents(), request.events);
        // A single matcher in ElementsAre demands exactly one line, so an additional warning fails
        // the case too.
        if (request.logged.empty())
            EXPECT_THAT(s.log.texts(), IsEmpty());
        else
            EXPECT_THAT(s.log.texts(), ElementsAre(HasSubstr(request.logged)));
    }

    // As a member it is built before the constructor's body runs, which already uses s.lua.
    TestSession s{{
        .version = newest,
        .extraThings = {{.id = classifiedItem, .appearanceFlags = "upgradeclassification {upgrade_classification: 2}"}},
    }};
};

} // namespace

TEST_F(Requests, Movement)
{
    // The index is the direction. Directions 0 to 3 are the straight steps 65 to 68, and 4 to 7
    // the diagonal ones 6a to 6d; 69 is left out because it is the message of stop().
    const char* const stepOpcodes[] = {"65", "66", "67", "68", "6a", "6b", "6c", "6d"};
    for (int direction = 0; direction < 8; ++direction) {
        const std::string argument = "(" + std::to_string(direction) + ")";
        // For direction 4 this expects walk(4) to send 6a and to raise onWalk(4) before
        // onForceWalk(4).
        expect({{"walk" + argument, stepOpcodes[direction], 860, {}, {"onWalk" + argument, "onForceWalk" + argument}}});
    }
    // A path is written as its length and one code per step, and the codes differ from the
    // script's directions: 0 becomes 3, 2 becomes 7 and the unknown 8 becomes 0. A path of 128
    // steps is logged and not sent. Coordinates wrap to 16 bits, so x = -1 gives 65535 and y =
    // 65537 gives 1. Direction 8 sends nothing, yet forceWalk still raises its event.
    expect({
        {"walk(8)", ""},
        {"forceWalk(8)", "", 860, {}, {"onForceWalk(8)"}},
        {"autoWalk({0, 1, 2, 3, 4, 5, 6, 7, 8}, at)",
         "64 09 03 01 07 05 02 08 06 04 00",
         860,
         {},
         {"onAutoWalk(<LocalPlayer>, {0, 1, 2, 3, 4, 5, 6, 7, 8})"}},
        {"autoWalk({}, at)", ""},
        {"autoWalk(many(128, 1), at)", "", 860, {}, {}, "Auto walk path too great"},
        {"turn(0)", "6f"},
        {"turn(1)", "70"},
        {"turn(2)", "71"},
        {"turn(3)", "72"},
        {"turn(4)", ""},
        {"stop()", "69"},
        {"sendGmTeleport(at)", "73 400,500,8"},
        {"sendGmTeleport({x = -1, y = 65537, z = 7})", "73 65535,1,7"},
        {"changeMapAwareRange(20, 16)", ""},
        {"changeMapAwareRange(20, 16)", "33 8:20 8:16", 860, {Feature::AwareRangeRequest}},
    });
}

// A thing is named by position, 16-bit id and stack position, so the coins are 300,200,7 16:106
// 02. With true as second argument, look names a creature by its own id from version 961 on; the
// coins keep the 8c form.
TEST_F(Requests, LookingAtAndMovingThings)
{
    // The count of a move comes last: 300 gives 8:44 or 16:300, and -3 for the rat gives 01.
    // Moving a thing to where it already is sends nothing, nor does a count of 0 for the parent
    // container. That container is addressed by slot 254 of the vial's own container,
    // 65535,65,254.
    expect({
        {"look(coins, true)", "8c 300,200,7 16:106 02"},
        {"look(rat)", "8c 301,202,6 16:99 01"},
        {"look(rat, true)", "8c 301,202,6 16:99 01", 960},
        {"look(rat, true)", "8d 32:70000", 961},
        {"look(nil)", ""},
        {"move(coins, at, 300)", "78 300,200,7 16:106 02 400,500,8 8:44"},
        {"move(coins, at, 300)", "78 300,200,7 16:106 02 400,500,8 16:300", newest, {Feature::WideCounts}},
        {"move(rat, at, -3)", "78 301,202,6 16:99 01 400,500,8 01"},
        {"move(coins, coins:getPosition(), 1)", ""},
        {"move(nil, at, 1)", ""},
        {"moveToParentContainer(vial, 2)", "78 65535,65,3 16:108 03 65535,65,254 02"},
        {"moveToParentContainer(vial, 0)", ""},
        {"moveToParentContainer(nil, 1)", ""},
        {"rotate(coins)", "85 300,200,7 16:106 02"},
        {"rotate(nil)", ""},
        {"wrap(coins)", "8b 300,200,7 16:106 02"},
        {"wrap(nil)", ""},
    });
}

// The last byte of use is the id for a container that may open, here 1 because furnish has taken 0
// and 2. The event reports 0 in that place.
TEST_F(Requests, UsingAndEquippingItems)
{
    // A target item gives message 83 with the target's place, a creature 84 with its id. From
    // version 780 an item chosen by id is sent as 65535,0,0 wherever it is. The last field of
    // equipItem is the tier if Feature::ItemTiers is on and the item is classified; the coins fall
    // back to their count, 16:300. For equipItemId that feature makes the 3 a single byte, even
    // with Feature::WideCounts.
    expect({
        {"use(coins)", "82 300,200,7 16:106 02 01", 860, {}, {"onUse({x=300, y=200, z=7}, 106, 2, 0)"}},
        {"use(loose)", "82 65535,0,0 16:112 ff 01", 860, {}, {"onUse({x=65535, y=0, z=0}, 112, 255, 0)"}},
        {"use(nil)", ""},
        {"useInventoryItem(120)", "82 65535,0,0 16:120 00 00", 860, {}, {"onUse({x=65535, y=0, z=0}, 120, 0, 0)"}},
        {"useInventoryItem(0)", ""},
        {"useInventoryItem(121)", ""},
        {"useWith(vial, coins)",
         "83 65535,65,3 16:108 03 300,200,7 16:106 02",
         860,
         {},
         {"onUseWith({x=65535, y=65, z=3}, 108, <Item>, 3)"}},
        {"useWith(loose, rat)",
         "84 65535,0,0 16:112 ff 32:70000",
         860,
         {},
         {"onUseWith({x=65535, y=0, z=0}, 112, <Monster>, 255)"}},
        {"useWith(vial, nil)", ""},
        {"useWith(nil, rat)", ""},
        {"useInventoryItemWith(107, coins)",
         "83 65535,0,0 16:107 00 300,200,7 16:106 02",
         780,
         {},
         {"onUseWith({x=65535, y=0, z=0}, 107, <Item>, 0)"}},
        // Older servers must be told where the item is: worn, in a container, or else not found.
        {"useInventoryItemWith(107, rat)",
         "84 65535,5,0 16:107 00 32:70000",
         779,
         {},
         {"onUseWith({x=65535, y=5, z=0}, 107, <Monster>, 0)"}},
        {"useInventoryItemWith(110, rat)",
         "84 65535,64,0 16:110 00 32:70000",
         779,
         {},
         {"onUseWith({x=65535, y=64, z=0}, 110, <Monster>, 0)"}},
        {"useInventoryItemWith(111, rat)",
         "84 65535,0,0 16:111 00 32:70000",
         779,
         {},
         {"onUseWith({x=65535, y=0, z=0}, 111, <Monster>, 0)"}},
        {"useInventoryItemWith(107, nil)", ""},
        {"equipItem(blade)", "77 16:120 09"},
        {"equipItem(blade)", "77 16:120 04", newest, {Feature::ItemTiers, Feature::WideCounts}},
        {"equipItem(coins)", "77 16:106 16:300", newest, {Feature::ItemTiers, Feature::WideCounts}},
        {"equipItem(nil)", ""},
        {"equipItemId(120, 3)", "77 16:120 16:3", newest, {Feature::WideCounts}},
        {"equipItemId(120, 3)", "77 16:120 03", newest, {Feature::ItemTiers, Feature::WideCounts}},
        {"equipItemId(60000, 3)", "77 16:60000 03", newest, {Feature::ItemTiers}},
    });
}

// Opening an item asks for the first free container id, 1, unless a container is passed for reuse:
// with the chest the last byte is its id, 2.
TEST_F(Requests, ContainersStashAndQuickLoot)
{
    // Feature::ContainerFilters adds a byte to seekInContainer but does not enable it, which takes
    // Feature::ContainerPages. In the quick loot and stash requests the first argument decides
    // which fields follow: stowing with 0 sends the amount 32:70000 and with 1 leaves it out, and
    // openContainerQuickLoot sends the place for 0 and 4, the flag for 3, the 9 for 1 and 6, and
    // nothing more for 7.
    expect({
        {"open(vial)", "82 65535,65,3 16:108 03 01"},
        {"open(loose, chest)", "82 ff ff ff ff ff 16:112 ff 02"},
        {"open(nil, chest)", ""},
        {"openParent(chest)", "88 02"},
        {"close(chest)", "87 02"},
        {"close(nil)", ""},
        {"refreshContainer(chest)", "ca 02"},
        {"seekInContainer(2, 300)", "", newest, {Feature::ContainerFilters}},
        {"seekInContainer(2, 300)", "cc 02 16:300", newest, {Feature::ContainerPages}},
        {"seekInContainer(2, 300)", "cc 02 16:300 00", newest, {Feature::ContainerPages, Feature::ContainerFilters}},
        {"browseField(at)", ""},
        {"browseField(at)", "cb 400,500,8", newest, {Feature::BrowseField}},
        {"stashWithdraw(300, 70000, 2)", "28 03 16:300 32:70000 02"},
        {"stashStowItem(at, 300, 70000, 2, 0)", "28 00 400,500,8 16:300 02 32:70000"},
        {"stashStowItem(at, 300, 70000, 2, 1)", "28 01 400,500,8 16:300 02"},
        {"sendQuickLoot(1, coins)", "8f 300,200,7 16:106 02", 1331},
        {"sendQuickLoot(1, coins)", "8f 01 300,200,7 16:106 02", 1332},
        {"sendQuickLoot(2, coins)", "8f 02 300,200,7"},
        {"sendQuickLoot(0, loose)", "8f 00 0,0,0 16:112 ff"},
        {"sendQuickLoot(0, nil)", "8f 00 0,0,0 16:0 00"},
        {"requestQuickLootBlackWhiteList(1, 5, {300, 400})", "91 01 16:5 16:300 16:400"},
        {"openContainerQuickLoot(0, 9, at, 300, 2, true)", "90 00 09 400,500,8 16:300 02"},
        {"openContainerQuickLoot(4, 9, at, 300, 2, true)", "90 04 09 400,500,8 16:300 02"},
        {"openContainerQuickLoot(3, 9, at, 300, 2, true)", "90 03 01"},
        {"openContainerQuickLoot(1, 9, at, 300, 2, true)", "90 01 09"},
        {"openContainerQuickLoot(6, 9, at, 300, 2, true)", "90 06 09"},
        {"openContainerQuickLoot(7, 9, at, 300, 2, true)", "90 07"},
    });

    // The table ended logged out, and the ids below depend on containers 0 and 2 being open again.
    s.restart(newest);
    furnish();
    // The result is the requested container id: 1 as the first free one, 2 when the chest is
    // reused and -1 without an item.
    EXPECT_EQ(s.lua.eval("g_game.open(vial), g_game.open(vial, chest), g_game.open(nil)"), "1, 2, -1");
}

// A mode setter sends the other modes along with its own. The session starts with fight mode 2,
// chase mode 0 and safe fight on, so setChaseMode(1) gives 02 01 01 and, with Feature::PvpModes, a
// final 00.
TEST_F(Requests, CombatModes)
{
    // Setting the mode that is already active, as setFightMode(2) does, sends nothing. The player
    // cannot be the target of its own attack or follow. The cancel calls are sent even though
    // there is no target, with id 0.
    expect({
        {"setFightMode(1)", "a0 01 00 01", 860, {}, {"onFightModeChange(1)"}},
        {"setFightMode(2)", ""},
        {"setChaseMode(1)", "a0 02 01 01 00", 1098, {Feature::PvpModes}, {"onChaseModeChange(1)"}},
        {"setSafeFight(false)", "a0 00 00 00", newest, {Feature::ModesWithoutFightMode}, {"onSafeFightChange(false)"}},
        {"setPVPMode(3)", "a0 02 00 01 03", 1098, {Feature::PvpModes}, {"onPVPModeChange(3)"}},
        {"setPVPMode(3)", ""},
        {"attack(rat)", "a1 32:70000", 860, {}, {"onAttackingCreatureChange(<Monster>, nil)"}},
        {"follow(rat)",
         "a2 32:70000 32:1",
         860,
         {Feature::AttackSequence},
         {"onFollowingCreatureChange(<Monster>, nil)"}},
        {"attack(player)", ""},
        {"follow(player)", ""},
        {"cancelAttack()", "a1 32:0"},
        {"cancelFollow()", "a2 32:0"},
        {"cancelAttackAndFollow()", "be", 860, {}, {"onCancelAttackAndFollow()"}},
    });
}

// Script modes are translated to a byte that depends on the version: mode 7 is 05 in version 760,
// and mode 13 is 0e in the newest. A mode without a byte leaves as ff.
TEST_F(Requests, ChatAndReports)
{
    // Text of 255 characters is the longest that talk accepts; 78 is the code of x. One more is
    // logged and not sent. Lua turns the number 12 into the text '12'. An empty text or receiver
    // stops talk and talkPrivate, whereas openRuleViolation sends an empty string.
    expect({
        {"talk('hi')", "96 01 'hi'"},
        {"talk(12)", "96 01 '12'"},
        {"talk('')", ""},
        {"talk(('x'):rep(255))", "96 01 16:255 255*78"},
        {"talk(('x'):rep(256))", "", newest, {}, {}, "message too large"},
        {"talkChannel(7, 0, 'hi')", "96 05 16:0 'hi'", 760},
        {"talkChannel(13, 300, 'hi')", "96 0e 16:300 'hi'"},
        // Version 760 has no byte for this mode, which names a channel all the same.
        {"talkChannel(6, 300, 'hi')", "96 ff 16:300 'hi'", 760},
        {"talkChannel(2, 300, 'hi')", "96 02 'hi'"},
        {"talkChannel(200, 300, 'hi')", "96 ff 'hi'"},
        {"talkPrivate(5, 'Bob', 'hi')", "96 06 'Bob' 'hi'", 860},
        {"talkPrivate(5, '', 'hi')", ""},
        {"talkPrivate(5, 'Bob', '')", ""},
        {"requestChannels()", "97"},
        {"joinChannel(300)", "98 16:300"},
        {"leaveChannel(300)", "99 16:300"},
        {"openPrivateChannel('Bob')", "9a 'Bob'"},
        {"openPrivateChannel('')", ""},
        {"closeNpcChannel()", "9e"},
        {"openOwnChannel()", "aa"},
        {"inviteToOwnChannel('Bob')", "ab 'Bob'"},
        {"excludeFromOwnChannel('Bob')", "ac 'Bob'"},
        {"excludeFromOwnChannel(nil)", ""},
        {"openRuleViolation('')", "9b ''"},
        {"closeRuleViolation('Bob')", "9c 'Bob'"},
        {"cancelRuleViolation()", "9d"},
        {"reportBug('hole')", "e6 'hole'", 1000},
        {"reportBug('hole')", "e6 03 'hole'", 1001},
        {"reportRuleViolation('Bob', 1, 2, 'a', 'b', 300, true)", "e7 'Bob' 01 02 'a' 'b' 16:300 01"},
    });

    s.restart(newest);
    // The two calls together must yield one message, not two.
    s.lua.run("player:setTyping(true) player:sendTyping()");
    s.expectSent({"38 01"});
}

// Runs outside of expect because this request also works while the player is still logging in.
TEST_F(Requests, DebugReportNeedsOnlyAProtocol)
{
    g_game.processDisconnect();
    s.lua.run("g_game.debugReport('a', 'b', 'c', 'd')");
    s.expectSent({});
    s.beginLogin();
    // The call of stop() shows that ordinary requests are held back at this stage: its 69 is
    // missing from the expected list, while the report goes out.
    s.lua.run("g_game.stop() g_game.debugReport('a', 'b', 'c', 'd')");
    s.expectSent({"e8 'a' 'b' 'c' 'd'"});
}

// Editing or removing a VIP needs an id that is in the list, so 77 from furnish works and 78 sends
// nothing.
TEST_F(Requests, PartyVipsAndOutfits)
{
    // The id 4000000000 exceeds a signed 32-bit number and must arrive unchanged. A list of 300
    // VIP groups is cut to 255, the most its count byte can hold. The outfit grows with version
    // and features: look type 300 is 8:44 until Feature::WideLookTypes makes it 16:300, and
    // addons, mount and familiar each wait for their own feature.
    expect({
        {"partyInvite(4000000000)", "a3 32:4000000000"},
        {"partyJoin(70000)", "a4 32:70000"},
        {"partyRevokeInvitation(70000)", "a5 32:70000"},
        {"partyPassLeadership(70000)", "a6 32:70000"},
        {"partyLeave()", "a7"},
        {"partyShareExperience(true)", "a8 01 00", 909},
        {"partyShareExperience(true)", "a8 01", 910},
        {"sendPartyAnalyzerReset()", "2b 00"},
        {"sendPartyAnalyzerPriceType()", "2b 01"},
        {"sendPartyAnalyzerPriceValue()", "2b 02"},
        {"addVip('Bob')", "dc 'Bob'"},
        {"addVip('')", ""},
        {"removeVip(77)", "dd 32:77"},
        {"removeVip(78)", ""},
        {"editVip(77, 'pal', 3, true, {1, 2})", ""},
        {"editVip(78, 'pal', 3, true, {1, 2})", "", newest, {Feature::VipEditing}},
        {"editVip(77, 'pal', 3, true, {1, 2})", "de 32:77 'pal' 32:3 01", newest, {Feature::VipEditing}},
        {"editVip(77, 'pal', 3, false, {1, 2})",
         "de 32:77 'pal' 32:3 00 02 01 02",
         newest,
         {Feature::VipEditing, Feature::VipGroups}},
        {"editVip(77, '', 3, false, many(300, 9))",
         "de 32:77 '' 32:3 00 ff 255*09",
         newest,
         {Feature::VipEditing, Feature::VipGroups}},
        {"editVipGroups(0, 5, 'pals')", ""},
        {"editVipGroups(1, 5, 'pals')", "df 01 'pals'"},
        {"editVipGroups(2, 5, 'pals')", "df 02 05 'pals'"},
        {"editVipGroups(3, 5, 'pals')", "df 03 05"},
        {"editVipGroups(4, 5, 'pals')", ""},
        {"requestOutfit()", "d2"},
        {"changeOutfit(outfit)", "d3 8:44 01 02 03 04", 760},
        {"changeOutfit(outfit)",
         "d3 16:300 01 02 03 04 03 16:500",
         1280,
         {Feature::WideLookTypes, Feature::OutfitAddons, Feature::Mounts}},
        {"changeOutfit(outfit)",
         "d3 00 8:44 01 02 03 04 16:500 4*00 16:600 00",
         1281,
         {Feature::Mounts, Feature::Familiars}},
        {"changeOutfit(outfit)", "d3 00 8:44 01 02 03 04 00 00", 1334},
        {"changeOutfit(outfit)",
         "d3 00 8:44 01 02 03 04 16:500 4*00 01 16:600 00 16:7 16:8 16:9 'glow'",
         1334,
         {Feature::Mounts, Feature::Familiars, Feature::OutfitDecorations}},
        {"mount(true)", "d4 01", 1098, {Feature::Mounts}},
        {"mount(true)", "", 860, {}, {}, "ProtocolGame::sendMountStatus does not support the current protocol."},
    });
}

// For the sword the item byte differs by request: buyItem sends its count 7 and sellItem 00, while
// the vial gives 05 in both.
TEST_F(Requests, TradeAndDialogs)
{
    // The amount 300 takes one byte, 8:44, unless Feature::WideTradeAmounts is on. Each list of
    // sendExivaOptions is preceded by a 16-bit length, so an empty one still leaves 16:0.
    expect({
        {"inspectNpcTrade(vial)", "79 16:108 01"},
        {"inspectNpcTrade(coins)", "79 16:106 16:300", newest, {Feature::WideCounts}},
        {"inspectNpcTrade(nil)", ""},
        {"buyItem(loose, 300, true, false)", "7a 16:112 07 8:44 01 00"},
        {"buyItem(vial, 300, false, true)", "7a 16:108 05 16:300 00 01", newest, {Feature::WideTradeAmounts}},
        {"buyItem(nil, 1)", ""},
        {"sellItem(loose, 300, true)", "7b 16:112 00 8:44 01"},
        {"sellItem(vial, 300, false)", "7b 16:108 05 16:300 00", newest, {Feature::WideTradeAmounts}},
        {"sellItem(nil, 1)", ""},
        {"closeNpcTrade()", "7c"},
        {"requestTrade(coins, rat)", "7d 300,200,7 16:106 02 32:70000"},
        {"requestTrade(coins, nil)", ""},
        {"requestTrade(nil, rat)", ""},
        {"inspectTrade(true, 4)", "7e 01 04"},
        {"acceptTrade()", "7f"},
        {"rejectTrade()", "80"},
        {"editText(70000, 'note')", "89 32:70000 'note'"},
        {"editList(70000, 2, 'Bob')", "8a 02 32:70000 'Bob'"},
        {"answerModalDialog(70000, 1, 2)", "f9 32:70000 01 02"},
        {"requestBless()", "cf"},
        {"sendStartOfflineTraining(6)", "74 06"},
        {"sendStartOfflineTraining(7)", ""},
        {"sendTutorialChangeVocation(3)", "6e 03"},
        {"sendExivaOptions(true, false, true, true, false, false, {'a', 'b'}, {}, {'c'}, {'d'})",
         "ca 01 00 01 01 00 00 16:2 'a' 'b' 16:0 16:1 'c' 16:1 'd'"},
    });

    // Without furnish the exiva permission is missing, so the next call must send nothing.
    s.restart(newest);
    s.lua.run("g_game.sendExivaOptions(true, true, true, true, true, true, {}, {}, {}, {})");
    // A text too large for the message buffer raises a Lua error, and the check below makes sure
    // that no half-written message leaves.
    EXPECT_THAT(s.lua.errorOf("g_game.editText(1, ('x'):rep(65535))"), HasSubstr("max buffer size reached"));
    s.expectSent({});
}

// The tier follows the item id when the item is classified: item 120 sends 02 and the coins, 106,
// do not.
TEST_F(Requests, MarketAndStore)
{
    // browseMarket gains its first byte in version 1251, leaves out item 0, and sends no tier when
    // that byte is 2. The price 5000000000 needs 64 bits. In buyStoreOffer the second argument
    // picks the fields that follow: 'a' for 1 and 4, 'a' and 9 for 3, all three for 5. Between
    // versions 1096 and 1097 the transaction history swaps widths, from 16:2 32:300 to 32:65538
    // 8:44, where 2 is 65538 - 65536.
    expect({
        {"leaveMarket()", "f4", newest, {}, {"onMarketLeave()"}},
        {"browseMarket(3, 120, 2)", "f5 16:120", 1250},
        {"browseMarket(3, 120, 2)", "f5 03 16:120 02", 1251},
        {"browseMarket(3, 106, 2)", "f5 03 16:106"},
        {"browseMarket(2, 120, 2)", "f5 02 16:120"},
        {"browseMarket(3, 0, 2)", "f5 03"},
        {"createMarketOffer(1, 120, 2, 300, 5000000000, 1)", "f6 01 16:120 02 16:300 64:5000000000 01"},
        {"createMarketOffer(1, 106, 2, 300, 5, 0)", "f6 01 16:106 16:300 64:5 00"},
        {"cancelMarketOffer(70000, 300)", "f7 32:70000 16:300"},
        {"acceptMarketOffer(70000, 300, 5)", "f8 32:70000 16:300 16:5"},
        {"openStore(1, 'new')", "fa"},
        {"openStore(1, 'new')", "fa 01 'new'", newest, {Feature::StoreOpenKind}},
        {"sendRequestStoreHome()", "fb 00"},
        {"sendRequestStorePremiumBoost()", "fb 01 01"},
        {"requestStoreOffers('a', 'b', 3, 4)", "fb 02 'a' 'b' 03 04"},
        {"sendRequestUsefulThings(9)", "fb 03 09"},
        {"sendRequestStoreOfferById(70000, 1, 2)", "fb 04 32:70000 01 02"},
        {"sendRequestStoreSearch('axe', 1, 2)", "fb 05 'axe' 01 02"},
        {"buyStoreOffer(70000, 0, 'a', 9, 'b')", "fc 32:70000 00"},
        {"buyStoreOffer(70000, 1, 'a', 9, 'b')", "fc 32:70000 01 'a'"},
        {"buyStoreOffer(70000, 3, 'a', 9, 'b')", "fc 32:70000 03 'a' 09"},
        {"buyStoreOffer(70000, 4, 'a', 9, 'b')", "fc 32:70000 04 'a'"},
        {"buyStoreOffer(70000, 5, 'a', 9, 'b')", "fc 32:70000 05 'a' 09 'b'"},
        {"buyStoreOffer(70000, 6, 'a', 9, 'b')", "fc 32:70000 06"},
        {"transferCoins('Bob', 65537)", "ef 'Bob' 32:1"},
        {"openTransactionHistory(25)", "fd 8:25"},
        {"requestTransactionHistory(65538, 300)", "fe 16:2 32:300", 1096},
        {"requestTransactionHistory(65538, 300)", "fe 32:65538 8:44", 1097},
    });
}

// The script's action numbers are not those of the wire: bountyTaskAction(0, 9) becomes 5f 03. An
// unknown action is logged and nothing is sent.
TEST_F(Requests, PreyAndTheTaskBoard)
{
    // The value 300 of bountyTaskAction(1, 300) is capped to ff, whereas preyAction(1, 2, 300)
    // wraps it to 8:44. Difficulty 0 is logged but still sent, as 01. Preferred slots count from 1
    // in scripts and from 0 on the wire, so 5 leaves as 16:4; slot 0 or a missing creature id,
    // where the action needs one, sends nothing.
    expect({
        {"preyRequest()", "ed"},
        {"openPortableForgeRequest()", "ed"},
        {"preyAction(1, 0, 300)", "eb 01 00"},
        {"preyAction(1, 2, 300)", "eb 01 02 8:44"},
        {"preyAction(1, 4, 300)", "eb 01 04 16:300"},
        {"preyAction(1, 5, 300)", "eb 01 05 8:44"},
        {"bountyTaskAction(0, 9)", "5f 03"},
        {"bountyTaskAction(1, 300)", "5f 05 ff"},
        {"bountyTaskAction(2, 9)", "5f 06"},
        {"bountyTaskAction(3, 1)", "5f 02 00"},
        {"bountyTaskAction(3, 9)", "5f 02 03"},
        {"bountyTaskAction(3, 0)", "5f 02 01", newest, {}, {}, "ToServerDifficulty received invalid UI difficulty 0"},
        {"bountyTaskAction(4, 9)", "5f 00"},
        {"bountyTaskAction(5, 9)", "5f 04"},
        {"bountyTaskAction(6, 9)", "", newest, {}, {}, "Unknown bounty task action type 6"},
        {"weeklyTaskAction(0, 3)", "5f 09 02"},
        {"weeklyTaskAction(1, 7)", "5f 08 07"},
        {"weeklyTaskAction(2, 7)", "5f 01"},
        {"weeklyTaskAction(3, 7)", "", newest, {}, {}, "Unknown weekly task action type 3"},
        {"taskHuntingShopRequest()", "5f 0a"},
        {"taskHuntingShopPurchase(7)", "5f 0b 07 00"},
        {"bountyTalismanUpgrade(3)", "5f 07 03"},
        {"bountyTalismanUpgrade(4)", "", newest, {}, {}, "BountyTalismanUpgrade: invalid pathIndex 4"},
        {"bountyPreferredAction(0, 0, 0)", "5f 00"},
        {"bountyPreferredAction(1, 5, 0)", "5f 0c 16:4"},
        {"bountyPreferredAction(1, 0, 300)", ""},
        {"bountyPreferredAction(2, 5, 300)", "5f 0f 16:4 16:300"},
        {"bountyPreferredAction(2, 5, 0)", ""},
        {"bountyPreferredAction(3, 5, 300)", "5f 10 16:4 16:300"},
        {"bountyPreferredAction(4, 5, 300)", "5f 0d 16:4"},
        {"bountyPreferredAction(5, 5, 300)", "5f 0e 16:4"},
        {"bountyPreferredAction(6, 5, 300)", "", newest, {}, {}, "Unknown bounty preferred action type 6"},
        {"soulsealFightAction(300)", "ba 16:300"},
        {"soulsealFightAction(0)", ""},
    });
}

// Several requests write their fields according to the action: gemAction sends 300 as 16:300 for 0
// and 3 but as 8:44 for 1, 4 and 5, and 4 adds the 9.
TEST_F(Requests, ForgeImbuingWheelAndProficiency)
{
    // Wheel points fill exactly 36 slots: two values are followed by 34 zeros, and 40 are cut to
    // 36. A gem of 65535 means none and gives 00; another one gives 01 and its id, even if that id
    // is 0. Proficiency perks are sent in pairs up to the shorter list, so {1, 2, 3} with {4, 5}
    // gives 01 04 02 05, and at most 255 pairs go out. The pair 01 02 reads as 16:513, since the
    // low byte comes first (2 * 256 + 1).
    expect({
        {"forgeRequest(1, true, 300, 2, 400, false, true)", "bf 01 01 16:300 02 16:400 00 01"},
        {"forgeRequest(2, true, 300, 2, 400, false, true)", "bf 02"},
        {"sendForgeBrowseHistoryRequest(258)", "c0 02"},
        {"applyImbuement(2, 70000, true)", "d5 02 32:70000 01", 1509},
        {"applyImbuement(2, 70000, true)", "d5 02 32:70000", 1510},
        {"clearImbuement(2)", "d6 02"},
        {"closeImbuingWindow()", "d7"},
        {"selectImbuementItem(300, at, 2)", "b2 01 400,500,8 16:300 02"},
        {"selectImbuementScroll()", "b2 02"},
        {"imbuementDurations(true)", "60 01"},
        {"openWheel(70000)", "61 32:70000"},
        {"gemAction(0, 300, 9)", "e7 00 16:300"},
        {"gemAction(1, 300, 9)", "e7 01 8:44"},
        {"gemAction(3, 300, 9)", "e7 03 16:300"},
        {"gemAction(4, 300, 9)", "e7 04 8:44 09"},
        {"gemAction(5, 300, 9)", "e7 05 8:44"},
        {"sendApplyWheelPoints({50, 300}, 0, 65535, 300, 4)",
         "62 16:50 16:300 34*16:0 01 16:0 00 01 16:300 01 16:4 00"},
        {"sendApplyWheelPoints(many(40, 7), 65535, 65535, 65535, 65535)", "62 36*16:7 5*00"},
        {"sendWeaponProficiencyAction(0, 300)", "b3 00 16:300"},
        {"sendWeaponProficiencyAction(1, 300)", "b3 01"},
        {"sendWeaponProficiencyAction(2, 300)", "b3 02 16:300"},
        {"sendWeaponProficiencyApply(300, {1, 2, 3}, {4, 5})", "b3 03 16:300 02 01 04 02 05"},
        {"sendWeaponProficiencyApply(300, many(256, 1), many(300, 2))", "b3 03 16:300 ff 255*16:513"},
        {"sendWeaponProficiencyShape(3, 300, 1, 2, 3)", ""},
        {"sendWeaponProficiencyShape(4, 300, 1, 2, 3)", "b3 04 16:300 01 02"},
        {"sendWeaponProficiencyShape(8, 300, 1, 2, 3)", "b3 08 16:300 01 02 03"},
        {"sendWeaponProficiencyShape(9, 300, 1, 2, 3)", "b3 09 16:300 01 02"},
        {"sendWeaponProficiencyShape(10, 300, 1, 2, 3)", ""},
    });
}

TEST_F(Requests, InformationWindows)
{
    // The expected message for 300 rewards: the count is capped at ff, and the keys 1 to 255
    // follow in ascending order with the value 09. It is built in a loop because the key changes,
    // which the repeat notation cannot express.
    std::string firstRewards = "da 01 ff";
    for (int key = 1; key <= 255; ++key)
        firstRewards += " 16:" + std::to_string(key) + " 09";

    // Rewards are sorted by key, so {[400] = 2, [300] = 5} sends 300 first, whatever order Lua
    // walks the table in. The tracker's quest list keeps duplicates, is cut at 255 entries and
    // gains the three trailing fields in version 1410. inspectionObject accepts 1, 3 and 4 and
    // sends nothing for 2 and 5. The entry count and page of requestCharacterInfo go along for
    // types 3 and 4 but not for 2.
    expect({
        {"requestItemInfo(vial, 2)", "f3 05 16:108 02"},
        {"requestItemInfo(nil, 2)", ""},
        {"inspectionNormalObject(at)", "cd 00 400,500,8"},
        {"inspectionObject(1, 300, 9)", "cd 01 16:300 09"},
        {"inspectionObject(2, 300, 9)", ""},
        {"inspectionObject(3, 300, 9)", "cd 03 16:300 09"},
        {"inspectionObject(4, 300, 9)", "cd 04 16:300 09"},
        {"inspectionObject(5, 300, 9)", ""},
        {"inspectCharacter(70000, 2)", "ce 02 32:70000"},
        {"inspectCharacter(0, 2)", ""},
        {"requestBestiary()", "e1"},
        {"requestBestiaryOverview('Rats', false, {1})", "e2 00 'Rats'"},
        {"requestBestiaryOverview('Rats', true, {300, 400})", "e2 01 16:2 16:300 16:400"},
        {"requestBestiarySearch(300)", "e3 16:300"},
        {"BuyCharmRune(1, 2, 300)", "e4 01 02 16:300"},
        {"sendStatusTrackerBestiary(300, true)", "2a 16:300 01"},
        {"requestBosstiaryInfo()", "ae"},
        {"requestBossSlootInfo()", "af"},
        {"requestBossSlotAction(1, 70000)", "b0 01 32:70000"},
        {"requestCharacterInfo(70000, 2, 10, 300)", "e5 32:70000 02"},
        {"requestCharacterInfo(70000, 3, 10, 300)", "e5 32:70000 03 16:10 16:300"},
        {"requestCharacterInfo(70000, 4, 10, 300)", "e5 32:70000 04 16:10 16:300"},
        {"sendCyclopediaHouseAuction(0, 1, 2, 5000000000, 'x')", "ad 00 'x'"},
        {"sendCyclopediaHouseAuction(1, 1, 2, 5000000000, 'x')", "ad 01 32:1 64:5000000000"},
        {"sendCyclopediaHouseAuction(2, 1, 2, 5000000000, 'x')", "ad 02 32:1 32:2"},
        {"sendCyclopediaHouseAuction(3, 1, 2, 5000000000, 'x')", "ad 03 32:1 32:2 'x' 64:5000000000"},
        {"sendCyclopediaHouseAuction(7, 1, 2, 5000000000, 'x')", "ad 07 32:1"},
        {"sendCyclopediaHouseAuction(8, 1, 2, 5000000000, 'x')", "ad 08"},
        {"requestHighscore(1, 2, 70000, 'x', 3, 4, 300, 5)", "b1 01 02 32:70000 'x' 03 04 16:300 05"},
        {"requestQuestLog()", "f0"},
        {"requestQuestLine(300)", "f1 16:300"},
        {"sendRequestTrackerQuestLog({300, 400}, true, false, 9)", "d0 02 16:300 16:400", 1409},
        {"sendRequestTrackerQuestLog(many(300, 7), true, false, 9)", "d0 ff 255*16:7 01 00 09", 1410},
        {"sendOpenRewardWall()", "d8"},
        {"requestOpenRewardHistory()", "d9"},
        {"requestGetRewardDaily(1, {[400] = 2, [300] = 5})", "da 01 02 16:300 05 16:400 02"},
        {"requestGetRewardDaily(1, many(300, 9))", firstRewards},
    });
}
