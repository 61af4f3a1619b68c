#pragma once

#include "framework/core/lua_object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

using EventCallback = std::function<void()>;

/// Work that runs at most once. The callback, and all that it captured, is released as soon as it can no longer run,
/// but never while it is running. Only the thread that polls the event's dispatcher may use the handle.
class Event : public LuaObject {
public:
    Event(EventCallback callback, std::string name);

    virtual void execute();
    void cancel();

    bool isCanceled() const { return m_canceled; }
    /// True once the callback has returned.
    bool isExecuted() const { return m_executed; }
    const std::string& getName() const { return m_name; }

protected:
    bool hasCallback() const { return m_callback && !m_released; }
    bool isRunning() const { return m_running; }
    void runCallback();
    /// May destroy this event, when the callback was its last owner.
    void releaseCallback();

private:
    std::string m_name;
    EventCallback m_callback;
    bool m_canceled = false;
    bool m_executed = false;
    bool m_running = false;
    bool m_released = false;
};

/// Work that is due after a delay, once or in cycles.
class ScheduledEvent : public Event {
public:
    /// `maxCycles` 0 means no limit.
    ScheduledEvent(std::string name, EventCallback callback, int delay, int maxCycles);

    /// Runs one cycle now, whatever the due time. Counts as a cycle even when there is nothing left to run.
    void execute() override;
    /// Moves the due time on by the delay; false when no cycle is left.
    bool nextCycle();

    /// In the milliseconds of `g_clock`.
    int64_t dueTime() const { return m_dueTime; }
    /// The low 32 bits of the due time.
    int ticks() const { return static_cast<int>(m_dueTime); }
    /// Negative when overdue.
    int remainingTicks() const;
    int delay() const { return m_delay; }
    int cyclesExecuted() const { return m_cyclesExecuted; }
    int maxCycles() const { return m_maxCycles; }

private:
    bool canRun() const;

    int64_t m_dueTime;
    int m_delay;
    int m_maxCycles;
    int m_cyclesExecuted = 0;
};

using EventPtr = std::shared_ptr<Event>;
using ScheduledEventPtr = std::shared_ptr<ScheduledEvent>;
