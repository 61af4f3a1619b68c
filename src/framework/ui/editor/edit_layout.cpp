/*
 * Lays out an editor's text and converts between positions in the source text, indexes in the
 * displayed, wrapped text, and points. build() stores the map between the two texts, the corner of
 * each character and the line ranges, and the queries read what it stored last. Most of them turn
 * a position into an index, find its line or glyph, and map the result back. Line ranges exclude
 * their end, where the newline stands.
 */
#include "framework/ui/editor/edit_layout.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Keys outside the map give its first or last entry. The map must not be empty, as the upper limit
// would then fall below the lower.
int lookUp(const std::vector<int>& map, int key)
{
    return map[std::clamp(key, 0, static_cast<int>(map.size()) - 1)];
}

} // namespace

void EditLayout::build(std::string_view source, std::string displayed, BitmapFontPtr font, Fw::AlignmentFlag align)
{
    // Has to come before `displayed` is moved away.
    m_map = mapWrappedText(source, displayed);
    m_text = std::move(displayed);
    m_font = std::move(font);
    m_size = {};
    if (m_font)
        m_font->calculateGlyphsPositions(m_text, align, m_corners, &m_size);

    m_lines.clear();
    // The `<=` adds an empty line after a final newline: "ab\n" gives 0 to 2 and 3 to 3. Even an
    // empty text gets one line, so m_lines is never empty after this.
    for (size_t start = 0; start <= m_text.size();) {
        const size_t end = std::min(m_text.find('\n', start), m_text.size());
        m_lines.push_back({static_cast<int>(start), static_cast<int>(end)});
        start = end + 1;
    }
}

int EditLayout::toIndex(int position) const
{
    return lookUp(m_map.toWrapped, position);
}

int EditLayout::toPosition(int index) const
{
    return lookUp(m_map.toText, index);
}

TextColorList EditLayout::toDisplayedColors(const TextColorList& colors) const
{
    TextColorList displayed;
    for (const auto& [position, color] : colors) {
        const int index = toIndex(position);
        // Positions that share an index keep only the last colour. This relies on the colours
        // being sorted by position.
        if (!displayed.empty() && displayed.back().first == index)
            displayed.pop_back();
        displayed.emplace_back(index, color);
    }
    return displayed;
}

int EditLayout::findPosition(Point point, const Rect& visible) const
{
    if (!m_font || point.y < 0)
        return 0;
    // Anything below the last line means the end of the text.
    if (int64_t{point.y} - topOf(static_cast<int>(m_lines.size()) - 1) >= getGlyphHeight())
        return m_map.toText.back();

    const TextRange line = m_lines[lineNear(point.y)];
    const Rect shown = boundsOf(line).intersection(visible);
    if (shown.isEmpty() || point.x <= shown.left())
        return toPosition(line.start);
    if (point.x >= shown.right())
        return lastPositionOf(line);

    int index = line.start;
    // Stops at the first glyph whose last column lies right of the point. In a cell from 0 to 9, x
    // 8 picks that glyph and x 9 the next.
    while (index < line.end && !(isGlyph(index) && point.x < getCell(index).right()))
        ++index;
    return toPosition(index);
}

int EditLayout::findVerticalNeighbour(int position, bool up, int x) const
{
    const int target = lineOf(toIndex(position)) + (up ? -1 : 1);
    if (target < 0 || target >= std::ssize(m_lines))
        return up ? 0 : m_map.toText.back();

    // Each glyph is measured by the last column of the one before it. The place after the last is no candidate.
    const TextRange line = m_lines[target];
    int nearest = line.start;
    int64_t nearestDistance = INT64_MAX;
    int edge = penX(line, line.start);
    for (int index = line.start; index < line.end; ++index) {
        if (!isGlyph(index))
            continue;
        // The strict comparison gives ties to the earlier glyph. With cells 0 to 9, 10 to 19 and
        // 20 to 29 the edges are 0, 9 and 19, so x 14 picks the second.
        if (const int64_t distance = std::abs(int64_t{edge} - x); distance < nearestDistance) {
            nearest = index;
            nearestDistance = distance;
        }
        edge = getCell(index).right();
    }
    return toPosition(nearest);
}

Point EditLayout::getPen(int position) const
{
    const int index = toIndex(position);
    const int line = lineOf(index);
    return {penX(m_lines[line], index), topOf(line)};
}

