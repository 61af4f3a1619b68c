/*
 * Gathers, floor by floor, the tiles to draw and those that hold back light, walking the picture
 * in diagonals. The walk runs either in one go or in slices on the thread pool, whose results are
 * joined in order. Afterwards collect narrows the floor range to what was found and lets the tiles
 * record the neighbours they cover.
 */
#include "client/ui/map_view/visible_tiles.h"

#include "client/assets/game_config.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/core/thread_pool.h"

#include <algorithm>

namespace {

/// Writes only to the tile itself, which no other slice visits.
bool isCulled(Tile& tile, const VisibleTiles::Query& query)
{
    const VisibleTiles::Culling& culling = query.culling;
    if (!culling.enabled || !tile.isCompletelyCovered(culling.firstFloor, culling.resetCaches))
        return false;
    // With translucent floors, a covered tile on the camera's floor or below it is kept.
    return !culling.onlyAboveCamera || (tile.getPosition().z < query.camera.z && tile.isCovered(culling.firstFloor));
}

bool holdsBackLight(const Tile& tile)
{
    return tile.isFullGround() || tile.isFullyOpaque() || tile.isGroundCovering();
}

void moveToEnd(std::vector<TilePtr>& from, std::vector<TilePtr>& to)
{
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    // Removes the moved-from pointers but keeps the storage for the next collection.
    from.clear();
}

} // namespace

VisibleTiles::VisibleTiles() : m_floors(g_gameConfig.getMaxZ() + 1U) {}

void VisibleTiles::clear()
{
    for (MapFloor& floor : m_floors) {
        floor.tiles.clear();
        floor.lightTiles.clear();
    }
    m_floorMin = 0;
    // A maximum below the minimum makes loops over the range do nothing.
    m_floorMax = -1;
}

void VisibleTiles::collect(const Query& query)
{
    clear();
    const int diagonals = query.drawDimension.width() + query.drawDimension.height() - 1;
    if (query.parallel)
        collectInParallel(query, diagonals);
    else
        collectDiagonals(query, 0, diagonals, m_floors);

    // Starting from the camera's floor keeps it in the range even when it is empty.
    m_floorMin = m_floorMax = query.camera.z;
    for (int z = query.lastFloor; z >= query.firstFloor; --z) {
        const MapFloor& floor = getFloor(z);
        if (floor.tiles.empty() && floor.lightTiles.empty())
            continue;
        m_floorMin = std::min(m_floorMin, z);
        m_floorMax = std::max(m_floorMax, z);
        // This writes to the neighbours, so it must follow the slices, and in the order of the list.
        for (const TilePtr& tile : floor.tiles)
            tile->collectCoveredNeighbours();
    }
}

void VisibleTiles::collectDiagonals(const Query& query, int start, int end, Floors& floors)
{
    const int width = query.drawDimension.width();
    const int height = query.drawDimension.height();
    for (int z = query.lastFloor; z >= query.firstFloor; --z) {
        MapFloor& floor = floors.at(static_cast<size_t>(z));
        // Each floor up is drawn one cell further north-west, so its corner shifts south-east to
        // match: for a camera on floor 7, floor 6 starts one cell further along x and y.
        const int shift = query.camera.z - z;
        const Position corner =
            query.camera.translated(shift - query.virtualCenterOffset.x, shift - query.virtualCenterOffset.y, -shift);

        for (int diagonal = start; diagonal < end; ++diagonal) {
            // The later diagonals begin one row below the picture, where tall things reach into it.
            for (int column = std::max(0, diagonal - height); column <= diagonal && column < width; ++column) {
                // On a diagonal the column grows as the row shrinks. A picture of 3 by 2 has
                // diagonals 0 to 3, and diagonal 2 visits rows 2, 1 and 0, of which row 2 is the
                // extra one.
                const TilePtr& tile = g_map.getTile(corner.translated(column, diagonal - column));
                if (!tile || !tile->isDrawable())
                    continue;
                if (!isCulled(*tile, query))
                    floor.tiles.push_back(tile);
                // Independent of culling: a tile that is not drawn can still block light.
                if (query.withLightTiles && holdsBackLight(*tile))
                    floor.lightTiles.push_back(tile);
            }
        }
    }
}

void VisibleTiles::collectInParallel(const Query& query, int diagonals)
{
    const int count = g_threadPool.getWorkerCount();
    // Rounded up so that no diagonal is left over: 30 diagonals for 4 workers give chunks of 8,
    // the last one cut to 6. Surplus slices start past their end and visit nothing.
    const int chunk = (diagonals + count - 1) / count;
    m_slices.resize(static_cast<size_t>(count), Floors(m_floors.size()));
    g_threadPool.runSlices(count, [&](int slice) {
        collectDiagonals(query, slice * chunk, std::min(diagonals, (slice + 1) * chunk),
                         m_slices[static_cast<size_t>(slice)]);
    });

    // Joining in slice order restores the order of the diagonals that a single walk would give.
    for (Floors& slice : m_slices) {
        for (size_t z = 0; z < slice.size(); ++z) {
            moveToEnd(slice[z].tiles, m_floors[z].tiles);
            moveToEnd(slice[z].lightTiles, m_floors[z].lightTiles);
        }
    }
}
