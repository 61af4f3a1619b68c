/*
 * Checks which phase an `Animator` shows as time passes, both by its own count and by a caller's
 * timer. The tests set and advance a `ManualClock`, so each expected phase follows from plain
 * arithmetic on the durations. Most use the same animation of three equal phases and vary its loop
 * count, its start phase and whether it is asynchronous.
 */
#include "client/assets/animator.h"

#include "framework/core/timer.h"
#include "support/core/manual_clock.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The shortest and the longest duration are equal, so nothing is left to chance: by default a
// cycle takes 300 ms.
Animator threePhases(int8_t loopCount, bool async = true, int8_t startPhase = 0, uint16_t millis = 100)
{
    return Animator({.startPhase = startPhase,
                     .loopCount = loopCount,
                     .async = async,
                     .durations = std::vector<AnimationTiming::PhaseDuration>(3, {millis, millis})});
}

} // namespace

TEST(Animator, RunsEndlesslyCountedOrBackAndForth)
{
    // A new animator has no time left in its start phase, so the first tick leaves it.
    const std::vector<std::pair<int8_t, std::string>> cases{
        {0, "11220011220011"}, {1, "11222222222222"}, {2, "11220011222222"}, {-1, "11221100112211"}};
    for (const auto& [loopCount, expected] : cases) {
        ManualClock clock(1);
        Animator animator = threePhases(loopCount);
        std::string phases;
        // Steps of 50 ms look at each phase of 100 ms twice. With a loop count of 2 the phases 1,
        // 2, 0, 1, 2 pass, and the last one stays.
        for (; phases.size() < expected.size(); clock.advance(50))
            phases += std::to_string(animator.getPhase());
        EXPECT_EQ(phases, expected);
        EXPECT_EQ(animator.isComplete(), loopCount > 0);
    }
}

TEST(Animator, OnlyASynchronousOneCatchesUpWithTheClock)
{
    // 30,270 is 270 ms into a cycle of 300: phase 2, with 30 ms left. The asynchronous animator
    // ignores that and just leaves its start phase.
    ManualClock clock(30'270);
    Animator synchronous = threePhases(0, false);
    EXPECT_EQ(threePhases(0, true).getPhase(), 1);
    EXPECT_EQ(synchronous.getPhase(), 2);
    clock.advance(29);
    EXPECT_EQ(synchronous.getPhase(), 2);
    clock.advance(1);
    EXPECT_EQ(synchronous.getPhase(), 0);
    // A cycle of 0 ms has no place to look up.
    EXPECT_EQ(threePhases(0, false, 0, 0).getPhase(), 0);
}

TEST(Animator, CatchingUpFindsAPhaseWhateverDurationsAreDrawn)
{
    // The start phase takes no time, so only a search that finds nothing stays on it.
    ManualClock clock(1'000'000);
    // Steps of 37 ms try many places in the cycle, whose length is drawn anew for each animator.
    for (int attempt = 0; attempt < 200; ++attempt, clock.advance(37))
        ASSERT_EQ(Animator({.durations = {{0, 0}, {1, 1000}}}).getPhase(), 1);
}

TEST(Animator, StartsWithinItsPhases)
{
    // At time 0 the first call still shows the start phase itself, which the first test's clock,
    // at 1, does not allow.
    const ManualClock clock(0);
    EXPECT_EQ(threePhases(0, true, 2).getPhase(), 2);
    // Three phases end at 2, so 3 is no phase and the first is taken.
    EXPECT_EQ(threePhases(0, true, 3).getPhase(), 0);
    std::set<int> seen;
    // A start phase of -1 is drawn at random; 200 evenly spread draws all but surely show each
    // phase.
    for (int attempt = 0; attempt < 200; ++attempt)
        seen.insert(threePhases(0, true, -1).getPhase());
    EXPECT_EQ(seen, (std::set{0, 1, 2}));
}

TEST(Animator, FollowsACallersTimerAndRestartsItAtTheEnd)
{
    ManualClock clock;
    const Animator animator = threePhases(0);
    Timer timer;
    // The factor scales the elapsed 250 ms: 0.5 makes 125, in phase 1, and 2 makes 500, past the
    // end at 300, which gives the last phase and restarts the timer.
    clock.advance(250);
    EXPECT_EQ(animator.getPhaseAt(timer, 0), 0);
    EXPECT_EQ(animator.getPhaseAt(timer, 0.5F), 1);
    EXPECT_EQ(animator.getPhaseAt(timer, 1), 2);
    EXPECT_EQ(timer.elapsedMillis(), 250);
    EXPECT_EQ(animator.getPhaseAt(timer, 2), 2);
    EXPECT_EQ(timer.elapsedMillis(), 0);
}

TEST(Animator, PhasesThatAllLastNoTimeHoldTheFirstPhase)
{
    struct Case {
        const char* name;
        bool async;
        int8_t startPhase;
        int8_t loopCount = 0;
    };
    for (const auto& [name, async, startPhase, loopCount] :
         {Case{"asynchronous", true, 0}, Case{"given start", true, 2}, Case{"synchronous, given start", false, 2},
          Case{"synchronous, random start", false, -1}, Case{"back and forth", true, 0, -1},
          Case{"counted", true, 1, 2}}) {
        ManualClock clock(1'000);
        Animator animator = threePhases(loopCount, async, startPhase, 0);
        std::string phases;
        for (int frame = 0; frame < 5; ++frame, clock.advance(16))
            phases += std::to_string(animator.getPhase());
        EXPECT_EQ(phases, "00000") << name;
    }

    // Effects, attached effects and paperdolls ask with their own timers, which must not be restarted on each call.
    ManualClock clock;
    const Animator animator = threePhases(0, true, 0, 0);
    Timer timer;
    for (const int millis : {0, 16, 100}) {
        clock.advance(millis);
        EXPECT_EQ(animator.getPhaseAt(timer), 0) << millis;
        EXPECT_EQ(animator.getPhaseAt(timer, 2.5F), 0) << millis;
    }
    // 0 + 16 + 100: no call has restarted the timer, although a cycle of 0 ms is over at once.
    EXPECT_EQ(timer.elapsedMillis(), 116);
}
