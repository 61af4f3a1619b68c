/*
 * Records the light over the visible floors and decides whether it is needed at all. `drawLights`
 * goes from the deepest floor up and on each floor blocks cells before adding lights, so a floor
 * holds back the light from below but not its own. The setters end in `updateLight`, which sets
 * the global light and turns the light pool on or off.
 */
#include "client/ui/map_view/map_view.h"

#include "client/assets/game_config.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/things/missile.h"
#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/draw/draw_pool_manager.h"

#include <algorithm>

void MapView::drawLights()
{
    m_lightView.reset();
    for (int floor = m_tiles.getFloorMax(); floor >= m_tiles.getFloorMin(); --floor) {
        const float level = m_floors.getFadeLevel(floor);
        if (level == 0.0F)
            break;
        const MapFloor& contents = m_tiles.getFloor(floor);

        // A roof lets the light through as soon as it begins to go, and where one can see through it.
        if (!m_floors.isHidingFloors() || level == 1.0F) {
            const std::optional<Position> seeThroughCenter = getSeeThroughCenter(floor);
            for (const TilePtr& tile : contents.lightTiles) {
                if (!seeThroughCenter || !isNear(tile->getPosition(), *seeThroughCenter))
                    m_lightView.blockCell(toPicture(tile->getPosition()));
            }
        }

        for (const TilePtr& tile : contents.tiles)
            tile->drawLight(m_posInfo, toPicture(tile->getPosition()), &m_lightView);
        for (const MissilePtr& missile : g_map.getFloorMissiles(floor))
            missile->draw(toPicture(missile->getPosition()), false, &m_lightView);
    }
    m_lightView.draw(m_posInfo.rect, m_posInfo.srcRect);
}

void MapView::updateLight()
{
    // Below the sea floor the world's light does not reach, so a default light takes its place.
    Light light = getCameraPosition().z <= g_gameConfig.getSeaFloor() ? g_map.getLight() : Light();
    // The minimum only ever raises the intensity: 0.2 stands for 51, which lifts a 40 but leaves a
    // 200 alone.
    light.intensity = std::max(light.intensity, stdext::saturate_cast<uint8_t>(m_minimumAmbientLight * 255.0F));

    // Must be read before the new light is set, as the change between the two is what calls for a
    // new collection.
    const bool wasDark = m_lightView.isDark();
    m_lightView.setGlobalLight(light);
    // The tiles that hold back light are collected only in the dark.
    if (m_lightView.isDark() != wasDark)
        m_updateVisibleTilesRequested = true;
    if (DrawPool* pool = g_drawPool.get(DrawPoolType::LIGHT))
        pool->setEnabled(isDrawingLights());
}

void MapView::setDrawLights(bool draw)
{
    m_drawLights = draw;
    if (draw) {
        resizeLightView();
        // Tiles collected while lights were off came without the light-blocking ones, so they are
        // gathered again.
        m_updateVisibleTilesRequested = true;
    }
    updateLight();
}

void MapView::setMinimumAmbientLight(float intensity)
{
    m_minimumAmbientLight = intensity;
    updateLight();
}

void MapView::resizeLightView()
{
    const AwareRange range = g_map.getAwareRange();
    const Size aware(range.left * 2 + 1, range.top * 2 + 1);
    const Size& drawn = m_geometry.drawDimension;
    // The aware size is used only if it covers the drawn one both ways. With 17 by 13 aware, 15 by
    // 11 drawn gives 17 by 13, but 21 by 11 drawn gives 21 by 11.
    m_lightView.resize(aware.expandedTo(drawn) == aware ? aware : drawn, m_geometry.tileSize);
}
