#pragma once

#include <utility>

namespace stdext {

/// Runs an action that must not throw when the scope ends: `const scope_exit unlock([&] { ... });`
template<class Action>
class [[nodiscard]] scope_exit {
public:
    explicit scope_exit(Action action) : m_action(std::move(action)) {}
    scope_exit(const scope_exit&) = delete;
    scope_exit& operator=(const scope_exit&) = delete;

    ~scope_exit()
    {
        if (m_armed)
            m_action();
    }

    void dismiss() { m_armed = false; }

private:
    Action m_action;
    bool m_armed = true;
};

/// Gives a variable a value until the scope ends: `const scoped_value updating(m_updating, true);`
template<class T>
class [[nodiscard]] scoped_value {
public:
    template<class U>
    scoped_value(T& variable, U&& value)
        : m_variable(variable), m_previous(std::exchange(variable, std::forward<U>(value)))
    {
    }

    scoped_value(const scoped_value&) = delete;
    scoped_value& operator=(const scoped_value&) = delete;
    ~scoped_value() { m_variable = std::move(m_previous); }

private:
    T& m_variable;
    T m_previous;
};

} // namespace stdext
