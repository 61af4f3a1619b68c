/*
 * Checks the values the local player announces to Lua, and its walking, where the client shows a
 * step before the server has confirmed it. The walking tests keep the shown position apart from
 * the one stored from the server, and move a test clock to the moments when steps end, locks run
 * out or retries begin. Path searches run on a thread pool and report through the dispatchers, so
 * finishSearch has to come before their results are compared. Events and sent messages pile up
 * until they are taken, so leftovers are removed before the part that counts.
 */
#include "client/game/local_player.h"

#include "client/game/container.h"
#include "client/map/map.h"
#include "client/things/item.h"
#include "framework/core/thread_pool.h"
#include "support/client_game/test_session.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr uint16_t ring = 120;
constexpr uint8_t ringSlot = 9;

class PlayerValues : public testing::Test {
protected:
    // The extra ring belongs in slot 9 and expires, which the test of the item's clock relies on.
    TestSession s{{
        .version = 1310,
        .features = {Feature::ItemDuration},
        .extraThings = {{.id = ring, .appearanceFlags = "clothes {slot: 9} expire: true"}},
    }};
};

/// The player stands at the west end of a corridor, on ground where a step takes 500 ms.
class Walking : public testing::Test {
protected:
    static constexpr Position start{100, 100, 7};
    static constexpr int stepMillis = 500;

    static Position east(int steps) { return start.translated(steps, 0); }

    Walking()
    {
        // Wide enough for the whole corridor of 151 tiles to stay in range of a player at its west
        // end.
        g_map.setAwareRange({250, 5, 250, 5});
        g_map.setCentralPosition(start);
        // Tiles 0 to 150 of the middle row stay open and everything round them gets a wall. The
        // last free tile is therefore east(150), and a step north or south is blocked.
        for (int x = -1; x <= 151; ++x) {
            for (int y = -1; y <= 1; ++y) {
                g_map.addThing(Item::create(TestItem::ground), start.translated(x, y));
                if (y != 0 || x < 0 || x > 150)
                    g_map.addThing(Item::create(TestItem::wall), start.translated(x, y));
            }
        }
        s.player->setSpeed(300);
        s.player->setHealthPercent(100);
        g_map.addThing(s.player, start);
        s.advance(1000);
        // Recording starts last, so the events of the setup are not among those a test takes.
        s.lua.record("player", {"onPositionChange", "onWalk", "onWalkFinish", "onCancelWalk", "onAutoWalkFail"});
    }

    void serverMoves(const Position& to) const { moveCreature(s.player, to); }

    /// Lets the path search that is under way finish and report.
    void finishSearch()
    {
        // The pool has to finish before the poll; otherwise the result might not be queued yet and
        // the search would seem to have reported nothing.
        g_threadPool.wait();
        s.dispatchers.poll();
    }

    // The path message as expectSent shows it: the number of steps, then that many steps east.
    static std::string pathEast(int steps) { return fmt::format("64 8:{0} {0}*01", steps); }

    TestSession s;
};

} // namespace

