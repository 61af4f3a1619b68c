/*
 * Checks the cached Clock, the Timer built on it and the FrameCounter that paces frames. Clock
 * readings change when update is called, and two tests use a real Clock for that. The others set a
 * ManualClock by hand, so they can probe limits to the millisecond or microsecond.
 */
#include "framework/core/frame_counter.h"
#include "framework/core/timer.h"
#include "support/core/running_dispatchers.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ClockTest, CachedTimeMovesOnlyOnUpdate)
{
    Clock clock;
    ASSERT_TRUE(waitUntil([&] { return clock.realMillis() > 1; }));
    // Real time has passed by now, but the cached value stays 0 until the first update.
    EXPECT_EQ(clock.micros(), 0);
    clock.update();
    EXPECT_GT(clock.millis(), 1);
}

TEST(ClockTest, NeverGoesBackwardsUnderSeveralUpdaters)
{
    Clock clock;
    const auto update = [&] {
        int64_t last = 0;
        for (int i = 0; i < 200'000; ++i) {
            clock.update();
            // Each thread compares its own successive readings, so an older time stored by the
            // other thread would be caught here.
            ASSERT_GE(clock.micros(), last);
            last = clock.micros();
        }
    };
    const std::jthread first(update);
    const std::jthread second(update);
}

TEST(TimerTest, PeriodCountsFromItsLastRestart)
{
    ManualClock clock(1999);
    Timer timer{0};
    // The timer starts at 0 and the clock stands at 1999, one millisecond short of the period.
    EXPECT_FALSE(timer.restartAfter(2000));
    clock.advance(1);
    EXPECT_TRUE(timer.restartAfter(2000));
    // Elapsed time is rounded down: 1999.999 ms counts as 1999, so the period is not over.
    clock.advanceMicros(1'999'999);
    EXPECT_EQ(timer.elapsedMillis(), 1999);
    EXPECT_FALSE(timer.restartAfter(2000));
}

TEST(FrameCounterTest, SleepsForTheRestOfThePeriodLessAMillisecond)
{
    struct Case {
        uint16_t maxFps, targetFps;
        int64_t frameMicros, sleepMicros;
    };
    ManualClock clock(4'294'967); // Where microseconds leave 32 bits.
    // 60 frames a second give a period of 16666 µs. Less the 5000 already used and a margin of
    // 1000, 10666 remain. The lower of two limits wins, a frame that overran sleeps 0, and so does
    // one without limits.
    for (const Case& row : {Case{0, 60, 5000, 10'666}, Case{300, 60, 0, 15'666}, Case{300, 0, 1000, 1333},
                            Case{300, 0, 9000, 0}, Case{0, 0, 0, 0}}) {
        FrameCounter counter;
        counter.setMaxFps(row.maxFps);
        counter.setTargetFps(row.targetFps);
        counter.reset();
        clock.advanceMicros(row.frameMicros);
        EXPECT_EQ(counter.getSleepMicros(), row.sleepMicros) << row.maxFps << ' ' << row.targetFps;
    }
}

TEST(FrameCounterTest, LatchesAfterMoreThanASecondAndSaturates)
{
    ManualClock clock(0);
    FrameCounter counter;
    counter.setTargetFps(0);
    clock.set(1000);
    // Exactly 1000 ms is not enough; the rate is latched at 1001, and both calls count towards it.
    EXPECT_FALSE(counter.update());
    clock.advance(1);
    EXPECT_TRUE(counter.update());
    EXPECT_EQ(counter.getFps(), 2);

    // More updates than a 16-bit rate can hold, so the result stops at 65535 and does not wrap
    // around.
    for (int i = 0; i < 70'000; ++i)
        counter.update();
    clock.advance(1001);
    counter.update();
    EXPECT_EQ(counter.getFps(), 65535);
}

} // namespace
