/*
 * Places the map view inside the widget, records the world's pools, and turns zoom, resizing and
 * mouse events into calls on the view. The zoom and the aspect ratio determine how many cells are
 * shown, and the padding rect determines where. Depending on m_keepAspectRatio, either the
 * rectangle is fitted to the shape of the view or the view to the shape of the rectangle. Results
 * for the interface are divided by the display density, because the view works in window pixels.
 */
#include "client/ui/map_widget.h"

#include "client/assets/game_config.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/gl/painter.h"
#include "framework/script/lua_events.h"
#include "framework/ui/style/style_keys.h"
#include "framework/ui/ui_manager.h"
#include "framework/window/platform_window.h"

#include <cmath>

namespace {

// Limits how often preLoad looks up the tile under a resting mouse.
constexpr int64_t cursorRefreshMillis = 50;
constexpr Color seaColor{39, 76, 165};
/// Keeps an odd zoom odd.
constexpr int zoomStep = 2;
/// For a map without area: to the pool, an empty rectangle would stand for its whole picture.
constexpr Rect offScreen{-1, -1, 1, 1};

constexpr StyleKey<MapView> viewKeys[] = {{"draw-lights", setter<&MapView::setDrawLights>}};

float ratioOf(const Size& size)
{
    return static_cast<float>(size.width()) / static_cast<float>(size.height());
}

// Sets the lowest bit, so 10 becomes 11 and 11 stays. An odd count has a middle cell.
int makeOdd(int value)
{
    return value | 1;
}

} // namespace

UIMap::UIMap()
    : m_aspectRatio(ratioOf(m_view.getVisibleDimension())),
      m_zoom(static_cast<uint16_t>(m_view.getVisibleDimension().height()))
{
    setDraggable(true);
}

void UIMap::preLoad()
{
    m_view.preLoad(m_scaledMapRect);
    // What lies under a resting mouse changes too.
    if (m_cursorTimer.restartAfter(cursorRefreshMillis) && isHovered())
        m_view.updateMouseCursor();
}

void UIMap::drawPool(DrawPoolType pool)
{
    switch (pool) {
    // The map pass has its own method, as it also needs rectangles and a clear colour and commits
    // a second pool.
    case DrawPoolType::MAP: drawMapPool(); break;
    case DrawPoolType::LIGHT: g_drawPool.preDraw(pool, [this] { m_view.drawLights(); }); break;
    case DrawPoolType::FOREGROUND_MAP:
        g_drawPool.preDraw(pool, [this] { m_view.drawForeground(m_scaledMapRect); });
        break;
    default: break;
    }
}

void UIMap::drawMapPool()
{
    // A grabbed mouse counts as hovering, so the view still gets its highlight during a drag.
    const bool hovered = isHovered() || g_ui.isMouseGrabbed();
    const Color clearColor = m_view.getCameraPosition().z == g_gameConfig.getSeaFloor() ? seaColor : Color::black;
    const Rect dest = m_view.getPosInfo().rect;
    const Rect src = m_view.getPosInfo().srcRect;
    g_drawPool.preDraw(
        DrawPoolType::MAP, [&] { m_view.drawFloor(hovered); }, [this] { m_view.registerEvents(); },
        dest.isValid() ? dest : offScreen, src, clearColor);
    // A frame sets the clear colour of the next one, which must not be dropped for being the same.
    if (std::exchange(m_clearColor, clearColor) != clearColor)
        g_drawPool.repaint(DrawPoolType::MAP);

    // Commits what the creatures have recorded there during the map pass.
    g_drawPool.preDraw(DrawPoolType::CREATURE_INFORMATION, {});
}

void UIMap::drawSelf(DrawPoolType pool)
{
    UIWidget::drawSelf(pool);
    if (pool != DrawPoolType::FOREGROUND)
        return;
    // The outline lies in the pixel that updateMapRect leaves free on each side.
    g_drawPool.addBoundingRect(m_mapRect.expanded(1), Color::black);
    // With blending on, a transparent fill would change nothing; without it, the fill replaces the
    // pixels and opens the hole. The switches are queued as actions to take effect in order with
    // the fill, and blending must be back on for whatever is drawn next.
    g_drawPool.addAction([] { Painter::setBlending(false); });
    g_drawPool.addFilledRect(m_mapRect, Color::alpha);
    g_drawPool.addAction([] { Painter::setBlending(true); });
}

// The upper limit is applied before the lower one, so crossed limits still give a defined result:
// with 20 for the nearest zoom and 10 for the farthest, every request becomes 20.
bool UIMap::setZoom(int zoom)
{
    // Scripts may have set the limits the wrong way round.
    m_zoom = static_cast<uint16_t>(std::max<int>(m_maxZoomIn, std::min<int>(zoom, m_maxZoomOut)));
    updateVisibleDimension();
    return false;
}

bool UIMap::zoomIn()
{
    // Zooming in means fewer rows, so the room is the distance down to the smaller limit.
    return stepZoom(-1, m_zoom - m_maxZoomIn);
}

bool UIMap::zoomOut()
{
    return stepZoom(1, m_maxZoomOut - m_zoom);
}

