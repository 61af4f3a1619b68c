#pragma once

#include "framework/util/point.h"

/// A width and a height, 0 x 0 by default. None of its arithmetic can overflow or divide by zero.
template<class T>
class TSize {
public:
    constexpr TSize() = default;
    constexpr TSize(T width, T height) : m_width(width), m_height(height) {}

    /// Fractions are truncated toward zero.
    template<class U>
    constexpr explicit TSize(TSize<U> other)
        : TSize(stdext::saturate_cast<T>(other.width()), stdext::saturate_cast<T>(other.height()))
    {
    }

    constexpr T width() const { return m_width; }
    constexpr T height() const { return m_height; }
    constexpr void setWidth(T width) { m_width = width; }
    constexpr void setHeight(T height) { m_height = height; }

    /// Both sides are 0.
    constexpr bool isNull() const { return m_width == 0 && m_height == 0; }
    /// A side is 0 or negative.
    constexpr bool isEmpty() const { return m_width <= 0 || m_height <= 0; }
    /// No side is negative.
    constexpr bool isValid() const { return m_width >= 0 && m_height >= 0; }

    /// 64 bits wide for integer sizes.
    constexpr auto area() const { return static_cast<std::common_type_t<T, int64_t>>(m_width) * m_height; }
    constexpr TPoint<T> toPoint() const { return {m_width, m_height}; }

    /// The larger of each side.
    constexpr TSize expandedTo(TSize other) const
    {
        return {m_width < other.m_width ? other.m_width : m_width,
                m_height < other.m_height ? other.m_height : m_height};
    }

    /// The smaller of each side.
    constexpr TSize boundedTo(TSize other) const
    {
        return {other.m_width < m_width ? other.m_width : m_width,
                other.m_height < m_height ? other.m_height : m_height};
    }

    constexpr TSize operator+(TSize other) const { return fromPoint(toPoint() + other.toPoint()); }
    constexpr TSize operator-(TSize other) const { return fromPoint(toPoint() - other.toPoint()); }
    constexpr TSize operator*(stdext::arithmetic auto factor) const { return fromPoint(toPoint() * factor); }
    constexpr TSize operator/(stdext::arithmetic auto divisor) const { return fromPoint(toPoint() / divisor); }

    constexpr TSize& operator+=(TSize other) { return *this = *this + other; }
    constexpr TSize& operator-=(TSize other) { return *this = *this - other; }
    constexpr TSize& operator*=(stdext::arithmetic auto factor) { return *this = *this * factor; }
    constexpr TSize& operator/=(stdext::arithmetic auto divisor) { return *this = *this / divisor; }

    constexpr bool operator==(const TSize&) const = default;

private:
    static constexpr TSize fromPoint(TPoint<T> point) { return {point.x, point.y}; }

    T m_width{};
    T m_height{};
};

using Size = TSize<int>;
using SizeF = TSize<float>;
