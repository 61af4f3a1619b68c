#pragma once

#include "framework/core/clock.h"

/// A stopwatch on the cached clock: it does not advance within a turn. It starts when it is made.
class Timer {
public:
    Timer() = default;
    /// A timer that was started at the given reading of `g_clock.micros()`; 0 is the start of the program.
    explicit Timer(int64_t startMicros) : m_startMicros(startMicros) {}

    void restart() { m_startMicros = g_clock.micros(); }

    int64_t elapsedMicros() const { return g_clock.micros() - m_startMicros; }
    int64_t elapsedMillis() const { return elapsedMicros() / 1000; }
    float elapsedSeconds() const { return static_cast<float>(elapsedMicros()) * 1e-6F; }

    /// For periodic work: true, and starts over, once the period has passed.
    bool restartAfter(int64_t periodMillis)
    {
        if (elapsedMillis() < periodMillis)
            return false;
        restart();
        return true;
    }

private:
    int64_t m_startMicros = g_clock.micros();
};
