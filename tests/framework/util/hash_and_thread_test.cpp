/*
 * Checks three small helpers whose results cannot all be compared with a fixed value: the hash of
 * floats, the random range and the number of a thread.
 */
#include "framework/util/hash.h"
#include "framework/util/random.h"
#include "framework/util/thread_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>

namespace {

uint64_t hashOf(float value)
{
    uint64_t seed = 0;
    stdext::hash_combine_float(seed, value);
    return seed;
}

TEST(FloatHash, BothZerosAndNaNHashAlike)
{
    // With a seed of 0, combining just adds 0x9e3779b9 to the hash of the bytes, so the sum below
    // can be written out.
    constexpr uint64_t fnvOfFourZeroBytes = 0x4d25767f9dce13f5;
    for (const float value : {0.0F, -0.0F, NAN})
        EXPECT_EQ(hashOf(value), fnvOfFourZeroBytes + 0x9e3779b9);
    EXPECT_NE(hashOf(1), hashOf(-1));
}

TEST(RandomRange, CoversBothBoundsInEitherOrder)
{
    std::set<int> seen;
    // With 1000 draws from five values, missing one of them is practically impossible.
    for (int draw = 0; draw < 1000; ++draw)
        seen.insert(stdext::random_range(5, 1));
    EXPECT_EQ(seen, (std::set{1, 2, 3, 4, 5}));
}

TEST(ThreadIndex, EachThreadKeepsANumberOfItsOwn)
{
    std::set<uint16_t> seen{stdext::thread_index()};
    // Each thread ends before the next begins, so a number handed out again would leave fewer than
    // 1 + 3 entries. The second call in a thread must add none.
    for (int thread = 0; thread < 3; ++thread)
        std::thread([&] { seen.insert({stdext::thread_index(), stdext::thread_index()}); }).join();
    EXPECT_EQ(seen.size(), 4U);
}

} // namespace
