/*
 * Draws the minimap around a camera position, converts between points and map positions, and ties
 * child widgets to places on the map. All drawing and conversion share the camera, the padding
 * rect and a scale derived from the zoom. When the zoom or the camera changes, the layout is
 * updated first, which asks the position anchors for their coordinates again, and then the script
 * is told.
 */
#include "client/ui/minimap_widget.h"

#include "client/assets/game_config.h"
#include "client/map/minimap.h"
#include "client/map/satellite_map.h"
#include "framework/graphics/draw/draw_pool_type.h"
#include "framework/script/lua_events.h"
#include "framework/ui/style/style_keys.h"

#include <cmath>

namespace {

constexpr StyleKey<UIMinimap> minimapKeys[] = {
    {"zoom", setter<&UIMinimap::setZoom>},
    {"max-zoom", setter<&UIMinimap::setMaxZoom>},
    {"min-zoom", setter<&UIMinimap::setMinZoom>},
};

/// Ties an edge of a widget to the place where its minimap shows a position.
class UIPositionAnchor final : public UIAnchor {
public:
    UIPositionAnchor(Fw::AnchorEdge anchoredEdge, const Position& position, Fw::AnchorEdge hookedEdge)
        : UIAnchor(anchoredEdge, {}, hookedEdge), m_position(position)
    {
    }

    // The anchor hangs on the parent, which is expected to be the minimap; the widget itself plays
    // no part.
    UIWidgetPtr getTargetWidget(const UIWidgetPtr& /*widget*/, const UIWidgetPtr& parent) const override
    {
        return parent;
    }

    int getTargetPoint(const UIWidgetPtr& target, const UIWidgetPtr& /*parent*/) const override
    {
        // A script may have given the layout to another widget.
        const auto* minimap = dynamic_cast<const UIMinimap*>(target.get());
        // A position on another floor has an empty rectangle, and its anchor falls back to
        // coordinate 0.
        const Rect rect = minimap ? minimap->getTileRect(m_position) : Rect();
        return rect.isValid() ? edgeCoordinate(rect, getHookedEdge()) : 0;
    }

private:
    Position m_position;
};

} // namespace

void UIMinimap::drawSelf(DrawPoolType pool)
{
    UIWidget::drawSelf(pool);
    if (pool != DrawPoolType::FOREGROUND)
        return;
    // The layout is made at the first foreground drawing if none was set. Until there is an anchor
    // layout, anchorPosition has no effect.
    if (!getLayout())
        setLayout(std::make_shared<UIMapAnchorLayout>(asUIWidget()));

    const Rect area = getPaddingRect();
    // Satellite chunks come first, then the static minimap, each only if it has data for this
    // floor; otherwise the minimap of g_minimap is drawn.
    if (m_satelliteMode && g_satelliteMap.hasChunksForView(m_cameraPosition.z))
        g_satelliteMap.drawSatelliteChunks(area, m_cameraPosition, getScale(), getColor(), m_floorSeparatorOpacity);
    else if (m_useStaticMinimap && g_satelliteMap.hasMinimapChunksForFloor(m_cameraPosition.z))
        g_satelliteMap.drawMinimapChunks(area, m_cameraPosition, getScale(), getColor());
    else
        g_minimap.draw(area, m_cameraPosition, getScale(), getColor());
}

float UIMinimap::getScale() const
{
    // Each zoom level doubles the scale: 2 gives 4, 0 gives 1 and -1 gives 0.5.
    return std::ldexp(1.0F, m_zoom);
}

bool UIMinimap::changeZoom(int zoom)
{
    // Checked before the limits, so asking for the current zoom succeeds even if the limits have
    // since moved past it. No event is fired.
    if (zoom == m_zoom)
        return true;
    if (zoom < m_minZoom || zoom > m_maxZoom)
        return false;
    const int oldZoom = getZoom();
    m_zoom = static_cast<int8_t>(zoom);
    // The children are in place before the script hears of the change and may ask for their
    // positions.
    moveAnchoredChildren();
    callLuaField("onZoomChange", zoom, oldZoom);
    return true;
}

