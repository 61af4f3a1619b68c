#pragma once

#include <cstdint>
#include <vector>

class Timer;

/// How a frame group is animated, as its asset file says.
struct AnimationTiming {
    /// Milliseconds; a phase lasts a random time between the two.
    struct PhaseDuration {
        uint16_t minimum = 0;
        uint16_t maximum = 0;

        bool operator==(const PhaseDuration&) const = default;
    };

    /// Negative or beyond the last phase: see Animator.
    int8_t startPhase = 0;
    /// Negative: forward and backward in turn; 0: endless; n: n passes, after which the last phase stays.
    int8_t loopCount = 0;
    /// The appearance's own loop count; only effects read it, to decide whether they ever end.
    int32_t appearanceLoopCount = 1;
    /// Known for the legacy file only, otherwise 0.
    uint16_t minimumDuration = 0;
    /// False: an animation that has fallen behind jumps to the phase that the clock gives.
    bool async = false;
    /// One entry for each phase, at least one.
    std::vector<PhaseDuration> durations;
};

/// Runs the animation of one frame group. All things of a type share it; only the logic thread advances it.
class Animator {
public:
    /// A negative start phase is drawn at random; one beyond the last phase becomes 0. Phases that all last 0 ms
    /// hold phase 0, here and in `getPhaseAt`.
    explicit Animator(AnimationTiming timing);

    /// Advances the shared animation to the clock's time.
    int getPhase();

    /// The phase of an animation that began when `timer` was started and runs at `speed`, each phase lasting its
    /// maximum. Past the end it restarts the timer and answers the last phase.
    int getPhaseAt(Timer& timer, float speed = 1.0F) const;

    int getAnimationPhases() const { return static_cast<int>(m_timing.durations.size()); }
    const AnimationTiming& getTiming() const { return m_timing; }
    int getMinDuration() const { return m_timing.minimumDuration; }
    /// The maximum durations of all phases, times the passes of a counted animation.
    int64_t getTotalDuration() const;
    /// An effect with such an animation stays until it is removed.
    bool isEndless() const { return m_timing.loopCount <= 0 && m_timing.appearanceLoopCount <= 0; }
    bool isComplete() const { return m_complete; }

private:
    void advance(int64_t elapsed, int64_t now);
    int nextPingPongPhase();
    int nextLoopPhase();
    void calculateSynchronousPhase(int64_t now);
    int drawDuration(int phase) const;

    AnimationTiming m_timing;
    int64_t m_lastPhaseTicks = 0;
    int m_phase = 0;
    int m_phaseDurationLeft = 0;
    int m_currentLoop = 0;
    bool m_complete = false;
    bool m_goingBack = false;
    /// Every phase lasts 0 ms, so there is nothing to advance through.
    bool m_timeless = false;
};
