#pragma once

#include <cstdint>
#include <span>

/// The shape of a list of sprite ids. Its members vary from the slowest to the fastest along the list. A legacy sprite
/// is one tile; a sheet sprite is a whole frame, so its lists have one row and one column.
struct SpriteLayout {
    /// The place of one id.
    struct Index {
        int phase = 0;
        int z = 0;
        int y = 0;
        int x = 0;
        int layer = 0;
        int row = 0;
        int column = 0;
    };

    int phases = 0;
    int patternZ = 0;
    int patternY = 0;
    int patternX = 0;
    int layers = 0;
    int rows = 1;
    int columns = 1;

    /// Saturates far above any accepted length.
    uint64_t spriteCount() const;

    /// 0, which means no sprite, where `ids` is too short.
    uint32_t idAt(std::span<const uint32_t> ids, const Index& index) const;
};

/// Both throw when a thing type would get too many sprite ids. Call them before reading or allocating the ids.
void checkStoredSpriteCount(uint64_t count);
void checkRebuiltSpriteCount(uint64_t count);
