/*
 * Collects the creatures around a position, either in a rectangle or in the cells that a text
 * pattern marks. The range methods end in getSpectatorsInRangeEx, which clamps the rectangle and
 * scans it floor by floor; the pattern method parses its text into a grid and visits the marked
 * cells. Both gather into a SpectatorList, so creatures come out row by row, and within a tile
 * from the last thing to the first.
 */
#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/things/creature.h"
#include "framework/core/logger.h"
#include "framework/util/flat_map.h"
#include "framework/util/rect.h"

#include <algorithm>
#include <optional>

namespace {

/// Creatures in the order in which they are met, each id once.
class SpectatorList {
public:
    void addFrom(const TilePtr& tile)
    {
        if (!tile || !tile->hasCreatures())
            return;
        const std::vector<ThingPtr>& things = tile->getThings();
        for (auto thing = things.rbegin(); thing != things.rend(); ++thing) {
            if ((*thing)->isCreature() && m_ids.insert((*thing)->getId()).second)
                m_creatures.push_back(std::static_pointer_cast<Creature>(*thing));
        }
    }

    std::vector<CreaturePtr> take() { return std::move(m_creatures); }

private:
    std::vector<CreaturePtr> m_creatures;
    stdext::flat_set<uint32_t> m_ids;
};

/// Row by row.
void scanArea(const TileGrid& grid, const Rect& area, int floor, SpectatorList& spectators)
{
    constexpr int64_t largestScannedArea = 128 * 128;
    // Up to 16384 cells are looked up one by one. The product is 64-bit because the sides of a
    // very large area could overflow an int.
    if (int64_t{area.width()} * area.height() <= largestScannedArea) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                spectators.addFrom(grid.find({x, y, floor}));
        }
        return;
    }

    // Scripts may ask for the whole world, of which we hold next to nothing.
    std::vector<TilePtr> occupied;
    grid.forEachTile(floor, [&](const TilePtr& tile) {
        if (tile->hasCreatures() && area.contains(Point(tile->getPosition().x, tile->getPosition().y)))
            occupied.push_back(tile);
    });
    // Sorting by y and then x restores the order of the cell-by-cell scan, so the order of the
    // result does not depend on the size of the area.
    std::ranges::sort(occupied, {},
                      [](const TilePtr& tile) { return std::pair(tile->getPosition().y, tile->getPosition().x); });
    for (const TilePtr& tile : occupied)
        spectators.addFrom(tile);
}

struct Pattern {
    std::vector<bool> cells;
    int width = 0;
    int height = 0;
};

/// Whether the cell counts; nothing for a character that is no cell.
std::optional<bool> readCell(char character, Qvn::Direction direction)
{
    if (character == '+' || character == '1')
        return true;
    if (character == '-' || character == '0')
        return false;

    // Twice the straight directions, in the order of their numbers.
    const size_t letter = std::string_view("NESWnesw").find(character);
    if (letter == std::string_view::npos)
        return std::nullopt;
    // For direction 1 both 'E' at index 1 and 'e' at index 5 match, as 5 % 4 is 1. A letter of
    // another direction is still a cell, just one that does not count.
    return letter % 4 == direction;
}

/// Nothing when the rows differ in length.
std::optional<Pattern> readPattern(std::string_view text, Qvn::Direction direction)
{
    Pattern pattern;
    int rowLength = 0;
    // The first row sets the width, and each later row must match it. The counter goes back to
    // zero for the next row.
    const auto endRow = [&] {
        if (pattern.height++ == 0)
            pattern.width = rowLength;
        return std::exchange(rowLength, 0) == pattern.width;
    };

    for (const char character : text) {
        if (const std::optional<bool> cell = readCell(character, direction)) {
            pattern.cells.push_back(*cell);
            ++rowLength;
        } else if (rowLength > 1 && !endRow()) {
            return std::nullopt;
        }
    }
    if (rowLength > 0 && !endRow())
        return std::nullopt;
    return pattern;
}

} // namespace

std::vector<CreaturePtr> Map::getSpectators(const Position& center, bool multiFloor) const
{
    return getSpectatorsInRangeEx(center, multiFloor, m_awareRange.left, m_awareRange.right, m_awareRange.top,
                                  m_awareRange.bottom);
}

std::vector<CreaturePtr> Map::getSpectatorsInRange(const Position& center, bool multiFloor, int xRange,
                                                   int yRange) const
{
    return getSpectatorsInRangeEx(center, multiFloor, xRange, xRange, yRange, yRange);
}

std::vector<CreaturePtr> Map::getSpectatorsInRangeEx(const Position& center, bool multiFloor, int left, int right,
                                                     int top, int bottom) const
{
    const auto edge = [](int64_t coordinate) {
        // The sums are 64-bit, so a huge range cannot overflow: center 100 with a range of 2000000
        // to the left gives -1999900, which is clamped to -1.
        return static_cast<int>(std::clamp<int64_t>(coordinate, -1, Position::invalidCoordinate));
    };
    const Rect area = Rect::fromEdges(edge(int64_t{center.x} - left), edge(int64_t{center.y} - top),
                                      edge(int64_t{center.x} + right), edge(int64_t{center.y} + bottom));
    // With multiFloor the floors come from the map's aware range and center.z plays no part. The
    // rectangle is the same on each floor.
    const FloorRange floors = multiFloor ? getAwareFloors() : FloorRange{center.z, center.z};

    SpectatorList spectators;
    for (int floor = floors.first; floor <= floors.last; ++floor)
        scanArea(m_tiles, area, floor, spectators);
    return spectators.take();
}

std::vector<CreaturePtr> Map::getSpectatorsByPattern(const Position& center, const std::string& pattern,
                                                     Qvn::Direction direction) const
{
    const std::optional<Pattern> shape = readPattern(pattern, direction);
    if (!shape) {
        g_logger.error("Invalid pattern for getSpectatorsByPattern: {}", pattern);
        return {};
    }
    // Odd sides give the pattern a middle cell, and the loops below depend on them: height 3 runs
    // dy from -1 to 1, which is three rows, but height 4 would run from -2 to 2, five rows, and
    // read past the end of the cells. An empty pattern has sides of 0 and stops here too.
    if (shape->width % 2 == 0 || shape->height % 2 == 0) {
        g_logger.error(
            "Invalid pattern for getSpectatorsByPattern, width and height should be odd (height: {} width: {})",
            shape->height, shape->width);
        return {};
    }

    SpectatorList spectators;
    auto cell = shape->cells.begin();
    for (int dy = -shape->height / 2; dy <= shape->height / 2; ++dy) {
        for (int dx = -shape->width / 2; dx <= shape->width / 2; ++dx) {
            // The iterator must advance for unmarked cells as well, to stay in step with dx and
            // dy.
            if (*cell++)
                spectators.addFrom(getTile(center.translated(dx, dy)));
        }
    }
    return spectators.take();
}
