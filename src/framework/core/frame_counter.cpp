/*
 * Sleeps out the rest of each frame, then counts it and publishes the count about once a second.
 */
#include "framework/core/frame_counter.h"

#include "framework/core/clock.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

namespace {

constexpr int64_t microsPerSecond = 1'000'000;
/// A sleep tends to overshoot by about this much.
constexpr int64_t sleepSlackMicros = 1000;

} // namespace

uint16_t FrameCounter::getLimit() const
{
    // Read once, since another thread may change it between the test and the return.
    const uint16_t target = m_targetFps;
    return target != 0 ? target : getMaxFps();
}

int64_t FrameCounter::getSleepMicros() const
{
    const uint16_t limit = getLimit();
    if (limit == 0)
        return 0;
    // At a limit of 60 a frame lasts 16666 microseconds; with 5000 of them gone, the sleep is
    // 16666 - 5000 - 1000 = 10666.
    const int64_t frameEnd = m_lastFrameMicros + microsPerSecond / limit;
    return std::clamp<int64_t>(frameEnd - g_clock.realMicros() - sleepSlackMicros, 0, microsPerSecond);
}

bool FrameCounter::update()
{
    if (const int64_t sleep = getSleepMicros(); sleep > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(sleep));

    m_lastFrameMicros = g_clock.realMicros();
    // Stays at the maximum instead of wrapping to 0.
    if (m_frames < std::numeric_limits<uint16_t>::max())
        ++m_frames;

    const int64_t now = m_lastFrameMicros / 1000;
    if (now - m_secondStartMillis <= 1000)
        return false;
    m_fps = m_frames;
    m_frames = 0;
    m_secondStartMillis = now;
    return true;
}

void FrameCounter::reset()
{
    m_lastFrameMicros = g_clock.realMicros();
}

void FrameCounter::forgetCounts()
{
    m_fps = 0;
    m_frames = 0;
    m_secondStartMillis = 0;
}
