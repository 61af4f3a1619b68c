#pragma once

#include "client/assets/position.h"
#include "client/map/minimap_block.h"
#include "client/things/declarations.h"
#include "framework/core/spin_lock.h"
#include "framework/util/color.h"
#include "framework/util/rect.h"

#include <unordered_map>
#include <vector>

class FileStream;

/// Remembers the colour, speed and obstacles of every position that was ever seen.
/// Any thread may call `getTile`; all else belongs to the logic thread, the only writer.
class Minimap {
public:
    /// After the game configuration is loaded.
    void init();
    void clean();

    /// A null tile is remembered as an obstacle. What is no map position is ignored.
    void updateTile(const Position& position, const TilePtr& tile);
    /// The default entry where nothing is known.
    MinimapTile getTile(const Position& position) const;
    bool hasBlock(const Position& position) const { return findBlock(position) != nullptr; }

    // minimap_drawing.cpp. `scale` is in pixels for each cell.

    void draw(const Rect& screenRect, const Position& camera, float scale, Color background);
    /// The middle of the cell on the screen; (-1, -1) on another floor or for an empty rectangle.
    static Point getTilePoint(const Position& position, const Rect& screenRect, const Position& camera, float scale);

    // minimap_files.cpp. Failures are logged.

    /// Colours the positions that were not seen yet, one for each pixel.
    bool loadImage(const std::string& fileName, const Position& topLeft, float colorFactor);
    /// A bad record ends the load without failing it; the blocks before it stay in any case.
    bool loadQvmm(const std::string& fileName);
    void saveQvmm(const std::string& fileName) const;

private:
    using Floor = std::unordered_map<uint32_t, std::unique_ptr<MinimapBlock>>;

    static uint32_t keyOf(const Position& position);
    static Position cornerOf(uint32_t key, size_t floor);
    bool contains(const Position& position) const;
    MinimapBlock* findBlock(const Position& position) const;
    /// For a position that the minimap contains, with the lock held.
    MinimapBlock& getBlock(const Position& position);
    void drawBlocks(const Rect& screenRect, const Position& camera, float scale);
    void paint(const Image& image, const Position& topLeft, float colorFactor);
    bool readBlockRecord(FileStream& file);

    std::vector<Floor> m_floors;
    /// Held for every write, and for reads on other threads.
    mutable SpinLock m_lock;
};

extern Minimap g_minimap;
