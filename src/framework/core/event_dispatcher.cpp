/*
 * Collects work that threads post and runs it on the polling thread. Each post goes through
 * `enqueue` into one of several locked queues, and `mergeEvents` and `mergeDeferredEvents` move
 * the queues' contents into lists that the polling thread uses without a lock. A turn runs the
 * merged events, then the due timers, which go back through a queue for their next cycle, then
 * deferred work until none is left. `m_open` decides whether posts are taken: `init` sets it once
 * the queues exist, and `shutdown` clears it before the last merge.
 */
#include "framework/core/event_dispatcher.h"

#include "framework/core/clock.h"
#include "framework/core/spin_lock.h"
#include "framework/core/stats.h"
#include "framework/core/thread_pool.h"
#include "framework/core/thread_roles.h"
#include "framework/util/scope_exit.h"
#include "framework/util/thread_index.h"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

EventDispatcher g_dispatcher{EventDispatcher::Role::Logic};
EventDispatcher g_mapTextDispatcher{EventDispatcher::Role::MapText};
EventDispatcher g_mainThreadDispatcher{EventDispatcher::Role::MainThread};

namespace {

constexpr size_t cacheLine = 64;
constexpr size_t reservedEvents = 2000;
// Ends the draining in `shutdown` when events keep posting new ones.
constexpr int maxShutdownPasses = 1000;

struct DeferredEvent {
    std::string name;
    EventCallback callback;
};

/// Work that is taken out one item at a time, so that the list stays whole when a callback throws.
template<typename Item>
class RunList {
public:
    // Looks at the vector, not at `m_next`: when the last item throws, the list has size 0 but is
    // not empty until the next `runAll` clears it.
    bool empty() const { return m_items.empty(); }
    size_t size() const { return m_items.size() - m_next; }

    /// Moves a thread's batch behind what is here.
    void takeOver(std::vector<Item>& batch)
    {
        if (batch.empty())
            return;
        if (m_items.empty()) {
            // The posting side gets the emptied vector with its capacity in return, so that later
            // posts seldom allocate under the lock.
            m_items.swap(batch);
            return;
        }
        m_items.insert(m_items.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
        batch.clear();
    }

    template<typename Run>
    void runAll(const Run& run)
    {
        while (m_next < m_items.size()) {
            // Taken out and counted before it runs. If B of A, B, C throws, `m_next` is already 2
            // and the next `runAll` starts with C.
            const Item item = std::move(m_items[m_next++]);
            run(item);
        }
        clear();
    }

    void clear()
    {
        m_items.clear();
        m_next = 0;
    }

    void reserve(size_t count) { m_items.reserve(count); }

private:
    std::vector<Item> m_items;
    size_t m_next = 0;
};

/// Timers by due time, and among equals by arrival. It keeps its own copy of each due time, since scripts can move
/// that of a waiting event.
class Schedule {
public:
    void insert(ScheduledEventPtr event)
    {
        const int64_t dueTime = event->dueTime();
        m_heap.push_back({dueTime, m_arrivals++, std::move(event)});
        // The standard heap keeps its greatest element in front, so comparing by `later` puts the
        // earliest there. Of two timers due at 100, the one with arrival 3 comes before the one
        // with arrival 5.
        std::push_heap(m_heap.begin(), m_heap.end(), later);
    }

    /// Null when nothing is due.
    ScheduledEventPtr takeDue(int64_t now)
    {
        if (m_heap.empty() || m_heap.front().dueTime > now)
            return nullptr;
        std::pop_heap(m_heap.begin(), m_heap.end(), later);
        ScheduledEventPtr event = std::move(m_heap.back().event);
        m_heap.pop_back();
        return event;
    }

    size_t size() const { return m_heap.size(); }

    void cancelAll()
    {
        // The heap is emptied before the first cancel, because destroying a callback can run code
        // that comes back to this dispatcher.
        for (const Entry& entry : std::exchange(m_heap, {}))
            entry.event->cancel();
    }

private:
    struct Entry {
        int64_t dueTime;
        uint64_t arrival;
        ScheduledEventPtr event;
    };

    static bool later(const Entry& a, const Entry& b)
    {
        return std::tie(a.dueTime, a.arrival) > std::tie(b.dueTime, b.arrival);
    }