bool UIMap::stepZoom(int direction, int room)
{
    // The room is also negative when a limit was moved past the current zoom; the step is then
    // refused rather than turned round.
    if (room < 1)
        return false;
    // The last step is shortened to meet the limit: from 4 with a limit of 3 the zoom goes to 3,
    // while 11 goes to 9.
    const uint16_t oldZoom =
        std::exchange(m_zoom, static_cast<uint16_t>(m_zoom + direction * std::min(room, zoomStep)));
    updateVisibleDimension();
    // Fired after the view has its new size, so that a handler sees the finished state.
    callLuaField("onZoomChange", m_zoom, oldZoom);
    return true;
}

void UIMap::setVisibleDimension(const Size& dimension)
{
    // A size that the view refuses leaves the ratio and the rectangle untouched.
    if (!m_view.setVisibleDimension(dimension))
        return;
    m_aspectRatio = ratioOf(dimension);
    if (m_keepAspectRatio)
        updateMapRect();
}

void UIMap::setKeepAspectRatio(bool keep)
{
    m_keepAspectRatio = keep;
    // Freezes the shape that the view has at this moment; switching off lets updateMapRect adapt
    // the view to the widget instead.
    if (keep)
        m_aspectRatio = ratioOf(m_view.getVisibleDimension());
    updateMapRect();
}

void UIMap::setLimitVisibleRange(bool limit)
{
    m_limitVisibleRange = limit;
    updateVisibleDimension();
}

void UIMap::setLimitVisibleDimension(bool limit)
{
    m_view.setLimitVisibleDimension(limit);
    updateVisibleDimension();
}

void UIMap::setDrawViewportEdge(bool draw)
{
    m_view.setDrawViewportEdge(draw);
    // The edge does not enter into the calculated size, so the update has to be forced.
    updateVisibleDimension(true);
}

// This and updateMapRect call each other under opposite values of m_keepAspectRatio, so the calls
// end after one round. A change to either condition must preserve that.
void UIMap::updateVisibleDimension(bool force)
{
    const bool followsShape = !m_limitVisibleRange && !m_keepAspectRatio && m_mapRect.isValid();
    const float ratio = followsShape ? ratioOf(m_mapRect.size()) : m_aspectRatio;
    // A zoom of 11 in a rectangle of 800 by 400 has the ratio 2, so 22 columns are made 23, by 11
    // rows.
    m_view.setVisibleDimension({makeOdd(stdext::multiply(int{m_zoom}, ratio)), makeOdd(m_zoom)}, force);
    if (m_keepAspectRatio)
        updateMapRect();
}

void UIMap::updateMapRect()
{
    // One pixel on each side is left for the outline.
    const Rect area = getPaddingRect();
    // A widget smaller than its outline would give a negative size, which is raised to 0.
    Size size = area.expanded(-1).size().expandedTo({0, 0});
    if (m_keepAspectRatio)
        size = fitShapeInto({stdext::multiply(int{m_zoom}, m_aspectRatio), m_zoom}, size);
    // Centres the rectangle: a side of 101 begins 50 before the midpoint.
    m_mapRect = Rect(midpoint(area) - (size.toPoint() - Point(1, 1)) / 2, size);

    const float density = g_window.getDisplayDensity();
    m_scaledMapRect = Rect(m_mapRect.topLeft() * density, size * density);
    // Must follow the assignment of m_mapRect, whose shape decides the number of columns.
    if (!m_keepAspectRatio)
        updateVisibleDimension();
    repaint();
}

Point UIMap::getTilePoint(const Position& position) const
{
    if (!isShown(position))
        return {};
    // A copy, so that the widget's current rectangle can be put in without touching the view,
    // which receives it in preLoad.
    MapPosInfo view = m_view.getPosInfo();
    view.rect = m_scaledMapRect;
    return view.toScreen(m_view.getGeometry().toPicture(position, view.camera)) / g_window.getDisplayDensity();
}

Rect UIMap::getTileRect(const Position& position) const
{
    if (!isShown(position))
        return {};
    // A tile of 32 pixels stretched by 1.5 on a display of density 2 gives a side of 24. The
    // minimum of 1 keeps a far zoomed-out cell from vanishing.
    const auto side = [tileSize = static_cast<float>(m_view.getGeometry().tileSize)](float stretch) {
        return std::max(1, stdext::saturate_cast<int>(std::round(tileSize * stretch / g_window.getDisplayDensity())));
    };
    const MapPosInfo& view = m_view.getPosInfo();
    return {getTilePoint(position), side(view.horizontalStretchFactor), side(view.verticalStretchFactor)};
}

void UIMap::onGeometryChange(const Rect& oldRect, const Rect& newRect)
{
    UIWidget::onGeometryChange(oldRect, newRect);
    updateMapRect();
}

void UIMap::onHoverChange(bool hovered)
{
    UIWidget::onHoverChange(hovered);
    // Entering highlights at once instead of waiting for the first movement.
    if (!hovered)
        m_view.resetMouseCursor();
    else if (const Position position = m_view.getPosition(g_window.getMousePosition()); position.isValid())
        m_view.hover(position);
}

bool UIMap::onMouseMove(Point mousePos, Point mouseMoved)
{
    const Position position = m_view.getPosition(mousePos);
    // Outside the picture the event ends here and does not reach the base class.
    if (!position.isValid()) {
        if (isHovered())
            m_view.resetMouseCursor();
        return false;
    }
    if (isHovered())
        m_view.hover(position);
    return UIWidget::onMouseMove(mousePos, mouseMoved);
}

void UIMap::onStyleApply(std::string_view styleName, const QVMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    applyStyleKeys(viewKeys, m_view, *styleNode);
}
