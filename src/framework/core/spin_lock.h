#pragma once

#include <atomic>

/// A one-byte lock for sections of a few instructions, such as an append or a swap.
class SpinLock {
public:
    void lock()
    {
        while (m_locked.exchange(true, std::memory_order_acquire))
            waitUntilFree();
    }
    void unlock() { m_locked.store(false, std::memory_order_release); }

private:
    void waitUntilFree() const;

    std::atomic<bool> m_locked{false};
};

class SpinLockGuard {
public:
    explicit SpinLockGuard(SpinLock& lock) : m_lock(lock) { m_lock.lock(); }
    ~SpinLockGuard() { m_lock.unlock(); }
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;

private:
    SpinLock& m_lock;
};
