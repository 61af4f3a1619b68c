/*
 * Drives the minimap, item, effect, missile, sprite, creature, graph and progress widgets through
 * a test screen, partly from Lua scripts and partly through their C++ interface. Most tests load a
 * widget from a style, change it from Lua, then compare returned values, recorded events or the
 * bounds of one colour in a rendered frame. Time and frames pass only when a test asks for them
 * with advance() or shot(), so a check placed before such a call sees the earlier state. The
 * number formatters and the graph geometry are tested as plain functions without a screen.
 */
#include "support/client_ui/game_screen.h"

#include "client/assets/sprite_appearances.h"
#include "client/assets/sprite_manager.h"
#include "client/assets/sprite_sheet.h"
#include "client/map/minimap.h"
#include "client/ui/graph_widget.h"
#include "client/ui/item_widget.h"
#include "framework/graphics/shader/shader_manager.h"
#include "support/client_assets/asset_formats.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

class GameWidgetsTest : public testing::Test, public GameScreen {};

// For the tests that render: the screen size goes to GameScreen so that shot() has a picture to
// take. The tests on the plain fixture above never call shot().
class GameWidgetsDrawingTest : public testing::Test, public GameScreen {
protected:
    GameWidgetsDrawingTest() : GameScreen(screenSize) {}
};

TEST_F(GameWidgetsTest, MinimapZoomsAndChangesFloorsWithinItsLimits)
{
    load("UIMinimap\n  id: m\n  zoom: 6\n  max-zoom: 7\n  min-zoom: -2");
    lua.record("m", {"onZoomChange", "onCameraPositionChange"});
    // The style asks for zoom 6 before it raises the maximum to 7, and the expected 0 shows that
    // the 6 was not taken. Setting the zoom it already has still returns true but raises no event,
    // so only the step to -2 is recorded below. The scale is two to the power of the zoom, hence
    // 0.25 at -2.
    EXPECT_EQ(lua.eval("m:getZoom(), m:setZoom(0), m:setZoom(-3), m:setZoom(-2), m:getScale(), m:zoomOut()"),
              "0, true, false, true, 0.25, false");
    EXPECT_EQ(lua.eval("m:setMixZoom(-5), m:getMinZoom(), m:floorUp(), m:floorDown()"), "nil, -5, false, true");
    // The repeated position must not raise a second camera event, and an opacity of 1.5 is cut to
    // 1.
    lua.run("m:setCameraPosition{x=5, y=6, z=0} m:setCameraPosition{x=5, y=6, z=0} m:setFloorSeparatorOpacity(1.5)");
    EXPECT_EQ(lua.eval("m:floorUp(), m:floorDown(), m:getFloorSeparatorOpacity()"), "false, true, 1");
    EXPECT_THAT(lua.takeEvents(),
                ElementsAre("onZoomChange(-2, 0)", "onCameraPositionChange({x=65535, y=65535, z=0}, nil)",
                            "onCameraPositionChange({x=5, y=6, z=0}, {x=65535, y=65535, z=0})",
                            "onCameraPositionChange({x=5, y=6, z=1}, {x=5, y=6, z=0})"));
}

TEST_F(GameWidgetsTest, MinimapFloorStepsTakeTheFloorAsASignedByte)
{
    // A camera that was never placed is on floor 255, which is -1 as a signed byte: one floor down is floor 0.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases{
        {"", "false, nil", "true, {x=65535, y=65535, z=0}"},
        {"{x=5, y=6, z=0}", "false, {x=5, y=6, z=0}", "true, {x=5, y=6, z=1}"},
        {"{x=5, y=6, z=15}", "true, {x=5, y=6, z=14}", "false, {x=5, y=6, z=15}"},
        {"{x=5, y=6, z=200}", "false, {x=5, y=6, z=200}", "false, {x=5, y=6, z=200}"},
    };
    // Each step starts from a newly created minimap, so the result of floorUp cannot become the
    // starting floor of floorDown. As a signed byte, floor 200 is -56, and a step either way still
    // ends outside floors 0 to 15, so both are refused.
    for (const auto& [camera, up, down] : cases) {
        for (const auto& [step, expected] : {std::pair{"floorUp", up}, std::pair{"floorDown", down}}) {
            lua.run("m = UIMinimap.create()" + (camera.empty() ? "" : " m:setCameraPosition" + camera));
            EXPECT_EQ(lua.eval(fmt::format("m:{}(), m:getCameraPosition()", step)), expected) << camera << step;
        }
    }
}

