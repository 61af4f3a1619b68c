/*
 * Checks how a map tile orders, limits, announces and summarises the things on it, and how it
 * answers questions about drawing and cover. One tile at `here` serves a whole test: helpers empty
 * it, fill it by id and read it back as ids from the bottom up. Many tests are tables of such
 * lists, pairing what arrives with what must come out. The moment at which Lua recording or the
 * event switch is turned on decides which changes a test sees.
 */
#include "client/game/game.h"
#include "client/game/local_player.h"
#include "framework/core/app_state.h"
#include "map_fixture.h"

namespace {

using Ids = std::vector<uint32_t>;
using namespace TestItem;

/// Ids below those of the items stand for creatures.
constexpr uint32_t firstItemId = 100;

class TileTest : public MapTest {
protected:
    // A creature goes through spawn(), so its stackPos is not used. For an item -1 leaves the
    // place to the tile.
    void add(uint32_t id, int16_t stackPos = -1)
    {
        if (id < firstItemId)
            world.spawn(id, here);
        else
            world.put(static_cast<uint16_t>(id), here, stackPos);
    }

    // Things arrive one by one, so the list is an order of arrival and not the expected stack.
    void refill(const Ids& ids)
    {
        tile->clean();
        for (const uint32_t id : ids)
            add(id);
    }

    // Also checks that each thing reports its own index, so comparing ids tests the numbering too.
    Ids stack() const
    {
        for (int index = 0; index < tile->getThingCount(); ++index)
            EXPECT_EQ(tile->getThing(index)->getStackPos(), index);
        return idsOf(tile->getThings());
    }

