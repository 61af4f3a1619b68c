/*
 * Sets up and empties the map, and passes its changes on to the registered views. init() sizes the
 * floors, while terminate() and clean() both lead to cleanDynamicThings(), which does the actual
 * emptying. Work that belongs to another thread is posted to that thread's dispatcher instead of
 * being done in place.
 */
#include "client/map/map.h"

#include "client/assets/game_config.h"
#include "client/map/map_observer.h"
#include "client/things/creature.h"
#include "framework/core/event_dispatcher.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/gl/painter.h"
#include "framework/script/lua_interface.h"
#include "framework/window/platform_window.h"

#include <algorithm>
#include <utility>

Map g_map;

void Map::init()
{
    // An expired token means that no window holds the listener any more, so a new one is added.
    if (m_keyListener.expired()) {
        const auto listening = std::make_shared<bool>(true);
        m_keyListener = listening;
        // The window calls from the main thread. The token lives as long as the window keeps the listener.
        g_window.addKeyListener([this, listening](const InputEvent& event) {
            // The views belong to the logic thread, so only the state of the key is taken along
            // and the views are walked there.
            g_dispatcher.addEvent([this, held = (event.keyboardModifiers & Fw::ShiftModifier) != 0] {
                for (MapObserver* view : m_views)
                    view->onShiftKeyState(held);
            });
        });
    }

    // Floors count from 0, so a highest z of 15 makes 16 floors.
    const size_t floorCount = g_gameConfig.getMaxZ() + size_t{1};
    m_tiles.setFloorCount(floorCount);
    m_missilesByFloor.assign(floorCount, {});
    // Comes after the floors are sized, since setting the range walks them for things to drop.
    resetAwareRange();
}

void Map::terminate()
{
    clean();
    m_centralPosition = {};
    m_light = {};
}

void Map::clean()
{
    cleanDynamicThings();
}

void Map::cleanDynamicThings()
{
    // The observers are told first, while the things they may refer to still exist.
    if (m_soundObserver)
        m_soundObserver->resetSoundState();
    for (MapObserver* view : m_views)
        view->onWorldReset();

    // Walks a copy, as removing a creature can run handlers that change the table.
    for (const CreaturePtr& creature : getCreatures()) {
        creature->setWidgetInformation(nullptr);
        removeThing(creature);
    }
    // A creature's destructor reaches the map, so the table is emptied before the creatures go.
    std::exchange(m_knownCreatures, {}).clear();
    destroyAttachedWidgets();

    for (std::vector<MissilePtr>& missiles : m_missilesByFloor)
        missiles.clear();
    m_tiles.clear();
    cleanTexts();
    // The views look again only when the lists are empty, and garbage is collected after the map
    // has let go of its things.
    notifyVisibleTilesChange();
    g_lua.collectGarbage();
}

void Map::addMapView(MapObserver* view)
{
    m_views.push_back(view);
}

void Map::removeMapView(MapObserver* view)
{
    // Takes out each entry of this view, even if it was added twice.
    std::erase(m_views, view);
}

MapObserver* Map::getGameView() const
{
    // If several views call themselves the game view, the one added first is taken.
    const auto found = std::ranges::find_if(m_views, &MapObserver::isGameView);
    return found != m_views.end() ? *found : nullptr;
}

void Map::requestVisibleTilesCacheUpdate() const
{
    for (MapObserver* view : m_views)
        view->onCameraMove();
    g_drawPool.repaint(DrawPoolType::CREATURE_INFORMATION);
    g_drawPool.repaint(DrawPoolType::FOREGROUND_MAP);
}

void Map::notifyTileUpdate(const Position& position) const
{
    for (MapObserver* view : m_views)
        view->onTileUpdate(position);
    notifyVisibleTilesChange();
}

void Map::notifyVisibleTilesChange() const
{
    for (MapObserver* view : m_views)
        view->onVisibleTilesChange();
}

void Map::beginGhostMode(float opacity)
{
    // Whether there is a painter is asked when the event runs, not when it is posted.
    g_mainThreadDispatcher.addEvent([opacity] {
        if (g_painter)
            g_painter->setOpacity(opacity);
    });
}
