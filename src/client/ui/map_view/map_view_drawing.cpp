/*
 * Records the map's picture, the texts above it and the shader setup into the draw pools.
 * `drawFloor` works from the deepest floor upwards, and `drawTiles` sends each floor's tiles
 * through the stack in `m_pendingTiles` to get walking creatures and their neighbours in the right
 * order. Positions come from what `preLoad` last stored, so that must have run before. Work for
 * the main thread is handed over as copies and shared pointers, never as a pointer to the view.
 */
#include "client/ui/map_view/map_view.h"

#include "client/assets/game_config.h"
#include "client/map/animated_text.h"
#include "client/map/map.h"
#include "client/map/static_text.h"
#include "client/map/tile.h"
#include "client/things/missile.h"
#include "client/ui/map_view/map_shader.h"
#include "framework/core/app_state.h"
#include "framework/core/event_dispatcher.h"
#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/gl/painter.h"
#include "framework/graphics/shader/shader_manager.h"

#include <algorithm>

namespace {

constexpr float nearTranslucentOpacity = 0.16F;
constexpr float farTranslucentOpacity = 0.7F;
// From this level up a floor counts as opaque, and the pool's opacity is left untouched.
constexpr float opaqueFadeLevel = 0.99F;
constexpr Point tileTextOffset{0, 5};

bool hasWalkerToNorthEast(const Tile& tile)
{
    const TilePtr& neighbour = g_map.getTile(tile.getPosition().translated(1, -1));
    return neighbour && !neighbour->getWalkingCreatures().empty();
}

void drawShadow(const Rect& rect, float intensity)
{
    g_drawPool.setOpacity(intensity, true);
    g_drawPool.setDrawOrder(DrawOrder::FIFTH);
    g_drawPool.addFilledRect(rect, Color::black);
    g_drawPool.resetDrawOrder();
}

} // namespace

void MapView::drawFloor(bool hovered)
{
    // Runs before the test for an empty rectangle, so the hover state is kept up even when nothing
    // is drawn.
    const bool mouseOnMap = followMouse(hovered);
    if (m_posInfo.rect.isEmpty())
        return;

    // Floor numbers grow downwards, so counting down paints the deepest floor first and the higher
    // ones over it.
    for (int floor = m_tiles.getFloorMax(); floor >= m_tiles.getFloorMin(); --floor) {
        const float level = m_floors.getFadeLevel(floor);
        // Ends the loop instead of skipping one floor: nothing above a fully hidden floor is drawn
        // either.
        if (level == 0.0F)
            break;
        if (level < opaqueFadeLevel)
            g_drawPool.setOpacity(level);

        drawTiles(floor);
        for (const MissilePtr& missile : g_map.getFloorMissiles(floor))
            missile->draw(toPicture(missile->getPosition()));
        // With the camera on floor 7, the shadow goes over floor 8 once its tiles and missiles are
        // recorded. Floor 7 follows later and stays bright.
        if (m_shadowFloorIntensity > 0 && floor == m_posInfo.camera.z + 1)
            drawShadow(m_geometry.getPictureRect(), m_shadowFloorIntensity);

        if (level < opaqueFadeLevel)
            g_drawPool.setOpacity(1.0F);
        // The ground of the next floor must cover the top layer of this one.
        g_drawPool.flush();
    }

    // Recorded after all floors so that no tile covers it.
    if (mouseOnMap && m_crosshairTexture && m_mousePosition.isValid()) {
        g_drawPool.addTexturedRect(Rect(toPicture(m_mousePosition), m_geometry.tileSize, m_geometry.tileSize),
                                   m_crosshairTexture);
    }
}

// The stack holds plain pointers. They stay valid because `m_tiles` owns the tiles and is not
// changed during the pass.
void MapView::drawTiles(int floor)
{
    const std::optional<Position> seeThroughCenter = getSeeThroughCenter(floor);
    const AwareRange viewport = m_geometry.getViewport();
    m_pendingTiles.clear();
    for (const TilePtr& tile : m_tiles.getFloor(floor).tiles) {
        int drawFlags = m_drawFlags;
        if (!m_drawViewportEdgeActive && !tile->canRender(drawFlags, m_posInfo.camera, viewport))
            continue;
        // A walker lies partly on the cell to its south-west, whose things must come after it.
        m_pendingTiles.push_back({tile.get(), drawFlags});
        // A tile with a walker to its north-east is held back until a later tile in the list has
        // none; the stack then unwinds from the top. If A is held back and B follows without such
        // a walker, B is drawn first and A after it.
        if (!hasWalkerToNorthEast(*tile))
            drawPendingTiles(seeThroughCenter);
    }
    // Draws what is still held back when the list ends on a tile with a walker beside it.
    drawPendingTiles(seeThroughCenter);
}

void MapView::drawPendingTiles(const std::optional<Position>& seeThroughCenter)
{
    while (!m_pendingTiles.empty()) {
        // Copied, not referenced, because the entry is removed before the tile is drawn.
        const auto [tile, drawFlags] = m_pendingTiles.back();
        m_pendingTiles.pop_back();
        const Position position = tile->getPosition();
        if (seeThroughCenter)
            g_drawPool.setOpacity(isNear(position, *seeThroughCenter) ? nearTranslucentOpacity : farTranslucentOpacity);
        tile->draw(m_posInfo, toPicture(position), drawFlags);
        if (seeThroughCenter)
            g_drawPool.setOpacity(1.0F);
    }
}

