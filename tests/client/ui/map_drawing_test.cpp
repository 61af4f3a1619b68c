/*
 * Renders the game map on a small test screen and compares pixels with colours worked out in
 * advance, covering roofs, light, shadows, texts, cursors, shaders and screenshots. The fixture
 * paves a meadow with a roof one floor above it and shows it in a map widget; the tests then
 * change the world, the camera or the clock and take another shot. Several tests draw a frame
 * before their change, because the client learns of its map widget while drawing and fades need a
 * starting picture. The last test instead runs the real application loop, with a map widget that
 * is changed and replaced during the drawing.
 */
#include "support/client_ui/game_screen.h"

#include "client/client.h"
#include "client/game/game.h"
#include "client/map/animated_text.h"
#include "client/things/effect_source.h"
#include "client/ui/map_view/map_cursor.h"
#include "framework/core/thread_pool.h"
#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/image/image.h"
#include "framework/graphics/shader/painter_shader_program.h"
#include "framework/graphics/shader/shader_manager.h"
#include "framework/window/mouse.h"
#include "support/app/running_application.h"

namespace {

const Rgba grass = testColor(ThingCategory::Item, TestItem::ground);
constexpr uint16_t roofId = 120;
constexpr uint16_t corpseId = 121;
constexpr Rgba roof{200, 40, 0};
constexpr Rgba sea{39, 76, 165};
// An intensity of 51 out of 255 is a fifth of full light, so grass of {20, 90, 20} becomes {4, 18,
// 4} and the roof's {200, 40, 0} becomes {40, 8, 0}.
constexpr Light night{.intensity = 51};

TestThing roofThing()
{
    // Being full ground, the roof hides what lies below it, and its flat colour lets boundsOf()
    // and count() find it.
    return {.id = roofId,
            .attributes = {{ThingAttr::Ground, 100}, {ThingAttr::FullGround}},
            .paint = [](Image& frame, const auto&) {
                frame.blit({}, *makeImage({32, 32}, Color(200, 40, 0)));
            }};
}

/// The middle of the cell that lies this far from the camera's.
Point cell(int dx, int dy)
{
    // The picture shows 9 by 7 cells of 32 pixels and starts at pixel 1, so the middle of the
    // centre cell is at 1 + 4 * 32 + 16 = 145 across and 1 + 3 * 32 + 16 = 113 down.
    return {145 + 32 * dx, 113 + 32 * dy};
}

/// A meadow with a roof that shows from 2 to 4 cells east of the centre and from 1 north to 1 south of it.
class MapDrawingTest : public testing::Test, public GameScreen {
protected:
    MapDrawingTest()
        : GameScreen(screenSize,
                     {.extraThings = {roofThing(), {.id = corpseId, .attributes = {{ThingAttr::LyingCorpse}}}}})
    {
        paveArea({93, 95, 7}, 16, 12);
        // A floor is drawn one cell further north-west for each level it lies above the camera's.
        // The roof at x 103 to 105 and y 100 to 102 therefore shows over x 102 to 104 and y 99 to
        // 101.
        paveArea({103, 100, 6}, 3, 3, roofId);
        m_map = showMap();
    }

    // Goes through the client's map widget, so a frame must have been drawn before the call. The
    // view is told directly that the light has changed.
    static void setWorldLight(const Light& light)
    {
        g_map.setLight(light);
        g_client.getMapWidget()->getView().onWorldLightChange();
    }

    // The colour is the text of three GLSL components, pasted into the shader, so it may also be
    // an expression that uses the declared uniforms. The result ignores the map's own picture.
    static void addShader(const std::string& name, const std::string& color)
    {
        g_shaders.createFragmentShaderFromCode(
            name,
            "uniform vec2 u_MapCenterCoord, u_MapGlobalCoord, u_WalkOffset; uniform float u_MapZoom;"
            "void main() { gl_FragColor = vec4(" +
                color + ", 1.0); }",
            false);
        g_shaders.setupMapShader(name);
    }

