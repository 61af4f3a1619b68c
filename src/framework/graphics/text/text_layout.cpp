// Metrics come from files, so all sums here wrap instead of overflowing.
#include "framework/graphics/draw/coords_buffer.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/text/bitmap_font.h"
#include "framework/util/flat_map.h"

#include <algorithm>

using stdext::wrapping_add;
using stdext::wrapping_sub;

namespace {

constexpr size_t leastPositionsCapacity = 32;

bool isControl(uint8_t byte)
{
    // The unsigned parameter matters: where char is signed, byte 0xE9 would be -23 and count as a
    // control byte.
    return byte < 32;
}

/// Gives the widest that any line got; the spacing does not count after a line's last byte.
template<class OnLineEnd>
int measureLines(const BitmapFont& font, std::string_view text, OnLineEnd onLineEnd)
{
    // `onLineEnd` runs once for each line feed and once after the text, so "a\n" reports two lines
    // and an empty text one line of width 0.
    const int spacing = font.getGlyphSpacing().width();
    int widest = 0;
    int width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            onLineEnd(std::exchange(width, 0));
        } else if (!isControl(text[i])) {
            const bool endsLine = i + 1 == text.size() || text[i + 1] == '\n';
            // Advances of 5 and 6 with a spacing of 1 make a line of 5 + 1 + 6 = 12.
            width = wrapping_add(wrapping_add(width, font.getGlyph(text[i]).advance), endsLine ? 0 : spacing);
            // Compared after each glyph and not at the line's end, so a later negative advance
            // does not hide how far the line reached.
            widest = std::max(widest, width);
        }
    }
    onLineEnd(width);
    return widest;
}

int lineHeight(const BitmapFont& font)
{
    // The distance from the top of one line to the top of the next.
    return wrapping_add(font.getGlyphHeight(), font.getGlyphSpacing().height());
}

int boxHeight(const BitmapFont& font, int lastLineTop)
{
    // The last line adds its glyph height without line spacing. Three lines of height 10 and
    // spacing 2 start at 0, 12 and 24, so the box is 34 high plus the offset.
    return wrapping_add(wrapping_add(font.getYOffset(), font.getGlyphHeight()), lastLineTop);
}

/// Where something starts that is aligned along one axis.
int alignedStart(int room, int length, bool atEnd, bool centered)
{
    // Negative when the content is longer than the room, which moves the start before the room's
    // edge. A length of 41 in a room of 100 starts at 59 or, centred, at 29; in a room of 36 it
    // starts at -5 or -2. The end flag wins over centring.
    const int spare = wrapping_sub(room, length);
    if (atEnd)
        return spare;
    return centered ? spare / 2 : 0;
}

int alignedLeft(int room, int width, Fw::AlignmentFlag align)
{
    return alignedStart(room, width, align & Fw::AlignRight, align & Fw::AlignHorizontalCenter);
}

int alignedTop(int room, int height, Fw::AlignmentFlag align)
{
    return alignedStart(room, height, align & Fw::AlignBottom, align & Fw::AlignVerticalCenter);
}

/// Calls `visit(byte index, destination, source)` for what is visible of each glyph.
template<class Visit>
void forEachVisibleGlyph(const BitmapFont& font, std::string_view text, Size box, Fw::AlignmentFlag align,
                         const Rect& screen, const std::vector<Point>& positions, Visit visit)
{
    if (!screen.isValid() || !font.getTexture())
        return;

    // Aligns the box as a whole. The shift of each line inside the box is already part of
    // `positions`, which is why both must come from the same alignment.
    const Point origin = screen.topLeft().translated(alignedLeft(screen.width(), box.width(), align),
                                                     alignedTop(screen.height(), box.height(), align));
    // `positions` may be longer than the text, because a reused vector never shrinks during
    // layout; the entries past the text belong to earlier ones.
    const size_t count = std::min(text.size(), positions.size());
    for (size_t i = 0; i < count; ++i) {
        const Glyph& glyph = font.getGlyph(text[i]);
        // The picture is the smaller of the two when the glyph's cell is cut by the edge of the texture.
        const Size size = glyph.size.boundedTo(glyph.textureRect.size());
        // Control bytes have to be skipped before their position is read, since layout leaves
        // those entries unwritten.
        if (isControl(text[i]) || size.isEmpty())
            continue;

        const Rect whole(origin + positions[i] + glyph.offset, size);
        const Rect dest = whole.intersection(screen);
        if (!dest.isValid())
            continue;
        // The source loses the same columns and rows as the destination, so a glyph at the edge is
        // cut and not squeezed. One 8 wide that starts 3 pixels left of the screen keeps 5
        // columns, and its source begins 3 further right.
        const Point cutAtStart = dest.topLeft() - whole.topLeft();
        const Point cutAtEnd = whole.bottomRight() - dest.bottomRight();
        visit(i, dest, glyph.textureRect.inset(cutAtStart.x, cutAtStart.y, cutAtEnd.x, cutAtEnd.y));
    }
}

} // namespace

