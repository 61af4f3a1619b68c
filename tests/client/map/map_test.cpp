/*
 * Checks the map's storage, its range of awareness, its searches, and what it reports to views,
 * sounds and widgets. MapTest supplies a world centred on `here`, and tests place things through
 * it, then question the map directly or from a script. Moving the central position decides which
 * tiles stay, and a MapListener collects reports until take() empties it. MapPlayerTest adds a
 * logged-in player, while MapWidgetTest builds on the UI fixture and projects widgets onto the
 * screen.
 */
#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/map/map_projection.h"
#include "client/map/minimap.h"
#include "client/protocol/protocol_game.h"
#include "client/things/missile.h"
#include "framework/window/platform_window.h"
#include "map_fixture.h"
#include "support/ui/ui_fixture.h"

namespace {

using Ids = std::vector<uint32_t>;
using namespace TestItem;

TEST_F(MapTest, OnlyMapPositionsHoldTiles)
{
    // These are positions beyond the last column, before the first one, below the lowest floor,
    // and unset. Creating, filling and cleaning must each leave no tile behind.
    for (const Position position : {Position(65535, 0, 7), Position(-1, 5, 7), Position(5, 5, 16), Position()}) {
        EXPECT_EQ(g_map.createTile(position), nullptr);
        world.put(ground, position);
        g_map.cleanTile(position);
        EXPECT_EQ(g_map.getTile(position), nullptr);
    }
    // An id without a thing type must not leave an empty tile either.
    world.put(60000, here);
    EXPECT_TRUE(g_map.getTiles().empty());

    world.put(ground, {10, 10, 7});
    world.put(ground, {65534, 65534, 15});
    // Exactly 1024 rows below a used tile, this catches a lookup that wraps around and finds the
    // wrong one.
    EXPECT_EQ(g_map.getTile({10, 1034, 7}), nullptr);
    // Floor -1 means all floors and counts both tiles. A script that leaves the floor out finds
    // none here.
    EXPECT_EQ(lua.eval("#g_map.getTiles(-1), #g_map.getTiles(15), #g_map.getTiles(16), #g_map.getTiles()"),
              "2, 1, 0, 0");
}

TEST_F(MapTest, MissilesFlyByFloorAndEffectsMayNeedGround)
{
    const auto missile = std::make_shared<Missile>();
    // Floor 16 does not exist, so this call must add nothing. The missile is then found once, on
    // floor 7, and needs no tile.
    g_map.addThing(missile, {100, 100, 16});
    g_map.addThing(missile, here);
    EXPECT_EQ(g_map.getFloorMissiles(7), std::vector{missile});
    EXPECT_EQ(g_map.getTile(here), nullptr);
    EXPECT_TRUE(g_map.removeThing(missile));
    EXPECT_FALSE(g_map.removeThing(missile));

    g_map.setFloatingEffect(false);
    // The effect is refused, although the tile itself is there afterwards.
    playEffect(TestEffect::spark, here);
    EXPECT_TRUE(g_map.getTile(here)->getEffects().empty());
    world.put(ground, here);
    playEffect(TestEffect::spark, here);
    // Cleaning takes the ground but leaves the running effect, and with it the tile.
    g_map.cleanTile(here);
    EXPECT_EQ(g_map.getTile(here)->getEffects().size(), 1U);
}

TEST_F(MapTest, TellsViewsAndSoundsWhatHasChanged)
{
    MapListener listener;
    const ItemPtr floor = world.put(ground, here);
    EXPECT_EQ(listener.take(), Texts{"sound 100,100,7"});
    world.spawn(1, here);
    EXPECT_EQ(listener.take(), Texts{});

    buildAllTextures();
    g_map.removeThing(floor);
    // Once the textures are built, removing the floor also reports a change of covering, which
    // adding it did not.
    EXPECT_EQ(listener.take(), (Texts{"covering", "sound 100,100,7"}));
    g_map.cleanTile(here);
    EXPECT_EQ(listener.take(), (Texts{"refresh", "sound 100,100,7", "tile 100,100,7"}));

    // With the centre at x 100 the range starts at 92, so this tile is still inside at centre 101,
    // where it starts at 93, and falls out at 102.
    world.put(ground, {93, 100, 7});
    listener.take();
    g_map.setCentralPosition(here);
    EXPECT_EQ(listener.take(), Texts{});
    g_map.setCentralPosition({101, 101, 7});
    EXPECT_EQ(listener.take(), Texts{"refresh"});
    g_map.setCentralPosition({102, 101, 7});
    EXPECT_EQ(listener.take(), (Texts{"all sounds", "refresh", "tile 93,100,7"}));
    // This step of two squares has no tile left to drop, yet it asks for all sounds again.
    g_map.setCentralPosition({104, 101, 7});
    EXPECT_EQ(listener.take(), (Texts{"all sounds", "refresh"}));

    g_map.clean();
    EXPECT_EQ(listener.take(), (Texts{"refresh", "silence", "unfollow"}));
}

TEST_F(MapTest, HearsTheShiftKeyOfEachWindowOnce)
{
    MapListener listener;
    // Returns the reports of one key change and clears them, so a vector of one element proves
    // that the listener was registered once.
    const auto shiftIs = [&](bool held) {
        WindowInput& input = g_window.getInput();
        input.setKeyboardModifiers(held ? Fw::ShiftModifier : Fw::NoModifier);
        input.notifyKeyListeners();
        world.poll();
        return std::exchange(listener.shiftStates, {});
    };
    g_map.init();
    EXPECT_EQ(shiftIs(true), std::vector{true});

    // The program may be brought up again in one process, with a new window, which has no listeners.
    g_map.terminate();
    g_window.terminate();
    g_map.init();
    EXPECT_EQ(shiftIs(false), std::vector{false});
    EXPECT_EQ(shiftIs(true), std::vector{true});
    // Shift is held, and goes with the window.
    g_window.terminate();
}

TEST_F(MapTest, IsAwareOfWhatAppearsInItsRange)
{
    // From `here` the range is 8 left, 6 up, 9 right and 7 down, so x runs from 92 to 109 and y
    // from 94 to 107. One floor up it shifts by one square, to 93 to 110 and 95 to 108. The
    // surface does not see floor 8, while floor 9 sees two floors up and down. The case near the
    // corner fails because x 0 on floor 6 corresponds to x -1 on floor 7.
    const std::tuple<Position, Position, bool> cases[] = {
        {here, {92, 94, 7}, true},
        {here, {109, 107, 7}, true},
        {here, {110, 100, 7}, false},
        {here, {100, 93, 7}, false},
        {here, {110, 108, 6}, true},
        {here, {92, 94, 6}, false},
        {here, {100, 100, 8}, false},
        {{100, 100, 9}, {100, 100, 7}, true},
        {{100, 100, 9}, {100, 100, 6}, false},
        {{100, 100, 9}, {90, 92, 11}, true},
        {{100, 100, 9}, {100, 100, 12}, false},
        {{2, 2, 7}, {0, 2, 6}, false},
        {Position(), {100, 100, 7}, false},
    };
    for (const auto& [center, position, aware] : cases) {
        g_map.setCentralPosition(center);
        EXPECT_EQ(g_map.isAwareOfPosition(position), aware) << center.toString() << " " << position.toString();
    }

    g_map.setCentralPosition(here);
    // The range with the usual measures refuses the floor below the surface, and one more row at
    // the bottom lets it through.
    EXPECT_FALSE(g_map.isAwareOfPosition({100, 100, 8}, {8, 6, 9, 7}));
    EXPECT_TRUE(g_map.isAwareOfPosition({100, 100, 8}, {8, 6, 9, 8}));
}

TEST_F(MapTest, DropsWhatFallsOutOfRange)
{
    const Position far(400, 400, 7);
    // Puts the ground back while `here` is in range, so each call starts with a tile that can be
    // lost.
    const auto keepsTileAfterMoveTo = [&](const Position& center) {
        g_map.setCentralPosition(here);
        world.put(ground, here);
        g_map.setCentralPosition(center);
        return g_map.getTile(here) != nullptr;
    };

    const CreaturePtr creature = world.spawn(1, here);
    EXPECT_FALSE(keepsTileAfterMoveTo(far));
    // The emptied block is released with its last tile. The creature stays known by its id, and
    // the minimap keeps its colour.
    EXPECT_EQ(g_map.getTileGrid().getBlockCount(), 0U);
    EXPECT_EQ(g_map.getCreatureById(1), creature);
    EXPECT_EQ(g_minimap.getTile(here).color, 24);

    selectVersion(860, {Feature::WideTileRange});
    // The limit of 32 squares is four times the usual reach of 8 to the left. With a reach of 100,
    // set below, even a tile 300 squares away stays.
    EXPECT_TRUE(keepsTileAfterMoveTo({132, 100, 7}));
    EXPECT_FALSE(keepsTileAfterMoveTo({133, 100, 7}));
    EXPECT_TRUE(keepsTileAfterMoveTo({100, 100, 12}));
    g_map.setAwareRange({100, 100, 100, 100});
    EXPECT_TRUE(keepsTileAfterMoveTo(far));

    selectVersion(860, {Feature::KeepUnawareTiles});
    world.spawn(2, here);
    EXPECT_TRUE(keepsTileAfterMoveTo({9000, 9000, 7}));
    // The tile is kept with its items, but creatures out of range leave it.
    EXPECT_FALSE(g_map.getTile(here)->hasCreatures());
}

TEST_F(MapTest, ColoursTheItemUnderACreatureAndTakesTheColourBack)
{
    const ItemPtr item = world.put(coins, here);
    // The colour lands on the item, so it is taken back through the item and not through the
    // creature.
    g_map.colorizeThing(world.spawn(1, here), Color::red);
    EXPECT_EQ(item->getColor(), Color::red);
    g_map.removeThingColor(item);
    EXPECT_EQ(item->getColor(), Color::white);
}

TEST_F(MapTest, FindsTheFirstItemOfEachTileUpToACount)
{
    world.put(coins, here);
    const ItemPtr top = world.put(coins, here);
    world.put(coins, {101, 100, 7});
    EXPECT_EQ(g_map.findItemsById(coins, 9).at(here), top);
    // The maximum counts coins, while the result has one entry for each tile. The two coins on
    // `here` use up a maximum of 2, and the third is reached with 3. A maximum of 0 still yields
    // the first find.
    for (const auto& [maximum, entries] : {std::pair(0U, 1U), {2U, 1U}, {3U, 2U}})
        EXPECT_EQ(g_map.findItemsById(coins, maximum).size(), entries);
    EXPECT_EQ(lua.eval("next(g_map.findItemsById(106, 1))"), "{x=100, y=100, z=7}, <Item>");
}

TEST_F(MapTest, ListsSpectatorsInScanOrderEachOnce)
{
    world.spawn(1, {101, 100, 7});
    world.spawn(2, {101, 100, 7});
    world.spawn(3, {102, 99, 7});
    world.spawn(4, {100, 100, 6});
    // Id 3 is spawned at a second place, and the lists must still name it once.
    world.spawn(3, {90, 101, 7});
    world.spawn(5, {60, 101, 7});
    world.spawn(6, {100, 100, 8});

    // Rows are scanned from the top, so 3 at y 99 comes first. On a shared tile the creature
    // placed last leads, hence 2 before 1.
    EXPECT_EQ(idsOf(g_map.getSpectators(here, false)), (Ids{3, 2, 1}));
    EXPECT_EQ(idsOf(g_map.getSpectators({100, 100, 8}, true)), (Ids{4, 3, 2, 1}));
    EXPECT_EQ(idsOf(g_map.getSpectatorsInRange(here, false, 1, 1)), (Ids{2, 1}));
    // The lower limits are subtracted: x runs from 100 + 2 to 100 + 2 and y from 100 - 1 to 100,
    // which leaves out x 101.
    EXPECT_EQ(idsOf(g_map.getSpectatorsInRangeEx(here, false, -2, 2, 1, 0)), Ids{3});
    EXPECT_EQ(idsOf(g_map.getSpectatorsInRange(here, false, -1, 1)), Ids{});
    // The largest range must not overflow when it is added to the position. It reaches creature 5
    // as well, but stays on the floor.
    EXPECT_EQ(idsOf(g_map.getSpectatorsInRange(here, false, INT32_MAX, INT32_MAX)), (Ids{3, 2, 1, 5}));
}

TEST_F(MapTest, PicksSpectatorsByPattern)
{
    // The creatures are numbered row by row, 1 at the upper left and 9 at the lower right, with 5
    // on `here`.
    for (int cell = 0; cell < 9; ++cell)
        world.spawn(cell + 1, here.translated(cell % 3 - 1, cell / 3 - 1));

    // Spaces part the rows and line breaks are skipped, so "1\n11" is one row of three. A 1 always
    // counts, a letter counts for its own direction, and + takes in the centre for any direction.
    // A diagonal matches no letter here and leaves 5 alone.
    const std::tuple<std::string, Qvn::Direction, Ids> cases[] = {
        {"\n  111\r\n  101\r\n  111\n", Qvn::West, {1, 2, 3, 4, 6, 7, 8, 9}},
        {"NNN w+e -s-", Qvn::North, {1, 2, 3, 5}},
        {"NNN w+e -s-", Qvn::East, {5, 6}},
        {"NNN w+e -s-", Qvn::NorthEast, {5}},
        {"1\n11", Qvn::North, {4, 5, 6}},
    };
    for (const auto& [pattern, direction, expected] : cases) {
        EXPECT_EQ(idsOf(g_map.getSpectatorsByPattern(here, pattern, direction)), expected) << pattern;
    }

    // The first pattern has rows of unequal length. The second has an even width and so no middle
    // column to put on the centre.
    EXPECT_EQ(lua.eval("g_map.getSpectatorsByPattern(here, '111 11'), g_map.getSpectatorsByPattern(here, '11 11 11')"),
              "{}, {}");
    EXPECT_EQ(log.errors(), (Texts{"Invalid pattern for getSpectatorsByPattern: 111 11",
                                   "Invalid pattern for getSpectatorsByPattern, width and height should be odd "
                                   "(height: 3 width: 2)"}));
}

TEST_F(MapTest, SightIsBlockedByExactlyTheCellsOfTheLine)
{
    // Tries one wall at a time on a field of 4 by 3 squares and notes which of them cut the line.
    // The wall is removed before the next try, so each square is judged alone.
    const auto blockersOf = [&](const Position& from, const Position& to) {
        Texts blockers;
        for (int cell = 0; cell < 12; ++cell) {
            const Position position = here.translated(cell / 3, cell % 3);
            const ItemPtr obstacle = world.put(wall, position);
            if (!g_map.isSightClear(from, to))
                blockers.push_back(position.toString());
            g_map.removeThing(obstacle);
        }
        return blockers;
    };
    // On one floor the start does not block but the end does, so the two directions differ in
    // their end squares.
    EXPECT_EQ(blockersOf(here, {103, 101, 7}), (Texts{"101,100,7", "102,101,7", "103,101,7"}));
    EXPECT_EQ(blockersOf({103, 101, 7}, here), (Texts{"100,100,7", "101,100,7", "102,101,7"}));
    EXPECT_EQ(blockersOf(here, here), Texts{});
    // From floor 8 the line is checked on floor 7, where the square above the start counts and the
    // target does not.
    EXPECT_EQ(blockersOf({102, 100, 8}, here), (Texts{"101,100,7", "102,100,7"}));

    EXPECT_TRUE(g_map.isSightClear({100, 100, 6}, here));
    // Looking down, even coins on the upper square block the view, not just a wall.
    world.put(coins, {100, 100, 6});
    EXPECT_FALSE(g_map.isSightClear({100, 100, 6}, here));
}

TEST_F(MapTest, NoScriptArgumentBreaksIt)
{
    world.pave({98, 98, 7}, 5, 5);
    world.spawn(1, here);
    // The loops start at 0 to pass nil as well. For entries that are not functions, and for clean,
    // which would empty the map, the upper limit is -1 and the loop does not run. Errors are
    // caught by pcall, so the test asks only that the program survives the extreme numbers and
    // wrong types.
    lua.run(R"(
        local huge = 2 ^ 31 - 1
        local values = {huge, -huge - 1, here, at(huge, huge), at(-huge - 1, 0, 255), Item.create(106),
                        StaticText.create(), g_map.getCreatureById(1)}
        local function abuse(functions, call)
            for name, f in pairs(functions) do
                for a = 0, type(f) == 'function' and name ~= 'clean' and #values or -1 do
                    for b = 0, #values do
                        call(f, values[a], values[b], huge, huge - 1, huge, huge)
                        call(f, values[a], values[b], {})
                    end
                end
            end
        end
        local tile = g_map.getTile(here)
        abuse(Tile, function(f, ...) pcall(f, tile, ...) end)
        abuse(g_satelliteMap, pcall)
        abuse(g_map, pcall)
    )");
    world.advance(10);
}

class MapPlayerTest : public MapTest {
protected:
    MapPlayerTest()
    {
        // The login creates the local player, so it has to come before the player is placed.
        g_game.beginLogin(std::make_shared<ProtocolGame>(), "Tester", "Testland");
        player = placeCreature(g_game.getLocalPlayer(), 1, here);
    }
    ~MapPlayerTest() override { g_game.terminate(); }

