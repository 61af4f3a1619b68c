/*
 * Keeps the geometry, the camera, the visible floors and the collected tiles of one view in step
 * with each other. Setters and map notices mostly just raise a request flag, and `preLoad` serves
 * the requests once a turn: first the source rectangle, then the visible tiles, then the widgets
 * attached to the map. The camera is the followed creature's position or, with nobody followed, a
 * stored one. Changes to the map pool's frame buffer are posted to the main thread with copied
 * values.
 */
#include "client/ui/map_view/map_view.h"

#include "client/assets/game_config.h"
#include "client/map/map.h"
#include "client/map/map_projection.h"
#include "client/things/creature.h"
#include "client/ui/map_view/map_shader.h"
#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"
#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/gl/frame_buffer.h"
#include "framework/graphics/gl/painter.h"
#include "framework/graphics/graphics.h"
#include "framework/window/platform_window.h"

namespace {

constexpr Size defaultDimension{15, 11};
constexpr int smallestSide = 3;

// The range counts cells to one side of the camera, so it is doubled: with 8 to the left, a width
// of 15 fits (16 is not below 15) and 17 exceeds it.
bool exceedsAwareRange(const Size& dimension)
{
    const AwareRange range = g_map.getAwareRange();
    return range.left * 2 < dimension.width() || range.top * 2 < dimension.height();
}

/// The pool's frame buffer belongs to the main thread, and needs the graphics to be up.
void changeMapPool(std::function<void(DrawPool&)> change)
{
    // The pool is looked up when the event runs, and the change is dropped if the pool or the
    // painter is absent then.
    g_mainThreadDispatcher.addEvent([change = std::move(change)] {
        DrawPool* pool = g_drawPool.get(DrawPoolType::MAP);
        if (pool && g_painter)
            change(*pool);
    });
}

float stretch(int shown, int source)
{
    // An empty source gives the neutral factor instead of a division by zero.
    return source > 0 ? static_cast<float>(shown) / static_cast<float>(source) : 1.0F;
}

} // namespace

MapView::MapView() : m_shader(std::make_shared<MapShader>())
{
    // The limit is still off here, so the aware range cannot refuse the default size.
    setVisibleDimension(defaultDimension);
    g_map.addMapView(this);
}

MapView::~MapView()
{
    g_map.removeMapView(this);
    clearHighlightTile();
    if (m_followingCreature)
        m_followingCreature->setCameraFollowing(false);
}

bool MapView::setVisibleDimension(const Size& dimension, bool force)
{
    if (dimension == getVisibleDimension() && !force)
        return true;
    // An odd size has a middle cell for the camera: 15 columns leave 7 on either side.
    if (dimension.width() % 2 != 1 || dimension.height() % 2 != 1) {
        g_logger.traceError("visible dimension must be odd");
        return false;
    }
    if (dimension.width() < smallestSide || dimension.height() < smallestSide) {
        g_logger.traceError("reach max zoom in");
        return false;
    }
    // `updateGeometry` has to be the last test, as it is the one that changes the view; a refusal
    // before it leaves everything as it was.
    if ((m_limitVisibleDimension && exceedsAwareRange(dimension)) || !updateGeometry(dimension))
        return false;
    updateViewportEdge();
    return true;
}

bool MapView::updateGeometry(const Size& dimension)
{
    // Built in a local first, so a size that needs too large a texture leaves the present geometry
    // in use.
    const std::optional<MapGeometry> geometry = MapGeometry::create(
        dimension, m_antiAliasingMode == Qvn::ANTIALIASING_SMOOTH_DOUBLE, g_graphics.getMaxTextureSize());
    if (!geometry) {
        g_logger.traceError("reached max zoom out");
        return false;
    }

    // Must precede the rest: the aware range, the light view and the pool settings below are all
    // derived from the new geometry.
    m_geometry = *geometry;
    m_posInfo.scaleFactor = m_geometry.scaleFactor;
    m_posInfo.awareRange = m_geometry.getAwareRange(g_map.getAwareRange());
    m_updateVisibleTilesRequested = true;
    m_rectUpdateRequested = true;
    resizeLightView();

    if (DrawPool* pool = g_drawPool.get(DrawPoolType::MAP)) {
        pool->setGrouping(m_geometry.largeView);
        pool->setScaleFactor(m_geometry.scaleFactor);
    }
    // Only the size is captured, not the view, which may be gone when the main thread gets to it.
    changeMapPool([size = m_geometry.getPictureRect().size()](DrawPool& pool) { pool.resize(size); });
    return true;
}

void MapView::setDrawViewportEdge(bool draw)
{
    m_drawViewportEdge = draw;
    updateViewportEdge();
}

