/*
 * Keeps widgets on the screen at the tiles, creatures and other things they are attached to. The
 * table gives each widget one object and shares ownership of both until the entry is taken out.
 * For each view update the object's position is turned into a screen point through the
 * MapProjection, and the widgets whose point differs are moved. Handlers that run meanwhile may
 * change the table, so the loops go over a copy of it.
 */
#include "client/map/map.h"
#include "client/map/map_projection.h"
#include "client/map/tile.h"
#include "client/things/creature.h"
#include "framework/app/application.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/ui/widget.h"

#include <cmath>
#include <utility>

namespace {

using Attachments = std::vector<std::pair<UIWidgetPtr, AttachableObjectPtr>>;

// An object that is neither tile nor thing gets the default position, which is invalid, so
// updateAttachedWidgets leaves its widget where it is.
Position positionOf(const AttachableObject& object)
{
    if (object.isTile())
        return static_cast<const Tile&>(object).getPosition();
    return object.isThing() ? static_cast<const Thing&>(object).getPosition() : Position();
}

/// From the corner of a creature's cell to the point above its head.
Point offsetOf(const Creature& creature, float scale)
{
    constexpr Point aboveHead(16, -2);
    const int elevation = creature.getDrawElevation();
    const Point offset =
        creature.getWalkOffset() + aboveHead - creature.getPlacementDisplacement() - Point(elevation, elevation);
    // Rounded after scaling, so the widget moves by whole pixels: a scaled jump of 2.6 lifts it by
    // 3.
    const PointF jump = creature.getJumpOffset() * scale;
    return offset * scale - Point(PointF(std::round(jump.x), std::round(jump.y)));
}

Point screenPointOf(const UIWidget& widget, const AttachableObject& object, const MapProjection& view)
{
    const Position position = positionOf(object);
    // Each floor of depth shifts the cell by one both ways. With the camera at (100, 100, 7), a
    // centre offset of (9, 7), 32-pixel tiles and no draw offset, a tile at (102, 101, 6) has
    // depth -1, cell (10, 7) and point (320, 224).
    const int depth = position.z - view.camera.z;
    const Point cell = view.virtualCenterOffset + Point(position.x, position.y) - Point(view.camera.x, view.camera.y) +
                       Point(depth, depth);
    Point point = cell * view.tileSize - view.drawOffset;
    if (object.isThing() && static_cast<const Thing&>(object).isCreature())
        point += offsetOf(static_cast<const Creature&>(object), view.scaleFactor);

    const Point stretched(stdext::multiply(point.x, view.horizontalStretchFactor),
                          stdext::multiply(point.y, view.verticalStretchFactor));
    // Added after the stretch, so margins do not grow with the view. Right and bottom margins pull
    // the widget back to the left and up.
    const Point margin =
        Point(widget.getMarginLeft(), widget.getMarginTop()) - Point(widget.getMarginRight(), widget.getMarginBottom());
    const Point screen = view.destination + stretched + margin;
    return g_app.isScaled() ? screen / g_app.getHUDScale() : screen;
}

} // namespace

void Map::addAttachedWidgetToObject(const UIWidgetPtr& widget, const AttachableObjectPtr& object)
{
    // A widget that is attached already keeps its first object.
    if (widget && object)
        m_attachedWidgets.try_emplace(widget, object);
}

bool Map::removeAttachedWidgetFromObject(const UIWidgetPtr& widget)
{
    // Destroying the widget, or releasing its object, comes back here; the entry keeps both alive meanwhile.
    const auto entry = m_attachedWidgets.extract(widget);
    // The nested call ends here, because the entry has left the table before the widget is
    // destroyed.
    if (entry.empty())
        return false;
    if (!entry.key()->isDestroyed())
        entry.key()->destroy();
    return true;
}

void Map::destroyAttachedWidgets()
{
    // A widget that a handler has removed in the meantime is not found again, which does no harm.
    for (const auto& [widget, object] : Attachments(m_attachedWidgets.begin(), m_attachedWidgets.end()))
        removeAttachedWidgetFromObject(widget);
    // What the handlers have attached since follows nothing any more.
    std::exchange(m_attachedWidgets, {}).clear();
}

void Map::updateAttachedWidgets(const MapProjection& view)
{
    bool anyMoved = false;
    // Moving a widget runs its handlers.
    for (const auto& [widget, object] : Attachments(m_attachedWidgets.begin(), m_attachedWidgets.end())) {
        // The handlers of a widget moved earlier may have destroyed this one, which the copy still
        // keeps alive.
        if (widget->isDestroyed() || !widget->isVisible() || !positionOf(*object).isValid())
            continue;
        const Point point = screenPointOf(*widget, *object, view);
        if (point == widget->getRect().topLeft())
            continue;
        widget->disableUpdateTemporarily();
        widget->setRect({point, widget->getRect().size()});
        anyMoved = true;
    }
    if (anyMoved)
        g_drawPool.repaint(DrawPoolType::FOREGROUND);
}