    CreaturePtr player;
};

TEST_F(MapPlayerTest, APlayerWithoutATileIsMovedToTheCentre)
{
    g_map.setCentralPosition({101, 100, 7});
    world.poll();
    // The player still has a tile, so moving the centre must leave it there.
    EXPECT_EQ(player->getPosition(), here);

    g_map.removeThing(player);
    g_map.setCentralPosition({102, 100, 7});
    world.poll();
    EXPECT_EQ(player->getPosition(), Position(102, 100, 7));
    EXPECT_FALSE(player->isRemoved());
}

TEST_F(MapPlayerTest, ShootsWithinADistanceAndInSight)
{
    const TilePtr target = g_map.createTile({103, 102, 7});
    // A distance of 0 means no limit. The target is 3 across and 2 down, and the longer side
    // counts, so 3 is enough and 2 is not.
    EXPECT_TRUE(target->canShoot(0));
    EXPECT_TRUE(target->canShoot(3));
    EXPECT_FALSE(target->canShoot(2));
    world.put(wall, {101, 101, 7});
    EXPECT_FALSE(target->canShoot(0));
}

class MapWidgetTest : public UiTest {
protected:
    MapWidgetTest()
    {
        Client::registerLuaFunctions();
        loadTestAssets(files);
        g_map.init();
        creature = placeCreature(std::make_shared<Monster>(), 1, {101, 102, 7});
        lua.set("creature", creature);
        lua.set("tile", g_map.createTile({100, 100, 6}));
        load(R"(
            UIWidget
              id: badge
              size: 10 10
        )");
        load(R"(
            UIWidget
              id: sign
              size: 20 20
              margin-left: 5
              margin-bottom: 3
        )");
        // The host must be in place before the script attaches the widgets.
        AttachableObject::setWidgetHost(g_ui.getRootWidget());
        lua.run("creature:attachWidget(badge) tile:attachWidget(sign)");
    }
    ~MapWidgetTest() override
    {
        // The map lets go of its widgets first, settle then finishes the pending work, and the
        // assets go last.
        g_map.terminate();
        settle();
        unloadTestAssets();
    }

