#pragma once

#include "framework/core/clock.h"

/// Stops `g_clock` while it exists; time passes only when the test says so. Make it before anything that notes the
/// time.
class ManualClock {
public:
    /// By default the program has run for a while, as it has by the time that a player does anything.
    explicit ManualClock(int64_t startMillis = 100'000) { set(startMillis); }
    ~ManualClock() { g_clock.unfreeze(); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void set(int64_t millis) { g_clock.freezeAt(millis * 1000); }
    void advance(int64_t millis) { advanceMicros(millis * 1000); }
    void advanceMicros(int64_t micros) { g_clock.freezeAt(g_clock.micros() + micros); }
};
