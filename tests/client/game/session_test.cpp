/*
 * Plays the server and the scripts against g_game to check how a session begins, runs and ends.
 * The tests feed in server messages through the process functions, move the clock with s.advance
 * and then compare what was sent, which events were raised and what state scripts can see. Several
 * of them log out or in from inside an event handler, where the game's state changes in the middle
 * of a call. The fixture's session is already in the game, so a test about logging in ends that
 * game first.
 */
#include "client/game/container.h"
#include "client/game/local_player.h"
#include "client/map/map.h"
#include "client/things/item.h"
#include "framework/core/app_state.h"
#include "framework/net/client_profile.h"
#include "support/client_game/test_session.h"
#include "support/net/loopback.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Records the g_game events from the start, so a test that compares them has to account for those
// of its own set-up or take them beforehand.
class Session : public testing::Test {
protected:
    Session() { s.lua.record("g_game"); }

    /// A monster that stands on the map, known to the scripts by this name.
    CreaturePtr addMonster(std::string_view name, uint32_t id)
    {
        const auto monster = std::make_shared<Monster>();
        monster->setId(id);
        // The monster has to stand on the map, since the tests of lost targets make it disappear
        // by removing it from there.
        g_map.addThing(monster, {100, 100, 7});
        s.lua.set(name, monster);
        return monster;
    }

    TestSession s;
};

} // namespace

TEST_F(Session, LoginRunsThroughItsStates)
{
    // Leaves the running game, to start from a state without player or protocol. The frame rate
    // target is 60 here and 0 once in the game.
    g_game.processDisconnect();
    EXPECT_EQ(g_appState.getTargetFps(), 60);
    s.lua.takeEvents();
    s.lua.run(R"(function LocalPlayer:onCreate() atCreate = {self:getName(), g_game.getProtocolGame() ~= nil} end
                 function state() return g_game.isLogging(), g_game.isOnline(), g_game.getCharacterName() end)");
    EXPECT_EQ(s.lua.eval("state()"), "false, false, ''");

    s.beginLogin();
    // onCreate runs before the player has its name and before the protocol exists, so a handler
    // sees '' and nil; both are there when the login call returns.
    EXPECT_EQ(s.lua.eval("atCreate, player:getName()"), "{'', false}, 'Tester'");
    EXPECT_EQ(s.lua.eval("state()"), "true, false, 'Tester'");
    EXPECT_EQ(net::getWorldName(), "Testland");
    // Neither logout sends anything while the login is still under way.
    s.lua.run("g_game.safeLogout() g_game.forceLogout()");
    s.expectSent({});

    g_game.processEnterGame();
    g_game.processGameStart();
    // The start of the game tells the server the current modes: fight mode 2, chase mode 0 and
    // safe fight on.
    s.expectSent({"a0 02 00 01"});
    EXPECT_THAT(s.lua.takeEvents(), ElementsAre("onEnterGame()", "onGameStart()"));
    EXPECT_EQ(g_appState.getTargetFps(), 0);

    // safeLogout sends the request and stays online until the game is ended. forceLogout sends the
    // same byte but ends the game at once.
    s.lua.run("g_game.safeLogout()");
    s.expectSent({"14"});
    EXPECT_EQ(s.lua.eval("state()"), "false, true, 'Tester'");
    s.lua.run("g_game.forceLogout()");
    s.expectSent({"14"});
    EXPECT_EQ(s.lua.eval("state()"), "false, false, ''");
    EXPECT_TRUE(s.protocol->isDisconnected());
}

TEST_F(Session, LoginsAndVersionChangesAreRefusedAtTheWrongTime)
{
    const char* const logins[] = {"g_game.loginWorld('a', 'b', 'W', '127.0.0.1', 1, 'C')", "g_game.playRecord('none')"};
    for (const char* login : logins)
        EXPECT_THAT(s.lua.errorOf(login), HasSubstr("Unable to login into a world while already online or logging."));
    EXPECT_THAT(s.lua.errorOf("g_game.setClientVersion(740)"),
                HasSubstr("Unable to change client version while online"));
    // A refused login must leave the running game's player in place.
    EXPECT_EQ(g_game.getLocalPlayer(), s.player);

    // The logout has to come first, because the error about being online would otherwise hide the
    // one about the version.
    s.lua.run("g_game.forceLogout() g_game.setProtocolVersion(0)");
    for (const char* login : logins)
        EXPECT_THAT(s.lua.errorOf(login), HasSubstr("Must set a valid game protocol version before logging."));
    // The refusal must not leave a login half begun.
    EXPECT_FALSE(g_game.isLogging());
}

