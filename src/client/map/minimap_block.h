#pragma once

#include "framework/graphics/declarations.h"

#include <array>
#include <cstdint>

/// What is remembered of one position. The cache file holds these three bytes as they are.
struct MinimapTile {
    enum Flag : uint8_t {
        Seen = 1,
        NotPathable = 2,
        NotWalkable = 4,
        /// Only comes from loaded data, and only stops the background search.
        Avoided = 8,
    };
    static constexpr uint8_t noColor = 255;
    static constexpr int speedUnit = 10;

    uint8_t flags = 0;
    /// An index into the 8-bit palette.
    uint8_t color = noColor;
    uint8_t speed = 10;

    bool hasAny(int mask) const { return (flags & mask) != 0; }
    int getGroundSpeed() const { return speed * speedUnit; }
    bool operator==(const MinimapTile&) const = default;
};
static_assert(sizeof(MinimapTile) == 3);

/// A square of the minimap, with the picture that is made of it when it is drawn.
class MinimapBlock {
public:
    static constexpr int side = 64;
    /// Row by row.
    using Tiles = std::array<MinimapTile, size_t{side} * side>;

    /// Coordinates are those of the map.
    const MinimapTile& getTile(int x, int y) const { return m_tiles[indexOf(x, y)]; }
    void setTile(int x, int y, const MinimapTile& tile);
    const Tiles& getTiles() const { return m_tiles; }
    void setTiles(const Tiles& tiles);

    /// Only blocks that the player has seen are saved.
    void markSeen() { m_seen = true; }
    bool wasSeen() const { return m_seen; }

    /// Makes the texture again if a colour has changed.
    void update();
    /// Null while no entry has a colour.
    const TexturePtr& getTexture() const { return m_texture; }

private:
    static size_t indexOf(int x, int y) { return static_cast<size_t>(y % side) * side + static_cast<size_t>(x % side); }

    TexturePtr m_texture;
    Tiles m_tiles;
    bool m_dirty = true;
    bool m_seen = false;
};