    UIMapPtr m_map;
};

TEST_F(MapDrawingTest, NightSceneWithRoofTorchAndWalker)
{
    putItem(TestItem::torch, center.translated(1, 0));
    const CreaturePtr walker = placeCreature(std::make_shared<Monster>(), 1, center.translated(-3, 2));
    walker->setName("Rat");
    shot();
    moveCreature(walker, center.translated(-2, 2));
    // Half of the step's duration puts the walker midway between the two cells, where its body,
    // name and health bar are looked for.
    advance(walker->getStepDuration() / 2);

    const Shot day = shot();
    EXPECT_EQ(day.boundsOf(roof), Rect(193, 65, 96, 96));
    EXPECT_EQ(day.at(cell(0, 0)), grass);
    EXPECT_EQ(day.at(350, 280), Rgba(0, 0, 0));
    const Point between = (cell(-3, 2) + cell(-2, 2)) / 2;
    const Rect body = day.boundsOf(day.at(between));
    EXPECT_EQ(body.size(), Size(24, 24));
    EXPECT_NEAR(body.center().x, between.x, 3);
    const Rect nameAndBar = day.boundsOf({0, 188, 0});
    EXPECT_NEAR(nameAndBar.center().x, body.center().x, 2);
    EXPECT_NEAR(nameAndBar.bottom(), body.top(), 4);
    EXPECT_EQ(lua.eval("map:isDrawingLights()"), "false");

    // Without a camera move, so the tiles that hold back light must be collected for the nightfall alone.
    setWorldLight(night);
    const Shot dark = shot();
    // At full strength the torch's light scales the grass by 1, 0.8 and 0.4, which turns {20, 90,
    // 20} into {20, 72, 8}. The roof shows only a fifth of its colour, so the torch below does not
    // reach it.
    EXPECT_TRUE(isNear(dark.at(cell(0, 0)), {20, 72, 8})) << "the torch's full colour on the grass";
    EXPECT_TRUE(isNear(dark.at(cell(-4, -3)), {4, 18, 4})) << "a fifth of the daylight";
    EXPECT_TRUE(isNear(dark.at(cell(3, 0)), {40, 8, 0})) << "the roof keeps the torch's light off";

    // A minimum ambient light of 1 outweighs the night and gives the plain daylight colour again.
    lua.run("map:setMinimumAmbientLight(1)");
    EXPECT_EQ(shot().at(cell(0, 0)), grass);
}

TEST_F(MapDrawingTest, LightFollowsBlockingTilesAndAZoomMadeByDay)
{
    putItem(TestItem::torch, center);
    shot();
    // The zoom changes while no lights are drawn. The light map must still fit the new cell size
    // when night falls, or the torch's glow would miss the neighbouring cell.
    m_map->setZoom(15);
    shot();
    setWorldLight(night);
    const Point beside = m_map->getTileRect(center.translated(-1, 0)).center();
    EXPECT_TRUE(isNear(shot().at(beside), {20, 72, 8}, 3));

    // The sources stay the same; only the cells that they reach change.
    paveArea({99, 100, 6}, 3, 3, roofId);
    m_map->getView().onVisibleTilesChange();
    EXPECT_TRUE(isNear(shot().at(beside), {40, 8, 0}));
}

TEST_F(MapDrawingTest, RoofGoesWhenThePlayerWalksUnderIt)
{
    const CreaturePtr player = placeCreature(std::make_shared<Monster>(), 1, {100, 100, 7});
    m_map->getView().followCreature(player);
    const Rect standing = shot().boundsOf(roof);

    moveCreature(player, {100, 99, 7});
    // Half a step north is half a cell, so the roof moves 16 pixels down the screen.
    advance(player->getStepDuration() / 2);
    EXPECT_NEAR(shot().boundsOf(roof).top(), standing.top() + 16, 2) << "the world scrolls with the step";

    advance(1000);
    // This tile lies directly below the roof, whose floor must then not be drawn at all.
    moveCreature(player, {103, 101, 7});
    EXPECT_EQ(shot().count(roof), 0);
}

TEST_F(MapDrawingTest, HiddenRoofFadesOrTurnsTranslucent)
{
    lua.run("map:setFloorViewMode(1) map:setCameraPosition{x=100, y=100, z=7}");
    shot();
    // The camera is now under the roof, which begins to fade at the next frame. After 250 ms it is
    // half gone: the mean of {200, 40, 0} and {20, 90, 20} is {110, 65, 10}. After 500 ms only
    // grass is left.
    lua.run("map:setCameraPosition{x=102, y=100, z=7}");
    EXPECT_EQ(shot().at(cell(1, 0)), roof);
    advance(250);
    EXPECT_TRUE(isNear(shot().at(cell(1, 0)), {110, 65, 10}));
    advance(250);
    EXPECT_EQ(shot().at(cell(1, 0)), grass);

    lua.run("map:setFloorViewMode(4)");
    paveArea({106, 101, 6}, 1, 1, roofId);
    const Shot through = shot();
    // The nearer cell has 16 percent of the roof's colour, 20 + 0.16 * 180 = 49 in red, and the
    // further one 70 percent, 20 + 0.7 * 180 = 146. The roof becomes less see-through away from
    // the camera.
    EXPECT_TRUE(isNear(through.at(cell(2, 0)), {49, 82, 17}));
    EXPECT_TRUE(isNear(through.at(cell(3, 0)), {146, 55, 6}));
}

TEST_F(MapDrawingTest, ShadowLiesOnTheFloorBelowAndTheSeaOnlyAtItsLevel)
{
    g_map.cleanTile(center.translated(-1, 0));
    shot();
    EXPECT_EQ(shot().at(cell(-1, 0)), sea);

    // From floor 6 the meadow is seen one level down, shifted one cell south-east, so the camera's
    // cell shows the grass of tile 100, 100, 7 at half brightness. The cell to its west shows the
    // removed tile and must be black, as the sea belongs to floor 7 only.
    lua.run("map:setShadowFloorIntensity(0.5) map:setCameraPosition{x=101, y=101, z=6}");
    shot();
    const Shot above = shot();
    EXPECT_EQ(above.at(cell(3, 0)), roof);
    EXPECT_TRUE(isNear(above.at(cell(0, 0)), {10, 45, 10}));
    EXPECT_EQ(above.at(cell(-1, 0)), Rgba(0, 0, 0));
}

TEST_F(MapDrawingTest, CrosshairAndTextsLieOverTheirCells)
{
    files.add("cross.png", encodePng(*makeImage({8, 8}, Color::pink)));
    lua.run("map:setCrosshairTexture('/cross')");
    shot();
    moveMouse(cell(-2, 1));
    g_map.addAnimatedText(std::make_shared<AnimatedText>("7", 30), center);
    g_map.getTile(center.translated(-2, -2))->setText("ab", Color::yellow);
    advance(100);

    const Shot frame = shot();
    // The 8 by 8 image is stretched over the cell under the mouse: its middle is at 81, 145, so it
    // starts 16 pixels before that, at 65, 129.
    EXPECT_EQ(frame.boundsOf(Color::pink), Rect(65, 129, 32, 32));
    EXPECT_TRUE(Rect(100, 70, 70, 60).contains(frame.boundsOf(Color::green).center()));
    EXPECT_EQ(frame.boundsOf(Color::yellow).size(), Size(20, 12));
    EXPECT_NEAR(frame.boundsOf(Color::yellow).center().x, 65, 22);

    // This point lies to the right of the map's picture, so the crosshair must go, and
    // clearTiles() takes the tile's text with it.
    moveMouse({350, 10});
    lua.run("map:clearTiles()");
    const Shot later = shot();
    EXPECT_EQ(later.count(Color::pink) + later.count(Color::yellow), 0);
}

TEST_F(MapDrawingTest, TileWaitsForAWalkerToItsNorthEast)
{
    const TilePtr northEast = g_map.getTile(center.translated(1, -1));
    g_map.getTile(center)->setFill(Color::red);
    northEast->setFill(Color::blue);
    // Records a frame without presenting it and returns the colour of the first object that has no
    // texture, which is the fill drawn first. Color::alpha comes back if there is none, so a
    // missing fill fails the comparison.
    const auto firstFill = [&] {
        record();
        for (const DrawObject& object : g_drawPool.get(DrawPoolType::MAP)->takeFrame()) {
            if (object.coords && !object.state.texture)
                return Rgba(object.state.color);
        }
        return Rgba(Color::alpha);
    };
    EXPECT_EQ(firstFill(), Rgba(Color::red));
    // A walker on the north-eastern tile can overlap this one, so that tile has to be drawn first
    // and the order of the two fills turns around.
    northEast->addWalkingCreature(std::make_shared<Monster>());
    EXPECT_EQ(firstFill(), Rgba(Color::blue));
}

TEST_F(MapDrawingTest, CursorIsTheFirstLoadedOneThatFitsTheTile)
{
    files.add("cursor.png", encodePng(*makeImage({4, 4}, Color::white)));
    for (const char* name : {"attack", "containercursor", "quicklootcursor", "walk"})
        g_mouse.addCursor(name, "/cursor", {});
    const auto cursorAt = [](int dx) { return findActionCursor(*g_map.getTile(center.translated(dx, 1))); };
    putItem(TestItem::wall, center.translated(-1, 1));
    putItem(corpseId, center.translated(1, 1));
    for (const int dx : {2, 3})
        putItem(TestItem::bag, center.translated(dx, 1));
    placeCreature(std::make_shared<Monster>(), 1, center.translated(2, 1));
    placeCreature(std::make_shared<Npc>(), 2, center.translated(3, 1));

    // The wall gets no cursor at all. Of the others, bare grass gives walking, the corpse counts
    // as a container, and a monster on a bag comes before the bag, while an NPC does not.
    EXPECT_EQ(cursorAt(-1), -1);
    for (const auto& [dx, name] : {std::pair(0, "walk"), std::pair(1, "containercursor"), std::pair(2, "attack"),
                                   std::pair(3, "containercursor")}) {
        // -1 also means that no cursor fits, so a cursor that failed to load could otherwise pass
        // as a match.
        ASSERT_NE(g_mouse.getCursorId(name), -1);
        EXPECT_EQ(cursorAt(dx), g_mouse.getCursorId(name)) << dx;
    }
    selectVersion(860, {Feature::QuickLootCursor});
    EXPECT_EQ(cursorAt(1), g_mouse.getCursorId("quicklootcursor"));
    // The mouse is global, so its cursors must not stay loaded for later tests.
    g_mouse.terminate();
}

TEST_F(MapDrawingTest, ShaderFadesOutBeforeTheNextOneTakesOver)
{
    addShader("red", "1.0, 0.0, 0.0");
    addShader("blue", "0.0, 0.0, 1.0");
    lua.run("map:setShader('red', 0, 5)");
    EXPECT_EQ(shot().at(cell(0, 0)), Rgba(255, 0, 0));

    lua.run("map:setShader('blue', 1, 2)");
    // At 1900 ms the old shader is still fading out over its 2 seconds. At 2100 ms a frame can
    // switch to the new one, whose fade-in of 1 second is over after another 1000 ms.
    advance(1900);
    shot();
    EXPECT_EQ(lua.eval("map:isSwitchingShader(), map:getNextShader() == g_shaders.getShader('blue')"), "true, true");
    advance(200);
    shot();
    advance(1000);
    EXPECT_EQ(shot().at(cell(0, 0)), Rgba(0, 0, 255));
    EXPECT_EQ(lua.eval("map:isSwitchingShader(), map:getNextShader()"), "false, nil");

    lua.run("map:setShader('unknown', 0, 0)");
    EXPECT_EQ(shot().at(cell(0, 0)), grass);
    g_shaders.clear();
}

TEST_F(MapDrawingTest, ShaderUniformsFollowTheCameraOverEvenGround)
{
    g_map.clean();
    addShader("walk", "u_WalkOffset.x, u_MapGlobalCoord.x / 20.0, u_MapCenterCoord.x * u_MapZoom");
    lua.run("map:setShader('walk', 0, 0)");
    shot();
    // The picture is 12 by 10 cells, with the camera in column 5.
    EXPECT_TRUE(isNear(shot().at(cell(0, 0)), {106, 120, 116}));
    m_map->getView().setCameraPosition(center.translated(3, 0));
    // The camera moves 3 of the picture's 12 columns, so red rises by 3 / 12 * 255, about 64. The
    // global coordinate grows by a tenth per tile, which adds 0.3 / 20 * 255, about 4, to green.
    // Blue stays at 5.5 / 12 * 255, about 116, because the camera keeps its column.
    EXPECT_TRUE(isNear(shot().at(cell(0, 0)), {170, 124, 116}));
    g_shaders.clear();
}

TEST_F(MapDrawingTest, RecordedFrameOutlivesItsWidgetAndAnEmptyMapDrawsNothing)
{
    shot();
    setWorldLight(night);
    // The frame is recorded now but presented only after the widget is gone, so the recording must
    // own or keep alive whatever it draws with.
    record();
    // Gives up one reference after the other: the fixture's, the client's and the Lua global's.
    // Lua may need a second collection to free objects with finalizers. The check for no views
    // proves that the view is really gone before the frame is presented.
    std::exchange(m_map, nullptr)->destroy();
    g_client.preLoad();
    lua.run("map = nil");
    advance(10);
    lua.run("collectgarbage() collectgarbage()");
    EXPECT_TRUE(g_map.getMapViews().empty());
    EXPECT_TRUE(isNear(context->present().at(cell(-3, 0)), {4, 18, 4}));

    m_map = showMap({2, 2});
    EXPECT_EQ(shot().count({0, 0, 0}), 400 * 300);
    EXPECT_FALSE(m_map->getView().getPosition({1, 1}).isValid());
}

TEST_F(MapDrawingTest, ClientKnowsItsMapWidgetFromTheFirstFrameUntilTheLogout)
{
    // Before the first frame the client has no map widget to pass the setting to, so the value
    // stays false.
    EXPECT_EQ(lua.eval("setDrawViewportEdge(true), isDrawingViewportEdge()"), "nil, false");
    shot();
    EXPECT_EQ(g_map.getGameView(), &m_map->getView());
    EXPECT_EQ(lua.eval("isDrawingViewportEdge(), setDrawViewportEdge(true), isDrawingViewportEdge()"),
              "false, nil, true");

    g_game.cancelLogin();
    for (const DrawPoolType pool : {DrawPoolType::MAP, DrawPoolType::CREATURE_INFORMATION, DrawPoolType::LIGHT,
                                    DrawPoolType::FOREGROUND_MAP, DrawPoolType::LAST})
        EXPECT_FALSE(g_client.canDraw(pool));
    // Logging out leaves the client to drop its widget at the next draw, which is asked for here.
    g_client.draw(DrawPoolType::FOREGROUND);
    EXPECT_EQ(g_client.getMapWidget(), nullptr);
    EXPECT_EQ(g_map.getGameView(), nullptr);

    m_map->destroy();
    // A widget with the right id but of another type must not be taken for the map.
    load("UIWidget\n  id: gameMapPanel");
    enterGameOffline();
    shot();
    EXPECT_EQ(g_client.getMapWidget(), nullptr);
}

TEST_F(MapDrawingTest, MapScreenshotHoldsTheVisibleCellsAtAnyScale)
{
    for (const int scale : {1, 2}) {
        // Smooth double drawing renders the map at twice its size, so the saved picture and the
        // roof's place in it double too.
        m_map->getView().setAntiAliasingMode(scale == 2 ? Qvn::ANTIALIASING_SMOOTH_DOUBLE : Qvn::ANTIALIASING_OFF);
        shot();
        g_client.doMapScreenshot("");
        // The file is written by the thread pool and must be complete before it is read.
        g_threadPool.wait();
        const Shot saved(Image::loadFromMemory(files.written.read("screenshot_map.png")));
        EXPECT_EQ(saved.getSize(), Size(288, 224) * scale);
        // The screenshot has no border pixel, so the roof starts at column 6 and row 2 of the
        // cells, 192 and 64, and not at 193 and 65 as on the screen.
        EXPECT_EQ(saved.boundsOf(roof), Rect(Point(192, 64) * scale, Size(96, 96) * scale));
    }
}

TEST_F(MapDrawingTest, EachAlphaSetterReachesItsOwnSource)
{
    lua.run(R"(g_client.setEffectAlpha(0.1) g_client.setOwnSpellEffectAlpha(0.2)
               g_client.setOtherPlayerSpellEffectAlpha(0.3) g_client.setCreatureSpellEffectAlpha(0.4)
               g_client.setBossAreaCreatureEffectAlpha(0.5) g_client.setMissileAlpha(0.6))");
    // The setters were given 0.1 to 0.5 in the order of the sources, so source 2 must hold 0.3.
    // Two setters that were mixed up would show as a wrong value.
    for (uint8_t source = 0; source < 5; ++source)
        EXPECT_FLOAT_EQ(g_effectOpacities.getEffectOpacity(EffectSource{source}),
                        0.1F * static_cast<float>(source + 1));
    EXPECT_FLOAT_EQ(g_effectOpacities.getMissileOpacity(EffectSource::None), 0.6F);
}

// Of most use under the sanitizers.
TEST(MapLoopsTest, MapWidgetMayChangeOrGoWhileTheMainThreadDrawsIt)
{
    RunningApplication app({.client = &g_client});
    const LogCapture log;
    selectVersion(860);
    enterGameOffline();
    // Every tenth turn, from the first on, replaces the widget and collects garbage, and each turn
    // also changes size, zoom, light and shader. The script ends the application itself at turn
    // 100.
    app.lua().run(R"(
        g_shaders.createFragmentShaderFromCode('plain', 'void main() { gl_FragColor = vec4(1.0); }')
        turns = 0
        function change()
            turns = turns + 1
            if turns % 10 == 1 then
                if map then map:destroy() end
                map = UIMap.create()
                map:setId('gameMapPanel')
                g_ui.getRootWidget():addChild(map)
                map:setCameraPosition{x = 100, y = 100, z = 8}
                collectgarbage()
            end
            map:resize(100 + turns, 100)
            map:setZoom(3 + turns % 7)
            map:setMinimumAmbientLight(turns % 5 / 4)
            map:setShader(turns % 3 == 0 and 'plain' or '', 0.01, 0.01)
            map:getShader()
            if turns == 100 then g_app.exit() end
        end)");
    const auto changes = g_dispatcher.cycleEvent([&] { app.lua().run("change()"); }, 5);
    g_app.run();
    // The event's function refers to the application by reference, so it is cancelled before that
    // goes out of scope.
    changes->cancel();
    EXPECT_EQ(log.errors(), std::vector<std::string>());
}

} // namespace
