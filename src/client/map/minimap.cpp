/*
 * Remembers map positions in blocks, held in one hash table for each floor under a key made of the
 * block's row and column. A tile is summed up into a small entry, which goes into its block; the
 * block is created on the first write. Until init has set the number of floors, contains rejects
 * every position, so nothing is stored or found.
 */
#include "client/map/minimap.h"

#include "client/assets/game_config.h"
#include "client/map/tile.h"

#include <cmath>

Minimap g_minimap;

namespace {

// With blocks of 64 cells a row spans 65,536 columns, the full range of a 16-bit coordinate, so
// two blocks of a floor cannot share a key.
constexpr uint32_t blocksPerRow = 1024;

MinimapTile summarize(const TilePtr& tile)
{
    // Not flagged as seen, so loadImage may still colour this position.
    if (!tile)
        return {.flags = MinimapTile::NotPathable | MinimapTile::NotWalkable};

    // Speed is kept in tens, rounded up and capped at 255: 125 is stored as 13 and reads back as
    // 130.
    MinimapTile entry{
        .flags = MinimapTile::Seen,
        .color = tile->getMinimapColorByte(),
        .speed = stdext::saturate_cast<uint8_t>(std::ceil(static_cast<float>(tile->getGroundSpeed()) * 0.1F)),
    };
    if (!tile->isPathable())
        entry.flags |= MinimapTile::NotPathable;
    if (!tile->isWalkable(true))
        entry.flags |= MinimapTile::NotWalkable;
    return entry;
}

} // namespace

void Minimap::init()
{
    const SpinLockGuard guard(m_lock);
    m_floors.resize(g_gameConfig.getMaxZ() + size_t{1});
}

void Minimap::clean()
{
    // The blocks are released after the lock.
    std::vector<Floor> floors(m_floors.size());
    const SpinLockGuard guard(m_lock);
    // There are as many empty tables as before, so no new init is needed.
    m_floors.swap(floors);
}

void Minimap::updateTile(const Position& position, const TilePtr& tile)
{
    if (!contains(position))
        return;

    // Summed up before locking, to keep the wait of other threads short.
    const MinimapTile entry = summarize(tile);
    const SpinLockGuard guard(m_lock);
    MinimapBlock& block = getBlock(position);
    block.setTile(position.x, position.y, entry);
    block.markSeen();
}

MinimapTile Minimap::getTile(const Position& position) const
{
    const SpinLockGuard guard(m_lock);
    const MinimapBlock* block = findBlock(position);
    return block ? block->getTile(position.x, position.y) : MinimapTile();
}

uint32_t Minimap::keyOf(const Position& position)
{
    // (130, 70) lies in column 2 of row 1, so its key is 1 * 1024 + 2 = 1026, which cornerOf turns
    // back into (128, 64).
    return static_cast<uint32_t>(position.y / MinimapBlock::side) * blocksPerRow +
           static_cast<uint32_t>(position.x / MinimapBlock::side);
}

Position Minimap::cornerOf(uint32_t key, size_t floor)
{
    return {static_cast<int>(key % blocksPerRow) * MinimapBlock::side,
            static_cast<int>(key / blocksPerRow) * MinimapBlock::side, static_cast<int>(floor)};
}

bool Minimap::contains(const Position& position) const
{
    return position.isMapPosition() && position.z < m_floors.size();
}

MinimapBlock* Minimap::findBlock(const Position& position) const
{
    if (!contains(position))
        return nullptr;
    const Floor& floor = m_floors[position.z];
    const auto found = floor.find(keyOf(position));
    return found != floor.end() ? found->second.get() : nullptr;
}

MinimapBlock& Minimap::getBlock(const Position& position)
{
    if (MinimapBlock* block = findBlock(position))
        return *block;
    return *m_floors[position.z].emplace(keyOf(position), std::make_unique<MinimapBlock>()).first->second;
}