// Playback creates the player without calling onCreate, so created stays nil.
TEST_F(Session, PlaybackHasItsOwnNamesAndAnnouncesNoPlayer)
{
    s.lua.run("g_game.forceLogout() function LocalPlayer:onCreate() created = true end g_game.playRecord('none')");
    EXPECT_EQ(s.lua.eval("g_game.getLocalPlayer():getName(), g_game.getWorldName(), created"),
              "'Player', 'Record', nil");
}

TEST_F(Session, TheEndOfTheGameResetsAllButTheSettings)
{
    g_game.processOpenContainer({.id = 3}, {});
    g_game.processVipStateChange(77, 1);
    // These values differ from the defaults, so that the reset shows: fight mode 1 goes back to 2,
    // and safe fight from off to on.
    g_game.processPlayerModes({Qvn::FightModes{1}, Qvn::ChaseModes{1}, false, Qvn::PVPModes{2}});
    g_game.setGMActions({4, 5});
    // The numbers follow the order of the fields, while the Lua table prints sorted by name; that
    // is why killsMonth, the fifth, stands before killsWeek, the third.
    g_game.setUnjustifiedPoints({1, 2, 3, 4, 5, 6, 7});
    g_game.setServerBeat(25);
    g_game.setDead(true);
    g_map.setAwareRange({1, 1, 1, 1});
    EXPECT_EQ(s.lua.eval("g_game.getUnjustifiedPoints(), g_game.getGMActions(), g_game.getOs()"),
              "{killsDay=1, killsDayRemaining=2, killsMonth=5, killsMonthRemaining=6, killsWeek=3, "
              "killsWeekRemaining=4, skullTime=7}, {4, 5}, 11");

    // The custom OS is the setting that has to survive: getOs goes from 11 to 2 and stays there.
    s.lua.run(R"(
        g_game.setCustomOs(2)
        seen = {}
        function g_game.onGameEnd() table.insert(seen, {'end', g_game.isOnline(), g_game.getLocalPlayer() ~= nil}) end
        function Container:onClose() table.insert(seen, {'close', self:isClosed(), g_game.getContainer(3) ~= nil}) end
        g_game.forceLogout())");
    // At onGameEnd the game is offline but the player can still be reached. The containers close
    // afterwards, and in onClose the container is already closed yet still found by its id.
    EXPECT_EQ(s.lua.eval("seen"), "{{'end', false, true}, {'close', true, true}}");
    EXPECT_EQ(s.lua.eval("g_game.getContainers(), g_game.getVips(), g_game.isGM(), g_game.isDead(), "
                         "g_game.getServerBeat(), g_game.getUnjustifiedPoints().skullTime, g_game.getFightMode(), "
                         "g_game.isSafeFight(), g_game.getLocalPlayer(), g_game.getProtocolGame(), g_game.getOs()"),
              "{}, {}, false, false, 50, 0, 2, true, nil, nil, 2");
    EXPECT_EQ(g_map.getAwareRange().left, 8);
}

