#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

namespace stdext {

/// Converts between arithmetic types without undefined behaviour: a value beyond an integer target's
/// range gives the nearest limit, a fraction is truncated toward zero and NaN gives 0.
template<class To, class From>
constexpr To saturate_cast(From value)
{
    using Limits = std::numeric_limits<To>;
    if constexpr (std::is_integral_v<To> && std::is_floating_point_v<From>) {
        if (value >= static_cast<From>(Limits::max()))
            return Limits::max();
        if (value > static_cast<From>(Limits::min()))
            return static_cast<To>(value);
        return value <= static_cast<From>(Limits::min()) ? Limits::min() : To{};
    } else if constexpr (std::is_integral_v<To>) {
        if (std::in_range<To>(value))
            return static_cast<To>(value);
        return value > 0 ? Limits::max() : Limits::min();
    } else {
        return static_cast<To>(value);
    }
}

// Arithmetic for numbers that come from files or scripts. Integers wrap around, which costs nothing
// and keeps (a + b) - b == a; floating-point numbers behave as usual.

template<class T>
constexpr T wrapping_add(T a, std::type_identity_t<T> b)
{
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
    else
        return a + b;
}

template<class T>
constexpr T wrapping_sub(T a, std::type_identity_t<T> b)
{
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
    else
        return a - b;
}

template<class T>
constexpr T wrapping_mul(T a, std::type_identity_t<T> b)
{
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
    else
        return a * b;
}

template<class T>
concept arithmetic = std::is_arithmetic_v<T>;

/// value * factor in the type of value. A fractional product is truncated toward zero and saturates.
template<class T, arithmetic Factor>
constexpr T multiply(T value, Factor factor)
{
    if constexpr (std::is_floating_point_v<Factor>)
        return saturate_cast<T>(value * factor);
    else
        return wrapping_mul(value, static_cast<T>(factor));
}

/// value / divisor in the type of value, truncated and saturated like multiply. A divisor of 0 gives 0.
template<class T, arithmetic Divisor>
constexpr T divide(T value, Divisor divisor)
{
    if (divisor == 0)
        return T{};
    if constexpr (std::is_integral_v<T> && std::is_integral_v<Divisor>)
        return saturate_cast<T>(static_cast<int64_t>(value) / static_cast<int64_t>(divisor));
    else
        return saturate_cast<T>(value / divisor);
}

} // namespace stdext