TEST_F(GameWidgetsDrawingTest, MinimapDrawsWherePointsAndAnchorsSay)
{
    putItem(TestItem::wall, {103, 98, 7});
    load(R"(
        UIMinimap
          id: m
          size: 101 81
          zoom: 2
          UIWidget
            id: flag
            size: 5 5)");
    lua.run("spot = {x=103, y=98, z=7} m:setCameraPosition{x=100, y=100, z=7} m:centerInPosition(flag, spot)");
    // At zoom 2 a tile covers 4 by 4 pixels. The flag is centred on the wall's tile, so its middle
    // must fall inside that square, and the square's centre must map back to the same tile.
    const Rect drawn = shot().boundsOf(Color::from8bit(186));
    EXPECT_EQ(drawn.size(), Size(4, 4));
    EXPECT_TRUE(drawn.contains(find("flag")->getRect().center()));
    lua.set("point", drawn.center());
    EXPECT_EQ(lua.eval("m:getTilePosition(point)"), "{x=103, y=98, z=7}");

    // Moving the camera one tile east shifts the anchored flag 4 pixels to the left at once,
    // without a frame in between. Anchoring it one tile further east then makes up for exactly
    // that shift.
    const int before = find("flag")->getX();
    lua.run("m:setCameraPosition{x=101, y=100, z=7}");
    EXPECT_EQ(find("flag")->getX(), before - 4);
    lua.run("m:centerInPosition(flag, {x=104, y=98, z=7})");
    EXPECT_EQ(find("flag")->getX(), before) << "a new anchor brings its own position";

    // The centre anchor has to go before the flag can fill the tile. The fill is made at zoom -1
    // and measured at zoom 0, so the size must follow the zoom after the anchor is set.
    lua.run("flag:breakAnchors() m:setZoom(-1) m:fillPosition(flag, spot) m:zoomIn()");
    EXPECT_EQ(find("flag")->getSize(), Size(32, 32));

    // A minimap created from script has no layout yet, and fillPosition must cope with that. The
    // anchor layout is there only after the next frame.
    lua.run("bare = UIMinimap.create() root:addChild(bare) bare:resize(9, 9) bare:fillPosition(flag, spot)");
    EXPECT_EQ(lua.eval("bare:getLayout()"), "nil");
    shot();
    EXPECT_EQ(lua.eval("bare:getLayout()"), "<UIMapAnchorLayout>");
}

