#pragma once

#include "framework/core/event_dispatcher.h"
#include "support/core/manual_clock.h"

#include <functional>

/// Keeps the three dispatchers open while it exists, with the test's thread as the one that polls them all.
class RunningDispatchers {
public:
    RunningDispatchers();
    /// Waits for the thread pool's tasks and shuts the dispatchers down.
    ~RunningDispatchers();
    RunningDispatchers(const RunningDispatchers&) = delete;
    RunningDispatchers& operator=(const RunningDispatchers&) = delete;

    /// Updates the clock and gives each dispatcher one turn.
    void poll();
    /// Polls until the condition holds, for work on other threads. False when it never does.
    bool pollUntil(const std::function<bool()>& condition);
    /// Lets time pass in steps, with a turn after each.
    void advance(ManualClock& clock, int64_t millis, int64_t stepMillis = 1);
};

/// Tests the condition every millisecond or so, whatever `g_clock` says. False after 20 seconds.
bool waitUntil(const std::function<bool()>& condition);