    std::vector<Entry> m_heap;
    uint64_t m_arrivals = 0;
};

// Stands in for an event that will not run, so that callers get a handle they can use without a
// null check.
EventPtr inertEvent()
{
    return std::make_shared<Event>(nullptr, "Event");
}

} // namespace

/// Where posting threads leave their work. The lock has a cache line to itself.
struct EventDispatcher::ThreadQueue {
    std::vector<EventPtr> events;
    std::vector<ScheduledEventPtr> scheduled;
    std::vector<DeferredEvent> deferred;
    alignas(cacheLine) SpinLock lock;
};

// Posting threads touch only `queues`, under each queue's lock. The other members belong to the
// polling thread and have no lock.
struct EventDispatcher::Work {
    /// Made by the first `init` and then kept, since a thread may be posting at any time.
    std::vector<ThreadQueue> queues;
    alignas(cacheLine) RunList<EventPtr> pending;
    RunList<DeferredEvent> deferred;
    Schedule schedule;
};

EventDispatcher::EventDispatcher(Role role) : m_role(role), m_work(std::make_unique<Work>()) {}

EventDispatcher::~EventDispatcher()
{
    // What the dropped callbacks hold may post as it is destroyed.
    m_open = false;
}

void EventDispatcher::init()
{
    if (m_work->queues.empty()) {
        m_work->queues = std::vector<ThreadQueue>(g_threadPool.getWorkerCount());
        for (ThreadQueue& queue : m_work->queues) {
            queue.events.reserve(reservedEvents);
            queue.scheduled.reserve(reservedEvents);
        }
        m_work->pending.reserve(reservedEvents);
    }
    // Set last: a thread that sees the dispatcher open also sees the finished queues.
    m_open = true;
}

void EventDispatcher::shutdown()
{
    if (isStopped())
        return;

    // Each pass runs what the one before it posted, so a chain of three events takes three passes.
    // Timers are merged here but not run.
    for (int pass = 0; pass < maxShutdownPasses; ++pass) {
        mergeEvents();
        if (m_work->pending.empty())
            break;
        executeEvents();
    }

    // Cleared before the final merge takes the locks. A posting thread has either added its item
    // by then, or finds the dispatcher closed when it tests again under the lock.
    m_open = false;
    // Taken out under the locks, but destroyed outside them.
    mergeEvents();
    mergeDeferredEvents();
    // Cancelled, not just dropped: an object that keeps the handle of an event that holds it would never be freed.
    m_work->pending.runAll([](const EventPtr& event) { event->cancel(); });
    m_work->schedule.cancelAll();
    m_work->deferred.clear();
}

void EventDispatcher::poll()
{
    if (isStopped())
        return;

    const StatsTimer timer(m_role == Role::Logic ? StatsMain : StatsRender, "PollDispatcher");
    m_turn.fetch_add(1, std::memory_order_relaxed);
    // The only merge of events and timers in a turn. What callbacks enqueue after it waits for the
    // next turn, even a timer with delay 0.
    mergeEvents();
    executeEvents();
    executeScheduledEvents();
    executeDeferredEvents();
}

EventPtr EventDispatcher::addEvent(EventCallback callback)
{
    return addEventEx("Event", std::move(callback));
}

EventPtr EventDispatcher::addEventEx(std::string name, EventCallback callback)
{
    // The callback has finished when the caller gets the handle, so cancelling that handle changes
    // nothing.
    if (m_role == Role::MainThread && isMainThread()) {
        if (callback && !isStopped())
            callback();
        return inertEvent();
    }

    auto event = std::make_shared<Event>(std::move(callback), std::move(name));
    // `enqueue` gets a copy of the pointer, so `event` can still be moved out afterwards. When the
    // post is refused, the callback goes with the event that held it.
    return enqueue(&ThreadQueue::events, event) ? std::move(event) : inertEvent();
}

ScheduledEventPtr EventDispatcher::scheduleEvent(EventCallback callback, int delay)
{
    return scheduleEventEx("ScheduledEvent", std::move(callback), delay);
}

ScheduledEventPtr EventDispatcher::scheduleEventEx(std::string name, EventCallback callback, int delay)
{
    return schedule(std::move(name), std::move(callback), delay, 1);
}

ScheduledEventPtr EventDispatcher::cycleEvent(EventCallback callback, int delay)
{
    return cycleEventEx("CycleEvent", std::move(callback), delay);
}

ScheduledEventPtr EventDispatcher::cycleEventEx(std::string name, EventCallback callback, int delay)
{
    return schedule(std::move(name), std::move(callback), delay, 0);
}

void EventDispatcher::deferEvent(EventCallback callback)
{
    deferEventEx("DeferEvent", std::move(callback));
}

void EventDispatcher::deferEventEx(std::string name, EventCallback callback)
{
    // Deferred work is called without a further test, and calling an empty `std::function` throws.
    if (callback)
        enqueue(&ThreadQueue::deferred, DeferredEvent{std::move(name), std::move(callback)});
}

EventDispatcher::ThreadQueue& EventDispatcher::getThreadQueue()
{
    // Threads can share a queue: with 8 queues, indices 3 and 11 both get queue 3. That is why
    // posting needs the lock too.
    return m_work->queues[stdext::thread_index() % m_work->queues.size()];
}

template<typename List, typename Item>
bool EventDispatcher::enqueue(List ThreadQueue::*list, Item&& item)
{
    // Must come before `getThreadQueue`, which would divide by zero while `init` has not made the
    // queues.
    if (isStopped())
        return false;
    ThreadQueue& queue = getThreadQueue();
    const SpinLockGuard lock(queue.lock);
    // `shutdown` may have emptied this queue since the first test.
    if (isStopped())
        return false;
    (queue.*list).push_back(std::forward<Item>(item));
    return true;
}

ScheduledEventPtr EventDispatcher::schedule(std::string name, EventCallback callback, int delay, int maxCycles)
{
    auto event = std::make_shared<ScheduledEvent>(std::move(name), std::move(callback), delay, maxCycles);
    if (enqueue(&ThreadQueue::scheduled, event))
        return event;
    // A new handle without the callback, whose captures are freed with `event` on return. Name,
    // delay and cycle limit can still be read from it.
    return std::make_shared<ScheduledEvent>(event->getName(), nullptr, delay, maxCycles);
}

size_t EventDispatcher::getPendingCount() const
{
    size_t count = m_work->pending.size() + m_work->schedule.size();
    for (ThreadQueue& queue : m_work->queues) {
        const SpinLockGuard lock(queue.lock);
        count += queue.events.size() + queue.scheduled.size();
    }
    return count;
}

void EventDispatcher::mergeEvents()
{
    // One lock at a time, so posting to the other queues goes on. Order holds within a queue;
    // between queues it follows their index, not the time of posting.
    for (ThreadQueue& queue : m_work->queues) {
        const SpinLockGuard lock(queue.lock);
        m_work->pending.takeOver(queue.events);
        for (ScheduledEventPtr& event : queue.scheduled)
            m_work->schedule.insert(std::move(event));
        queue.scheduled.clear();
    }
}

void EventDispatcher::mergeDeferredEvents()
{
    for (ThreadQueue& queue : m_work->queues) {
        const SpinLockGuard lock(queue.lock);
        m_work->deferred.takeOver(queue.deferred);
    }
}

void EventDispatcher::executeEvents()
{
    m_work->pending.runAll([](const EventPtr& event) {
        const StatsTimer timer(StatsDispatcher, event->getName());
        event->execute();
    });
}

void EventDispatcher::executeScheduledEvents()
{
    while (const ScheduledEventPtr event = m_work->schedule.takeDue(g_clock.millis())) {
        // The way back leads through the queue, so that a timer runs once a turn however late it is.
        const stdext::scope_exit rearm([&] {
            // Happens even if the callback throws, so one failure does not end a cycle. The next
            // due time counts from the last one, not from now: a timer due at 1000 with delay 50
            // that runs at 1200 is next due at 1050, and catches up by one cycle a turn.
            if (event->nextCycle())
                enqueue(&ThreadQueue::scheduled, event);
        });
        const StatsTimer timer(StatsDispatcher, event->getName());
        // A cancelled timer stays in the heap until it is due. It then runs nothing, and
        // `nextCycle` drops it.
        event->execute();
    }
}

void EventDispatcher::executeDeferredEvents()
{
    // Merges again after each round, so work deferred by deferred work still belongs to this turn.
    // The turn ends only when a merge brings nothing.
    for (mergeDeferredEvents(); !m_work->deferred.empty(); mergeDeferredEvents()) {
        m_work->deferred.runAll([](const DeferredEvent& event) {
            const StatsTimer timer(StatsDispatcher, event.name);
            event.callback();
        });
    }
}