void MapView::updateViewportEdge()
{
    // With the limit off, a width of 21 against a range of 8 to the left turns this on, since 16
    // is below 21. `drawTiles` then skips its `canRender` test.
    m_drawViewportEdgeActive =
        m_drawViewportEdge || (!m_limitVisibleDimension && exceedsAwareRange(getVisibleDimension()));
}

void MapView::setAntiAliasingMode(Qvn::AntialiasingMode mode)
{
    // Stored before `updateGeometry` runs, which reads it to decide on the picture of twice the
    // size.
    m_antiAliasingMode = mode;
    changeMapPool([mode](DrawPool& pool) { pool.getFrameBuffer()->setSmooth(mode != Qvn::ANTIALIASING_OFF); });
    updateGeometry(getVisibleDimension());
}

void MapView::followCreature(const CreaturePtr& creature)
{
    if (!creature) {
        // Read while the creature is still followed, because `setCameraPosition` lets go of it and
        // the stored position may be an old one.
        const Position camera = getCameraPosition();
        setCameraPosition(camera.isValid() ? camera : g_map.getCentralPosition());
        return;
    }
    if (creature == m_followingCreature)
        return;

    // The former creature is released before the new one is marked, so this view leaves one
    // creature flagged at a time.
    if (m_followingCreature)
        m_followingCreature->setCameraFollowing(false);
    m_followingCreature = creature;
    creature->setCameraFollowing(true);
    m_floors.forgetCamera();
    m_updateVisibleTilesRequested = true;
    m_rectUpdateRequested = true;
}

void MapView::setCameraPosition(const Position& position)
{
    m_customCameraPosition = position;
    // The member is emptied before the creature is told, so `getCameraPosition` already answers
    // with the new position during that call.
    if (const CreaturePtr creature = std::exchange(m_followingCreature, nullptr))
        creature->setCameraFollowing(false);
    m_updateVisibleTilesRequested = true;
    m_rectUpdateRequested = true;
}

Position MapView::getCameraPosition() const
{
    return m_followingCreature ? m_followingCreature->getPosition() : m_customCameraPosition;
}

void MapView::movePixels(int x, int y)
{
    const int spriteSize = g_gameConfig.getSpriteSize();
    // Whole cells move the camera and the rest stays as an offset: with sprites of 32 pixels, 20
    // left over plus 20 more makes one cell and leaves 8. `calcSourceRect` uses that rest to
    // scroll smoothly between cells.
    m_moveOffset += Point(x, y);
    const Point cells = m_moveOffset / spriteSize;
    m_moveOffset -= cells * spriteSize;
    if (m_customCameraPosition.isValid())
        m_customCameraPosition = m_customCameraPosition.translated(cells.x, cells.y);
    m_rectUpdateRequested = true;
}

bool MapView::isInRange(const Position& position) const
{
    // Asks for the camera anew instead of using the one in `m_posInfo`, which is only as fresh as
    // the last `preLoad`.
    return MapPosInfo{.camera = getCameraPosition(), .awareRange = m_posInfo.awareRange}.isInRange(position);
}

std::vector<CreaturePtr> MapView::getSpectators(bool multiFloor) const
{
    const AwareRange& range = m_posInfo.awareRange;
    return g_map.getSpectatorsInRangeEx(getCameraPosition(), multiFloor, range.left, range.right, range.top,
                                        range.bottom);
}

std::vector<CreaturePtr> MapView::getSightSpectators(bool multiFloor) const
{
    // Narrower than `getSpectators` by one cell to the left and top and two to the right and
    // bottom: a range of 8, 9, 6, 7 (left, right, top, bottom) becomes 7, 7, 5, 5.
    const AwareRange& range = m_posInfo.awareRange;
    return g_map.getSpectatorsInRangeEx(getCameraPosition(), multiFloor, range.left - 1, range.right - 2, range.top - 1,
                                        range.bottom - 2);
}

void MapView::lockVisibleFloor(int floor)
{
    // Narrowed before the comparison, so the eight-bit value is what counts; `invalidFloor` lifts
    // the lock.
    const auto lock = static_cast<uint8_t>(floor);
    m_floors.setLock(lock == Position::invalidFloor ? std::nullopt : std::optional(lock));
    m_updateVisibleTilesRequested = true;
}

void MapView::setFloorViewMode(Qvn::FloorViewMode mode)
{
    m_floors.setMode(mode);
    m_updateVisibleTilesRequested = true;
}

void MapView::setFloorFading(uint16_t millis)
{
    m_floors.setFadingTime(millis);
    // Hidden floors are collected only while they can fade.
    m_updateVisibleTilesRequested = true;
}