TEST_F(PlayerValues, EachChangeIsAnnouncedOnce)
{
    LocalPlayer& p = *s.player;
    const auto script = [this](const char* call) { return [this, call] { s.lua.run(std::string("player:") + call); }; };
    // The cases build on each other: the old values in an event are those left by earlier cases,
    // so the second setHealth reports 5 and 10, and reordering the list would break it. 2^40 and
    // 5000000000 check that states and experience are not cut to 32 bits. The second setBlessings
    // keeps the 6 and changes the other argument alone, which is enough for an event.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {script("setStates(2^40)"), "onStatesChange(1099511627776, 0)"},
        {script("setHealth(5, 10)"), "onHealthChange(5, 10, 0, 0)"},
        {script("setHealth(5, 11)"), "onHealthChange(5, 11, 5, 10)"},
        {script("setMana(6, 12)"), "onManaChange(6, 12, 0, 0)"},
        {script("setManaShield(7, 13)"), "onManaShieldChange(7, 13, 0, 0)"},
        {script("setLevel(8, 50)"), "onLevelChange(8, 50, 0, 0)"},
        {script("setLevel(8, 9999)"), "onLevelChange(8, 9999, 8, 50)"},
        {script("setMagicLevel(3, 40)"), "onMagicLevelChange(3, 40, 0, 0)"},
        {script("setSkill(16, 20, 30)"), "onSkillChange(16, 20, 30, 0, 0)"},
        {script("setFreeCapacity(100)"), "onFreeCapacityChange(100, 0)"},
        {script("setTotalCapacity(200)"), "onTotalCapacityChange(200, 0)"},
        {script("setExperience(5000000000)"), "onExperienceChange(5000000000, 0)"},
        {script("setSoul(99)"), "onSoulChange(99, 0)"},
        {script("setStamina(2520)"), "onStaminaChange(2520, 0)"},
        {[&] { p.setBaseSkill(16, 18); }, "onBaseSkillChange(16, 18, 0)"},
        {[&] { p.setBaseMagicLevel(2); }, "onBaseMagicLevelChange(2, 0)"},
        {[&] { p.setBaseCapacity(150); }, "onBaseCapacityChange(150)"},
        {[&] { p.setRegenerationTime(60); }, "onRegenerationChange(60, 0)"},
        {[&] { p.setOfflineTrainingTime(70); }, "onOfflineTrainingChange(70, 0)"},
        {[&] { p.setExperienceRate(2, 150); }, "onExperienceRateChange(2, 150)"},
        {[&] { p.setPremium(true); }, "onPremiumChange(true)"},
        {[&] { p.setPlayerVocation(4); }, "onVocationChange(4, 0)"},
        {[&] {
             p.setSpells({1, 2});
         },
         "onSpellsChange({1, 2}, {})"},
        {[&] {
             // The same spells in another order count as a change.
             p.setSpells({2, 1});
         },
         "onSpellsChange({2, 1}, {1, 2})"},
        {[&] { p.setBlessings(6, 0); }, "onBlessingsChange(6, 0, 0)"},
        {[&] { p.setBlessings(6, 1); }, "onBlessingsChange(6, 6, 1)"},
        {[&] { p.setFlatDamageHealing(9); }, "onFlatDamageHealingChange(9)"},
        {[&] { p.setAttackInfo(0, 3); }, "onAttackInfoChange(0, 3)"},
        {[&] { p.setConvertedDamage(0.5, 2); }, "onConvertedDamageChange(0.5, 2)"},
        {[&] {
             p.setImbuements({1, 2, 3, 4, 5.5});
         },
         "onImbuementsChange(1, 2, 3, 4, 5.5)"},
        {[&] {
             p.setDefenseInfo({{1, 2, 3}, {4.5, 5.5}, 6});
         },
         "onDefenseInfoChange(1, 2, 3, 4.5, 5.5, 6)"},
        {[&] {
             p.setCombatAbsorbValues({{4, 0.25}});
         },
         "onCombatAbsorbValuesChange({[4]=0.25})"},
        {[&] {
             p.setForgeBonuses({1, 2, 3.5});
         },
         "onForgeBonusesChange(1, 2, 3.5)"},
    };
    std::vector<std::string> names;
    // The name of an event is the text before its bracket, so a new case is recorded without a
    // second list to maintain.
    for (const auto& [change, event] : cases)
        names.push_back(event.substr(0, event.find('(')));
    s.lua.record("player", names);
    for (const auto& [change, event] : cases) {
        // Two identical calls must yield one event, because setting a value the player already has
        // is silent.
        change();
        change();
        EXPECT_THAT(s.lua.takeEvents(), ElementsAre(event));
    }

    // The vocation set on the player is kept apart from the one its Creature base reports, which
    // still reads 0.
    EXPECT_EQ(s.lua.eval("player:getVocation(), Creature.getVocation(player), player:getLevelPercent()"), "4, 0, 9999");
    EXPECT_EQ(s.lua.eval("player:getSkillLevel(16), player:getSkillLevelPercent(16), player:getSkillBaseLevel(16)"),
              "20, 30, 18");
    // With this feature the stored 9999 is taken as hundredths of a percent, and 99.99 is cut to
    // 99.
    g_gameVersion.enableFeature(Feature::WideLevelPercent);
    EXPECT_EQ(p.getLevelPercent(), 99);
}

