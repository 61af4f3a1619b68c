/*
 * Checks the order, timing, cancelling and shutdown of the event dispatchers. Callbacks append
 * letters to a shared text, so the order in which they ran can be read from it. Time moves only
 * when a test advances the manual clock, and queued work runs when the test polls. The last tests
 * post from several threads, while the callbacks run on the thread that polls or shuts down.
 */
#include "framework/core/event_dispatcher.h"

#include "support/core/running_dispatchers.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <thread>

namespace {

class DispatcherTest : public testing::Test {
protected:
    EventCallback note(char letter)
    {
        return [this, letter] { m_notes += letter; };
    }

    // Returns what has been noted up to the end of this poll and empties the notes, so the next
    // turn starts afresh.
    std::string turn()
    {
        g_dispatcher.poll();
        return std::exchange(m_notes, {});
    }

    std::string m_notes;
    ManualClock m_clock;
    RunningDispatchers m_dispatchers;
};

TEST_F(DispatcherTest, TurnRunsEventsThenTimersThenDeferredWork)
{
    // In the first turn a and b run, then the timer t, then d, e and f. Deferred work added during
    // the turn still belongs to it, whereas the event x and the timer y wait for the next turn,
    // even though y has a negative delay.
    g_dispatcher.deferEvent([this] {
        m_notes += 'd';
        g_dispatcher.deferEvent(note('f'));
    });
    g_dispatcher.scheduleEvent(note('t'), 0);
    g_dispatcher.addEvent([this] {
        m_notes += 'a';
        g_dispatcher.scheduleEvent(note('y'), -5);
        g_dispatcher.addEvent(note('x'));
        g_dispatcher.deferEvent(note('e'));
    });
    g_dispatcher.addEvent(note('b'));

    EXPECT_EQ(turn(), "abtdef");
    EXPECT_EQ(turn(), "xy");
    EXPECT_EQ(turn(), "");
}

TEST_F(DispatcherTest, TimersRunByDueTimeAndEqualOnesByArrival)
{
    g_dispatcher.scheduleEvent(note('z'), 20);
    // Seven equal due times would show an order that was left to chance. The clock stops at 10, so
    // z at 20 does not run.
    for (const char letter : std::string("abcdefg"))
        g_dispatcher.scheduleEvent(note(letter), 10);
    g_dispatcher.scheduleEvent(note('0'), 9);

    m_clock.advance(8);
    EXPECT_EQ(turn(), "");
    m_clock.advance(2);
    EXPECT_EQ(turn(), "0abcdefg");
}

TEST_F(DispatcherTest, NeitherALongDelayNorAMovedDueTimeBlocksOtherTimers)
{
    const auto distant = g_dispatcher.scheduleEvent(note('!'), INT_MAX);
    const auto moved = g_dispatcher.cycleEvent(note('m'), 10);
    g_dispatcher.scheduleEvent(note('a'), 15);
    turn();
    // Moves the due time of a timer that is already queued. It must neither lose its own turn nor
    // hold up the timer behind it.
    for (int i = 0; i < 100; ++i)
        moved->nextCycle();

    m_clock.advance(15);
    EXPECT_EQ(turn(), "ma");
    // The due time is beyond the range of int and reads as negative, yet the remaining time is
    // still right.
    EXPECT_LT(distant->ticks(), 0);
    EXPECT_EQ(distant->remainingTicks(), INT_MAX - 15);
}

TEST_F(DispatcherTest, LateCycleCatchesUpOneRunATurn)
{
    const auto cycle = g_dispatcher.cycleEvent(note('c'), 100);
    m_clock.advance(350);
    // The first run was due at 100 and the clock stands at 350. The runs for 100, 200 and 300 take
    // one turn each, and the next at 400 is 50 away.
    EXPECT_EQ(cycle->remainingTicks(), -250);
    for (const char* expected : {"c", "c", "c", ""})
        EXPECT_EQ(turn(), expected);
    EXPECT_EQ(cycle->remainingTicks(), 50);
}

TEST_F(DispatcherTest, CallbackThatCancelsItselfLivesUntilItReturns)
{
    auto captured = std::make_shared<int>();
    // The callback holds the only owner of the value, so the weak pointer tells whether the
    // callback still exists.
    const std::weak_ptr<int> watch = captured;
    ScheduledEventPtr cycle;
    cycle = g_dispatcher.cycleEvent(
        [&, captured = std::move(captured)] {
            // A call from within its own callback neither runs nor counts, hence one note and one
            // cycle.
            cycle->execute();
            cycle->cancel();
            m_notes += watch.expired() ? "gone" : "alive";
        },
        0);

    EXPECT_EQ(turn(), "alive");
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(cycle->cyclesExecuted(), 1);
    EXPECT_EQ(turn(), "");
}

TEST_F(DispatcherTest, CapturesAreFreedByRunningAndByCancelling)
{
    const auto captured = std::make_shared<int>();
    const auto run = g_dispatcher.addEvent([captured] { ++*captured; });
    const auto timer = g_dispatcher.scheduleEvent([captured] { ++*captured; }, 0);
    const auto canceled = g_dispatcher.addEvent([captured] { ++*captured; });
    canceled->cancel();
    // Three are left: this variable, run and timer. Cancelling released the third callback at
    // once, without waiting for a turn.
    EXPECT_EQ(captured.use_count(), 3);

    // Once run by hand, the event is skipped when its turn comes, so the value ends at 2 and not
    // 3.
    run->execute();
    turn();
    EXPECT_EQ(*captured, 2);
    EXPECT_EQ(captured.use_count(), 1);
    EXPECT_TRUE(run->isExecuted() && timer->isExecuted() && canceled->isCanceled());
    EXPECT_FALSE(canceled->isExecuted());
}

TEST_F(DispatcherTest, SpentTimerStillCountsEachExecute)
{
    // The limit of 3 stops the callback but not the count, so the fourth call leaves three notes
    // and four cycles.
    ScheduledEvent event("Three", note('x'), 10, 3);
    for (int i = 0; i < 4; ++i)
        event.execute();
    EXPECT_EQ(m_notes, "xxx");
    EXPECT_EQ(event.cyclesExecuted(), 4);
    EXPECT_FALSE(event.nextCycle());
}

TEST_F(DispatcherTest, ExceptionLeavesTheTurnAndLosesNothingBehindIt)
{
    const auto fail = [] { throw std::runtime_error("broken"); };
    g_dispatcher.addEvent(fail);
    g_dispatcher.addEvent(note('a'));
    g_dispatcher.scheduleEvent(fail, 0);
    g_dispatcher.scheduleEvent(note('b'), 0);
    g_dispatcher.deferEvent(fail);
    g_dispatcher.deferEvent(note('c'));

    // One poll fails in the events, one in the timers and one in the deferred work. What stood
    // behind each failure waits for a later poll, and the notes add up until turn collects them.
    for (int i = 0; i < 3; ++i)
        EXPECT_THROW(g_dispatcher.poll(), std::runtime_error);
    EXPECT_EQ(turn(), "abc");
}

TEST_F(DispatcherTest, ShutdownRunsEventsButDropsTimersAndDeferredWork)
{
    const auto captured = std::make_shared<int>();
    // Adds its event while shutdown is already running, and that one must still run.
    g_dispatcher.addEvent([this] { g_dispatcher.addEvent(note('a')); });
    // The handle keeps the event object alive, so the count of 1 at the end shows that shutdown
    // freed the callback itself.
    const ScheduledEventPtr keptHandle = g_dispatcher.scheduleEvent([captured] { ++*captured; }, 0);
    g_dispatcher.deferEvent([captured] { ++*captured; });
    int passes = 0;
    // Posts itself again and again. Shutdown has to cut this off, which it does after 1000 passes,
    // or it would never return.
    EventCallback endless = [&] {
        ++passes;
        g_dispatcher.addEvent(endless);
    };
    g_dispatcher.addEvent(endless);

    g_dispatcher.shutdown();
    EXPECT_EQ(m_notes, "a");
    EXPECT_EQ(passes, 1000);
    EXPECT_EQ(*captured, 0);
    EXPECT_EQ(captured.use_count(), 1);
}

TEST_F(DispatcherTest, HandlesAreInertBeforeInitAndAfterShutdown)
{
    EventDispatcher unopened;
    g_mainThreadDispatcher.shutdown();
    for (EventDispatcher* closed : {&unopened, &g_mainThreadDispatcher}) {
        // A closed dispatcher gives back a substitute that is not null, so callers need no check.
        // It is named "Event" whatever name was asked for, and executing it does nothing.
        const auto event = closed->addEventEx("Named", note('a'));
        event->execute();
        closed->cycleEvent(note('b'), 0)->execute();
        closed->deferEvent(note('c'));
        closed->poll();
        EXPECT_EQ(event->getName(), "Event");
        EXPECT_FALSE(event->isExecuted());
    }
    EXPECT_EQ(m_notes, "");
}

TEST_F(DispatcherTest, MainThreadWorkRunsAtOnceOnlyOnTheMainThread)
{
    // Joined first, so w is certainly queued before m is added. Still m comes first, because on
    // the main thread it runs at once, while w waits for the poll.
    std::jthread([this] { g_mainThreadDispatcher.addEvent(note('w')); }).join();
    g_mainThreadDispatcher.addEvent(note('m'));
    EXPECT_EQ(m_notes, "m");
    g_mainThreadDispatcher.poll();
    EXPECT_EQ(m_notes, "mw");
}

TEST_F(DispatcherTest, EveryPostingThreadKeepsItsOrder)
{
    constexpr int eventsEach = 2000;
    std::vector<int> next(16);
    int inOrder = 0;
    std::vector<std::jthread> posters;
    // The reference points into the vector, which already has its full size, so it remains valid
    // after this pass of the loop.
    for (int& expected : next) {
        posters.emplace_back([&] {
            for (int i = 0; i < eventsEach; ++i)
                g_dispatcher.addEvent([&, i] { inOrder += expected++ == i ? 1 : 0; });
        });
    }
    // The callbacks run on this thread alone, so the counters need no lock. A single event out of
    // order keeps the sum below 32000 and the wait fails.
    EXPECT_TRUE(m_dispatchers.pollUntil([&] { return inOrder == 16 * eventsEach; }));
}

TEST_F(DispatcherTest, ShutdownKeepsNothingThatThreadsPostMeanwhile)
{
    const auto captured = std::make_shared<int>();
    std::vector<std::jthread> posters;
    for (int i = 0; i < 4; ++i) {
        posters.emplace_back([&] {
            while (!g_dispatcher.isStopped())
                g_dispatcher.scheduleEvent([captured] {}, 1000);
        });
    }
    // Makes sure that the threads are in the middle of posting when shutdown comes.
    ASSERT_TRUE(waitUntil([&] { return captured.use_count() > 100; }));
    g_dispatcher.shutdown();
    // Joins the threads, whose loops end once the dispatcher is stopped. Before that the count
    // could still change.
    posters.clear();
    EXPECT_EQ(captured.use_count(), 1);
}

} // namespace
