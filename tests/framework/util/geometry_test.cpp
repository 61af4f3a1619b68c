/*
 * Checks the arithmetic of points, sizes and rectangles and their form as text. The expectations
 * share one convention: a text gives a position and a size, while the bottom right corner is the
 * last point inside. Numbers at the limits of int are checked partly at compile time, through
 * constexpr objects and static_assert.
 */
#include "framework/util/cast.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

TEST(Geometry, TextsHoldPositionAndSizeWhileEdgesAreInclusive)
{
    const auto rect = stdext::cast<Rect>("10 20 30 40");
    // The corner is inclusive: 10 + 30 - 1 = 39 and 20 + 40 - 1 = 59.
    EXPECT_EQ(rect.bottomRight(), Point(39, 59));
    EXPECT_EQ(stdext::to_string(rect), "10 20 30 40");
    EXPECT_EQ(stdext::to_string(Rect()), "0 0 0 0");
    EXPECT_EQ(stdext::cast<Point>("  -5   7"), Point(-5, 7));
    EXPECT_EQ(stdext::cast<PointF>("0.5 -1e1"), PointF(0.5F, -10));
    EXPECT_EQ(stdext::cast<Size>("3 +4"), Size(3, 4));

    for (const char* text : {"", "10", "10,20", "10 20 ", "10 20 30", "1.5 2", "1 99999999999"}) {
        Point point;
        EXPECT_FALSE(stdext::try_cast(text, point)) << text;
    }
}

TEST(Geometry, BindMovesInsideAndPrefersTheTopLeft)
{
    constexpr Rect bounds(0, 0, 150, 100);
    // The first rectangle ends at 90 + 100 = 190, which is 40 beyond 150, so it moves left to 50.
    // One that is larger than the bounds keeps its size and starts at their top left. Nothing
    // moves if the rectangle or the bounds are 0 x 0, but a single zero side does not prevent the
    // move.
    const struct {
        Rect rect, bounds, expected;
    } cases[] = {
        {{90, 10, 100, 50}, bounds, {50, 10, 100, 50}}, {{-5, 70, 10, 50}, bounds, {0, 50, 10, 50}},
        {{40, 40, 200, 300}, bounds, {0, 0, 200, 300}}, {{500, 500, 0, 0}, bounds, {500, 500, 0, 0}},
        {{500, 500, 0, 10}, bounds, {150, 90, 0, 10}},  {{500, 500, 10, 10}, {7, 7, 0, 0}, {500, 500, 10, 10}},
    };
    for (auto [rect, within, expected] : cases) {
        rect.bind(within);
        EXPECT_EQ(stdext::to_string(rect), stdext::to_string(expected));
    }
}

TEST(Geometry, RectanglesThatOnlyAdjoinDoNotIntersect)
{
    constexpr Rect rect(0, 0, 10, 10);
    EXPECT_EQ(rect.intersection({9, 5, 10, 10}), Rect(9, 5, 1, 5));
    EXPECT_FALSE(rect.intersects({10, 0, 10, 10}));
    EXPECT_FALSE(rect.intersects({5, 5, 0, 0}));
    EXPECT_TRUE(rect.contains(Point(9, 9)));
    EXPECT_FALSE(rect.contains(Point(10, 9)));
    // Columns 0 to 20 make a width of 21, rows -5 to 9 a height of 15.
    EXPECT_EQ(rect.united({20, -5, 1, 1}), Rect(0, -5, 21, 15));
    // The width loses 1 + 3, the height 2 + 4.
    EXPECT_EQ(rect.inset(1, 2, 3, 4), Rect(1, 2, 6, 4));
}

TEST(Geometry, ExtremeNumbersHaveDefinedResults)
{
    // Overflow in a constant expression does not compile.
    constexpr Rect huge(INT_MAX, INT_MIN, INT_MAX, INT_MIN);
    static_assert(huge.translated(INT_MAX, INT_MIN).expanded(INT_MIN).size() == Size(INT_MAX, INT_MIN));
    // The negated INT_MIN does not fit in an int and is held at INT_MAX.
    static_assert(Point(INT_MIN, 7) / -1 == Point(INT_MAX, -7));
    static_assert(Size(8, 8) / 0 == Size());
    static_assert(Size(INT_MAX, INT_MAX).area() == 0x3FFFFFFF00000001);

    EXPECT_EQ(Point(3, -3) * 1e20F, Point(INT_MAX, INT_MIN));
    // NaN becomes 0, and a fraction is cut towards zero.
    EXPECT_EQ(Point(PointF(NAN, -2.9F)), Point(0, -2));
}

} // namespace