TEST_F(PlayerValues, VirtuesAreAnnouncedEveryTime)
{
    s.lua.record("player", {"onHarmonyChange", "onSereneChange"});
    // These setters have no check for an unchanged value: the repeated harmony of 2 gives an
    // event, and so does setSerene(false) on a player who is not serene.
    s.player->setHarmony(2);
    s.player->setHarmony(2);
    s.player->setSerene(false);
    EXPECT_THAT(s.lua.takeEvents(),
                ElementsAre("onHarmonyChange(2, 0)", "onHarmonyChange(2, 2)", "onSereneChange(false, false)"));
}

TEST_F(PlayerValues, SkillsAndSlotsOutsideTheirRangesAreRefused)
{
    s.lua.record("player", {"onSkillChange", "onInventoryChange"});
    // Skill 16 is accepted elsewhere in these tests, so 17 is the first number past the end.
    // Refused setters log and stay silent towards Lua, while the getters below answer with 0 or
    // nil.
    s.lua.run("player:setSkill(17, 1, 1) player:setInventoryItem(16, Item.create(106))");
    EXPECT_TRUE(s.log.contains("invalid skill") && s.log.contains("invalid slot"));
    EXPECT_THAT(s.lua.takeEvents(), IsEmpty());
    EXPECT_EQ(s.lua.eval("player:getSkillLevel(17), player:getSkillBaseLevel(-1), player:getSkillLevelPercent(200), "
                         "player:getInventoryItem(16)"),
              "0, 0, 0, nil");
}

TEST_F(PlayerValues, BelongingsAreCountedUnlessTheServerHasCounted)
{
    s.lua.record("player", {"onInventoryChange"});
    const ItemPtr purse = Item::create(TestItem::coins);
    purse->setCount(30);
    g_game.processInventoryChange(4, purse);
    // Putting the same item into the same slot again is no change and gives no event.
    g_game.processInventoryChange(4, purse);
    EXPECT_THAT(s.lua.takeEvents(), ElementsAre("onInventoryChange(4, <Item>, nil)"));
    EXPECT_EQ(purse->getPosition(), Position(65535, 4, 0));

    const ItemPtr upgraded = purse->clone();
    upgraded->setTier(1);
    // Counts add what is worn to what open containers hold: 30 + 30 = 60 of tier 0. The 30 of tier
    // 1 lie in the container alone, so that tier is counted but not equipped.
    g_game.processOpenContainer({.capacity = 2}, {purse->clone(), upgraded});
    EXPECT_EQ(s.lua.eval("player:hasEquippedItemId(106, 0), player:hasEquippedItemId(106, 1)"), "true, false");
    EXPECT_EQ(s.lua.eval("player:getInventoryCount(106, 0), player:getInventoryCount(106, 1)"), "60, 30");
    // Counts from the server replace the client's own sum, so 5 takes the place of 60. The entry
    // for item 0 is ignored.
    s.player->setInventoryCounts({{{106, 0}, 5}, {{0, 0}, 5}});
    EXPECT_EQ(s.lua.eval("player:getInventoryCount(106, 0), player:getInventoryCount(0, 0)"), "5, 0");

    s.lua.record("g_game");
    // Each pair is a type and its balance. Repeating 10 for type 0, or giving type 2 the 0 it
    // already has, causes no event. The total adds types 0 and 1: 10 + 5 = 15.
    s.lua.run("for _, set in ipairs({{0, 10}, {0, 10}, {1, 5}, {2, 0}}) do player:setResourceBalance(unpack(set)) end");
    EXPECT_THAT(s.lua.takeEvents(),
                ElementsAre("onResourcesBalanceChange(10, 0, 0)", "onResourcesBalanceChange(5, 0, 1)"));
    EXPECT_EQ(s.player->getTotalMoney(), 15U);
}

