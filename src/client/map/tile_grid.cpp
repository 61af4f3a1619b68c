/*
 * Changes the grid of tiles: it creates and replaces them, takes them out, and drops blocks that
 * no longer hold any. Each block's tileCount must match its filled slots, as dropEmptyBlocks
 * relies on it alone.
 */
#include "client/map/tile_grid.h"

#include "client/map/tile.h"

#include <utility>

// Tiles are released only once the grid is consistent again, since their destructors may reach the map.

void TileGrid::setFloorCount(size_t count)
{
    const std::vector<Floor> dropped = std::exchange(m_floors, std::vector<Floor>(count));
}

size_t TileGrid::getBlockCount() const
{
    size_t count = 0;
    for (const Floor& floor : m_floors)
        count += floor.size();
    return count;
}

TilePtr TileGrid::create(const Position& position)
{
    if (!contains(position))
        return nullptr;

    auto tile = std::make_shared<Tile>(position);
    Block& block = m_floors[position.z][keyOf(position)];
    // Replacing a tile leaves the count as it is; only a slot that was empty adds one.
    const TilePtr replaced = std::exchange(block.tiles[slotOf(position)], tile);
    if (!replaced)
        ++block.tileCount;
    return tile;
}

void TileGrid::erase(const Tile& tile)
{
    const Position position = tile.getPosition();
    // Compares identity, not position, so a tile that has been replaced cannot remove its
    // successor.
    if (find(position).get() != &tile)
        return;

    Block& block = m_floors[position.z][keyOf(position)];
    const TilePtr erased = std::move(block.tiles[slotOf(position)]);
    --block.tileCount;
}

void TileGrid::dropEmptyBlocks()
{
    for (Floor& floor : m_floors)
        std::erase_if(floor, [](const auto& entry) { return entry.second.tileCount == 0; });
}
