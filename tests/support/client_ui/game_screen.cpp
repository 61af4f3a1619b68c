/*
 * Builds a whole offline game with its interface, on which tests can show a map, draw frames and
 * look at them. The constructor loads fonts, script tables and assets before it enters the game,
 * and the destructor ends the game before it removes widgets, map and assets. record() makes the
 * draw calls of one turn, and shot() presents them.
 */
#include "support/client_ui/game_screen.h"

#include "client/assets/game_config.h"
#include "client/client.h"
#include "client/game/game.h"
#include "client/map/minimap.h"
#include "client/protocol/protocol_game.h"
#include "framework/core/thread_pool.h"

void enterGameOffline()
{
    g_game.beginLogin(std::make_shared<ProtocolGame>(), "Tester", "Testland");
    g_game.processGameStart();
}

GameScreen::GameScreen(std::optional<Size> screen, const TestAssetOptions& assets)
{
    if (screen) {
        context.emplace(*screen, DrawPoolManager::AtlasSizes{.map = 1024, .foreground = 512});
        g_ui.getRootWidget()->setSize(*screen);
    }
    GameSetup setup;
    setup.creatureTextFont = setup.animatedTextFont = setup.staticTextFont = setup.widgetTextFont =
        setup.itemCountFont = "test";
    g_gameConfig.setSetup(setup);
    g_gameConfig.loadFonts();

    Client::registerLuaFunctions();
    loadTestAssets(files, assets);
    g_map.init();
    g_minimap.init();
    g_game.init();
    enterGameOffline();
    g_map.setCentralPosition(center);
    g_map.setLight({.intensity = 255});
    settle();
    // Leaves the messages of the setup out of what a test finds in the log.
    log.clear();
}

GameScreen::~GameScreen()
{
    g_threadPool.wait();
    g_game.terminate();
    // Now that the game is over, this makes the client forget its map widget.
    g_client.preLoad();
    // The context is a member and outlives this body, so the widgets go while it still exists.
    g_ui.getRootWidget()->destroyChildren();
    g_map.terminate();
    settle();
    g_minimap.clean();
    unloadTestAssets();
    g_gameConfig.terminate();
}

UIMapPtr GameScreen::showMap(Size size, int zoom)
{
    const auto map = std::make_shared<UIMap>();
    map->setId("gameMapPanel");
    g_ui.getRootWidget()->addChild(map);
    // The default 290 by 226 is 9 by 7 cells of 32 pixels, plus one pixel on each side.
    map->setRect({0, 0, size});
    map->setKeepAspectRatio(false);
    map->setZoom(zoom);
    map->getView().setCameraPosition(center);
    lua.set("map", map);
    settle();
    map->preLoad();
    return map;
}

void GameScreen::record()
{
    using enum DrawPoolType;
    g_client.preLoad();
    UIWidget::repaint();
    g_client.draw(FOREGROUND);
    g_client.draw(MAP);
    if (g_client.canDraw(LIGHT))
        g_client.draw(LIGHT);
    g_client.draw(FOREGROUND_MAP);
}

Shot GameScreen::shot()
{
    settle();
    record();
    // Needs a screen size given at construction; without one there is no context.
    return context->present();
}