    const MapProjection view{.camera = here,
                             .virtualCenterOffset = {3, 2},
                             .tileSize = 32,
                             .drawOffset = {32, 16},
                             .destination = {7, 9},
                             .horizontalStretchFactor = 2.0F,
                             .verticalStretchFactor = 0.5F};
    CreaturePtr creature;
};

TEST_F(MapWidgetTest, WidgetsFollowTheirObjects)
{
    g_map.updateAttachedWidgets(view);
    EXPECT_EQ(rectOf("badge"), "231 64 10 10");
    // One floor up shifts the tile by one, to column 0 + 3 - 1 = 2 and row 0 + 2 - 1 = 1, which is
    // 64, 32 in pixels. Less the draw offset this is 32, 16, stretched 64, 8, and with the
    // destination 71, 17. The margins then give 76, 14.
    EXPECT_EQ(rectOf("sign"), "76 14 20 20");
}

TEST_F(MapWidgetTest, HandlersMayDestroyWidgetsWhileTheyAreMovedOrCleanedUp)
{
    // Each handler destroys the other widget, so the calls must come to an end by themselves.
    lua.run("function badge.onDestroy() sign:destroy() end function sign.onDestroy() badge:destroy() end");
    // These pointers keep both widgets alive, so they can still be questioned after their
    // destruction.
    const UIWidgetPtr badge = find("badge");
    const UIWidgetPtr sign = find("sign");
    // The update itself triggers this handler, so the map is emptied while it is still going
    // through its widgets.
    lua.run("function badge.onGeometryChange() g_map.clean() end");
    g_map.updateAttachedWidgets(view);
    settle();

    for (const UIWidgetPtr& widget : {badge, sign}) {
        EXPECT_TRUE(widget->isDestroyed());
        EXPECT_FALSE(g_map.isWidgetAttached(widget));
    }
    EXPECT_EQ(g_map.getCreatureById(1), nullptr);
    EXPECT_TRUE(g_map.getTiles().empty());
    EXPECT_EQ(log.errors(), Texts{});
}

} // namespace