void UIMinimap::setCameraPosition(const Position& position)
{
    // Stops an unchanged position from causing a layout pass and an event.
    if (position == m_cameraPosition)
        return;
    const Position oldPosition = std::exchange(m_cameraPosition, position);
    moveAnchoredChildren();
    callLuaField("onCameraPositionChange", position, oldPosition);
}

bool UIMinimap::changeFloor(int step)
{
    // A signed byte, so that the invalid camera's floor 255 steps down to floor 0 and up to no floor.
    const int floor = static_cast<int8_t>(m_cameraPosition.z + step);
    // From floor 255 a step of 1 gives 256, which wraps to 0, and a step of -1 gives 254, which
    // wraps to -2 and is refused.
    if (floor < 0 || floor > g_gameConfig.getMaxZ())
        return false;
    setCameraPosition(Position(m_cameraPosition.x, m_cameraPosition.y, floor));
    return true;
}

void UIMinimap::moveAnchoredChildren()
{
    if (const UILayoutPtr layout = getLayout())
        layout->update();
}

void UIMinimap::setFloorSeparatorOpacity(float opacity)
{
    // Written as a test for greater than 0 so that NaN becomes 0 as well as negative values; 1.5
    // becomes 1.
    changeLook(m_floorSeparatorOpacity, opacity > 0 ? std::min(opacity, 1.0F) : 0.0F);
}

Point UIMinimap::getTilePoint(const Position& position) const
{
    return Minimap::getTilePoint(position, getPaddingRect(), m_cameraPosition, getScale());
}

Rect UIMinimap::getTileRect(const Position& position) const
{
    if (getPaddingRect().isEmpty() || position.z != m_cameraPosition.z)
        return {};
    const int side = stdext::multiply(int{g_gameConfig.getSpriteSize()}, getScale());
    // The cell is laid around its tile point: a side of 9 starts 4 pixels to the left of it and
    // above it.
    const int half = (side - 1) / 2;
    return {getTilePoint(position).translated(-half, -half), side, side};
}

Position UIMinimap::getTilePosition(const Point& point) const
{
    const Rect area = getPaddingRect();
    if (area.isEmpty())
        return {};

    const float scale = getScale();
    const Size cells(stdext::divide(area.width(), scale),
                     stdext::saturate_cast<int>(std::ceil(static_cast<float>(area.height()) / scale)));
    // Whole cells can take more room than the area, and half of the excess lies before its top
    // left corner. At scale 8 a height of 100 needs 13 cells, or 104 pixels, so the overhang is 2.
    const Point overhang = ((cells * scale - area.size()) / 2).toPoint();
    // Counts cells from the top left and subtracts the middle one. In the same example, a point 46
    // pixels down gives (46 + 2) / 8 = 6, less (13 - 1) / 2 = 6, which is the camera's row.
    const Point offset = (point - area.topLeft() + overhang) / scale - (cells.toPoint() - Point(1, 1)) / 2;
    return m_cameraPosition.translated(offset.x, offset.y);
}

void UIMinimap::anchorPosition(const UIWidgetPtr& widget, Fw::AnchorEdge anchoredEdge, const Position& position,
                               Fw::AnchorEdge hookedEdge)
{
    // With no layout, or one of another kind, the request is dropped silently.
    if (const auto layout = std::dynamic_pointer_cast<UIAnchorLayout>(getLayout()))
        layout->setAnchor(widget, std::make_shared<UIPositionAnchor>(anchoredEdge, position, hookedEdge));
}

void UIMinimap::fillPosition(const UIWidgetPtr& widget, const Position& position)
{
    // Each edge is tied to the same edge of the cell, so the widget takes the cell's size and
    // grows with the zoom.
    for (const Fw::AnchorEdge edge : {Fw::AnchorLeft, Fw::AnchorRight, Fw::AnchorTop, Fw::AnchorBottom})
        anchorPosition(widget, edge, position, edge);
}

void UIMinimap::centerInPosition(const UIWidgetPtr& widget, const Position& position)
{
    // Only the two centre lines are tied, so the widget keeps its own size at every zoom.
    for (const Fw::AnchorEdge edge : {Fw::AnchorHorizontalCenter, Fw::AnchorVerticalCenter})
        anchorPosition(widget, edge, position, edge);
}

void UIMinimap::onStyleApply(std::string_view styleName, const QVMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    applyStyleKeys(minimapKeys, *this, *styleNode);
}