std::optional<Position> MapView::getSeeThroughCenter(int floor) const
{
    // Only floors above the first regular one are translucent: if that is 6, floors 5 and 4
    // qualify and 6 itself stays opaque.
    if (getFloorViewMode() != Qvn::FLOOR_VIEW_ALWAYS_TRANSPARENT || floor >= m_floors.getFirst())
        return std::nullopt;
    return alongViewDiagonal(m_posInfo.camera, floor);
}

// Tests a square, not a circle: a range of 2 covers 5 by 5 cells, borders included. The
// coordinates are widened so that a difference such as 5 - 10 becomes -5 and cannot wrap around.
bool MapView::isNear(const Position& position, const Position& seeThroughCenter)
{
    const int range = g_gameConfig.setup().transparentFloorViewRange;
    return std::abs(int64_t{position.x} - seeThroughCenter.x) <= range &&
           std::abs(int64_t{position.y} - seeThroughCenter.y) <= range;
}

void MapView::setShadowFloorIntensity(float intensity)
{
    m_shadowFloorIntensity = intensity;
    updateLight();
}

void MapView::drawForeground(const Rect& rect) const
{
    if (rect.isEmpty())
        return;
    // A copy, so the texts can be placed in the caller's rectangle while `m_posInfo` keeps the one
    // from `preLoad`.
    MapPosInfo view = m_posInfo;
    view.rect = rect;
    const auto toScreen = [&](const Position& position) { return view.toScreen(toPicture(position)); };

    const float staticScale = g_appState.getStaticTextScale();
    // The pool multiplies what follows by this scale, hence the division of the point: at scale 2,
    // a text meant for x = 200 is handed over at 100 and lands on 200.
    g_drawPool.scale(staticScale);
    for (const StaticTextPtr& text : g_map.getStaticTexts()) {
        if (!text->isLabel())
            text->drawText(toScreen(text->getPosition()) / staticScale, rect);
    }

    // These divide their point by the scale themselves.
    g_drawPool.scale(g_appState.getAnimatedTextScale());
    for (const AnimatedTextPtr& text : g_map.getAnimatedTexts()) {
        if (text->getPosition().z == view.camera.z)
            text->drawText(toScreen(text->getPosition()), rect);
    }

    // Back to normal before the tile texts, which are placed in unscaled screen points.
    g_drawPool.scale(1.0F);
    for (const TilePtr& tile : m_foregroundTiles)
        tile->drawTexts(toScreen(tile->getPosition()) + tileTextOffset);
}

void MapView::addTileWithTexts(const TilePtr& tile)
{
    // A tile may be announced more than once; a second entry would draw its texts twice.
    if (std::find(m_foregroundTiles.begin(), m_foregroundTiles.end(), tile) == m_foregroundTiles.end())
        m_foregroundTiles.push_back(tile);
}

void MapView::removeTileWithTexts(const TilePtr& tile)
{
    std::erase(m_foregroundTiles, tile);
}

void MapView::setShader(std::string_view name, float fadeIn, float fadeOut)
{
    PainterShaderProgramPtr program = g_shaders.getShader(name);
    // Naming the program that is already present posts nothing, so its fade does not start over.
    if (program == getShader())
        return;
    // Shares ownership of the `MapShader` instead of capturing the view. The camera is read now,
    // at the time of the request, and becomes the origin of the walk offset if the program is not
    // null.
    g_mainThreadDispatcher.addEvent(
        [shader = m_shader, program = std::move(program), fadeIn, fadeOut, camera = getCameraPosition()] {
            shader->switchTo(program, fadeIn, fadeOut, camera);
        });
}

PainterShaderProgramPtr MapView::getShader() const
{
    return m_shader->getCurrent();
}

PainterShaderProgramPtr MapView::getNextShader() const
{
    return m_shader->getNext();
}

bool MapView::isSwitchingShader() const
{
    return m_shader->isSwitching();
}

void MapView::registerEvents() const
{
    DrawPool* pool = g_drawPool.get(DrawPoolType::MAP);
    if (!pool)
        return;
    // A snapshot, because the main thread uses it later, when the view may already have another
    // camera or size.
    const MapShader::Frame frame{m_geometry, m_posInfo.srcRect, m_posInfo.camera};

    // On even ground another camera gives the same picture, and the pool would drop the frame with this action.
    pool->getFrameHash().putAlways(DrawHash(std::hash<std::shared_ptr<MapShader>>{}(m_shader))
                                       .add(frame.camera.x, frame.camera.y)
                                       .add(uint64_t{frame.camera.z})
                                       .value());
    g_drawPool.addAction([pool, shader = m_shader, frame] {
        pool->onBeforeDraw([shader, frame] { shader->apply(frame); });
        // Undoes what `apply` has set, or whatever is painted after the map would get its program
        // and its opacity.
        pool->onAfterDraw([] {
            g_painter->setShaderProgram(nullptr);
            g_painter->setOpacity(1.0F);
        });
    });
}
