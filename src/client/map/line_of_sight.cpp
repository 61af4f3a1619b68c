/*
 * Decides whether one position can be seen from another. isSightClear() orders the two ends by
 * floor, has isLineClear() walk the cells between them, and then checks the column down to the
 * lower end. In both steps a position without a tile blocks nothing, whereas Map::isLookPossible()
 * answers false for it.
 */
#include "client/map/map.h"
#include "client/map/tile.h"

#include <cstdlib>

namespace {

int signOf(int64_t value)
{
    return static_cast<int>(value > 0) - static_cast<int>(value < 0);
}

/// Follows the line on the floor of `start`, whose own cell is not looked at.
bool isLineClear(const Map& map, const Position& start, const Position& end)
{
    const int64_t spanX = int64_t{end.x} - start.x;
    const int64_t spanY = int64_t{end.y} - start.y;
    // Refusing overlong spans also bounds the number of steps below.
    if (std::abs(spanX) > Position::invalidCoordinate || std::abs(spanY) > Position::invalidCoordinate)
        return false;

    const int stepX = signOf(spanX);
    const int stepY = signOf(spanY);
    Position cell = start;
    // How far a cell would lie off the straight line, as an unscaled cross product; 0 is exactly
    // on it.
    const auto deviationAfter = [&](int64_t dx, int64_t dy) {
        return std::abs(spanY * (cell.x + dx - end.x) - spanX * (cell.y + dy - end.y));
    };

    while (cell.x != end.x || cell.y != end.y) {
        const int64_t alongX = deviationAfter(stepX, 0);
        const int64_t alongY = deviationAfter(0, stepY);
        const int64_t diagonal = deviationAfter(stepX, stepY);
        // Moves along either axis or both, whichever stays closest to the line. From (0,0) to
        // (2,1) the deviations are 1 along x, 2 along y and 1 diagonally, so only x moves. From
        // (1,0) they are 2, 1 and 0, so both move and the end is reached.
        if (cell.y != end.y && (cell.x == end.x || alongX > alongY || alongX > diagonal))
            cell.y += stepY;
        if (cell.x != end.x && (cell.y == end.y || alongY > alongX || alongY > diagonal))
            cell.x += stepX;

        // The end cell is tested too, unlike the start.
        if (const TilePtr& tile = map.getTile(cell); tile && !tile->isLookPossible())
            return false;
    }
    return true;
}

} // namespace

bool Map::isSightClear(const Position& from, const Position& to) const
{
    // The line runs on the higher floor, and then straight down.
    const Position& start = to.z < from.z ? to : from;
    // The smaller z is the higher floor. On equal floors the ends keep their order and the loop
    // below does not run.
    const Position& end = to.z < from.z ? from : to;
    if (!isLineClear(*this, start, end))
        return false;

    // From floor 5 to floor 7 this looks at 5 and 6 above the end, but not at the end's own floor.
    for (int floor = start.z; floor < end.z; ++floor) {
        if (const TilePtr& tile = getTile({end.x, end.y, floor}); tile && !tile->isEmpty())
            return false;
    }
    return true;
}

bool Map::isLookPossible(const Position& position) const
{
    const TilePtr& tile = getTile(position);
    return tile && tile->isLookPossible();
}
