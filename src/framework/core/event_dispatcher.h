#pragma once

#include "framework/core/event.h"

#include <atomic>
#include <memory>
#include <string>

/// Hands work from any thread to the one thread that polls. `init`, `poll` and `shutdown` are called by one thread at a
/// time. Before `init` and after `shutdown`, posting gives a handle that never runs.
class EventDispatcher {
public:
    enum class Role : uint8_t { Logic, MapText, MainThread };

    explicit EventDispatcher(Role role = Role::Logic);
    ~EventDispatcher();

    void init();
    /// Runs the pending events and those that they post; drops timers and deferred work.
    void shutdown();
    /// One turn: events, then due timers, then deferred work. An exception of a callback leaves the turn; what was
    /// behind it runs in the next one.
    void poll();

    /// Runs in the next turn, in posting order per thread. The main thread's dispatcher runs the callback at once when
    /// it is posted from the main thread.
    EventPtr addEvent(EventCallback callback);
    EventPtr addEventEx(std::string name, EventCallback callback);
    /// Runs once, `delay` milliseconds from the cached clock and no earlier than the next turn.
    ScheduledEventPtr scheduleEvent(EventCallback callback, int delay);
    ScheduledEventPtr scheduleEventEx(std::string name, EventCallback callback, int delay);
    /// Runs every `delay` milliseconds until it is cancelled, at most once a turn.
    ScheduledEventPtr cycleEvent(EventCallback callback, int delay);
    ScheduledEventPtr cycleEventEx(std::string name, EventCallback callback, int delay);
    /// Runs at the end of the current turn, also when deferred work posts it.
    void deferEvent(EventCallback callback);
    void deferEventEx(std::string name, EventCallback callback);

    bool isStopped() const { return !m_open.load(std::memory_order_acquire); }
    /// Counts the turns; for work that limits how often it runs within one.
    uint64_t getTurn() const { return m_turn.load(std::memory_order_relaxed); }
    /// The events and timers that wait, cancelled ones included. For the polling thread, between turns.
    size_t getPendingCount() const;

private:
    struct ThreadQueue;
    struct Work;

    ThreadQueue& getThreadQueue();
    template<typename List, typename Item>
    bool enqueue(List ThreadQueue::*list, Item&& item);
    ScheduledEventPtr schedule(std::string name, EventCallback callback, int delay, int maxCycles);
    void mergeEvents();
    void mergeDeferredEvents();
    void executeEvents();
    void executeScheduledEvents();
    void executeDeferredEvents();

    Role m_role;
    std::atomic<bool> m_open{false};
    std::atomic<uint64_t> m_turn{0};
    std::unique_ptr<Work> m_work;
};

/// Polled by the logic thread: everything that touches scripts or game state.
extern EventDispatcher g_dispatcher;
/// Changes to the map's texts; polled just before they are drawn.
extern EventDispatcher g_mapTextDispatcher;
/// Polled by the main thread: window and OpenGL work.
extern EventDispatcher g_mainThreadDispatcher;
