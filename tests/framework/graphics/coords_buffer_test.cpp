/*
 * Checks how CoordsBuffer turns rectangles into triangle vertices with matching texture
 * coordinates, and how it tiles a source over a destination. The helpers copy the raw floats out
 * or fold them back into quads, so that expected values can be written as edges. Rectangles here
 * are given as position and size.
 */
#include "framework/graphics/draw/coords_buffer.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Floats = std::vector<float>;

Floats floatsOf(const VertexArray& array)
{
    return {array.floats().begin(), array.floats().end()};
}

/// Left, top, right and bottom of each quad.
std::vector<Floats> quadsOf(const VertexArray& array)
{
    std::vector<Floats> quads;
    const auto floats = array.floats();
    // A quad is six vertices of two floats. The first vertex is the left top corner and the last
    // the right bottom one, so offsets 0, 1, 10 and 11 describe it.
    for (std::size_t i = 0; i < floats.size(); i += 12)
        quads.push_back({floats[i], floats[i + 1], floats[i + 10], floats[i + 11]});
    return quads;
}

TEST(CoordsBuffer, RectBecomesTwoTrianglesAndAnInvalidSourceAddsNoTextureCoords)
{
    CoordsBuffer coords;
    coords.addRect({0, 0, 10, 5}, {});
    EXPECT_EQ(floatsOf(coords.vertices()), (Floats{0, 0, 10, 0, 0, 5, 0, 5, 10, 0, 10, 5}));
    EXPECT_TRUE(coords.textureCoords().empty());
}

TEST(CoordsBuffer, TilingCutsTheLastTilesAndTheirSources)
{
    CoordsBuffer coords;
    // A 25 by 13 area takes three columns and two rows of 10 by 10 tiles. The last column is 5
    // wide and the last row 3 high, and their sources are cut by the same amounts so that the
    // picture is not squeezed.
    coords.addRepeatedRects({100, 200, 25, 13}, {4, 6, 10, 10});
    EXPECT_EQ(quadsOf(coords.vertices()), (std::vector<Floats>{{100, 200, 110, 210},
                                                               {110, 200, 120, 210},
                                                               {120, 200, 125, 210},
                                                               {100, 210, 110, 213},
                                                               {110, 210, 120, 213},
                                                               {120, 210, 125, 213}}));
    EXPECT_EQ(quadsOf(coords.textureCoords()),
              (std::vector<Floats>{
                  {4, 6, 14, 16}, {4, 6, 14, 16}, {4, 6, 9, 16}, {4, 6, 14, 9}, {4, 6, 14, 9}, {4, 6, 9, 9}}));
}

TEST(CoordsBuffer, TilingIsBoundedWhateverTheRectangles)
{
    // The distance between these edges does not fit in an int, and such a rectangle yields no
    // tiles as destination or source.
    const Rect whole = Rect::fromEdges(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    const struct {
        Rect dest, src;
        std::size_t tiles;
    } cases[] = {
        {{0, 0, 20, 20}, {0, 0, 10, 10}, 4},
        {{0, 0, 20, 20}, {}, 0},
        {{0, 0, -5, 20}, {0, 0, 10, 10}, 0},
        {whole, {0, 0, 10, 10}, 0},
        {{0, 0, 20, 20}, whole, 0},
        {{0, 0, INT_MAX, 1}, {0, 0, INT_MAX - 1, 1}, 2},
        {{0, 0, INT_MAX, INT_MAX}, {0, 0, 1, 1}, 262'144},
    };
    for (const auto& [dest, src, tiles] : cases) {
        CoordsBuffer coords;
        coords.addRepeatedRects(dest, src);
        EXPECT_EQ(coords.getVertexCount(), tiles * 6) << dest.width() << " by " << src.width();
    }
}

} // namespace
