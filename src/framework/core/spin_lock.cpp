#include "framework/core/spin_lock.h"

#include <thread>

void SpinLock::waitUntilFree() const
{
    // A holder that takes longer than this has lost its processor, and spinning would only keep it from one.
    constexpr int spinsBeforeYield = 200;

    int spins = 0;
    while (m_locked.load(std::memory_order_relaxed)) {
        if (spins == spinsBeforeYield) {
            std::this_thread::yield();
            continue;
        }
        ++spins;
#if defined(__x86_64__)
        __builtin_ia32_pause();
#endif
    }
}
