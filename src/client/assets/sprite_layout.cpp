/*
 * Turns a place in the nested sprite dimensions into an index in the flat id list, and limits the
 * length of such lists.
 */
#include "client/assets/sprite_layout.h"

#include "framework/util/exception.h"

#include <algorithm>

namespace {

constexpr uint64_t maxStoredSprites = 4096;
constexpr uint64_t maxRebuiltSprites = 65535;

void checkSpriteCount(uint64_t count, uint64_t limit)
{
    if (count > limit)
        throw stdext::exception("a thing type has more than 4096 sprites");
}

} // namespace

uint64_t SpriteLayout::spriteCount() const
{
    constexpr uint64_t ceiling = uint64_t{1} << 32U;
    uint64_t count = 1;
    // Capping after each factor keeps the product within 64 bits; a zero or negative factor makes
    // the count 0.
    for (const int factor : {phases, patternZ, patternY, patternX, layers, rows, columns})
        count = std::min(count * static_cast<uint64_t>(std::max(factor, 0)), ceiling);
    return count;
}

uint32_t SpriteLayout::idAt(std::span<const uint32_t> ids, const Index& index) const
{
    // With 2 rows, 2 columns and 1 layer, pattern 3, row 1, column 0 gives (3 * 2 + 1) * 2 = 14.
    const int64_t pattern = ((int64_t{index.phase} * patternZ + index.z) * patternY + index.y) * patternX + index.x;
    const auto place =
        static_cast<uint64_t>(((pattern * layers + index.layer) * rows + index.row) * columns + index.column);
    // A negative place has become a huge unsigned number, so this one test covers both ends.
    return place < ids.size() ? ids[place] : 0;
}

void checkStoredSpriteCount(uint64_t count)
{
    checkSpriteCount(count, maxStoredSprites);
}

void checkRebuiltSpriteCount(uint64_t count)
{
    checkSpriteCount(count, maxRebuiltSprites);
}
