#include "framework/util/steady_time.h"

#include <chrono>

namespace {

std::chrono::steady_clock::time_point processStart() noexcept
{
    static const auto start = std::chrono::steady_clock::now();
    return start;
}

// Takes the reading before main, unless another initialiser has asked for the time already.
[[maybe_unused]] const auto startReading = processStart();

} // namespace

namespace stdext {

int64_t micros()
{
    const auto start = processStart();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}

int64_t millis()
{
    return micros() / 1000;
}

void markMicros(int64_t& stamp)
{
    stamp = micros();
}

int64_t millisSince(int64_t stamp)
{
    return (micros() - stamp) / 1000;
}

} // namespace stdext
