/*
 * Keeps one Mersenne Twister per thread, from which both range functions draw, so threads share no
 * state and need no lock.
 */
#include "framework/util/random.h"

#include <algorithm>
#include <cmath>

namespace stdext {

std::mt19937& random_engine()
{
    thread_local std::mt19937 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937(seed);
    }();
    return engine;
}

int random_range(int a, int b)
{
    // The distribution requires its lower bound first, hence min and max.
    return std::uniform_int_distribution(std::min(a, b), std::max(a, b))(random_engine());
}

float random_range(float a, float b)
{
    return std::lerp(a, b, std::uniform_real_distribution<float>()(random_engine()));
}

} // namespace stdext