TEST_F(Session, AScriptMayLogOutFromAnyEvent)
{
    // The handler is the event that logs out, the call is what raises it, and sent lists what may
    // leave from then on.
    struct Case {
        std::string handler;
        std::string call;
        std::vector<std::string> sent;
    };
    // The list shows where an event falls: onFollowingCreatureChange comes before the cancel of
    // the follow is sent, so after the logout just 14 remains, while attack has sent a2 32:0 by
    // the time of its own event. A forceLogout gives 14 twice, since the logout in the handler
    // sends its own.
    const Case cases[] = {
        {"g_game.onWalk", "g_game.walk(0)", {"14"}},
        {"g_game.onAutoWalk", "g_game.autoWalk({0}, {x = 1, y = 1, z = 7})", {"a2 32:0", "14"}},
        {"g_game.onAttackingCreatureChange", "g_game.attack(wolf)", {"a2 32:0", "14"}},
        {"g_game.onFollowingCreatureChange", "g_game.attack(wolf)", {"14"}},
        {"g_game.onFollowingCreatureChange", "g_game.stop()", {"14"}},
        {"g_game.onFollowingCreatureChange", "g_game.autoWalk({0}, {x = 1, y = 1, z = 7})", {"14"}},
        {"g_game.onFollowingCreatureChange", "g_game.cancelAttackAndFollow()", {"14"}},
        {"g_game.onGameEnd", "g_game.forceLogout()", {"14", "14"}},
        {"Container.onClose", "g_game.forceLogout()", {"14", "14"}},
    };
    for (const auto& [handler, call, sent] : cases) {
        SCOPED_TRACE(handler + " during " + call);
        s.restart(860);
        // The followed rat and two open containers give the logout something to clear in the
        // middle of the call.
        addMonster("wolf", 2);
        g_game.follow(addMonster("rat", 1));
        g_game.processOpenContainer({.id = 0}, {});
        g_game.processOpenContainer({.id = 1}, {});
        s.takeSent();

        // Counts the ends of the game, which must come to one. This has to run before the next
        // line, which wraps the handler found here when the case is about onGameEnd.
        s.lua.run("ends = 0 function g_game.onGameEnd() ends = ends + 1 end player = nil");
        // The wrapper puts the earlier handler back before it logs out, so the logout happens once
        // and does not call itself again.
        s.lua.run("local before = " + handler + " " + handler + " = function() if before then before() end " + handler +
                  " = before g_game.cancelLogin() end");
        // Together with player = nil and the garbage collection below this drops the test's
        // references to the player, so the interrupted call cannot rely on them.
        s.player = nullptr;
        s.lua.run("collectgarbage() " + call);
        s.expectSent(sent);
        EXPECT_EQ(s.lua.eval("ends, g_game.isOnline(), g_game.getAttackingCreature(), g_game.getContainers()"),
                  "1, false, nil, {}");
        EXPECT_THAT(s.log.errors(), IsEmpty());
    }
}

TEST_F(Session, ALoginFromTheEndOfAGameSurvivesIt)
{
    LoopbackServer server;
    s.lua.set("port", server.port());
    // The new login happens while forceLogout is still running. What remains of that logout must
    // not clear the new player, world name or protocol.
    s.lua.run(R"(
        function g_game.onGameEnd()
            g_game.cancelLogin()
            g_game.loginWorld('a', 'b', 'Next', '127.0.0.1', port, 'Other')
        end
        g_game.forceLogout())");
    EXPECT_EQ(s.lua.eval("g_game.isLogging(), g_game.getWorldName(), g_game.getLocalPlayer():getName()"),
              "true, 'Next', 'Other'");
    EXPECT_TRUE(s.protocol->isDisconnected());
    EXPECT_FALSE(g_game.getProtocolGame()->isDisconnected());
}

TEST_F(Session, OnePingIsOutstandingAtATime)
{
    // Without Feature::ClientPing no ping is sent, however long the wait.
    s.advance(1500);
    s.expectSent({});

    s.restart(860, {Feature::ClientPing});
    // The first ping is due after 1000 ms: nothing at 999, one at the next. The call by the script
    // comes while that one is unanswered and adds none.
    s.advance(999);
    s.expectSent({});
    s.advance(1);
    s.lua.run("g_game.ping()");
    s.expectSent({"1d"});
    EXPECT_EQ(g_game.getPing(), -1);

    s.advance(40);
    // The delay is kept in 16 bits, so 65536 + 300 acts as 300. The next ping leaves 300 ms after
    // the answer and is answered 40 ms later; the equal result raises no second event.
    s.lua.run("g_game.setPingDelay(65536 + 300)");
    g_game.processPingBack();
    s.advance(340);
    g_game.processPingBack();
    s.expectSent({"1d"});
    EXPECT_THAT(s.lua.takeEvents(), ElementsAre("onPingBack(40)"));

    // An answer that nobody asked for neither stops the pings nor adds to them.
    s.advance(100);
    g_game.processPingBack();
    EXPECT_THAT(s.log.errors(), ElementsAre("Got an invalid ping from server"));
    // 100 + 200 ms after the last valid answer the ping is due, so the stray answer did not
    // restart the wait.
    s.advance(200);
    s.expectSent({"1d"});
    g_game.processPingBack();
    s.advance(299);
    s.expectSent({});
}

