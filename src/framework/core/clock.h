#pragma once

#include <atomic>
#include <cstdint>

/// The program's time base, counted from process start. Readings are cached once per poll, so that everything in one
/// turn sees the same time. Any thread may read and update it.
class Clock {
public:
    /// Refreshes the cached time, which never goes backwards.
    void update();

    int64_t micros() const { return m_micros.load(std::memory_order_relaxed); }
    int64_t millis() const { return micros() / 1000; }
    float seconds() const { return static_cast<float>(micros()) * 1e-6F; }

    /// The time right now, past the cache.
    int64_t realMicros() const;
    int64_t realMillis() const { return realMicros() / 1000; }

    /// For tests: pins the cached and the real time to a value until the next call or `unfreeze`.
    void freezeAt(int64_t micros);
    /// Lets time run on from where it was frozen.
    void unfreeze();

private:
    std::atomic<int64_t> m_micros{0};
    std::atomic<int64_t> m_offset{0};
    std::atomic<bool> m_frozen{false};
};

/// Constant-initialised, so it may be read from the constructors of other globals.
extern constinit Clock g_clock;
