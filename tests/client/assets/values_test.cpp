/*
 * Checks positions and outfits as plain values, without a session or a map: directions and angles,
 * the ranges of a valid position, text and hash, the outfit palette and equality. Many inputs sit
 * right at a boundary, so a changed rounding or range shows up as a failure.
 */
#include "client/assets/outfit.h"
#include "client/assets/position.h"

#include <gtest/gtest.h>

#include <climits>
#include <numbers>

TEST(Position, StepsAndDirectionsAgree)
{
    const Position from(100, 100, 7);
    // Ordered by direction number: north, east, south, west, then the diagonals clockwise from
    // north-east. North is y - 1, since y grows southwards.
    const std::vector<Position> neighbours{{100, 99, 7}, {101, 100, 7}, {100, 101, 7}, {99, 100, 7},
                                           {101, 99, 7}, {101, 101, 7}, {99, 101, 7},  {99, 99, 7}};
    for (uint8_t number = 0; number < 8; ++number) {
        const auto direction = static_cast<Qvn::Direction>(number);
        EXPECT_EQ(from.translatedToDirection(direction), neighbours[number]);
        EXPECT_EQ(getDirectionFromPos(from, neighbours[number]), direction);
    }
    EXPECT_EQ(from.translatedToDirection(Qvn::InvalidDirection), from);
    EXPECT_EQ(from.translatedToDirection(static_cast<Qvn::Direction>(200)), from);
}

TEST(Position, AnglesRunCounterClockwiseAndSectorsTurnAtHalfway)
{
    const Position from(100, 100, 7);
    EXPECT_EQ(getAngleFromPos(from, {101, 100, 7}), 0);
    EXPECT_DOUBLE_EQ(getAngleFromPos(from, {100, 101, 7}), 3 * std::numbers::pi / 2);
    EXPECT_EQ(getAngleFromPos(from, {100, 100, 3}), -1);
    EXPECT_EQ(getDirectionFromPos(from, {100, 100, 3}), Qvn::East);
    // A sector ends 22.5 degrees from its axis. 41 up on 100 across is 22.3 degrees and still
    // east, 42 up is 22.8 and north-east. 41 down is nearly 338 degrees and has to wrap round to
    // east.
    EXPECT_EQ(getDirectionFromPos(from, {200, 59, 7}), Qvn::East);
    EXPECT_EQ(getDirectionFromPos(from, {200, 58, 7}), Qvn::NorthEast);
    EXPECT_EQ(getDirectionFromPos(from, {200, 141, 7}), Qvn::East);
    // INT_MIN - INT_MAX does not fit an int, so the difference needs a wider type to keep its
    // sign.
    EXPECT_EQ(getDirectionFromPos({INT_MAX, 0, 0}, {INT_MIN, 0, 0}), Qvn::West);
}

TEST(Position, CanBeValidOffTheMap)
{
    EXPECT_FALSE(Position().isValid());
    EXPECT_TRUE(Position(65534, 65534, 15).isMapPosition());
    for (const Position off :
         {Position(-1, 0, 7), Position(65535, 0, 0), Position(10, 10, 16), Position(65535, 65535, 7)}) {
        EXPECT_TRUE(off.isValid());
        EXPECT_FALSE(off.isMapPosition());
    }
    // 65 is the character code of A, so a level printed as a character would fail here.
    EXPECT_EQ(fmt::format("at {}", Position(-1, 5, 65)), "at -1,5,65");
    // The value equals (32000 * 8192 + 31000) * 16 + 7 = 4194800007, wrapped to a signed 32-bit
    // number and then widened with its sign.
    EXPECT_EQ(std::hash<Position>()({32000, 31000, 7}), static_cast<size_t>(-100'167'289));
}

TEST(Outfit, PaletteHasItsExactColours)
{
    // Indices outside the palette, such as 200 and -1, give the colour of index 0. Multiples of 19
    // are greys, as 114 = 6 * 19 shows.
    const std::vector<std::pair<int, Color>> cases{{0, {255, 255, 255}},  {200, {255, 255, 255}}, {-1, {255, 255, 255}},
                                                   {19, {218, 218, 218}}, {114, {36, 36, 36}},    {1, {255, 212, 191}},
                                                   {77, {255, 85, 0}},    {94, {255, 0, 0}},      {132, {127, 0, 0}},
                                                   {82, {0, 255, 0}},     {88, {0, 0, 255}}};
    for (const auto& [index, color] : cases)
        EXPECT_EQ(getOutfitColor(index).packed(), color.packed()) << index;
}

TEST(Outfit, ComparisonIgnoresOnlyTheTemporaryMark)
{
    EXPECT_EQ(Outfit{}, Outfit{.temporary = true});
    for (const Outfit& other :
         {Outfit{.category = ThingCategory::Item}, Outfit{.familiar = 1}, Outfit{.shader = "a"}, Outfit{.feet = 1}})
        EXPECT_NE(Outfit{}, other);
}