// The ping travels as an extended opcode here, so it cannot leave before those are enabled. If the
// first attempt counted as outstanding, the second would be held back.
TEST_F(Session, APingThatCouldNotBeSentIsNotAwaited)
{
    s.restart(860, {Feature::ExtendedOpcodePing});
    g_game.ping();
    s.expectSent({});
    s.protocol->enableExtendedOpcodes();
    g_game.ping();
    s.expectSent({"32 02 ''"});
}

TEST_F(Session, ASilentServerIsReportedUntilTheGameEnds)
{
    LoopbackServer server;
    s.restart(860, {Feature::LoginChallenge});
    s.protocol->connect("127.0.0.1", server.port());
    // The peer is kept until the end of the test, so that the connection stays open and merely
    // silent.
    const LoopbackPeer peer = server.accept();
    ASSERT_TRUE(pumpUntil([&] { return s.protocol->Protocol::isConnected(); }));

    // After 4000 ms of silence the connection still counts as good, after 7000 no longer. The
    // logout takes the warning back, after onGameEnd.
    s.advance(4000);
    EXPECT_TRUE(g_game.isConnectionOk());
    s.advance(3000);
    EXPECT_FALSE(g_game.isConnectionOk());
    g_game.forceLogout();
    EXPECT_THAT(s.lua.takeEvents(),
                ElementsAre("onConnectionFailing(true)", "onGameEnd()", "onConnectionFailing(false)"));
}

TEST_F(Session, TargetsToggleExcludeEachOtherAndAreNumbered)
{
    // Up to version 962 the second number counts the requests, 1 to 4. From 963 on it is the
    // target's id, and a cancel repeats the id of the target it gives up.
    const std::pair<uint16_t, std::vector<std::string>> cases[] = {
        {962, {"a2 32:11 32:1", "a2 32:0 32:2", "a1 32:22 32:3", "a1 32:0 32:4"}},
        {963, {"a2 32:11 32:11", "a2 32:0 32:11", "a1 32:22 32:22", "a1 32:0 32:22"}},
    };
    for (const auto& [version, sent] : cases) {
        s.restart(version, {Feature::AttackSequence});
        addMonster("rat", 11);
        addMonster("wolf", 22);
        // The attack first cancels the follow, and attacking the same wolf again ends the attack.
        // The events name the new target first and the old one second.
        s.lua.run("g_game.follow(rat) g_game.attack(wolf) g_game.attack(wolf)");
        s.expectSent(sent);
        EXPECT_THAT(s.lua.takeEvents(), ElementsAre("onFollowingCreatureChange(<Monster>, nil)",
                                                    "onFollowingCreatureChange(nil, <Monster>)",
                                                    "onAttackingCreatureChange(<Monster>, nil)",
                                                    "onAttackingCreatureChange(nil, <Monster>)"));
    }
}

TEST_F(Session, ALostTargetIsAnsweredWithACancel)
{
    s.restart(1098, {Feature::AttackSequence});
    const CreaturePtr rat = addMonster("rat", 11);
    // A cancel with number 10 belongs to another request and is ignored. Both 0 and the matching
    // 11 end the attack, and the client answers with a cancel of its own.
    for (const uint32_t sequence : {0U, 11U}) {
        g_game.attack(rat);
        g_game.processAttackCancel(10);
        EXPECT_TRUE(g_game.isAttacking());
        g_game.processAttackCancel(sequence);
        s.expectSent({"a1 32:11 32:11", "a1 32:0 32:11"});
    }

    g_game.follow(rat);
    g_map.removeThing(rat);
    // The loss of the target is handled in deferred work, which needs the clock to move.
    s.advance(1);
    s.expectSent({"a2 32:11 32:11", "a2 32:0 32:11"});

    // The rat is off the map by now, so it is stored as the target but does not count as being
    // attacked.
    g_game.attack(rat);
    EXPECT_EQ(s.lua.eval("g_game.isAttacking(), g_game.getAttackingCreature()"), "false, <Monster>");
}