std::optional<int> EditLayout::getCursorX(int position) const
{
    const int index = toIndex(position);
    if (isGlyph(index))
        return m_corners[index].x;
    // Past the last glyph the cursor sits on that glyph's last column, one less than penX() gives.
    // Without a glyph before it there is no answer.
    const TextRange line = m_lines[lineOf(index)];
    const Rect before = boundsOf({line.start, index});
    return before.isValid() ? std::optional(before.right()) : std::nullopt;
}

Rect EditLayout::getCell(int index) const
{
    return isGlyph(index) ? Rect(m_corners[index], m_font->getGlyph(m_text[index]).advance, getGlyphHeight()) : Rect();
}

std::vector<Point> EditLayout::getCorners(TextRange indexes, Point offset) const
{
    std::vector<Point> corners;
    // Characters without a glyph are included, so the corners match the indexes one to one.
    for (int index = indexes.start; m_font && index < indexes.end; ++index)
        corners.push_back(m_corners[index] + offset);
    return corners;
}

std::vector<Rect> EditLayout::getHighlights(TextRange indexes) const
{
    const int markWidth = getGlyphHeight() / 4;
    std::vector<Rect> rects;
    for (int number = lineOf(indexes.start), last = lineOf(indexes.end); number <= last; ++number) {
        const TextRange line = m_lines[number];
        const int start = std::max(line.start, indexes.start);
        const int end = std::min(line.end, indexes.end);
        const int left = penX(line, start);
        Rect rect(left, topOf(number), stdext::wrapping_sub(penX(line, end), left), getGlyphHeight());
        // A selected blank at the end of a line is shown at least as wide as the mark, a quarter
        // of the glyph height.
        if (end == line.end && end > start && m_text[end - 1] == ' ')
            rect.setRight(std::max(rect.right(), Rect(getCell(end - 1).topLeft(), markWidth, 1).right()));
        rects.push_back(indexes.end > line.end ? rect.adjusted(0, 0, markWidth, 0) : rect);
    }
    return rects;
}

// Control characters such as the newline have no glyph. The cast keeps bytes above 127 from
// comparing as negative. The index itself must not be negative.
bool EditLayout::isGlyph(int index) const
{
    return m_font && index < std::ssize(m_text) && static_cast<uint8_t>(m_text[index]) >= ' ';
}

int EditLayout::lineOf(int index) const
{
    return static_cast<int>(std::ranges::lower_bound(m_lines, index, {}, &TextRange::end) - m_lines.begin());
}

int EditLayout::topOf(int line) const
{
    if (!m_font)
        return 0;
    return stdext::wrapping_mul(line, stdext::wrapping_add(getGlyphHeight(), m_font->getGlyphSpacing().height()));
}

int EditLayout::lineNear(int y) const
{
    const int last = static_cast<int>(m_lines.size()) - 1;
    for (int line = 0; line < last; ++line) {
        const int64_t below = int64_t{y} - topOf(line) - getGlyphHeight() + 1;
        if (below <= std::max<int64_t>(0, int64_t{topOf(line + 1)} - y))
            return line;
    }
    return last;
}

int EditLayout::lastPositionOf(TextRange line) const
{
    // The blank that a wrapped line broke at belongs to the next line.
    const int first = toPosition(line.start);
    int position = toPosition(line.end);
    while (position > first && toIndex(position) > line.end)
        --position;
    return position;
}

// Trims characters without a glyph from both ends of its own copy of the range, then joins the
// first and last cells. It is empty when no glyph remains.
Rect EditLayout::boundsOf(TextRange line) const
{
    while (!line.isEmpty() && !isGlyph(line.start))
        ++line.start;
    while (!line.isEmpty() && !isGlyph(line.end - 1))
        --line.end;
    return line.isEmpty() ? Rect() : getCell(line.start).united(getCell(line.end - 1));
}

// Where the pen stands before `index`: at the glyph's corner, else one column past the last glyph
// before it, else at the left edge of the line's glyphs.
int EditLayout::penX(TextRange line, int index) const
{
    if (isGlyph(index))
        return m_corners[index].x;
    const Rect before = boundsOf({line.start, index});
    return before.isValid() ? stdext::wrapping_add(before.right(), 1) : boundsOf(line).left();
}