    // Stays the same object across refills. A test that wants the tile gone must let go of this
    // pointer too.
    TilePtr tile = g_map.createTile(here);
};

TEST_F(TileTest, StacksByPriorityWithTheCreatureOrderOfTheVersion)
{
    // Creature 1 arrives before 2. Wall and tree keep their order of arrival in the results, while
    // bag arrives after coins and still ends below them.
    const Ids arrivals{coins, 1, arch, wall, bag, border, 2, tree, ground};
    selectVersion(853);
    refill(arrivals);
    EXPECT_EQ(stack(), (Ids{ground, border, wall, tree, arch, 2, 1, bag, coins}));

    // At 854 the later creature goes above the earlier one; at 853 it went below, giving 2, 1. The
    // refill stacks everything anew under the new version.
    selectVersion(854);
    refill(arrivals);
    EXPECT_EQ(stack(), (Ids{ground, border, wall, tree, arch, 1, 2, bag, coins}));
    EXPECT_TRUE(g_map.removeThingByPos(here, 2));
    EXPECT_EQ(stack(), (Ids{ground, border, tree, arch, 1, 2, bag, coins}));
}

TEST_F(TileTest, AStackPositionOverridesThePriority)
{
    const std::pair<int16_t, Ids> cases[] = {
        {0, {sword, ground, bag, coins}},   {2, {ground, bag, sword, coins}},  {200, {ground, bag, coins, sword}},
        {255, {ground, sword, bag, coins}}, {-2, {ground, bag, coins, sword}}, {-7, {ground, sword, bag, coins}},
    };
    // Before the sword the stack is ground, bag, coins. Position 0 puts it even below the ground,
    // 2 between bag and coins, and 200, past the end, puts it last, as does -2. With 255 and -7 it
    // lands right after the ground, where a newly arrived item goes by priority.
    for (const auto& [stackPos, expected] : cases) {
        refill({ground, coins, bag});
        add(sword, stackPos);
        EXPECT_EQ(stack(), expected) << stackPos;
    }
}

TEST_F(TileTest, AFullTileDropsTheThingAtTheLimit)
{
    // Later items go below earlier ones, so these eleven end as ground, eight coins, vial, sword,
    // with the vial at index 9. The bag pushes the vial to index 10, and the thing at that index
    // is dropped, not the last one: the sword stays.
    refill({ground, sword, vial, coins, coins, coins, coins, coins, coins, coins, coins});
    lua.set("tile", tile);
    // Recording starts after the refill, so the events are the bag's alone. The removal it causes
    // is reported before its own arrival.
    lua.record("tile", {"onAddThing", "onRemoveThing"});
    g_game.enableTileThingLuaCallback(true);

    add(bag);
    EXPECT_EQ(stack(), (Ids{ground, bag, coins, coins, coins, coins, coins, coins, coins, coins, sword}));
    EXPECT_EQ(lua.takeEvents(), (Texts{"onRemoveThing(<Item>)", "onAddThing(<Item>)"}));

    // Put straight at index 10, the crate is itself dropped. It keeps its position, but its height
    // must not remain in the tile's elevation.
    const ItemPtr dropped = world.put(crate, here, 10);
    EXPECT_EQ(tile->getThingStackPos(dropped), -1);
    EXPECT_EQ(dropped->getPosition(), here);
    EXPECT_EQ(tile->getDrawElevation(), 0);
}

TEST_F(TileTest, EventsNeedTheSwitchAndSkipEffects)
{
    lua.set("tile", tile);
    lua.record("tile", {"onAddThing", "onRemoveThing"});
    // The switch is still off here, so the ground gives no event. The effect comes and goes with
    // the switch on; the one empty list covers both.
    refill({ground});
    g_game.enableTileThingLuaCallback(true);
    EXPECT_TRUE(tile->removeThing(playEffect(TestEffect::spark, here)));
    EXPECT_EQ(lua.takeEvents(), Texts{});
}

TEST_F(TileTest, HandlersMayChangeTheMapWhileATileIsCleaned)
{
    refill({ground, coins, bag});
    lua.set("tile", tile);
    g_game.enableTileThingLuaCallback(true);
    // Each of the three removals puts a wall on the tile being emptied. Three walls must remain:
    // the cleaning ends with the things it found and does not chase those that handlers add.
    lua.run("function tile:onRemoveThing() self:addThing(Item.create(103), -1) end");
    g_map.cleanTile(here);
    EXPECT_EQ(stack(), (Ids{wall, wall, wall}));
    EXPECT_FALSE(tile->isLookPossible());

    // This handler cleans the whole map from within the cleaning of one tile. Moving the centre
    // far away makes the map give up the tile and so starts that chain.
    lua.run("function tile:onRemoveThing() tile = nil g_map.clean() end");
    // Otherwise the fixture's pointer would keep the tile alive throughout.
    tile = nullptr;
    g_map.setCentralPosition({500, 500, 7});
    EXPECT_TRUE(g_map.getTiles().empty());
    EXPECT_EQ(log.errors(), Texts{});
}

TEST_F(TileTest, ElevationAddsUpToTheLimit)
{
    // The ground adds no height. With one crate gone the elevation must be that of the crate left,
    // 20, and the count falls from two to one.
    refill({ground, crate, MapItem::tallCrate});
    EXPECT_EQ(tile->getDrawElevation(), 24);
    EXPECT_TRUE(tile->hasElevation(2));

    tile->removeThing(tile->getThing(2));
    EXPECT_EQ(tile->getDrawElevation(), 20);
    EXPECT_TRUE(tile->hasElevation(1));
    EXPECT_FALSE(tile->hasElevation(2));
}

TEST_F(TileTest, EachActionHasItsOwnTopThing)
{
    using namespace MapItem;
    // Top, look, use, move and multi-use.
    const std::pair<Ids, Ids> cases[] = {
        {{}, {0, 0, 0, 0, 0}},
        {{ground}, {ground, ground, ground, ground, ground}},
        {{ground, coins, bag}, {bag, bag, bag, bag, bag}},
        {{ground, 1, coins}, {coins, 1, coins, coins, 1}},
        {{ground, 1, 2}, {2, 1, ground, 1, 1}},
        {{ground, lever, coins}, {coins, coins, lever, coins, lever}},
        {{ground, wall, statue}, {statue, statue, statue, wall, statue}},
        {{ground, coins, shadow}, {shadow, coins, shadow, shadow, shadow}},
        {{ground, border, wall, arch}, {arch, ground, arch, ground, border}},
        {{ground, border, splash}, {splash, ground, border, ground, border}},
    };
    // No thing gives 0, an id that no case uses, so the empty tile fits the same table.
    const auto idOf = [](const ThingPtr& thing) { return thing ? thing->getId() : 0; };
    // A creature wins look and multi-use even with coins above it, and a lever wins use and
    // multi-use. The look alone passes over the shadow. With arch or splash on a border, look and
    // move fall back to the ground, while multi-use gives the border.
    for (const auto& [things, expected] : cases) {
        refill(things);
        EXPECT_EQ((Ids{idOf(tile->getTopThing()), idOf(tile->getTopLookThing()), idOf(tile->getTopUseThing()),
                       idOf(tile->getTopMoveThing()), idOf(tile->getTopMultiUseThing())}),
                  expected)
            << testing::PrintToString(things);
    }
}

TEST_F(TileTest, SummarisesWhatLiesOnIt)
{
    lua.set("t", tile);
    const std::pair<Ids, std::string> cases[] = {
        {{coins}, "false, false, true, true, false, 255"},
        {{ground, coins}, "true, true, true, true, true, 24"},
        {{ground, wall}, "false, false, false, false, true, 186"},
        {{ground, MapItem::field}, "true, true, false, true, true, 24"},
        {{ground, 1}, "false, true, true, true, true, 24"},
    };
    // Passing true leaves creatures out, so creature 1 blocks the first answer and not the second.
    // The field hinders pathfinding but not walking. The wall's colour 186 replaces the ground's
    // 24, and 255 stands for no ground.
    for (const auto& [things, expected] : cases) {
        refill(things);
        EXPECT_EQ(lua.eval("t:isWalkable(), t:isWalkable(true), t:isPathable(), t:isLookPossible(), t:isClickable(), "
                           "g_map.getMinimapColor(here)"),
                  expected);
    }
    EXPECT_EQ(tile->getGroundSpeed(), 150);
    tile->clean();
    EXPECT_EQ(tile->getGroundSpeed(), 100);
}

TEST_F(TileTest, PassableCreaturesAndInvisibleMonstersDoNotBlock)
{
    Outfit invisible;
    invisible.category = ThingCategory::Effect;
    invisible.auxId = TestEffect::invisible;

    refill({ground});
    world.spawn(1, here)->setPassable(true);
    world.spawn(2, here)->setOutfit(invisible);
    EXPECT_TRUE(tile->isWalkable());
    // The same outfit on a player blocks: the kind of creature counts, not the outfit alone.
    placeCreature(std::make_shared<Player>(), 3, here)->setOutfit(invisible);
    EXPECT_FALSE(tile->isWalkable());
}

TEST_F(TileTest, TheTopCreatureIsAnotherBeforeThePlayerAndThenOneThatIsLeaving)
{
    world.pave(here, 2, 1);
    const CreaturePtr player = placeCreature(std::make_shared<LocalPlayer>(), 1, here);
    EXPECT_EQ(tile->getTopCreature(), player);
    const CreaturePtr monster = world.spawn(2, here);
    EXPECT_EQ(tile->getTopCreature(), monster);

    // Now nothing stands here. The argument true also finds a creature that is still stepping off:
    // at 70 % of the step it is found, at 80 % no longer.
    g_map.removeThing(player);
    moveCreature(monster, here.translated(1, 0));
    world.advance(monster->getStepDuration() * 7 / 10);
    EXPECT_EQ(tile->getTopCreature(true), monster);
    world.advance(monster->getStepDuration() / 10);
    EXPECT_EQ(tile->getTopCreature(true), nullptr);
}

TEST_F(TileTest, TheSelectionMarkFollowsTheTopThing)
{
    const auto marked = [&] {
        std::vector<ThingPtr> things = tile->getThings();
        std::erase_if(things, [](const ThingPtr& thing) { return !thing->isMarked(); });
        return idsOf(things);
    };

    refill({ground, MapItem::shadow});
    tile->select(TileSelectType::Plain);
    EXPECT_EQ(marked(), Ids{});
    tile->select(TileSelectType::TopTile);
    EXPECT_EQ(marked(), Ids{MapItem::shadow});
    // select() is not called again; the mark must move by itself with each arrival and leave the
    // earlier thing.
    for (const uint32_t id : Ids{wall, coins, 1}) {
        add(id);
        EXPECT_EQ(marked(), Ids{id});
    }

    const CreaturePtr creature = tile->getTopCreature();
    tile->removeThing(creature);
    EXPECT_FALSE(creature->isMarked());
    EXPECT_EQ(marked(), Ids{coins});
    tile->unselect();
    EXPECT_EQ(marked(), Ids{});
}

TEST_F(TileTest, AnEffectTakesTheTilesPositionWithStackPositionZero)
{
    refill({ground, coins});
    // Effects are kept apart from the stack, so this one gets stack position 0 although the ground
    // holds that index.
    lua.run("effect = Effect.create() effect:setId(1) g_map.addThing(effect, at(100, 100), -1)");
    EXPECT_EQ(lua.eval("effect:getPosition(), effect:getStackPos()"), "{x=100, y=100, z=7}, 0");
    EXPECT_EQ(stack(), (Ids{ground, coins}));

    // Taken off, it leaves the stack as it was and keeps its place; put on another tile, it takes that one's.
    EXPECT_EQ(lua.eval("g_map.removeThing(effect), effect:getStackPos()"), "true, 0");
    EXPECT_TRUE(tile->getEffects().empty());
    EXPECT_EQ(stack(), (Ids{ground, coins}));
    world.put(ground, {101, 100, 7});
    lua.run("g_map.addThing(effect, at(101, 100), -1)");
    EXPECT_EQ(lua.eval("effect:getPosition(), effect:getStackPos()"), "{x=101, y=100, z=7}, 0");
    EXPECT_EQ(log.errors(), Texts{});
}

// Without animators the effects last 3 x 75 ms, and one within 75 ms of another is a repetition.
TEST_F(TileTest, ARepeatedEffectIsDroppedOrWaits)
{
    // Starts at 0 ms. At 75 ms even a different effect still counts as a repetition and is
    // dropped.
    playEffect(TestEffect::spark, here);
    world.advance(75);
    playEffect(TestEffect::invisible, here);
    EXPECT_EQ(tile->getEffects().size(), 1U);

    world.advance(25);
    // It is 100 ms now, and -50 means that this spark begins at 150. With its 225 ms it ends at
    // 375, which is the 100 + 275 reached below.
    const EffectPtr second = playEffect(TestEffect::spark, here);
    EXPECT_EQ(second->getElapsedMillis(), -50);
    EXPECT_EQ(tile->getEffects().front(), second);

    playEffect(largeEffect, here);
    EXPECT_FALSE(second->canDraw());
    world.advance(275);
    EXPECT_TRUE(tile->getEffects().empty());
}

TEST_F(TileTest, WithFramesToSpareOnlyEqualEffectsMeet)
{
    // With both switches off a different effect at the same moment is kept, while one of the two
    // sparks remains.
    g_appState.optimize(false);
    g_appState.forceEffectOptimization(false);
    for (const uint16_t id : {TestEffect::spark, TestEffect::invisible, TestEffect::spark})
        playEffect(id, here);
    EXPECT_EQ(idsOf(tile->getEffects()), (Ids{TestEffect::invisible, TestEffect::spark}));
}

TEST_F(TileTest, TheTimerCountsDownAndHasALimit)
{
    // The limit itself is accepted. One more is refused and leaves the first value running, as the
    // 1000 left after 299000 show.
    tile->setTimer(300'000, Color::red);
    tile->setTimer(300'001, Color::red);
    EXPECT_EQ(log.warnings(), Texts{"Max tile timer value is 300000 (300s)!"});
    world.clock.advance(299'000);
    EXPECT_EQ(tile->getTimer(), 1000);
    world.clock.advance(5000);
    EXPECT_EQ(tile->getTimer(), 0);
}

TEST_F(TileTest, ATextIsListedAgainAfterACleaning)
{
    const MapListener view;
    const auto listedAfterABeat = [&] {
        world.advance(g_game.getServerBeat() + 1);
        return view.tilesWithTexts.contains(tile);
    };

    tile->setText("first", Color::red);
    EXPECT_TRUE(listedAfterABeat());
    tile->clean();
    EXPECT_FALSE(listedAfterABeat());
    tile->setText("second", Color::red);
    EXPECT_TRUE(listedAfterABeat());
    // Cleaning and setting a text fall within one beat here; the tile must still end up listed.
    tile->clean();
    tile->setText("third", Color::red);
    EXPECT_TRUE(listedAfterABeat());
}

TEST_F(TileTest, AtTheEdgeOfTheViewOnlyWhatReachesInIsDrawn)
{
    struct Case {
        Position position;
        std::vector<uint16_t> items;
        int flagsLeft;
    };
    // Around 100, 100 the range has its edges at x 92 and 109 and at y 94 and 107. A tree at the
    // lower edge reaches in, one at the left edge does not. At x 109 a crate alone is not drawn,
    // but coins raised by it are.
    const Case cases[] = {
        {{93, 95, 7}, {ground}, 31},
        {{92, 100, 7}, {tree}, 0},
        {{100, 94, 7}, {torch}, 2},
        {{109, 100, 7}, {ground}, 0},
        {{109, 101, 7}, {MapItem::banner}, 31},
        {{109, 102, 7}, {crate}, 0},
        {{109, 103, 7}, {crate, coins}, 31},
        {{100, 107, 7}, {tree}, 31},
        {{110, 100, 7}, {tree}, 0},
        {{109, 107, 6}, {ground}, 31},
    };
    for (const auto& [position, items, flagsLeft] : cases) {
        for (const uint16_t id : items)
            world.put(id, position);
        // All five flag bits are set; canRender() clears those that need no drawing, and 0 left
        // means that it returns false.
        int flags = 31;
        EXPECT_EQ(g_map.getTile(position)->canRender(flags, here, {8, 6, 9, 7}), flagsLeft != 0);
        EXPECT_EQ(flags, flagsLeft) << position.toString();
    }
}

TEST_F(TileTest, IsCoveredByOpaqueCellsOfTheVisibleFloorsAbove)
{
    refill({ground});
    // Each floor up shifts the view by one cell, so 102, 102 on floor 5 lies over 100, 100 on
    // floor 7. The argument is the first visible floor: 6 leaves that cell out, 5 takes it in.
    world.put(ground, {102, 102, 5});
    EXPECT_FALSE(tile->isCovered(6));
    EXPECT_TRUE(tile->isCovered(5));
    EXPECT_TRUE(tile->isCompletelyCovered(5, false));

    // The tree reaches into three more cells, but the old answer holds until a reset.
    add(tree);
    EXPECT_TRUE(tile->isCompletelyCovered(5, false));
    EXPECT_FALSE(tile->isCompletelyCovered(5, true));
    // These four cells lie over the tile and over the three that the tree reaches into.
    world.pave({101, 101, 5}, 2, 2);
    EXPECT_TRUE(tile->isCompletelyCovered(5, true));
    add(torch);
    EXPECT_FALSE(tile->isCompletelyCovered(5, false));
}

TEST_F(TileTest, LargeGroundCoversFromTheNextCell)
{
    // The cell straight over the tile is 101, 101. A roof one cell further reaches back and covers
    // a part; the second roof closes the rest.
    world.put(MapItem::roof, {102, 102, 6});
    EXPECT_TRUE(tile->isCovered(0));
    EXPECT_FALSE(tile->isCompletelyCovered(0, true));
    world.put(MapItem::roof, {101, 101, 6});
    EXPECT_TRUE(tile->isCompletelyCovered(0, true));
}

TEST_F(TileTest, TheAnswersForDifferentFirstFloorsStayApart)
{
    world.put(ground, {101, 101, 6});
    lua.set("t", tile);
    // An answer remembered for 15 must not serve for 0. Floors out of range act like the nearer
    // end: 100 like 15, -100 like 0.
    EXPECT_EQ(lua.eval("t:isCovered(15), t:isCovered(0), t:isCovered(100), t:isCovered(-100)"),
              "false, true, false, true");
    EXPECT_EQ(lua.eval("t:isCompletelyCovered(15), t:isCompletelyCovered(0), t:isCompletelyCovered(255)"),
              "false, true, false");
}

} // namespace
