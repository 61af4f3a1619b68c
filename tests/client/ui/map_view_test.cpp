// The parts of the map view that need no window: geometry, floors, tile collection and light cells.
#include "support/client_ui/game_screen.h"

#include "framework/core/thread_pool.h"
#include "framework/window/platform_window.h"

#include <gmock/gmock.h>

#include <cmath>
#include <latch>
#include <random>

namespace {

// Positions and pixels below rest on the map that showMap puts up: nine by seven cells of 32
// pixels from (1, 1), with the camera on (100, 100, 7). The camera's cell therefore begins at 1 +
// 4 * 32 = 129 across and 1 + 3 * 32 = 97 down.
class MapViewTest : public testing::Test, public GameScreen {
protected:
    MapView& view() { return m_map->getView(); }
    const VisibleFloors& floors() { return view().getVisibleFloors(); }

    /// The first and the last visible floor from there.
    std::pair<int, int> floorsFrom(const Position& camera)
    {
        view().setCameraPosition(camera);
        m_map->preLoad();
        return {floors().getFirst(), floors().getLast()};
    }

    std::vector<Position> collected(int floor)
    {
        m_map->preLoad();
        std::vector<Position> positions;
        for (const TilePtr& tile : view().getVisibleTiles().getFloor(floor).tiles)
            positions.push_back(tile->getPosition());
        return positions;
    }

