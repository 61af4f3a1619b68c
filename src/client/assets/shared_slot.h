#pragma once

#include "framework/core/spin_lock.h"

#include <memory>

/// A shared pointer that one thread replaces while others take copies. Stands in for std::atomic<std::shared_ptr>,
/// whose g++ 12 version the thread sanitizer cannot follow.
template<class T>
class SharedSlot {
public:
    std::shared_ptr<T> load() const
    {
        const SpinLockGuard guard(m_lock);
        return m_value;
    }

    /// The old value is released after the lock.
    void store(std::shared_ptr<T> value)
    {
        const SpinLockGuard guard(m_lock);
        m_value.swap(value);
    }

private:
    mutable SpinLock m_lock;
    std::shared_ptr<T> m_value;
};
