#pragma once

#include <memory>

/// State that most widgets never change: it reads as a default T, and takes memory from the first `edit` on.
template<class T>
class OnDemand {
public:
    const T& operator*() const { return m_value ? *m_value : defaults; }
    const T* operator->() const { return &**this; }

    T& edit()
    {
        if (!m_value)
            m_value = std::make_unique<T>();
        return *m_value;
    }

    /// Null until the first `edit`.
    T* find() { return m_value.get(); }

private:
    static inline const T defaults{};

    std::unique_ptr<T> m_value;
};
