/*
 * Picks the phase to show, either from state that moves on when `getPhase` is called or, in
 * `getPhaseAt`, from a caller's timer alone. `getPhase` spends the elapsed time on the current
 * phase and passes any excess to `advance`, which takes one step or, when a synchronous animation
 * is too far behind, recomputes the phase from the clock.
 */
#include "client/assets/animator.h"

#include "framework/core/timer.h"
#include "framework/util/random.h"

#include <algorithm>
#include <cmath>

Animator::Animator(AnimationTiming timing) : m_timing(std::move(timing))
{
    m_timeless = std::ranges::all_of(m_timing.durations, [](AnimationTiming::PhaseDuration duration) {
        return duration.maximum == 0 && duration.minimum == 0;
    });
    if (m_timeless)
        return;
    if (m_timing.startPhase < 0)
        m_phase = stdext::random_range(0, getAnimationPhases() - 1);
    else if (m_timing.startPhase < getAnimationPhases())
        m_phase = static_cast<uint8_t>(m_timing.startPhase);
}

int Animator::getPhase()
{
    const int64_t now = g_clock.millis();
    // A second call within the same millisecond gets the same phase, so many things can share the
    // animation without hurrying it.
    if (now == m_lastPhaseTicks || m_complete || m_timeless)
        return m_phase;

    const int64_t elapsed = now - m_lastPhaseTicks;
    if (elapsed < m_phaseDurationLeft)
        m_phaseDurationLeft -= static_cast<int>(elapsed);
    else
        advance(elapsed, now);
    m_lastPhaseTicks = now;
    return m_phase;
}

int Animator::getPhaseAt(Timer& timer, float speed) const
{
    if (speed == 0)
        return 0;

    const auto elapsed = static_cast<float>(timer.elapsedMillis());
    float end = 0;
    for (int phase = 0; phase < getAnimationPhases(); ++phase) {
        // `end` is the running end of the phase in scaled time: with two phases of 100 ms at speed
        // 2 the ends are 50 and 100, so 60 ms gives phase 1.
        end = std::trunc(static_cast<float>(m_timing.durations[phase].maximum) / speed + end);
        if (elapsed < end)
            return phase;
    }
    // At this speed the whole animation takes no time: restarting would show the last phase on every call.
    if (end == 0)
        return 0;
    timer.restart();
    return getAnimationPhases() - 1;
}

int64_t Animator::getTotalDuration() const
{
    int64_t pass = 0;
    for (const auto& duration : m_timing.durations)
        pass += duration.maximum;
    return pass * std::max<int>(m_timing.loopCount, 1);
}

void Animator::advance(int64_t elapsed, int64_t now)
{
    const int next = m_timing.loopCount < 0 ? nextPingPongPhase() : nextLoopPhase();
    // Both step functions answer the current phase when there is nowhere to go, so an animation of
    // a single phase completes here too, even an endless one.
    if (next == m_phase) {
        m_complete = true;
        return;
    }

    // The overshoot is taken from the next phase: with 30 ms left, 50 elapsed and 100 drawn, 80
    // remain. A negative result means that the next phase has passed as well.
    const int64_t remaining = m_phaseDurationLeft - elapsed + drawDuration(next);
    if (remaining < 0 && !m_timing.async) {
        calculateSynchronousPhase(now);
        return;
    }
    m_phase = next;
    m_phaseDurationLeft = static_cast<int>(std::max<int64_t>(remaining, 0));
}

int Animator::nextPingPongPhase()
{
    const int last = getAnimationPhases() - 1;
    if (m_phase == (m_goingBack ? 0 : last))
        m_goingBack = !m_goingBack;
    // With three phases the order is 0, 1, 2, 1, 0; the clamp keeps a single phase at 0.
    return std::clamp(m_phase + (m_goingBack ? -1 : 1), 0, last);
}

int Animator::nextLoopPhase()
{
    if (m_phase + 1 < getAnimationPhases())
        return m_phase + 1;
    if (m_timing.loopCount == 0)
        return 0;
    // With a loop count of 2, the first end raises the counter to 1 and restarts, and the second
    // stays on the last phase.
    if (m_currentLoop >= m_timing.loopCount - 1)
        return m_phase;
    ++m_currentLoop;
    return 0;
}

void Animator::calculateSynchronousPhase(int64_t now)
{
    // The walk must use the very durations that make up the total, or it can end before the clock's place.
    std::vector<int> durations(m_timing.durations.size());
    int64_t total = 0;
    for (int phase = 0; phase < getAnimationPhases(); ++phase) {
        durations[phase] = drawDuration(phase);
        total += durations[phase];
    }
    // A legacy file may give every phase the duration 0.
    if (total == 0)
        return;

    // Counts up from minus the place within the pass: for durations 100 and 200 at clock 250, -250
    // becomes -150, then 50, so phase 1 has 50 ms left.
    int64_t untilEnd = -(now % total);
    for (int phase = 0; phase < getAnimationPhases(); ++phase) {
        untilEnd += durations[phase];
        if (untilEnd > 0) {
            m_phase = phase;
            m_phaseDurationLeft = static_cast<int>(untilEnd);
            return;
        }
    }
}

int Animator::drawDuration(int phase) const
{
    const auto [minimum, maximum] = m_timing.durations[phase];
    return minimum == maximum ? minimum : stdext::random_range(minimum, maximum);
}
