#pragma once

#include <atomic>
#include <cstdint>

/// Paces one loop and counts its frames. Only that loop's thread calls `update` and `reset`; any thread the rest.
class FrameCounter {
public:
    /// Ends a frame: sleeps for what the limit asks, and returns true when a new second has been latched.
    bool update();
    void reset();
    /// Forgets the frames counted so far, so that the next second is counted as a new counter counts its first.
    void forgetCounts();

    /// How long `update` would sleep now.
    int64_t getSleepMicros() const;

    /// The frames of the last completed second.
    uint16_t getFps() const { return m_fps; }
    /// 0 means no limit.
    uint16_t getMaxFps() const { return m_maxFps; }
    void setMaxFps(uint16_t fps) { m_maxFps = fps; }
    /// Unless 0, the target replaces the maximum as the limit.
    uint16_t getTargetFps() const { return m_targetFps; }
    void setTargetFps(uint16_t fps) { m_targetFps = fps; }
    uint16_t getLimit() const;

private:
    std::atomic<uint16_t> m_maxFps{0};
    std::atomic<uint16_t> m_targetFps{60};
    std::atomic<uint16_t> m_fps{0};
    uint16_t m_frames = 0;
    int64_t m_secondStartMillis = 0;
    int64_t m_lastFrameMicros = 0;
};
