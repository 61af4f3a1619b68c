#include "framework/core/clock.h"

#include "framework/util/steady_time.h"

constinit Clock g_clock;

void Clock::update()
{
    // Two threads update, and the one with the older reading may come second.
    const int64_t now = realMicros();
    int64_t cached = micros();
    while (cached < now && !m_micros.compare_exchange_weak(cached, now, std::memory_order_relaxed)) {
    }
}

int64_t Clock::realMicros() const
{
    return m_frozen ? micros() : stdext::micros() + m_offset;
}

void Clock::freezeAt(int64_t micros)
{
    m_frozen = true;
    m_micros = micros;
}

void Clock::unfreeze()
{
    m_offset = realMicros() - stdext::micros();
    m_frozen = false;
}
