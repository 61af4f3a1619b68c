/*
 * Checks how a bitmap font turns text into glyph positions, clipped rectangles and coloured vertex
 * buffers, without rendering anything. Positions and the text's box are calculated first; the
 * later steps take both, so they have to come from the same text and alignment. The expected
 * values rest on a test font with glyphs of 10 x 12 unless a test gives other glyphs.
 */
#include "framework/graphics/draw/coords_buffer.h"
#include "framework/util/cast.h"
#include "support/graphics/test_font.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Texts = std::vector<std::string>;

/// Each visible glyph as "destination < source".
Texts place(const BitmapFont& font, std::string_view text, Fw::AlignmentFlag align, const Rect& rect)
{
    std::vector<Point> positions;
    Size box;
    font.calculateGlyphsPositions(text, align, positions, &box);
    Texts glyphs;
    for (const auto& [dest, source] : font.getDrawTextCoords(text, box, align, rect, positions))
        glyphs.push_back(stdext::to_string(dest) + " < " + stdext::to_string(source));
    return glyphs;
}

TEST(TextLayout, SpacingCountsBetweenGlyphsAndBetweenLines)
{
    const auto font = makeTestFont("font", 10, 12, {1, 2});
    const std::pair<std::string_view, Size> cases[] = {
        {"", {0, 12}}, {"a", {10, 12}}, {"abc", {32, 12}}, {"abc\nd", {32, 26}}, {"a\n", {10, 26}}, {"a\tb", {21, 12}},
    };
    for (const auto& [text, expected] : cases) {
        std::vector<Point> positions;
        Size box;
        font->calculateGlyphsPositions(text, Fw::AlignTopLeft, positions, &box);
        EXPECT_EQ(box, expected) << text;
        EXPECT_EQ(font->measureText(text), expected) << text;
    }
}

TEST(TextLayout, EachLineIsAlignedWithinTheWidest)
{
    const auto font = makeTestFont("font", 10, 12, {1, 2});
    // The lines are 21 and 10 wide, which leaves 11 to share out; centring rounds 5.5 down to 5.
    for (const auto& [align, x] : {std::pair{Fw::AlignLeft, 0}, {Fw::AlignRight, 11}, {Fw::AlignCenter, 5}}) {
        std::vector<Point> positions;
        font->calculateGlyphsPositions("ab\nc", align, positions);
        EXPECT_EQ(positions[1], Point(11, 0));
        // The line feed has a position of its own at index 2, so "c" is at index 3.
        EXPECT_EQ(positions[3], Point(x, 14));
    }
}

TEST(TextLayout, GlyphsArePlacedInTheRectangleAndCutAtItsEdges)
{
    const auto font = makeTestFont("font");
    // In the fourth case the 20 x 12 text sticks out of a 7 x 5 rectangle to the left and top. A
    // is lost, and B keeps its last 7 columns and 5 rows, so its source moves from 20 48 to 23 55.
    const std::tuple<Fw::AlignmentFlag, Rect, Texts> cases[] = {
        {Fw::AlignTopLeft, {5, 6, 40, 20}, {"5 6 10 12 < 10 48 10 12", "15 6 10 12 < 20 48 10 12"}},
        {Fw::AlignBottomRight, {0, 0, 40, 20}, {"20 8 10 12 < 10 48 10 12", "30 8 10 12 < 20 48 10 12"}},
        {Fw::AlignTopLeft, {0, 0, 13, 5}, {"0 0 10 5 < 10 48 10 5", "10 0 3 5 < 20 48 3 5"}},
        {Fw::AlignBottomRight, {100, 100, 7, 5}, {"100 100 7 5 < 23 55 7 5"}},
        {Fw::AlignCenter, {0, 0, 15, 12}, {"0 0 8 12 < 12 48 8 12", "8 0 7 12 < 20 48 7 12"}},
        {Fw::AlignTopLeft, {0, 0, 0, 20}, {}},
    };
    for (const auto& [align, rect, expected] : cases)
        EXPECT_EQ(place(*font, "AB", align, rect), expected) << stdext::to_string(rect);
}

TEST(TextLayout, GlyphWithoutAPictureAddsNoVertices)
{
    const auto solid = makeTestFont("solid");
    BitmapFont::GlyphTable glyphs;
    glyphs['B'] = solid->getGlyph('B');
    // C has an advance but no place in the texture, so it still moves B by 10. A is not in the
    // table and takes no room.
    glyphs['C'] = {.size = {10, 12}, .advance = 10};
    const BitmapFont font("sparse", {.glyphHeight = 12, .spacing = {0, 0}}, glyphs, solid->getTexture());

    EXPECT_EQ(place(font, "ACB", Fw::AlignTopLeft, {0, 0, 99, 99}), Texts{"10 0 10 12 < 20 48 10 12"});
}

TEST(TextLayout, ColourRunsShareOneBufferForEachColour)
{
    using Counts = std::vector<std::pair<Color, size_t>>;
    // Each pair is a start index and a colour. Glyphs before the first run take its colour, and of
    // two runs with the same start the later one wins.
    const std::pair<TextColorList, Counts> cases[] = {
        {{}, {{Color::alpha, 6}}},
        {{{2, Color::red}, {4, Color::blue}}, {{Color::red, 4}, {Color::blue, 2}}},
        {{{0, Color::red}, {1, Color::blue}, {3, Color::red}}, {{Color::red, 4}, {Color::blue, 2}}},
        {{{0, Color::green}, {0, Color::red}, {3, Color::green}, {3, Color::blue}},
         {{Color::red, 3}, {Color::blue, 3}}},
    };
    const auto font = makeTestFont("font");
    std::vector<Point> positions;
    Size box;
    font->calculateGlyphsPositions("abcdef", Fw::AlignTopLeft, positions, &box);

    // Reused for all cases, so a buffer left over from the case before would show up in the
    // counts.
    TextColorBuffers buffers;
    for (const auto& [colors, expected] : cases) {
        font->fillTextColorCoords(buffers, "abcdef", colors, box, Fw::AlignTopLeft, {0, 0, 99, 99}, positions);
        // A glyph is drawn as two triangles, hence six vertices.
        Counts counts;
        for (const auto& [color, buffer] : buffers)
            counts.emplace_back(color, buffer->getVertexCount() / 6);
        EXPECT_EQ(counts, expected);
    }
}

TEST(TextLayout, AbsurdMetricsAndRectanglesOverflowNothing)
{
    const auto font = makeTestFont("font", 10, 12, {INT_MAX, INT_MIN});
    for (const Rect& rect :
         {Rect(INT_MAX - 5, INT_MIN, 5, INT_MAX), Rect::fromEdges(INT_MIN, INT_MIN, INT_MAX, INT_MAX)})
        EXPECT_LE(place(*font, "abc\nde\n\nf", Fw::AlignCenter, rect).size(), 6);
    // A glyph and its spacing together exceed even INT_MAX, so a break comes before each one, the
    // first included.
    EXPECT_EQ(font->wrapText("ab", INT_MAX), "\na\nb");
}

} // namespace