void BitmapFont::calculateGlyphsPositions(std::string_view text, Fw::AlignmentFlag align, std::vector<Point>& positions,
                                          Size* textBoxSize) const
{
    // Every text of a page keeps its own positions: room for a short label's, so that the widths that a text is laid
    // out in before it settles do not move it, and no more. A floor of a thousand gave each label of a few letters
    // some 8 KiB, half of what a large table of them takes.
    if (positions.capacity() < text.size())
        positions.reserve(std::max(leastPositionsCapacity, text.size()));
    if (positions.size() < text.size())
        positions.resize(text.size());

    // Kept for each thread, which reuses the memory between calls without giving the const font
    // any shared mutable state.
    thread_local std::vector<int> lineWidths;
    lineWidths.clear();
    const bool shiftsLines = align & (Fw::AlignRight | Fw::AlignHorizontalCenter);
    // The extra pass over the text is needed only for the box or for shifting lines; left-aligned
    // text without a box skips it.
    const int widest =
        textBoxSize || shiftsLines ? measureLines(*this, text, [](int width) { lineWidths.push_back(width); }) : 0;
    // There is one width for each line, including an empty one after a final line feed, so the
    // index stays in range. With lines of 30 and 20, the second starts at 10 when aligned right
    // and at 5 when centred.
    const auto lineStart = [&](size_t line) { return shiftsLines ? alignedLeft(widest, lineWidths[line], align) : 0; };

    size_t line = 0;
    Point pen(lineStart(line), 0);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            pen = {lineStart(++line), wrapping_add(pen.y, lineHeight(*this))};
        } else if (!isControl(text[i])) {
            positions[i] = pen;
            // The spacing is added even after a line's last glyph. That does no harm, as the pen
            // is not used for the width.
            pen.x = wrapping_add(pen.x, wrapping_add(getGlyph(text[i]).advance, m_metrics.spacing.width()));
        }
    }
    if (textBoxSize)
        *textBoxSize = {widest, boxHeight(*this, pen.y)};
}

Size BitmapFont::measureText(std::string_view text) const
{
    int lines = 0;
    const int widest = measureLines(*this, text, [&lines](int /*width*/) { ++lines; });
    // At least one line is counted, so the factor is never negative. The product is the top of the
    // last line, the same value that the pen reaches in `calculateGlyphsPositions`.
    return {widest, boxHeight(*this, stdext::wrapping_mul(lineHeight(*this), lines - 1))};
}

std::vector<std::pair<Rect, Rect>> BitmapFont::getDrawTextCoords(std::string_view text, const Size& textBoxSize,
                                                                 Fw::AlignmentFlag align, const Rect& screenRect,
                                                                 const std::vector<Point>& positions) const
{
    // Room for one pair per byte is the upper bound, as a byte yields at most one visible glyph.
    std::vector<std::pair<Rect, Rect>> coords;
    coords.reserve(text.size());
    forEachVisibleGlyph(
        *this, text, textBoxSize, align, screenRect, positions,
        [&coords](size_t /*index*/, const Rect& dest, const Rect& source) { coords.emplace_back(dest, source); });
    return coords;
}

void BitmapFont::fillTextCoords(CoordsBuffer& coords, std::string_view text, const Size& textBoxSize,
                                Fw::AlignmentFlag align, const Rect& screenRect,
                                const std::vector<Point>& positions) const
{
    coords.clear();
    forEachVisibleGlyph(
        *this, text, textBoxSize, align, screenRect, positions,
        [&coords](size_t /*index*/, const Rect& dest, const Rect& source) { coords.addRect(dest, source); });
}

void BitmapFont::fillTextColorCoords(TextColorBuffers& buffers, std::string_view text, const TextColorList& colors,
                                     const Size& textBoxSize, Fw::AlignmentFlag align, const Rect& screenRect,
                                     const std::vector<Point>& positions) const
{
    buffers.clear();
    // The raw pointers stay good while `buffers` grows, because the vector moves its shared
    // pointers and not the buffers they own.
    stdext::flat_map<uint32_t, CoordsBuffer*> buffersByColor;
    const auto bufferOf = [&](Color color) {
        CoordsBuffer*& buffer = buffersByColor[color.packed()];
        if (!buffer)
            buffer = buffers.emplace_back(color, std::make_shared<CoordsBuffer>()).second.get();
        return buffer;
    };

    size_t run = 0;
    CoordsBuffer* current = nullptr;
    const auto addGlyph = [&](size_t index, const Rect& dest, const Rect& source) {
        // Glyphs arrive with rising indexes, so the run only moves forward. It may pass several
        // colours at once when glyphs between were clipped or not drawn, and those colours get no
        // buffer. With colours at 0 and 3, glyph 3 already takes the second.
        while (run + 1 < colors.size() && std::cmp_less_equal(colors[run + 1].first, index)) {
            ++run;
            current = nullptr;
        }
        if (!current)
            current = bufferOf(colors.empty() ? Color::alpha : colors[run].second);
        current->addRect(dest, source);
    };
    forEachVisibleGlyph(*this, text, textBoxSize, align, screenRect, positions, addGlyph);
}

void BitmapFont::drawText(std::string_view text, const Rect& screenRect, Color color, Fw::AlignmentFlag align) const
{
    // The vector keeps the length of the longest text drawn on this thread, and only its first
    // entries belong to the current one.
    thread_local std::vector<Point> positions;
    thread_local CoordsBuffer coords;
    Size box;
    calculateGlyphsPositions(text, align, positions, &box);
    fillTextCoords(coords, text, box, align, screenRect, positions);
    g_drawPool.addTexturedCoordsBuffer(m_texture, coords, color);
}
