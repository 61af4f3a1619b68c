/*
 * Translates a point of the interface into a map position, finds the topmost tile drawn there, and
 * keeps the highlight and the mouse cursor in step with it. Both hover and followMouse start from
 * such a position and pass it to setHighlightPosition when it differs from the last one. The
 * highlight is a pair, m_highlightPosition and m_highlightedTile, and clearHighlightTile resets
 * both, so that the next mouse update selects afresh.
 */
#include "client/ui/map_view/map_view.h"

#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/ui/map_view/map_cursor.h"
#include "framework/graphics/texture/texture_manager.h"
#include "framework/window/platform_window.h"

Position MapView::getPosition(const Point& point) const
{
    const Rect& rect = m_posInfo.rect;
    // The view's rect is in window pixels, so the point must be scaled before it is tested against
    // it.
    const Point onScreen = point * g_window.getDisplayDensity();
    const Position camera = getCameraPosition();
    if (!rect.contains(onScreen) || !camera.isValid())
        return {};

    const Rect source = calcSourceRect(rect.size());
    const Point inRect = onScreen - rect.topLeft();
    // Undoes the stretch of the picture: with 480 source pixels shown across 960, an offset of 100
    // becomes 50.
    const auto shrink = [](int offset, int sourceSide, int shownSide) {
        return stdext::multiply(offset, static_cast<float>(sourceSide) / static_cast<float>(shownSide));
    };
    const Point inSource(shrink(inRect.x, source.width(), rect.width()),
                         shrink(inRect.y, source.height(), rect.height()));
    return m_geometry.toPosition(source.topLeft() + inSource, camera);
}

TilePtr MapView::getTopTile(const Position& position) const
{
    if (!position.isValid())
        return nullptr;
    const Position& camera = m_floors.getCamera();
    // Near the camera on its own floor the tile is taken directly, so translucent floors overhead
    // do not catch the mouse.
    if (getFloorViewMode() == Qvn::FLOOR_VIEW_ALWAYS_TRANSPARENT && position.z == camera.z && isNear(position, camera))
        return g_map.getTile(position);

    // Goes from the topmost visible floor downwards, so the first hit is the one drawn in front.
    // Tiles on the camera's floor count even when they are not clickable.
    for (int floor = m_floors.getFirst(); floor <= m_tiles.getFloorMax(); ++floor) {
        const std::optional<Position> candidate = alongViewDiagonal(position, floor);
        if (!candidate)
            continue;
        const TilePtr& tile = g_map.getTile(*candidate);
        if (tile && (floor == camera.z || tile->isClickable()))
            return tile;
    }
    return nullptr;
}

void MapView::hover(const Position& position)
{
    // The second comparison restores a highlight that was cleared while the mouse stayed on the
    // same position.
    if (position != m_mousePosition || position != m_highlightPosition)
        setHighlightPosition(position);
    m_mousePosition = position;
    updateMouseCursor();
}

bool MapView::followMouse(bool hovered)
{
    const Point mouse = g_window.getMousePosition();
    const bool onMap = m_posInfo.rect.contains(mouse * g_window.getDisplayDensity());
    const Position position = getPosition(mouse);
    // Off the map the position is invalid, which stops updateMouseCursor from acting.
    if (!onMap || m_crosshairTexture)
        m_mousePosition = position;

    // Stores the new state and yields the old one, so entering the map highlights even at an
    // unchanged position.
    const bool wasHovered = std::exchange(m_wasHovered, hovered && onMap);
    if (!m_wasHovered)
        clearHighlightTile();
    else if (!wasHovered || position != m_highlightPosition)
        setHighlightPosition(position);
    return onMap;
}

void MapView::updateMouseCursor() const
{
    if (m_mousePosition.isValid())
        showCursorForTile(m_cursorAnimations ? getTopTile(m_mousePosition).get() : nullptr);
}

void MapView::resetMouseCursor() const
{
    if (m_cursorAnimations)
        showCursorForTile(nullptr);
}

void MapView::setDrawHighlightTarget(bool draw)
{
    if (std::exchange(m_drawHighlightTarget, draw) != draw)
        clearHighlightTile();
}

void MapView::setCrosshairTexture(const std::string& path)
{
    m_crosshairTexture = path.empty() ? nullptr : g_textures.getTexture(path, false);
}

void MapView::setHighlightPosition(const Position& position)
{
    // Must come first, because it also resets m_highlightPosition. The position is then kept even
    // with highlighting off.
    clearHighlightTile();
    m_highlightPosition = position;
    if (!m_drawHighlightTarget)
        return;
    m_highlightedTile = m_highlightTopTile ? getTopTile(position) : g_map.getTile(position);
    if (m_highlightedTile)
        m_highlightedTile->select(m_highlightTopTile ? TileSelectType::TopTile : TileSelectType::Plain);
}

void MapView::clearHighlightTile()
{
    // The local pointer holds the tile until it is unselected, while the member is already empty.
    if (const TilePtr tile = std::exchange(m_highlightedTile, nullptr))
        tile->unselect();
    m_highlightPosition = {};
}

void MapView::onTileUpdate(const Position& position)
{
    if (m_highlightedTile && m_highlightedTile->getPosition() == position)
        clearHighlightTile();
}

void MapView::onShiftKeyState(bool held)
{
    // The key switches between the top tile and the plain one, so a selection made the other way
    // is dropped.
    if (std::exchange(m_highlightTopTile, held) != held)
        clearHighlightTile();
}