void MapView::preLoad(const Rect& rect)
{
    if (const Position camera = getCameraPosition(); camera != m_posInfo.camera) {
        m_posInfo.camera = camera;
        m_updateVisibleTilesRequested = true;
        m_rectUpdateRequested = true;
    }
    // The rectangle comes before the tiles. A widget that only moved or changed its size on the
    // screen needs this step but no new collection.
    if (m_rectUpdateRequested || rect != m_posInfo.rect)
        updateRect(rect);
    // A fade-in that ends this turn is noticed only after this step, so its request is served by
    // the next `preLoad`.
    if (m_updateVisibleTilesRequested)
        updateVisibleTiles();
    // What the new floors cover can be left out from now on.
    if (m_floors.takeFinishedFadeIn())
        m_updateVisibleTilesRequested = true;

    // Comes last so that the widgets are placed with this turn's offset and stretch factors, not
    // those of the turn before.
    g_map.updateAttachedWidgets({.camera = m_posInfo.camera,
                                 .virtualCenterOffset = m_geometry.virtualCenterOffset,
                                 .tileSize = m_geometry.tileSize,
                                 .scaleFactor = m_geometry.scaleFactor,
                                 .drawOffset = m_posInfo.drawOffset,
                                 .destination = m_posInfo.rect.topLeft(),
                                 .horizontalStretchFactor = m_posInfo.horizontalStretchFactor,
                                 .verticalStretchFactor = m_posInfo.verticalStretchFactor});
}

void MapView::updateRect(const Rect& rect)
{
    m_rectUpdateRequested = false;
    m_posInfo.rect = rect;
    // The offset, the stretch factors and the position under the mouse depend on this. A source
    // 480 wide shown 960 wide gives a horizontal factor of 2.
    m_posInfo.srcRect = calcSourceRect(rect.size());
    m_posInfo.drawOffset = m_posInfo.srcRect.topLeft();
    m_posInfo.horizontalStretchFactor = stretch(rect.width(), m_posInfo.srcRect.width());
    m_posInfo.verticalStretchFactor = stretch(rect.height(), m_posInfo.srcRect.height());

    // The world has moved under the mouse.
    if (const Position position = getPosition(g_window.getMousePosition()); position != m_mousePosition) {
        m_mousePosition = position;
        setHighlightPosition(position);
    }
}

Rect MapView::calcSourceRect(const Size& destination) const
{
    // The offset in pixels shifts the cut-out part of the picture, so a step or a scroll shows
    // between whole cells.
    return m_geometry.calcSourceRect(destination,
                                     m_followingCreature ? m_followingCreature->getWalkOffset() : m_moveOffset);
}

void MapView::updateVisibleTiles()
{
    const Position camera = m_posInfo.camera;
    // The request flag stays raised, so the collection is tried again on each `preLoad` until the
    // camera is somewhere.
    if (!camera.isValid())
        return;

    // Has to come before the collection: changing floors can switch darkness on or off, which
    // decides `withLightTiles`. The request that `updateLight` may raise is met by this same run.
    if (camera.z != m_floors.getCamera().z)
        updateLight();
    if (camera.z > g_gameConfig.getMaxZ()) {
        m_floors.forgetCamera();
        m_tiles.clear();
    } else {
        m_floors.update(camera);
        // While the first floor is still fading in, the things under it show through and must not
        // be culled.
        const bool cull = m_geometry.largeView && m_floors.getFadeLevel(m_floors.getFirst()) == 1.0F;
        // The reset flag is consumed only when culling is on. A covering change that arrives while
        // culling is off therefore stays pending until the next run that culls.
        m_tiles.collect({.camera = camera,
                         .drawDimension = m_geometry.drawDimension,
                         .virtualCenterOffset = m_geometry.virtualCenterOffset,
                         .firstFloor = m_floors.getFirstDrawn(),
                         .lastFloor = m_floors.getLast(),
                         .culling = {.enabled = cull,
                                     .firstFloor = m_floors.getFirst(),
                                     .resetCaches = cull && std::exchange(m_resetCoveredCache, false),
                                     .onlyAboveCamera = getFloorViewMode() == Qvn::FLOOR_VIEW_ALWAYS_TRANSPARENT},
                         .withLightTiles = isDrawingLights(),
                         .parallel = m_geometry.largeView});
    }
    m_updateVisibleTilesRequested = false;
    setHighlightPosition(m_mousePosition);
}

void MapView::onWorldReset()
{
    // Leaves the camera where the creature stood, without holding on to the creature itself.
    if (m_followingCreature)
        followCreature(nullptr);
    // Nothing is collected while the game is off, so these would keep the old world alive.
    clearHighlightTile();
    // Drops the tiles with texts, while the next line drops those collected for drawing; both
    // lists own their tiles.
    clearTiles();
    m_tiles.clear();
    m_floors.forgetCamera();
    m_updateVisibleTilesRequested = true;
}