    UIMapPtr m_map = showMap();
};

TEST(MapGeometryTest, LargeViewsAreDrawnSmaller)
{
    const struct {
        int width;
        bool doubleScale;
        int tileSize;
        bool largeView;
    } cases[] = {{15, false, 32, false},  {15, true, 64, false},  {99, false, 32, false}, {101, false, 16, false},
                 {115, false, 16, false}, {117, false, 16, true}, {203, false, 8, true},  {3201, false, 1, true}};
    for (const auto& row : cases) {
        const MapGeometry geometry = MapGeometry::create({row.width, 11}, row.doubleScale, 16384).value();
        EXPECT_EQ(geometry.tileSize, row.tileSize) << row.width;
        EXPECT_EQ(geometry.largeView, row.largeView) << row.width;
    }
    // The picture is three cells wider than the visible part, so 15 columns need 18 * 32 = 576
    // pixels, one more than this limit.
    EXPECT_FALSE(MapGeometry::create({15, 11}, false, 575));
    EXPECT_FALSE(MapGeometry::create({6501, 11}, false, 16384)) << "a cell would have no pixel";
    // Half of 516 would be 2 as a byte.
    EXPECT_EQ(MapGeometry::create({513, 11}, false, 16384)->getAwareRange({8, 6, 9, 7}), (AwareRange{8, 6, 9, 7}));
}

TEST_F(MapViewTest, RefusedDimensionLeavesNoTrace)
{
    lua.run("m = UIMap.create() root:addChild(m) m:resize(302, 302) settle() m:setCameraPosition{x=100, y=100, z=7}");
    const auto map = std::static_pointer_cast<UIMap>(g_ui.getRootWidget()->getLastChild());
    // One pixel stays free on each side, which leaves 300 by 300. Fifteen by eleven cells fill the
    // width and need 300 * 11 / 15 = 220 of the height; half of the spare 80 moves the picture
    // down from 1 to 41.
    const Rect rect = map->getMapRect();
    EXPECT_EQ(rect, Rect(1, 41, 300, 220));

    const std::pair<Size, std::string> cases[] = {
        {{16, 11}, "visible dimension must be odd"}, {{15, 0}, "visible dimension must be odd"},
        {{-3, 11}, "visible dimension must be odd"}, {{1, 1}, "reach max zoom in"},
        {{6501, 11}, "reached max zoom out"},        {{2147483647, 2147483647}, "reached max zoom out"},
    };
    for (const auto& [size, error] : cases) {
        // Several rows share a message, so an earlier refusal left in the log could satisfy a
        // later check.
        log.clear();
        map->setVisibleDimension(size);
        EXPECT_TRUE(log.contains(error)) << error;
        map->setZoom(11);
        EXPECT_EQ(map->getView().getVisibleDimension(), Size(15, 11));
        EXPECT_EQ(map->getView().getGeometry().tileSize, 32);
        EXPECT_EQ(map->getMapRect(), rect);
    }
}

TEST_F(MapViewTest, WideViewForcesTheEdgeOnUnlessItIsLimited)
{
    EXPECT_FALSE(view().isDrawingViewportEdge());
    m_map->setZoom(21);
    m_map->setDrawViewportEdge(false);
    EXPECT_TRUE(view().isDrawingViewportEdge());

    m_map->setZoom(7);
    m_map->setLimitVisibleDimension(true);
    m_map->setZoom(21);
    m_map->setDrawViewportEdge(true);
    EXPECT_EQ(view().getVisibleDimension(), Size(9, 7));
    EXPECT_TRUE(view().isDrawingViewportEdge());
}

TEST_F(MapViewTest, ZoomStepsByTwoAndReachesItsLimits)
{
    lua.run("m = UIMap.create()");
    lua.record("m", {"onZoomChange"});
    // A zoom of 2 ends at the lower limit 3. setZoom returns false and sends no event, and the
    // same holds for the 4 below, which does take effect: the next step reports 4 as the old zoom.
    EXPECT_EQ(lua.eval("m:getZoom(), m:getVisibleDimension().width, m:setZoom(2), m:getZoom()"), "11, 15, false, 3");
    EXPECT_EQ(lua.eval("m:zoomIn(), m:setZoom(4), m:zoomIn(), m:zoomOut()"), "false, false, true, true");
    lua.run("m:setMaxZoomOut(6)");
    // A step of two from 5 would give 7, but the limit stops it at 6, and the next step changes
    // nothing. Six rows are shown as seven, since a visible dimension must be odd.
    EXPECT_EQ(lua.eval("m:zoomOut(), m:zoomOut(), m:getVisibleDimension().height"), "true, false, 7");
    EXPECT_THAT(lua.takeEvents(),
                testing::ElementsAre("onZoomChange(3, 4)", "onZoomChange(5, 3)", "onZoomChange(6, 5)"));
}

TEST_F(MapViewTest, PointsAndTilesMapOntoEachOtherAtEveryZoomSizeAndDensity)
{
    EXPECT_EQ(m_map->getTileRect(center), Rect(129, 97, 32, 32));
    EXPECT_EQ(view().getPosition({128, 96}), center.translated(-1, -1));
    EXPECT_EQ(view().getPosition({129, 97}), center);
    EXPECT_EQ(view().getPosition({160, 128}), center);
    EXPECT_FALSE(view().getPosition({0, 50}).isValid());
    EXPECT_EQ(m_map->getTilePoint(center.translated(5, 0)), Point());
    EXPECT_EQ(m_map->getTilePoint(center.translated(0, 0, 1)), Point());

    for (const float density : {1.0F, 1.5F}) {
        g_window.setDisplayDensity(density);
        for (const Size size : {Size(400, 300), Size(333, 177), Size(211, 290)}) {
            for (const int zoom : {7, 8, 11}) {
                m_map->setSize(size);
                m_map->setZoom(zoom);
                settle();
                m_map->preLoad();
                for (const Point offset : {Point(0, 0), Point(-1, -2), Point(1, 2)}) {
                    const Position position = center.translated(offset.x, offset.y);
                    // The sizes need not divide into whole cells, so neighbours may meet in
                    // mid-pixel. Taking two pixels off each side keeps the tested corners clear of
                    // that rounding.
                    const Rect inside = m_map->getTileRect(position).expanded(-2);
                    EXPECT_EQ(view().getPosition(inside.topLeft()), position) << size.width() << " " << zoom;
                    EXPECT_EQ(view().getPosition(inside.bottomRight()), position) << size.width() << " " << zoom;
                }
            }
        }
    }
}

TEST_F(MapViewTest, MovingByPixelsCarriesWholeCellsIntoTheCamera)
{
    // 40 is one cell of 32 and 8 over; -70 is two cells and 6 over the other way. The cells move
    // the camera, and the rest moves the picture against the motion, 8 to the left and 6 down.
    view().movePixels(40, -70);
    m_map->preLoad();
    EXPECT_EQ(view().getCameraPosition(), center.translated(1, -2));
    EXPECT_EQ(m_map->getTilePoint(view().getCameraPosition()), Point(129 - 8, 97 + 6));
}

TEST_F(MapViewTest, TinyAwareRangeHoldsNothing)
{
    g_map.setAwareRange({0, 0, 1, 1});
    m_map->setZoom(5);
    EXPECT_FALSE(view().isInRange(center.translated(-30, -30)));
    EXPECT_FALSE(view().isInRange(center));
}

TEST_F(MapViewTest, RoofsAndDepthChooseTheFloors)
{
    paveArea({90, 90, 7}, 30, 30);
    putItem(TestItem::ground, {95, 95, 6});
    // Each floor up is drawn one cell further to the upper left, so this tile appears over (100,
    // 90). A camera there loses floor 5 and starts at 6.
    putItem(TestItem::ground, {102, 92, 5});
    putItem(TestItem::wall, {94, 95, 7});

    // Below ground the view reaches two floors either way, cut off at 8 and 15, so a camera on
    // floor 12 sees 10 to 14.
    const struct {
        Position camera;
        std::pair<int, int> floors;
        const char* why;
    } cases[] = {
        {{100, 100, 7}, {0, 7}, "open sky"},
        {{95, 95, 7}, {7, 7}, "a roof overhead"},
        {{96, 95, 7}, {7, 7}, "a look under the roof"},
        {{96, 96, 7}, {0, 7}, "diagonal neighbours do not count"},
        {{100, 90, 7}, {6, 7}, "a floor that covers the camera on the screen"},
        {{100, 100, 8}, {8, 10}, "the first cellar does not see the surface"},
        {{100, 100, 12}, {10, 14}, "deep down"},
        {{100, 100, 15}, {13, 15}, "the bottom"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(floorsFrom(row.camera), row.floors) << row.why;

    view().setFloorViewMode(Qvn::FLOOR_VIEW_ALWAYS);
    EXPECT_EQ(floorsFrom({95, 95, 7}), std::pair(0, 7));
}

TEST_F(MapViewTest, ScriptLockLastsUntilItIsLifted)
{
    lua.run("map:lockVisibleFloor(9)");
    EXPECT_EQ(floorsFrom(center), std::pair(9, 9));
    EXPECT_EQ(floorsFrom(center.translated(1, 0)), std::pair(9, 9));
    view().setFloorViewMode(Qvn::FLOOR_VIEW_LOCKED);
    // The locked view mode shows the camera's own floor and outranks the script's lock without
    // clearing it: floor 9 is back once the mode is normal again.
    EXPECT_EQ(floorsFrom(center), std::pair(7, 7));
    view().setFloorViewMode(Qvn::FLOOR_VIEW_NORMAL);
    EXPECT_EQ(floorsFrom(center), std::pair(9, 9));
    lua.run("map:unlockVisibleFloor()");
    EXPECT_EQ(floorsFrom(center), std::pair(0, 7));
}

TEST_F(MapViewTest, FadeTurnsAroundMidwayAndAJumpCompletesIt)
{
    // This is the roof over the camera one step east of the centre. A full fade takes 500
    // milliseconds, so the first 100 bring floor 6 from 1.0 to 0.8.
    putItem(TestItem::ground, {101, 100, 6});
    view().setFloorViewMode(Qvn::FLOOR_VIEW_FADE);
    floorsFrom(center.translated(-1, 0));
    EXPECT_EQ(floors().getFadeLevel(6), 1.0F);

    floorsFrom(center.translated(1, 0));
    clock.advance(100);
    EXPECT_FLOAT_EQ(floors().getFadeLevel(6), 0.8F);
    EXPECT_EQ(floors().getFadeLevel(7), 1.0F);
    EXPECT_EQ(collected(6).size(), 1U) << "a floor that fades is still drawn";

    // Stepping out turns the fade at the level it has reached: 0.8 stays at first, then 50
    // milliseconds add 0.1.
    floorsFrom(center.translated(2, 0));
    EXPECT_FLOAT_EQ(floors().getFadeLevel(6), 0.8F);
    clock.advance(50);
    EXPECT_FLOAT_EQ(floors().getFadeLevel(6), 0.9F);

    // Going from column 104 back to 101 is more than a single step, so floor 6 vanishes although
    // no time has passed.
    floorsFrom(center.translated(4, 0));
    floorsFrom(center.translated(1, 0));
    EXPECT_EQ(floors().getFadeLevel(6), 0.0F);
}

TEST_F(MapViewTest, TilesAreCollectedAlongDiagonals)
{
    // The picture holds the columns 95 to 106 and the rows 96 to 105.
    for (const Position position : {Position(96, 96, 7), Position(95, 97, 7), Position(95, 96, 7), Position(94, 96, 7),
                                    Position(95, 106, 7), Position(106, 105, 7), Position(106, 106, 7)})
        putItem(TestItem::ground, position);
    view().onVisibleTilesChange();
    // The order is by x + y, then by x: (95, 97) and (96, 96) both sum to 192, and the smaller x
    // goes first. Column 94 and (106, 106) are left out, while (95, 106), one row below the
    // picture, is expected in the list.
    EXPECT_THAT(collected(7), testing::ElementsAre(Position(95, 96, 7), Position(95, 97, 7), Position(96, 96, 7),
                                                   Position(95, 106, 7), Position(106, 105, 7)));
}

TEST_F(MapViewTest, CamerasAtAndBeyondTheEdgeOfTheWorldAreSafe)
{
    putItem(TestItem::ground, {65533, 65533, 7});
    // The picture reaches six columns past the camera, to 65539, which does not fit in 16 bits.
    // Such coordinates must not bring in a second tile on any floor.
    floorsFrom({65533, 65533, 7});
    for (int floor = 0; floor <= 7; ++floor)
        EXPECT_EQ(collected(floor).size(), floor == 7 ? 1U : 0U) << floor;

    for (const Position camera : {Position(100, 100, 200), Position(2147483647, -2147483647, 7), Position(0, 0, 15)}) {
        floorsFrom(camera);
        EXPECT_THAT(collected(7), testing::IsEmpty());
        EXPECT_EQ(m_map->getTile({100, 100}), nullptr);
        view().drawFloor(true);
        view().drawLights();
    }
}

TEST_F(MapViewTest, ParallelCollectionEqualsTheSerialOneAndNeedsNoFreeWorker)
{
    std::mt19937 random(7);
    for (int count = 0; count < 20'000; ++count) {
        const auto pick = [&](int range) { return static_cast<int>(random() % static_cast<unsigned>(range)); };
        putItem(pick(4) == 0 ? TestItem::tree : TestItem::ground, {35 + pick(135), 85 + pick(40), 4 + pick(4)});
    }
    // On floor 7 this covers columns 41 to 160 and rows 89 to 112, and on floor 4 it lies three
    // cells further to the lower right. The scattered tiles, in columns 35 to 169 and rows 85 to
    // 124, reach past all sides.
    VisibleTiles::Query query{.camera = center,
                              .drawDimension = {120, 24},
                              .virtualCenterOffset = {59, 11},
                              .lastFloor = 7,
                              .culling = {.enabled = true, .resetCaches = true},
                              .withLightTiles = true};
    VisibleTiles serial;
    serial.collect(query);
    // With too few tiles the comparisons below could pass on empty lists.
    ASSERT_GT(serial.getFloor(5).tiles.size(), 100U);

    query.parallel = true;
    VisibleTiles parallel;
    const auto expectSameLists = [&] {
        parallel.collect(query);
        EXPECT_EQ(parallel.getFloorMin(), 4);
        for (int floor = 0; floor <= 7; ++floor)
            EXPECT_TRUE(parallel.getFloor(floor) == serial.getFloor(floor)) << floor;
    };
    expectSameLists();

    // One waiting task occupies each worker, so the collection has to finish on the calling
    // thread. If it waited for a worker it would never return, as the latch opens only afterwards.
    std::latch release(1);
    for (int worker = 0; worker < g_threadPool.getWorkerCount(); ++worker)
        g_threadPool.detach([&] { release.wait(); });
    expectSameLists();
    release.count_down();
    // The tasks refer to the latch on this stack and must end before it does.
    g_threadPool.wait();
}

TEST_F(MapViewTest, ClickMeansTheTopmostTileThatIsShown)
{
    paveArea({96, 96, 7}, 9, 9);
    // Drawn one cell up and to the left, this tile covers (103, 100, 7), whose centre is clicked.
    // Locking floor 7 takes it out of the picture, and the tile beneath answers.
    putItem(TestItem::ground, {104, 101, 6});
    const Point point = m_map->getTileRect(center.translated(3, 0)).center();
    view().onVisibleTilesChange();
    m_map->preLoad();
    EXPECT_EQ(m_map->getTile(point)->getPosition(), Position(104, 101, 6));
    view().lockVisibleFloor(7);
    m_map->preLoad();
    EXPECT_EQ(m_map->getTile(point)->getPosition(), Position(103, 100, 7));
}

TEST_F(MapViewTest, HighlightFollowsTheMouseAndLeavesWithIt)
{
    paveArea({99, 99, 7}, 3, 3);
    view().setDrawHighlightTarget(true);
    const TilePtr first = g_map.getTile(center);
    const TilePtr second = g_map.getTile(center.translated(1, 0));
    putItem(TestItem::bag, first->getPosition());
    putItem(TestItem::bag, second->getPosition());

    moveMouse({140, 110});
    EXPECT_TRUE(first->isSelected());
    // The mouse stays where it is while the map moves beneath it, so the highlight must change
    // without a mouse event.
    view().setCameraPosition(center.translated(1, 0));
    m_map->preLoad();
    EXPECT_EQ(std::pair(first->isSelected(), second->isSelected()), std::pair(false, true));
    moveMouse({350, 110});
    view().drawFloor(false);
    EXPECT_FALSE(second->isSelected());
}

TEST_F(MapViewTest, EndOfTheWorldReleasesWhatTheViewHeld)
{
    paveArea({99, 99, 7}, 3, 3);
    const std::weak_ptr<Creature> creature = placeCreature(std::make_shared<Monster>(), 1, center.translated(1, 0));
    const std::weak_ptr<Tile> tile = g_map.getTile(center);
    view().followCreature(creature.lock());
    view().addTileWithTexts(tile.lock());
    m_map->preLoad();

    g_map.cleanDynamicThings();
    advance(100);
    // Lua objects that wait for the collector could still hold references and keep the pointers
    // from expiring.
    lua.run("collectgarbage()");
    EXPECT_EQ(view().getCameraPosition(), center.translated(1, 0));
    EXPECT_TRUE(creature.expired());
    EXPECT_TRUE(tile.expired());
}

TEST(LightGridTest, SourcesFadeWithDistanceMergeAndAreBlocked)
{
    LightGrid grid;
    std::vector<uint8_t> pixels;
    const auto reds = [&] {
        grid.computePixels(pixels);
        std::vector<int> values;
        for (size_t offset = 0; offset < pixels.size(); offset += 4)
            values.push_back(pixels[offset]);
        return values;
    };
    constexpr uint8_t red = 180;

    grid.reset({5, 1}, 32, Color(10, 10, 10));
    grid.addSource({16, 16}, {2, red});
    grid.addSource({16, 16}, {3, red});
    grid.addSource({144, 16}, {9, 0});
    // The stronger of two sources on one spot wins: intensity 3 gives (3 - distance) * 0.2, so
    // 0.6, 0.4 and 0.2 of 255, or 153, 102 and 51. Further cells keep the ambient 10, and the
    // source of colour 0 adds nothing.
    EXPECT_THAT(reds(), testing::ElementsAre(153, 102, 51, 10, 10));
    EXPECT_THAT(std::span(pixels).first(4), testing::ElementsAre(153, 10, 10, 255));

    grid.blockCell({32, 0});
    grid.blockCell({64, 0});
    grid.blockCell({160, 0});
    grid.blockCell({-1, 0});
    // A block holds off the sources added before it. This one comes later, in the middle of the
    // blocked third cell, and gives 0.2 * 255 = 51 there; one cell away nothing is left of it.
    grid.addSource({80, 16}, {1, red});
    EXPECT_THAT(reds(), testing::ElementsAre(153, 10, 51, 10, 10));
}

TEST(LightGridTest, VisitingOnlyNearbyCellsGivesThePixelsOfThePlainFormula)
{
    constexpr int side = 14;
    constexpr int tile = 16;
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        const Point source(static_cast<int>(random() % 400) - 100, static_cast<int>(random() % 400) - 100);
        const auto intensity = static_cast<uint8_t>(1 + random() % 9);
        LightGrid grid;
        grid.reset({side, side}, tile, Color::black);
        grid.addSource(source, {intensity, 215});
        std::vector<uint8_t> pixels;
        grid.computePixels(pixels);

        for (int cell = 0; cell < side * side; ++cell) {
            const Point offset = Point(cell % side, cell / side) * tile + Point(8, 8) - source;
            // The comparison is exact, so the steps matter: computed in double, narrowed to float,
            // capped at 1 and cut to an integer. Intensity 9 two cells away gives 1.8 - 0.4 = 1.4,
            // which is capped and becomes 255.
            const auto level = static_cast<float>(intensity * 0.2 - std::hypot(offset.x, offset.y) / tile * 0.2);
            const int expected = level < 0.01F ? 0 : static_cast<int>(std::min(level, 1.0F) * 255);
            ASSERT_EQ(pixels[static_cast<size_t>(cell) * 4], expected) << round << " " << cell;
        }
    }
}

} // namespace