TEST_F(PlayerValues, AnItemsClockStartsInItsOwnSlotOnly)
{
    const ItemPtr item = Item::create(ring);
    item->setDurationTime(60);
    // Slot 10 is not the ring's own, so ten seconds there cost nothing; the same ten seconds in
    // slot 9 take 60 down to 50.
    g_game.processInventoryChange(ringSlot + 1, item);
    s.clock.advance(10'000);
    EXPECT_EQ(item->getDurationTime(), 60U);
    g_game.processInventoryChange(ringSlot, item);
    s.clock.advance(10'000);
    EXPECT_EQ(item->getDurationTime(), 50U);
}

TEST_F(Walking, APredictedStepIsOnlyConfirmedByTheServer)
{
    // The step shows at once, while the stored position stays where the server last put the
    // player.
    s.lua.run("player:preWalk(1)");
    EXPECT_EQ(s.player->getPosition(), east(1));
    EXPECT_EQ(s.player->getStoredPosition(), start);
    EXPECT_THAT(s.lua.takeEvents(), ElementsAre("onPositionChange({x=101, y=100, z=7}, {x=100, y=100, z=7})"));

    s.advance(100);
    // The confirmation brings onWalk but no second onPositionChange. The walk also keeps the 100
    // ms it has run instead of starting over, so a late answer does not lengthen the step.
    serverMoves(east(1));
    EXPECT_THAT(s.lua.takeEvents(), ElementsAre("onWalk({x=100, y=100, z=7}, {x=101, y=100, z=7})"));
    EXPECT_FALSE(s.player->isPreWalking() || s.player->isServerWalking());
    EXPECT_EQ(s.player->getWalkTicksElapsed(), 100);
    s.advance(stepMillis);
    EXPECT_THAT(s.lua.takeEvents(), ElementsAre("onWalkFinish()"));
}

TEST_F(Walking, AnotherStepOfTheServerReplacesThePrediction)
{
    s.player->preWalk(Qvn::East);
    s.advance(100);
    // A step that contradicts the prediction replaces it and starts its own clock at 0. The target
    // is a wall tile, and the server's move is taken all the same.
    serverMoves(start.translated(0, 1));
    EXPECT_EQ(s.player->getPosition(), start.translated(0, 1));
    EXPECT_TRUE(s.player->isServerWalking());
    EXPECT_EQ(s.player->getWalkTicksElapsed(), 0);
    s.advance(stepMillis + 20);
    EXPECT_FALSE(s.player->isServerWalking());
}

TEST_F(Walking, AnUnconfirmedStepIsGivenUp)
{
    s.player->preWalk(Qvn::East);
    // An unconfirmed step gets its 500 ms and 100 more: at 599 ms it still stands, at 600 ms it is
    // undone.
    s.advance(stepMillis + 99);
    EXPECT_EQ(s.player->getPosition(), east(1));
    s.advance(1);
    EXPECT_EQ(s.player->getPosition(), start);
}

TEST_F(Walking, ThePlayerStaysWithinReachOfTheServer)
{
    const auto step = [this] {
        s.player->preWalk(Qvn::East);
        EXPECT_FALSE(s.player->canWalk());
        // 520 ms end the step but stay below the 600 ms at which an unconfirmed one is undone.
        s.advance(stepMillis + 20);
    };
    step();
    // The player is one step ahead of the server here, which a limit of 0 forbids and a limit of 1
    // allows. Two steps ahead are too many until the server confirms one, and the shown position
    // stays at east(2) when it does.
    g_game.setWalkMaxSteps(0);
    EXPECT_FALSE(s.player->canWalk());
    g_game.setWalkMaxSteps(1);
    EXPECT_TRUE(s.player->canWalk());
    step();
    EXPECT_FALSE(s.player->canWalk());
    serverMoves(east(1));
    EXPECT_TRUE(s.player->canWalk());
    EXPECT_EQ(s.player->getPosition(), east(2));
}

TEST_F(Walking, LocksAndDeathKeepThePlayerStill)
{
    // The shorter second lock must not cut the first one short. Passing true to canWalk leaves the
    // lock out of the answer.
    s.lua.run("player:lockWalk(300) player:lockWalk(100)");
    s.advance(299);
    EXPECT_EQ(s.lua.eval("player:canWalk(), player:canWalk(true)"), "false, true");
    s.advance(1);
    EXPECT_TRUE(s.player->canWalk());

    s.player->preWalk(Qvn::East);
    // Health 0 does not stop the walk while the percentage is still 100. The maximum then goes
    // from 10 to 11 because setHealth ignores unchanged values, and death has to be noticed with
    // the percentage at 0.
    s.player->setHealth(0, 10);
    EXPECT_TRUE(s.player->isWalking());
    s.player->setHealthPercent(0);
    s.player->setHealth(0, 11);
    EXPECT_FALSE(s.player->isWalking());
    EXPECT_TRUE(s.player->isWalkLocked());
    // Neither waiting nor leaving out the lock helps: a dead player cannot walk.
    s.advance(2000);
    EXPECT_FALSE(s.player->canWalk(true));
}

TEST_F(Walking, ARefusedStepPutsThePlayerBack)
{
    s.player->preWalk(Qvn::East);
    s.lua.takeEvents();
    // The direction given with the refusal is passed on to Lua and also turns the player.
    s.player->cancelWalk(Qvn::North);
    EXPECT_THAT(s.lua.takeEvents(), ElementsAre("onWalkFinish()", "onCancelWalk(0)"));
    EXPECT_EQ(s.player->getPosition(), start);
    EXPECT_EQ(s.player->getDirection(), Qvn::North);
    EXPECT_TRUE(s.player->isWalkLocked());
}

TEST_F(Walking, ACreatureInTheWayCancelsTheStep)
{
    const auto rat = std::make_shared<Monster>();
    // Passable at first, since the predicted step could not begin otherwise.
    rat->setPassable(true);
    g_map.addThing(rat, east(1));
    s.player->preWalk(Qvn::East);
    s.advance(100);
    s.lua.takeEvents();

    rat->setPassable(false);
    // The way is checked again while the step is running. The 8 reported is none of the directions
    // 0 to 7, so the player goes on facing east.
    s.advance(20);
    EXPECT_THAT(s.lua.takeEvents(), ElementsAre("onWalkFinish()", "onCancelWalk(8)"));
    EXPECT_EQ(s.player->getPosition(), start);
    EXPECT_EQ(s.player->getDirection(), Qvn::East);
}

TEST_F(Walking, SightIsMeasuredFromWhereTheServerHoldsThePlayer)
{
    g_map.setAwareRange({8, 6, 9, 7});
    // The prediction puts the shown x at 101 while the stored one stays 100. The visible tile is 7
    // columns from the stored position but 8 from the shown one; east(8) is 8 from the stored and
    // 7 from the shown, and must be hidden. INT32_MIN checks that the distance does not overflow.
    s.player->preWalk(Qvn::East);
    EXPECT_TRUE(s.player->hasSight(start.translated(-7, 5)));
    for (const Position& hidden : {east(8), start.translated(0, -6), start.translated(0, 0, 1), {INT32_MIN, 100, 7}})
        EXPECT_FALSE(s.player->hasSight(hidden)) << hidden.toString();
}

TEST_F(Walking, APathThatGoesOnFromAPredictionHasItsFirstStepPredicted)
{
    // This path starts at the confirmed position, so there is no prediction to go on from and its
    // first step is not shown early.
    g_game.autoWalk({Qvn::East}, start);
    EXPECT_FALSE(s.player->isPreWalking());

    s.player->preWalk(Qvn::East);
    s.advance(stepMillis + 20);
    // North leads into the wall, so that step is not predicted; the step east from the same place
    // is.
    g_game.autoWalk({Qvn::North}, east(1));
    EXPECT_EQ(s.player->getPosition(), east(1));
    g_game.autoWalk({Qvn::East}, east(1));
    EXPECT_EQ(s.player->getPosition(), east(2));
}

TEST_F(Walking, ALongAutoWalkGoesOnFromTheEndOfItsPath)
{
    s.player->autoWalk(east(150));
    finishSearch();
    // One message holds 127 steps here, so 150 become 127 + 23. The rest is searched for once the
    // server has confirmed the first part.
    s.expectSent({pathEast(127)});
    for (int step = 1; step <= 127; ++step)
        serverMoves(east(step));
    finishSearch();
    s.expectSent({pathEast(23)});
    for (int step = 128; step <= 150; ++step)
        serverMoves(east(step));
    EXPECT_FALSE(s.player->isAutoWalking());
}

TEST_F(Walking, OnlyTheLatestDestinationCounts)
{
    // Both searches may be under way at once, and the result of the first has to be dropped.
    s.player->autoWalk(east(5));
    s.player->autoWalk(east(3));
    finishSearch();
    s.expectSent({pathEast(3)});

    s.player->autoWalk(east(5));
    // Walking to where the player already stands succeeds at once and also calls off the search in
    // progress, so nothing is sent.
    EXPECT_TRUE(s.player->autoWalk(start));
    EXPECT_FALSE(s.player->isAutoWalking());
    finishSearch();
    s.expectSent({});

    // This tile is a wall, so the search fails, which is reported and ends the walk.
    s.player->autoWalk(start.translated(3, 1));
    finishSearch();
    EXPECT_THAT(s.lua.takeEvents(), ElementsAre("onAutoWalkFail(4)"));
    EXPECT_FALSE(s.player->isAutoWalking());
}

TEST_F(Walking, AnAutoWalkIsTriedFourMoreTimesInARow)
{
    // During an auto walk a refusal leads to a new search after 200 ms: at 199 ms nothing but "69"
    // has been sent, and one millisecond later the path follows.
    const auto expectRetry = [this](int steps) {
        s.player->cancelWalk(Qvn::South);
        s.advance(199);
        finishSearch();
        s.expectSent({"69"});
        s.advance(1);
        finishSearch();
        s.expectSent({pathEast(steps)});
    };
    s.player->autoWalk(east(5));
    finishSearch();
    s.takeSent();
    expectRetry(5);
    expectRetry(5);
    // A confirmed step clears the count of retries, so the two above do not reduce the four below.
    // It also leaves 4 of the 5 steps to go.
    serverMoves(east(1));
    s.advance(1000);
    s.lua.takeEvents();
    for (int retry = 0; retry < 4; ++retry)
        expectRetry(4);
    EXPECT_THAT(s.lua.takeEvents(), IsEmpty());

    // The fifth refusal in a row is no longer retried: Lua hears of it and the walk ends.
    s.player->cancelWalk(Qvn::South);
    EXPECT_THAT(s.lua.takeEvents(), ElementsAre("onCancelWalk(2)"));
    EXPECT_FALSE(s.player->isAutoWalking());
}

TEST_F(Walking, ASearchThatFailsDuringARetryIsRepeatedUntilTheWayIsFree)
{
    s.player->autoWalk(east(5));
    finishSearch();
    const ItemPtr wall = Item::create(TestItem::wall);
    g_map.addThing(wall, east(5));
    s.player->cancelWalk();
    s.takeSent();
    // The first new search comes 200 ms after the refusal and the next ones 300 ms apart. Six fail
    // here without a word to Lua, more than the four retries a refusal gets, so failed searches do
    // not use those up.
    for (const int pause : {200, 300, 300, 300, 300, 300}) {
        s.advance(pause);
        finishSearch();
    }
    EXPECT_THAT(s.lua.takeEvents(), IsEmpty());

    g_map.removeThing(wall);
    s.advance(300);
    finishSearch();
    s.expectSent({pathEast(5)});
}

TEST_F(Walking, AnAutoWalkEndsWithItsSession)
{
    s.player->autoWalk(east(5));
    // A weak pointer does not keep the old player alive, so it can show whether a search or a
    // pending event still does.
    const std::weak_ptr<LocalPlayer> former = s.player;
    // The session changes while the search is under way, and its late result must not be sent in
    // the new one.
    s.restart(860);
    finishSearch();
    s.advance(2000);
    s.expectSent({});
    // The second collection picks up what the finalizers of the first have released.
    s.lua.run("collectgarbage() collectgarbage()");
    EXPECT_TRUE(former.expired());
}
