/*
 * Starts, turns and stops the three dispatchers for tests, with time that either a ManualClock or
 * the real clock moves on. advance() steps a manual clock, while pollUntil() waits in real time
 * for work on other threads.
 */
#include "support/core/running_dispatchers.h"

#include "framework/core/thread_pool.h"

#include <algorithm>
#include <chrono>
#include <thread>

RunningDispatchers::RunningDispatchers()
{
    g_dispatcher.init();
    g_mapTextDispatcher.init();
    g_mainThreadDispatcher.init();
}

RunningDispatchers::~RunningDispatchers()
{
    // The workers must end before the process does, or what libraries keep for each thread is never freed.
    g_threadPool.terminate();
    g_mapTextDispatcher.shutdown();
    g_dispatcher.shutdown();
    g_mainThreadDispatcher.shutdown();
}

void RunningDispatchers::poll()
{
    g_clock.update();
    g_dispatcher.poll();
    g_mapTextDispatcher.poll();
    g_mainThreadDispatcher.poll();
}

bool RunningDispatchers::pollUntil(const std::function<bool()>& condition)
{
    return waitUntil([&] {
        poll();
        return condition();
    });
}

void RunningDispatchers::advance(ManualClock& clock, int64_t millis, int64_t stepMillis)
{
    // 25 milliseconds in steps of 10 become 10, 10 and 5, with a poll after each. The step must be
    // positive, or the loop would not end.
    for (; millis > 0; millis -= stepMillis) {
        clock.advance(std::min(millis, stepMillis));
        poll();
    }
}

bool waitUntil(const std::function<bool()>& condition)
{
    using namespace std::chrono_literals;
    // The limit uses the system's steady clock, because g_clock may be frozen.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}