TEST(ItemTextTest, CountsAndDurationsAreShortened)
{
    // Thousands get a comma up to 9,999, and from 10,000 on the count is given in K. There is no
    // larger unit, so a million is 1000K.
    const std::pair<int, const char*> counts[] = {
        {999, "999"}, {1000, "1,000"}, {9999, "9,999"}, {10'000, "10K"}, {1'000'000, "1000K"}};
    for (const auto& [count, text] : counts)
        EXPECT_EQ(UIItem::formatCount(count), text);
    // Seconds stand alone below a minute, and minutes take two-digit seconds below an hour. From
    // an hour on the seconds are dropped: 3661 is 1 hour, 1 minute and 1 second, but reads 1h01m.
    const std::pair<uint32_t, const char*> durations[] = {
        {59, "59s"}, {60, "1m00"}, {3599, "59m59"}, {3600, "1h00m"}, {3661, "1h01m"}};
    for (const auto& [seconds, text] : durations)
        EXPECT_EQ(UIItem::formatDuration(seconds), text);
}

TEST_F(GameWidgetsTest, ThingWidgetsTakeTheirKeysInOrderAndTreatUnknownIdsTheirOwnWay)
{
    load(R"(
        UIWidget
          UIItem
            id: early
            item-count: 5
            item-id: 106
          UIItem
            id: item
            item-id: 106
            item-count: 5
          UIEffect
            id: effect
            effect-id: 13
          UIMissile
            id: missile
            missile-id: 1
            direction: 1)");
    // The widget "early" gets its count before its id, when there is no item to hold it, so the 5
    // is lost and the count reads 0. With the id first, the count stays.
    EXPECT_EQ(lua.eval("early:getItemCountOrSubType(), item:getItemCount(), missile:getDirection()"), "0, 5, 1");
    lua.record("item", {"onItemChange"});
    lua.run("item:setItemId(9000) effect:setEffectId(9000) missile:setMissileId(9000)");
    // For the unknown id 9000 the item widget reports id 0 but keeps its count, the effect widget
    // keeps the effect it had, and the missile widget falls back to 0.
    EXPECT_EQ(lua.eval("item:getItemId(), item:getItemCountOrSubType(), effect:getEffectId(), missile:getMissileId()"),
              "0, 5, 13, 0");
    EXPECT_EQ(lua.eval("missile:getDirection(), missile:clearMissile(), missile:getDirection()"), "2, nil, 8");

    // These calls run with no item left. Together with the earlier setItemId, four item setters
    // have run since recording began, and four events are expected.
    lua.run("item:clearItem() item:setItemSubType(3) item:setItem(nil)");
    EXPECT_EQ(lua.takeEvents().size(), 4U);
    EXPECT_EQ(lua.eval("item:getItem(), item:isDraggable()"), "nil, true");
}

TEST_F(GameWidgetsDrawingTest, ThingsAreScaledIntoThePaddingRect)
{
    load(R"(
        UIWidget
          size: 400 300
          UIItem
            id: tree
            rect: 0 0 40 40
            padding: 6
            item-id: 104
          UIItem
            id: arch
            rect: 50 0 64 64
            item-id: 105
            flip-direction: 2
          UIEffect
            rect: 150 0 64 64
            effect-id: 1
          UIMissile
            rect: 250 0 64 64
            missile-id: 1
          UISprite
            id: sprite
            rect: 0 100 64 48
            sprite-color: #00ff00
          UICreature
            rect: 100 100 128 128
            outfit-id: 2)");
    // The id is taken from a loaded thing type, so the test does not depend on how the test assets
    // number their sprites.
    lua.run("sprite:setSpriteId(g_things.getThingType(100, 0):getSprites()[1])");
    const Shot frame = shot();
    using enum ThingCategory;
    // A padding of 6 on each side leaves 28 of the tree's 40 pixels. The spark and the arrow keep
    // their place in the middle: a 32 pixel picture in a 64 pixel rect starts 16 pixels in, so at
    // 166 for a rect that begins at 150.
    EXPECT_EQ(frame.boundsOf(testColor(Item, TestItem::tree)), Rect(6, 6, 28, 28));
    EXPECT_EQ(frame.boundsOf(testColor(Item, TestItem::arch)), Rect(50, 32, 64, 32));
    EXPECT_EQ(frame.boundsOf(testColor(Effect, TestEffect::spark)), Rect(166, 16, 32, 32));
    EXPECT_EQ(frame.boundsOf(testColor(Missile, TestMissile::arrow, 1, 2)), Rect(274, 24, 16, 16));
    // The green tint removes the sprite's red and blue, so only its green value of 90 is left. The
    // sprite is stretched over the whole 64 by 48 rect, without keeping its proportions.
    EXPECT_EQ(frame.boundsOf({0, 90, 0}), Rect(0, 100, 64, 48));
    EXPECT_EQ(frame.boundsOf(testColor(Creature, TestLook::monster, 2)).size(), Size(48, 48));
    EXPECT_EQ(log.errors(), std::vector<std::string>());

    lua.run("arch:setFlipDirection(3) tree:setItemVisible(false) sprite:setSpriteId(70000)");
    const Shot changed = shot();
    // With flip direction 2 the arch filled the lower half of its rect, from y 32; with 3 it moves
    // to the upper half.
    EXPECT_EQ(changed.boundsOf(testColor(Item, TestItem::arch)), Rect(50, 0, 64, 32));
    EXPECT_EQ(changed.count(testColor(Item, TestItem::tree)), 0);
    EXPECT_EQ(changed.count({0, 90, 0}), 0);
    // The id is kept whole, so the widget reports the sprite it looked up, and an id whose low 16 bits name a sprite
    // is not mistaken for it.
    EXPECT_EQ(lua.eval("sprite:getSpriteId(), sprite:hasSprite()"), "70000, false");
    lua.run("shown = g_things.getThingType(100, 0):getSprites()[1]");
    for (const auto& [id, expected] : std::vector<std::pair<std::string, std::string>>{
             {"shown + 65536", "true, false"}, {"shown", "true, true"}, {"-1", "true, false"}}) {
        lua.run("sprite:setSpriteId(" + id + ")");
        EXPECT_EQ(lua.eval("sprite:getSpriteId() == " + id + ", sprite:hasSprite()"), expected) << id;
    }
}

TEST(SpriteWidget, DrawsSpritesPastSixteenBitsFromEitherKindOfAssets)
{
    // Both kinds of sprite source number sprites past 65535, so the whole id must reach them; the id's low 16 bits
    // name an empty sprite or none.
    const Color blue(0, 0, 200);
    struct Generation {
        const char* name;
        TestAssetOptions assets;
        std::function<void(MountedResources&)> addSprite;
    };
    const Generation generations[] = {
        {"sprite file",
         {.features = {Feature::WideSpriteIds}},
         [&](MountedResources& files) {
             // The picture goes into the last of 70001 entries and the others stay empty, so id
             // 70001 has a picture while 70001 - 65536 = 4465 is a blank sprite.
             std::vector<std::string> sprites(70001);
             sprites.back() = encodeRuns(*makeImage({32, 32}, blue));
             files.add("/high.spr", makeSprFile(sprites));
         }},
        {"sprite sheets",
         {.version = 1310},
         [&](MountedResources& files) {
             // The widget takes ids only once a sprite file has been loaded; the sheets still serve the pictures.
             files.add("/high.spr", makeSprFile({}));
             files.add("/sheets/high", makeSheetFile(makeSheetBitmap(*makeImage({384, 384}, blue))));
             // A 384 by 384 sheet holds 12 by 12 sprites of 32 pixels, 144 in all, which is the
             // range 70000 to 70143. No sheet covers id 4465.
             g_spriteAppearances.setSheets({std::make_shared<SpriteSheet>(70000, 70143, 0, "high")}, "/sheets/");
         }},
    };
    for (const auto& [name, assets, addSprite] : generations) {
        // The screen is built anew for each kind of assets. Its files must be in place before
        // loadSpr looks for them, and loadSpr adds the extension itself.
        GameScreen screen(UiSession::screenSize, assets);
        addSprite(screen.files);
        ASSERT_TRUE(g_sprites.loadSpr("/high")) << name;
        screen.load("UISprite\n  id: sprite\n  size: 64 48");
        // The first id must fill the widget. The second is what would remain if the id were cut to
        // 16 bits, and it must draw nothing, which an empty Rect stands for.
        for (const auto& [id, drawn] : {std::pair{70001, Rect(0, 0, 64, 48)}, std::pair{70001 - 65536, Rect()}}) {
            screen.lua.run(fmt::format("sprite:setSpriteId({})", id));
            EXPECT_EQ(screen.lua.eval("sprite:getSpriteId()"), std::to_string(id)) << name;
            EXPECT_EQ(screen.shot().boundsOf({0, 0, 200}), drawn) << name << ", " << id;
        }
        EXPECT_EQ(screen.log.errors(), std::vector<std::string>()) << name;
    }
}

TEST_F(GameWidgetsDrawingTest, ItemNumbersSitInTheirCorners)
{
    load("UIItem\n  id: w\n  size: 64 64\n  item-id: 106\n  item-count: 1");
    constexpr Rgba countGrey{191, 191, 191};
    // A count of 1 is not drawn on its own, but setDisplayCount(1) makes it show. A digit is 10 by
    // 12 pixels, so a single one ends at the lower right corner, 54 + 10 = 64, and the two digits
    // of 25 start at 44.
    EXPECT_EQ(shot().count(countGrey), 0);
    lua.run("w:setDisplayCount(1)");
    EXPECT_EQ(shot().boundsOf(countGrey), Rect(54, 52, 10, 12));
    lua.run("w:setItemId(106) w:setItemCount(25) w:setShowCharges(true) w:setShowDuration(true)");
    // The charges and the duration are changed on the item itself, so the widget must read them
    // afresh when it draws.
    const ItemPtr item = std::static_pointer_cast<UIItem>(find("w"))->getItem();
    item->setCharges(3);
    const Shot frame = shot();
    EXPECT_EQ(frame.boundsOf(countGrey), Rect(44, 52, 20, 12));
    EXPECT_EQ(frame.boundsOf(Color::white), Rect(2, 2, 10, 12));
    // Without charges the white number in the upper left corner must vanish, or the bounds would
    // stretch up to it. What is left is the duration 9s, two characters wide, in the lower left
    // corner.
    item->setCharges(0);
    item->setDurationTime(9);
    EXPECT_EQ(shot().boundsOf(Color::white), Rect(0, 52, 20, 12));
}

TEST_F(GameWidgetsDrawingTest, ShaderNameGoesOnlyToThingsThatTheWidgetSetsUp)
{
    g_shaders.createShader("glow", false);
    // There is no item yet to carry the shader, so hasShader() is false, and an item handed over
    // ready-made does not receive it either. Only the item that setItemId makes gets the
    // remembered name, and an empty name takes it off again.
    lua.run("w = UIItem.create() w:setShader('glow')");
    EXPECT_EQ(lua.eval("w:hasShader(), w:setItem(Item.create(106)), w:hasShader()"), "false, nil, false");
    EXPECT_EQ(lua.eval("w:setItemId(106), w:hasShader(), w:setShader(''), w:hasShader()"), "nil, true, nil, false");
    // The shader manager is global, so the shader must not stay behind for later tests.
    g_shaders.clear();
}

TEST_F(GameWidgetsDrawingTest, CreatureWidgetDressesOnlyCreaturesThatAreOffTheMap)
{
    load("UICreature\n  id: w\n  creature-size: 64\n  outfit-id: 1\n  outfit-head: 94\n  outfit-direction: 1");
    EXPECT_EQ(lua.eval("w:getWidth(), w:getDirection(), w:getCreature():getOutfit().head"), "64, 2, 94");
    // The change is made on the creature behind the widget's back. Drawing puts the widget's own
    // outfit, type 1, back on.
    lua.run("w:getCreature():setOutfit{type = 2}");
    shot();
    EXPECT_EQ(lua.eval("w:getCreature():getOutfit().type"), "1");

    // This creature stands on the map, so the widget must leave its outfit 3 alone when it draws.
    // It does still mark the creature because of the image colour.
    const CreaturePtr wild = placeCreature(std::make_shared<Monster>(), 1, center);
    lua.set("wild", wild);
    lua.run("w:setCreature(wild) wild:setOutfit{type = 3} w:setImageColor('#ff0000')");
    shot();
    EXPECT_EQ(wild->getOutfit().id, 3);
    EXPECT_TRUE(wild->isMarked());
    EXPECT_EQ(lua.eval("w:setCreature(nil), w:getDirection()"), "nil, 8");
}

TEST(GraphTest, NumbersAreShortenedInSinglePrecision)
{
    // A whole number of K has no decimals, so 2000 is 2K but 1999 rounds to 2.0K. In floats, 7000
    // times 0.001 lands just above 7, while 2000 times 0.001 rounds to exactly 2, which accounts
    // for 7.0K. INT32_MIN is included because its magnitude does not fit into an int32_t.
    const std::pair<int32_t, const char*> cases[] = {
        {-999, "-999"},       {1000, "1K"},     {1500, "1.5K"},         {1999, "2.0K"},
        {2000, "2K"},         {7000, "7.0K"},   {999'999, "1000.0K"},   {1'000'000, "1KK"},
        {2'500'000, "2.5KK"}, {-2500, "-2.5K"}, {123'456'789, "123KK"}, {INT32_MIN, "-2147KK"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatGraphNumber(value), text);
}

TEST(GraphTest, ValuesSpanTheAreaAndBoxesKeepApart)
{
    const Rect area(10, 20, 101, 100);
    std::vector<Graph> graphs{{.values = {INT32_MIN, 0, INT32_MAX}}, {.values = {1, 2, 3}}, {.values = {7, 7}}};
    for (Graph& graph : graphs) {
        graph.updatePoints(area);
        // Both mouse positions are nearest to the same point, x 60 for three values and x 111 for
        // two, so the second call has nothing new to report.
        EXPECT_TRUE(graph.updateReadout(area, 65, nullptr));
        EXPECT_FALSE(graph.updateReadout(area, 66, nullptr));
    }
    // The range from INT32_MIN to INT32_MAX does not fit into 32 signed bits, so the scaling must
    // not overflow: 0 belongs halfway, at y 70. Equal values have a range of zero, and they all
    // lie on the bottom edge instead of causing a division by it.
    EXPECT_THAT(graphs[0].points, ElementsAre(Point(10, 120), Point(60, 70), Point(111, 20)));
    EXPECT_THAT(graphs[2].points, ElementsAre(Point(10, 120), Point(111, 120)));

    separateInfoBoxes(graphs, area);
    // Both middle values lie at y 70, so both boxes would cover 66 to 74. The second moves up to
    // 57 and ends at 65, one pixel above the first. The third belongs to a point on the bottom
    // edge and is held inside the area.
    EXPECT_EQ(graphs[0].readout.box, Rect(27, 66, 24, 8));
    EXPECT_EQ(graphs[1].readout.box, Rect(27, 57, 24, 8));
    EXPECT_EQ(graphs[2].readout.box.bottom(), area.bottom());
}

TEST_F(GameWidgetsTest, GraphTrimsThinsOutSmallValuesAndRefusesUnknownIndexes)
{
    const auto widget = std::static_pointer_cast<UIGraph>(load("UIGraph\n  id: g"));
    EXPECT_EQ(lua.eval("g:createGraph(), g:createGraph()"), "1, 2");
    // The third argument lets small values be thinned out, which is how the 5 outlasts 21 later
    // ones. Graph 2 goes without it and simply loses its oldest value at a capacity of 3.
    lua.run("g:addValue(1, 5, true) for i = 1, 21 do g:addValue(1, 1, true) end");
    lua.run("g:setCapacity(3) for i = 1, 4 do g:addValue(2, i) end");
    EXPECT_THAT(widget->getGraphs()[0].values, ElementsAre(5, 1, 1));
    EXPECT_THAT(widget->getGraphs()[1].values, ElementsAre(2, 3, 4));
    // A negative capacity lifts the limit, so the list grows from three values to four.
    lua.run("g:setCapacity(-1) g:addValue(2, 5)");
    EXPECT_EQ(widget->getGraphs()[1].values.size(), 4U);

    // Indexes start at 1 and there are two graphs, so 0 and 3 are the nearest wrong ones on either
    // side. Both calls are logged and must not raise an error.
    lua.run("g:setLineWidth(0, 2) g:addValue(3, 5)");
    EXPECT_THAT(log.texts(), ElementsAre("[UIGraph::setLineWidth (g)] Graph of index 0 out of bounds.",
                                         "[UIGraph::addValue (g)] Graph of index 3 out of bounds. Use:\n"
                                         "    if graph:getGraphsCount() == 0 then\n"
                                         "        graph:createGraph()\n"
                                         "        graph:setLineWidth(1, 1)\n"
                                         "        graph:setLineColor(1, \"#FF0000\")\n"
                                         "    end\n"
                                         "    graph:addValue(1,value)"));
}

TEST_F(GameWidgetsDrawingTest, GraphReadoutFollowsValuesThatScrollUnderTheMouse)
{
    const auto widget = std::static_pointer_cast<UIGraph>(load("UIGraph\n  id: g\n  rect: 50 50 300 200"));
    lua.run("g:createGraph() g:setLineColor(1, '#ff0000') g:setLineWidth(1, 3) g:setCapacity(3) for _, v in ipairs{0, "
            "2000, 500} do "
            "g:addValue(1, v) end");
    const Rect line = shot().boundsOf(Color::red);
    EXPECT_TRUE(line.expanded(3).contains(widget->getRect()) && widget->getRect().expanded(3).contains(line));

    // Three values over a width of 300 lie at x 50, 200 and 350, so the mouse is on the 2000.
    // Adding the 9 pushes out the 0 and brings the 500 under the mouse, and the readout must
    // change without a mouse move.
    moveMouse({200, 100});
    EXPECT_EQ(shot().at(199, 49), Rgba(Color::red));
    EXPECT_EQ(widget->getGraphs()[0].readout.text, "Value:  2K");
    lua.run("g:addValue(1, 9)");
    shot();
    EXPECT_EQ(widget->getGraphs()[0].readout.text, "Value:  500");
}

TEST_F(GameWidgetsDrawingTest, ProgressSweepsClockwiseFromTheTop)
{
    load("UIProgressRect\n  id: p\n  size: 100 100\n  background-color: #ff0000");
    // One point in each quarter, clockwise from the top right.
    const auto covered = [&](const std::string& setUp) {
        lua.run(setUp);
        const Shot frame = shot();
        std::string quarters;
        for (const Point point : {Point(80, 30), Point(70, 80), Point(20, 70), Point(30, 20)})
            quarters += frame.at(point) == Rgba(Color::red) ? '#' : '.';
        return quarters;
    };
    EXPECT_EQ(shot().count(Color::red), 100 * 100);
    // The percentage is the part swept away, so 25 clears the first quarter and 150 counts as 100.
    // In reverse it is the part that is filled, which turns the same 100 percent into a full
    // square.
    EXPECT_EQ(covered("p:setPercent(25)"), ".###");
    EXPECT_EQ(covered("p:setPercent(75)"), "...#");
    EXPECT_EQ(covered("p:setPercent(150)"), "....");
    EXPECT_EQ(covered("p:setPercentReverse(true)"), "####");
    EXPECT_EQ(covered("p:setPercent(50)"), "##..");
    EXPECT_EQ(covered("p:showProgress(false)"), "....");
    // In Lua 0/0 is not a number, and it must end up as 0.
    EXPECT_EQ(lua.eval("p:setPercent(0/0), p:getPercent()"), "nil, 0");
}

TEST_F(GameWidgetsTest, ProgressTicksUntilItsDurationIsOver)
{
    load("UIProgressRect\n  id: p\n  size: 50 50");
    lua.record("p", {"onProgressUpdate", "onProgressFinish"});
    lua.run("p:start() p:setDuration(200) p:start()");
    advance(500);
    // The events carry the percentage, the time left and the time elapsed. A start without a
    // duration finishes on the spot. With 200 ms there is one update at the start and one every
    // 100 ms, and nothing more in the rest of the 500 ms.
    EXPECT_THAT(lua.takeEvents(),
                ElementsAre("onProgressUpdate(100, 0, 0)", "onProgressFinish()", "onProgressUpdate(0, 200, 0)",
                            "onProgressUpdate(50, 100, 100)", "onProgressUpdate(100, 0, 200)", "onProgressFinish()"));

    for (const auto& [duration, text] : {std::pair(12'345, "12s"), std::pair(5300, "5.3s"), std::pair(750, "0.75s")}) {
        lua.run(fmt::format("p:setDuration({}) p:start()", duration));
        EXPECT_EQ(find("p")->getText(), text);
    }
    // The last duration was 750 ms. While it runs, the elapsed time is read from the clock, 150;
    // after stop() it is that of the last tick, 100, which also explains the text: 750 - 100 = 650
    // ms.
    advance(150);
    EXPECT_EQ(lua.eval("p:getTimeElapsed(), p:stop(), p:getTimeElapsed(), p:getText()"), "150, nil, 100, '0.65s'");
}

TEST_F(GameWidgetsTest, ProgressTicksOnceAfterARestartAndNeverAfterItsDestruction)
{
    load("UIProgressRect\n  id: p\n  duration: 10000");
    // start() itself reports one update. Counted out: 1 at the start, 2 at 100 ms, 3 from the
    // restart inside that update, then 4, 5 and 6 at 200, 300 and 400 ms. A timer left over from
    // the first start would push the count higher.
    lua.run("ticks = 0 function UIProgressRect.onProgressUpdate(self) ticks = ticks + 1 "
            "if ticks == 2 then self:start() end end p:start()");
    advance(400);
    EXPECT_EQ(lua.eval("ticks"), "6");
    // After destroy(), start() must neither report its first update nor set up a new timer.
    lua.run("p:destroy() p:start()");
    advance(400);
    EXPECT_EQ(lua.eval("ticks"), "6");
}

} // namespace
