#pragma once

#include "client/assets/position.h"
#include "client/things/declarations.h"

#include <array>
#include <unordered_map>
#include <vector>

/// Stores the tiles of all floors in square blocks, so that a look-up is one hash probe and an index.
class TileGrid {
public:
    /// Drops all tiles.
    void setFloorCount(size_t count);
    size_t getFloorCount() const { return m_floors.size(); }
    bool contains(const Position& position) const
    {
        return static_cast<uint32_t>(position.x) < side && static_cast<uint32_t>(position.y) < side &&
               position.z < m_floors.size();
    }

    /// Null where there is none. The reference lasts until the grid changes.
    const TilePtr& find(const Position& position) const
    {
        const Block* block = findBlock(position);
        return block != nullptr ? block->tiles[slotOf(position)] : noTile;
    }
    bool hasBlock(const Position& position) const { return findBlock(position) != nullptr; }
    size_t getBlockCount() const;
    /// The tiles of a block come row by row. The visitor must not change the grid.
    template<class Visitor>
    void forEachTile(size_t floor, Visitor visit) const
    {
        if (floor >= m_floors.size())
            return;
        for (const auto& [key, block] : m_floors[floor]) {
            for (const TilePtr& tile : block.tiles) {
                if (tile)
                    visit(tile);
            }
        }
    }

    /// Puts a new, empty tile in the place of whatever was there. Null outside the grid.
    TilePtr create(const Position& position);
    /// Does nothing when another tile has taken this one's place. Its block stays.
    void erase(const Tile& tile);
    void dropEmptyBlocks();
    void clear() { setFloorCount(getFloorCount()); }

private:
    static constexpr uint32_t side = Position::invalidCoordinate;
    static constexpr uint32_t blockSide = 32;
    static constexpr uint32_t blocksPerRow = 2048;
    static inline const TilePtr noTile;

    struct Block {
        std::array<TilePtr, size_t{blockSide} * blockSide> tiles;
        int tileCount = 0;
    };
    using Floor = std::unordered_map<uint32_t, Block>;

    static uint32_t keyOf(const Position& position)
    {
        return static_cast<uint32_t>(position.y) / blockSide * blocksPerRow +
               static_cast<uint32_t>(position.x) / blockSide;
    }
    static uint32_t slotOf(const Position& position)
    {
        return static_cast<uint32_t>(position.y) % blockSide * blockSide +
               static_cast<uint32_t>(position.x) % blockSide;
    }
    const Block* findBlock(const Position& position) const
    {
        if (!contains(position))
            return nullptr;
        const Floor& floor = m_floors[position.z];
        const auto found = floor.find(keyOf(position));
        return found != floor.end() ? &found->second : nullptr;
    }

    std::vector<Floor> m_floors;
};