TEST_F(Session, AnAttackOutlastsAMoveOfItsTargetButNotItsDisappearance)
{
    s.restart(1098, {Feature::AttackSequence});
    const CreaturePtr rat = addMonster("rat", 11);
    g_game.attack(rat);
    // If the move were taken for a disappearance, the deferred check would send a cancel when the
    // clock moves.
    moveCreature(rat, rat->getPosition().translated(1, 0));
    s.advance(1);
    s.expectSent({"a1 32:11 32:11"});

    g_map.removeThing(rat);
    s.advance(1);
    s.expectSent({"a1 32:0 32:11"});
    EXPECT_EQ(g_game.getAttackingCreature(), nullptr);
}

TEST_F(Session, TheServersModesAreAllAnnouncedAndNotSentBack)
{
    // These modes equal the current ones, yet all four events are raised. The same value set by
    // the player raises none.
    g_game.processPlayerModes({});
    EXPECT_THAT(s.lua.takeEvents(), ElementsAre("onFightModeChange(2)", "onChaseModeChange(0)",
                                                "onSafeFightChange(true)", "onPVPModeChange(0)"));
    s.expectSent({});
}

TEST_F(Session, TheVipListFollowsServerAndPlayer)
{
    g_game.processVipAdd(7, {"Bob", 1, "pal", 3, true, {4}});
    g_game.processVipStateChange(7, 0);
    // Id 9 was not added before, so the event carries an empty group list, while 7 keeps its {4}.
    g_game.processVipStateChange(9, 2);
    EXPECT_THAT(s.lua.takeEvents(), ElementsAre("onAddVip(7, 'Bob', 1, 'pal', 3, true, {4})",
                                                "onVipStateChange(7, 0, {4})", "onVipStateChange(9, 2, {})"));
    s.lua.run("g_game.editVip(7, 'foe', 5, false, {1, 2}) g_game.removeVip(9)");
    EXPECT_EQ(s.lua.eval("g_game.getVips()"), "{[7]={'Bob', 0, 'foe', 5, false, {1, 2}}}");
}

TEST_F(Session, TheOutfitWindowGetsModelsToShow)
{
    Outfit outfit;
    outfit.category = ThingCategory::Creature;
    outfit.id = TestLook::human;
    outfit.mount = TestLook::mount;
    OutfitChoices choices;
    choices.outfits = {{1, "Hunter", 3, 0}};
    choices.shaders = {{5, "glow"}};

    g_game.processOpenOutfitWindow(outfit, choices);
    // Without Feature::Mounts there is no second model, so nil stands in its place even though the
    // outfit has a mount.
    EXPECT_THAT(s.lua.takeEvents(), ElementsAre("onOpenOutfitWindow(<Creature>, {{1, 'Hunter', 3, 0}}, nil, {}, {}, "
                                                "{}, {}, {}, {{5, 'glow'}})"));

    s.restart(1098, {Feature::Mounts});
    // The model shows the player's effect as an object of its own: the count is 1, but the
    // comparison gives false.
    s.lua.run(R"(
        player:attachEffect(AttachedEffect.create(1, 2))
        function g_game.onOpenOutfitWindow(model, _, mount)
            shown = {model:getOutfit().type, mount:getOutfit().type, #model:getAttachedEffects(),
                     model:getAttachedEffects()[1] == player:getAttachedEffects()[1]}
        end)");
    g_game.processOpenOutfitWindow(outfit, choices);
    EXPECT_EQ(s.lua.eval("shown"), "{1, 3, 1, false}");
}

TEST(CreatureNames, AreCapitalizedWithTheFeature)
{
    selectVersion(860);
    EXPECT_EQ(formatCreatureName("cave rat"), "cave rat");
    selectVersion(860, {Feature::CapitalizedNames});
    // A letter is raised at the start and after a space, not after a hyphen or a digit. Double and
    // trailing spaces stay, and so does the byte e9, which is not an ASCII letter.
    EXPECT_EQ(formatCreatureName("cave  rat-king 2nd \xe9lan "), "Cave  Rat-king 2nd \xe9lan ");
}
