/*
 * Holds a pair of coordinates and does arithmetic on both alike. The operators return new points
 * through the helpers of math.h, and the compound forms assign the result of the plain ones, so
 * the rules for overflow sit in one place. Integer sums and differences wrap around, while
 * products with a fractional factor saturate.
 */
#pragma once

#include "framework/util/math.h"

/// A point or an offset. None of its arithmetic can overflow or divide by zero (see math.h).
template<class T>
struct TPoint {
    T x{};
    T y{};

    constexpr TPoint() = default;
    constexpr TPoint(T px, T py) : x(px), y(py) {}

    /// Fractions are truncated toward zero.
    template<class U>
    constexpr explicit TPoint(TPoint<U> other)
        : x(stdext::saturate_cast<T>(other.x)), y(stdext::saturate_cast<T>(other.y))
    {
    }

    constexpr bool isNull() const { return x == 0 && y == 0; }
    constexpr TPoint translated(T dx, T dy) const { return {stdext::wrapping_add(x, dx), stdext::wrapping_add(y, dy)}; }

    // Subtracting from the origin lets the lowest integer wrap to itself.
    constexpr TPoint operator-() const { return TPoint() - *this; }
    constexpr TPoint operator+(TPoint other) const { return translated(other.x, other.y); }
    constexpr TPoint operator-(TPoint other) const
    {
        return {stdext::wrapping_sub(x, other.x), stdext::wrapping_sub(y, other.y)};
    }
    // The factor's type matters: (3, 5) * 0.5 is (1, 2), truncated, while an integer factor wraps.
    constexpr TPoint operator*(stdext::arithmetic auto factor) const
    {
        return {stdext::multiply(x, factor), stdext::multiply(y, factor)};
    }
    // A divisor of 0 gives (0, 0).
    constexpr TPoint operator/(stdext::arithmetic auto divisor) const
    {
        return {stdext::divide(x, divisor), stdext::divide(y, divisor)};
    }

    constexpr TPoint& operator+=(TPoint other) { return *this = *this + other; }
    constexpr TPoint& operator-=(TPoint other) { return *this = *this - other; }
    constexpr TPoint& operator*=(stdext::arithmetic auto factor) { return *this = *this * factor; }
    constexpr TPoint& operator/=(stdext::arithmetic auto divisor) { return *this = *this / divisor; }

    constexpr bool operator==(const TPoint&) const = default;
};

using Point = TPoint<int>;
using PointF = TPoint<float>;
