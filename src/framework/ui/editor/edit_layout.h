#pragma once

#include "framework/graphics/text/bitmap_font.h"
#include "framework/ui/editor/text_editing.h"
#include "framework/ui/text/text_events.h"

#include <optional>

/// An editor's text as it is displayed, in lines and glyph cells, in the coordinates of the text box.
///
/// A "position" lies in the edited text and an "index" in the displayed one; they differ once lines wrap. A glyph's
/// cell is as wide as its advance and as high as a line, so blanks have one too.
class EditLayout {
public:
    /// `displayed` is the wrapped form of `source`. Without a font there are lines, but no glyphs.
    void build(std::string_view source, std::string displayed, BitmapFontPtr font, Fw::AlignmentFlag align);

    const std::string& getText() const { return m_text; }
    const BitmapFontPtr& getFont() const { return m_font; }
    Size getSize() const { return m_size; }
    int getGlyphHeight() const { return m_font ? m_font->getGlyphHeight() : 0; }
    /// Both clamp their argument.
    int toIndex(int position) const;
    int toPosition(int index) const;
    TextColorList toDisplayedColors(const TextColorList& colors) const;

    /// The first and the last position of the displayed line that holds `position`.
    int findLineStart(int position) const { return toPosition(m_lines[lineOf(toIndex(position))].start); }
    int findLineEnd(int position) const { return lastPositionOf(m_lines[lineOf(toIndex(position))]); }
    /// Left and right of what `visible` shows of a line lie its start and its end.
    int findPosition(Point point, const Rect& visible) const;
    /// The position nearest to `x` on the line above or below. Past the outer lines, that end of the text.
    int findVerticalNeighbour(int position, bool up, int x) const;

    /// Where a glyph that is inserted at the position would start.
    Point getPen(int position) const;
    /// The first column of the glyph at the position, or the last column of its line. Nothing in an empty line.
    std::optional<int> getCursorX(int position) const;
    /// Empty for a byte that is no glyph.
    Rect getCell(int index) const;
    /// The corners of the cells of a range of indexes, moved by `offset`.
    std::vector<Point> getCorners(TextRange indexes, Point offset) const;
    /// One rect for each line of a range of indexes. A line feed adds a narrow mark.
    std::vector<Rect> getHighlights(TextRange indexes) const;

private:
    bool isGlyph(int index) const;
    int lineOf(int index) const;
    int topOf(int line) const;
    int lineNear(int y) const;
    int lastPositionOf(TextRange line) const;
    /// The cells of a line, united. Empty without a glyph.
    Rect boundsOf(TextRange line) const;
    int penX(TextRange line, int index) const;

    std::string m_text;
    BitmapFontPtr m_font;
    TextIndexMap m_map{{0}, {0}};
    std::vector<TextRange> m_lines{TextRange()}; ///< Never empty. Each ends at its line feed, or the end of the text.
    std::vector<Point> m_corners;
    Size m_size;
};
