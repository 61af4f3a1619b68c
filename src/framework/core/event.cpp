/*
 * Runs callbacks and decides when they are destroyed. `runCallback` marks the event as running,
 * and `releaseCallback` puts off the destruction while that mark is set. A plain event lets go
 * after one run, a scheduled one when its cycles are used up or it was cancelled.
 */
#include "framework/core/event.h"

#include "framework/core/clock.h"
#include "framework/util/math.h"
#include "framework/util/scope_exit.h"

#include <limits>

Event::Event(EventCallback callback, std::string name) : m_name(std::move(name)), m_callback(std::move(callback)) {}

void Event::execute()
{
    if (m_running)
        return;
    // Also covers a callback that throws: it is released and not tried again.
    const stdext::scope_exit release([this] { releaseCallback(); });
    if (hasCallback())
        runCallback();
}

void Event::cancel()
{
    m_canceled = true;
    releaseCallback();
}

void Event::runCallback()
{
    const stdext::scoped_value running(m_running, true);
    m_callback();
    m_executed = true;
}

void Event::releaseCallback()
{
    m_released = true;
    // A cancel from inside the callback only marks the event; the guard in `execute` calls again
    // once the run is over.
    if (m_running)
        return;
    // What the callback captured may reach back to this event as it is destroyed, so the member is emptied first.
    EventCallback dropped;
    dropped.swap(m_callback);
}

ScheduledEvent::ScheduledEvent(std::string name, EventCallback callback, int delay, int maxCycles)
    : Event(std::move(callback), std::move(name)), m_dueTime(g_clock.millis() + delay), m_delay(delay),
      m_maxCycles(maxCycles)
{
}

bool ScheduledEvent::canRun() const
{
    return hasCallback() && (m_maxCycles == 0 || m_cyclesExecuted < m_maxCycles);
}

void ScheduledEvent::execute()
{
    if (isRunning())
        return;

    const bool runs = canRun();
    const stdext::scope_exit finish([this, runs] {
        // Stops at the maximum, since a timer without a limit may run for ever.
        if (m_cyclesExecuted < std::numeric_limits<int>::max())
            ++m_cyclesExecuted;
        if (!runs || !hasCallback())
            releaseCallback();
    });
    if (runs)
        runCallback();
}

bool ScheduledEvent::nextCycle()
{
    if (!canRun()) {
        releaseCallback();
        return false;
    }
    m_dueTime = stdext::wrapping_add(m_dueTime, m_delay);
    return true;
}

int ScheduledEvent::remainingTicks() const
{
    // Wraps in 32 bits like `ticks`, so the difference stays right across an overflow.
    return stdext::wrapping_sub(ticks(), static_cast<int>(g_clock.millis()));
}
