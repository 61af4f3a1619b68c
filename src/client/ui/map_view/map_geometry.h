#pragma once

#include "client/assets/position.h"
#include "client/things/aware_range.h"
#include "framework/util/rect.h"

#include <optional>

/// The position that covers the same spot of the screen on another floor: each floor up lies one cell further to the
/// south-east. Nothing when that would leave the map.
std::optional<Position> alongViewDiagonal(const Position& position, int floor);

/// The picture into which a view draws the world. It is three cells larger than what is shown, so that a step and
/// things that stick out of their cell always have something to scroll in.
struct MapGeometry {
    /// Nothing when the picture would not fit a texture of `maxTextureSize`, or a cell would have no pixel.
    static std::optional<MapGeometry> create(const Size& visibleDimension, bool doubleScale, int maxTextureSize);

    /// The top left pixel of a position's cell in the picture.
    Point toPicture(const Position& position, const Position& camera) const
    {
        const int floorShift = position.z - camera.z;
        const Point cell = Point(position.x, position.y) - Point(camera.x, camera.y) + virtualCenterOffset;
        return cell.translated(floorShift, floorShift) * tileSize;
    }
    /// The position on the camera's floor whose cell holds the pixel.
    Position toPosition(const Point& pixel, const Position& camera) const;
    /// The largest part of the visible cells that has the shape of `destination`. `scroll` is in sprite pixels.
    Rect calcSourceRect(const Size& destination, const Point& scroll) const;
    Rect getPictureRect() const { return {0, 0, drawDimension * tileSize}; }
    /// The cells around the camera that the picture holds, as far as the server describes them.
    AwareRange getAwareRange(const AwareRange& mapRange) const;
    /// What `Tile::canRender` takes for the edge of the picture.
    AwareRange getViewport() const;

    /// In cells; the sides of the first are odd.
    Size visibleDimension;
    Size drawDimension;
    /// The camera's cell in the picture.
    Point virtualCenterOffset;
    int tileSize = 0;
    float scaleFactor = 1.0F;
    /// Worth collecting in parallel, culling what is covered, and grouping the draws.
    bool largeView = false;
};

/// The largest size within `bounds` that has the proportions of `shape`; `bounds` itself for a shape without area.
Size fitShapeInto(const Size& shape, const Size& bounds);
