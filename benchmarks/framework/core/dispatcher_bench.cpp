/*
 * Measures what EventDispatcher costs when events are posted and run, when several threads post at
 * once and when a poll finds only waiting timers. The timed sides set up their own dispatcher
 * before the loop, while the functions that return a double yield one figure for a Limit. The same
 * file also counts how many slow calls Stats reports after 50,000 were added.
 */
#include "framework/core/event_dispatcher.h"
#include "framework/core/stats.h"
#include "framework/platform/platform.h"
#include "support/comparison.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace {

constexpr int eventCount = 100'000;
constexpr int batchSize = 1000;

// Works in whole batches, so `count` should be a multiple of batchSize: 100,000 makes 100 batches,
// while 1,500 would post only 1,000 events. Polling after each batch keeps the backlog from
// building up to `count`.
void postAndRun(EventDispatcher& dispatcher, int count)
{
    for (int batch = 0; batch < count / batchSize; ++batch) {
        for (int i = 0; i < batchSize; ++i)
            dispatcher.addEvent([] {});
        dispatcher.poll();
    }
}

void dispatchedEvents(benchmark::State& state)
{
    EventDispatcher dispatcher;
    dispatcher.init();
    for ([[maybe_unused]] auto iteration : state)
        postAndRun(dispatcher, eventCount);
}

void bareCallables(benchmark::State& state)
{
    // Lives outside the loop because clear() keeps the capacity, so only the first batch pays for
    // growing the vector. Each callable still costs one make_shared allocation.
    std::vector<std::shared_ptr<EventCallback>> callables;
    for ([[maybe_unused]] auto iteration : state) {
        for (int batch = 0; batch < eventCount / batchSize; ++batch) {
            for (int i = 0; i < batchSize; ++i)
                callables.push_back(std::make_shared<EventCallback>([] {}));
            benchmark::DoNotOptimize(callables.data());
            for (const auto& callable : callables)
                (*callable)();
            callables.clear();
        }
    }
}

bench::Comparison::Side postedByThreads(int threadCount)
{
    return [threadCount](benchmark::State& state) {
        EventDispatcher dispatcher;
        dispatcher.init();
        for ([[maybe_unused]] auto iteration : state) {
            int done = 0;
            // Declared after `done`, so it is destroyed first, and a jthread joins when destroyed.
            // No poster can therefore outlive the counter that its events refer to. Starting and
            // joining the threads is part of the time.
            std::vector<std::jthread> posters(threadCount);
            for (std::jthread& poster : posters) {
                poster = std::jthread([&] {
                    // The thread count must divide eventCount. Four threads post 25,000 events
                    // each; three would post 99,999 in total and the loop below would wait
                    // forever.
                    for (int i = 0; i < eventCount / threadCount; ++i)
                        dispatcher.addEvent([&done] { ++done; });
                });
            }
            // `done` is a plain int, which relies on the events running inside poll() on this
            // thread and not on the posters. Waiting for the full count also leaves no event
            // behind that refers to this round's counter.
            while (done < eventCount)
                dispatcher.poll();
        }
    };
}

void addWaitingTimers(EventDispatcher& dispatcher, int count)
{
    dispatcher.init();
    for (int i = 0; i < count; ++i)
        dispatcher.scheduleEvent([] {}, 1'000'000 + i);
    // Takes the first poll after scheduling out of the measurement, so callers see only polls that
    // find the timers already taken in.
    dispatcher.poll();
}

bench::Comparison::Side idlePoll(int timerCount)
{
    return [timerCount](benchmark::State& state) {
        EventDispatcher dispatcher;
        addWaitingTimers(dispatcher, timerCount);
        for ([[maybe_unused]] auto iteration : state)
            dispatcher.poll();
    };
}

double idlePollAllocations()
{
    EventDispatcher dispatcher;
    addWaitingTimers(dispatcher, 100'000);
    return static_cast<double>(bench::measureHeap([&] { dispatcher.poll(); }).allocations);
}

double residentKibAfterAMillionEvents()
{
    EventDispatcher dispatcher;
    dispatcher.init();
    // A first run lets the dispatcher reach its working size before the memory is read, so that
    // the difference shows lasting growth and not start-up cost.
    postAndRun(dispatcher, eventCount);
    const double before = g_platform.getMemoryUsage();
    postAndRun(dispatcher, 1'000'000);
    return (g_platform.getMemoryUsage() - before) / 1024;
}

double slowCallsKept()
{
    Stats stats;
    stats.resume();
    for (int i = 0; i < 50'000; ++i)
        stats.add(StatsMain, {"Call", "", 2000});
    const std::string report = stats.getSlow(StatsMain, 1'000'000, 0, false);
    // Entries are counted by newlines, less one: a report with 10,002 of them gives 10,001.
    return static_cast<double>(std::ranges::count(report, '\n') - 1);
}

const bench::Comparison posting("Posting and running 100,000 events against bare callables", 5, dispatchedEvents,
                                bareCallables);
const bench::Comparison contention("Events from four threads against one", 4, postedByThreads(4), postedByThreads(1));
const bench::Comparison idle("Idle poll with 100,000 timers against 10", 1.5, idlePoll(100'000), idlePoll(10));
const bench::Limit idleAllocations("Allocations of an idle poll", 0, idlePollAllocations);
const bench::Limit residentGrowth("Resident KiB gained over a million events", 256, residentKibAfterAMillionEvents);
const bench::Limit slowList("Slow calls kept of 50,000", 10'001, slowCallsKept);

} // namespace
