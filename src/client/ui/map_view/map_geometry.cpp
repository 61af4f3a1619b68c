/*
 * Works out the size and scale of the picture that a map view draws into, and converts between its
 * pixels and map positions. MapGeometry::create decides all the numbers once and refuses sizes
 * that cannot work, so the other methods can divide by the tile size without a check.
 */
#include "client/ui/map_view/map_geometry.h"

#include "client/assets/game_config.h"

#include <algorithm>

namespace {

constexpr int marginCells = 3;
constexpr int largestSmallView = 115;
constexpr int largestFullScaleView = 100;
/// One more must still fit a byte.
constexpr int widestReach = 254;

AwareRange rangeReaching(int left, int top)
{
    const auto x = static_cast<uint8_t>(std::clamp(left, 0, widestReach));
    const auto y = static_cast<uint8_t>(std::clamp(top, 0, widestReach));
    // The far sides reach one cell further: 9 and 7 give 9, 7, 10 and 8. The clamp to 254 keeps
    // that extra cell from wrapping to 0.
    return {x, y, static_cast<uint8_t>(x + 1), static_cast<uint8_t>(y + 1)};
}

} // namespace

std::optional<Position> alongViewDiagonal(const Position& position, int floor)
{
    // From floor 7 to floor 5, x and y both grow by 2. The sum is made in 64 bits so that it
    // cannot overflow before the range check.
    const int64_t x = int64_t{position.x} + position.z - floor;
    const int64_t y = int64_t{position.y} + position.z - floor;
    if (std::min(x, y) < 0 || std::max(x, y) > Position::invalidCoordinate || floor < 0 ||
        floor > g_gameConfig.getMaxZ())
        return std::nullopt;
    return Position(static_cast<int32_t>(x), static_cast<int32_t>(y), floor);
}

std::optional<MapGeometry> MapGeometry::create(const Size& visibleDimension, bool doubleScale, int maxTextureSize)
{
    const int longerSide = std::max(visibleDimension.width(), visibleDimension.height());
    float factor = doubleScale ? 2.0F : 1.0F;
    // Halves the scale until the view counts as small enough: a side of 300 goes to 150 and 75, so
    // the factor is 0.25 and sprites of 32 pixels give tiles of 8.
    for (int side = longerSide; side > largestFullScaleView; side /= 2)
        factor /= 2;

    const int tileSize = stdext::multiply(int{g_gameConfig.getSpriteSize()}, factor);
    if (tileSize == 0 || (int64_t{longerSide} + marginCells) * tileSize > maxTextureSize)
        return std::nullopt;

    const Size drawDimension = visibleDimension + Size(marginCells, marginCells);
    return MapGeometry{.visibleDimension = visibleDimension,
                       .drawDimension = drawDimension,
                       .virtualCenterOffset = (drawDimension / 2).toPoint().translated(-1, -1),
                       .tileSize = tileSize,
                       .scaleFactor = factor,
                       .largeView = longerSide > largestSmallView};
}

Position MapGeometry::toPosition(const Point& pixel, const Position& camera) const
{
    const Point offset = pixel / tileSize - virtualCenterOffset;
    const Position position = camera.translated(offset.x, offset.y);
    return position.x < 0 && position.y < 0 ? Position() : position;
}

Rect MapGeometry::calcSourceRect(const Size& destination, const Point& scroll) const
{
    // One cell of the margin lies above and to the left, two lie below and to the right.
    const Point origin = Point(tileSize, tileSize) + scroll * scaleFactor;
    const Size visible = visibleDimension * tileSize;
    const Size shown = fitShapeInto(destination, visible);
    // Cuts equally from both sides: 480 by 352 visible pixels for a square destination leave 352
    // by 352, moved 64 to the right.
    return {origin + ((visible - shown) / 2).toPoint(), shown};
}

AwareRange MapGeometry::getAwareRange(const AwareRange& mapRange) const
{
    return rangeReaching(std::min<int>(virtualCenterOffset.x, mapRange.left),
                         std::min<int>(virtualCenterOffset.y, mapRange.top));
}

AwareRange MapGeometry::getViewport() const
{
    return rangeReaching(drawDimension.width() / 2, drawDimension.height() / 2);
}

Size fitShapeInto(const Size& shape, const Size& bounds)
{
    if (shape.width() == 0 || shape.height() == 0)
        return bounds;
    // Tries the full height first and falls back to the full width. A shape of 1600 by 400 in 480
    // by 352 would need a width of 1408, so it becomes 480 by 120.
    const int64_t width = int64_t{shape.width()} * bounds.height() / shape.height();
    if (width <= bounds.width())
        return {stdext::saturate_cast<int>(width), bounds.height()};
    return {bounds.width(), stdext::saturate_cast<int>(int64_t{shape.height()} * bounds.width() / shape.width())};
}
