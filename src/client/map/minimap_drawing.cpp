/*
 * Draws one floor of the minimap around the camera and tells where a cell lies on the screen. Both
 * tasks lay out columns and rows with an Axis made from the same rectangle, camera and scale, so a
 * point from getTilePoint fits the drawn picture. The blocks are walked row by row, and each one's
 * texture is brought up to date just before it is used.
 */
#include "client/map/minimap.h"
#include "framework/graphics/draw/draw_pool_manager.h"

#include <cmath>

namespace {

// Limited to the range of int but returned in 64 bits, so that sums and differences of such values
// do not overflow.
int64_t truncated(double value)
{
    return stdext::saturate_cast<int>(value);
}

/// The columns or the rows of a view.
class Axis {
public:
    /// A column or row of blocks.
    struct Band {
        int firstCell;
        int screen;
    };

    static Axis horizontal(const Rect& rect, const Position& camera, float scale)
    {
        return {rect.left(), rect.width(), camera.x, scale, std::trunc(static_cast<float>(rect.width()) / scale)};
    }

    // Rows are rounded up and columns down: 100 pixels at scale 3 hold 34 rows but 33 columns.
    static Axis vertical(const Rect& rect, const Position& camera, float scale)
    {
        return {rect.top(), rect.height(), camera.y, scale, std::ceil(static_cast<float>(rect.height()) / scale)};
    }

    int centerOf(int cell) const
    {
        return stdext::saturate_cast<int>(m_origin + truncated(m_scale) / 2 + pixelsOf(cell - m_firstCell));
    }

    /// Those on the map that begin before the screen coordinate `end`. A block must be larger than a pixel.
    std::vector<Band> getBands(int end) const
    {
        std::vector<Band> bands;
        // The remainder has the sign of m_firstCell. From cell 100 the walk starts at block 64, 36
        // cells before the view; from cell -70 it starts at -64, 6 cells into the view, and that
        // band is left out for being off the map.
        const int64_t cellsBefore = m_firstCell % MinimapBlock::side;
        int64_t screen = m_origin - pixelsOf(cellsBefore);
        for (int64_t cell = m_firstCell - cellsBefore; screen < end && cell <= Position::invalidCoordinate;
             cell += MinimapBlock::side) {
            if (cell >= 0)
                bands.push_back({static_cast<int>(cell), stdext::saturate_cast<int>(screen)});
            screen = truncated(static_cast<double>(screen) + m_scale * MinimapBlock::side);
        }
        return bands;
    }

private:
    // Centres the camera's cell and shares out the pixels that do not fit. For 102 pixels at scale
    // 4 and camera 1000, 26 rows take 104 pixels: the first is 1000 - 25 / 2 = 988, and it begins
    // one pixel before the rectangle.
    Axis(int start, int length, int camera, float scale, float cellCount)
        : m_scale(scale), m_firstCell(camera - (truncated(cellCount) - 1) / 2),
          m_origin(start - (pixelsOf(truncated(cellCount)) - length) / 2)
    {
    }

    int64_t pixelsOf(int64_t cells) const { return truncated(static_cast<float>(cells) * m_scale); }

    // Must be declared before m_origin, whose initialiser already uses the scale through pixelsOf.
    float m_scale;
    int64_t m_firstCell;
    /// Where the first cell begins on the screen.
    int64_t m_origin;
};

} // namespace

void Minimap::draw(const Rect& screenRect, const Position& camera, float scale, Color background)
{
    if (screenRect.isEmpty())
        return;

    // Kept to be put back at the end, so the caller's clipping survives.
    const Rect outerClip = g_drawPool.getClipRect();
    g_drawPool.setClipRect(screenRect);
    g_drawPool.addFilledRect(screenRect, background);
    // With blocks of a pixel or less, getBands could stop advancing on the screen and would run on
    // to the edge of the map.
    if (scale * MinimapBlock::side > 1.0F && camera.isMapPosition())
        drawBlocks(screenRect, camera, scale);
    g_drawPool.setClipRect(outerClip);
}

void Minimap::drawBlocks(const Rect& screenRect, const Position& camera, float scale)
{
    const int size = stdext::multiply(MinimapBlock::side, scale);
    const std::vector<Axis::Band> columns = Axis::horizontal(screenRect, camera, scale).getBands(screenRect.right());
    for (const Axis::Band& row : Axis::vertical(screenRect, camera, scale).getBands(screenRect.bottom())) {
        for (const Axis::Band& column : columns) {
            // Looked up without the lock, which is enough on the logic thread, as no other thread
            // writes.
            MinimapBlock* block = findBlock({column.firstCell, row.firstCell, camera.z});
            if (!block)
                continue;
            block->update();
            if (block->getTexture())
                g_drawPool.addTexturedRect(Rect(column.screen, row.screen, size, size), block->getTexture());
        }
    }
}

Point Minimap::getTilePoint(const Position& position, const Rect& screenRect, const Position& camera, float scale)
{
    if (screenRect.isEmpty() || position.z != camera.z)
        return {-1, -1};
    return {Axis::horizontal(screenRect, camera, scale).centerOf(position.x),
            Axis::vertical(screenRect, camera, scale).centerOf(position.y)};
}
