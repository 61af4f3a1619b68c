#pragma once

#include "framework/util/size.h"

/// A rectangle whose right and bottom edges are inclusive: right = left + width - 1, for RectF too.
/// The default is 0 x 0 at the origin. None of its arithmetic can overflow (see math.h).
///
/// set... moves one edge or changes one side; move... keeps the size.
template<class T>
class TRect {
public:
    constexpr TRect() = default;
    constexpr TRect(T x, T y, T width, T height)
        : m_left(x), m_top(y), m_right(farEdge(x, width)), m_bottom(farEdge(y, height))
    {
    }
    constexpr TRect(T x, T y, TSize<T> size) : TRect(x, y, size.width(), size.height()) {}
    constexpr TRect(TPoint<T> topLeft, T width, T height) : TRect(topLeft.x, topLeft.y, width, height) {}
    constexpr TRect(TPoint<T> topLeft, TSize<T> size) : TRect(topLeft.x, topLeft.y, size.width(), size.height()) {}
    constexpr TRect(TPoint<T> topLeft, TPoint<T> bottomRight)
        : m_left(topLeft.x), m_top(topLeft.y), m_right(bottomRight.x), m_bottom(bottomRight.y)
    {
    }

    /// Converts the position and the size; fractions are truncated toward zero.
    template<class U>
    constexpr explicit TRect(const TRect<U>& other) : TRect(TPoint<T>(other.topLeft()), TSize<T>(other.size()))
    {
    }

    static constexpr TRect fromEdges(T left, T top, T right, T bottom)
    {
        return {TPoint<T>(left, top), TPoint<T>(right, bottom)};
    }

    /// Both sides are 0.
    constexpr bool isNull() const { return width() == 0 && height() == 0; }
    /// A side is below 1.
    constexpr bool isEmpty() const { return m_left > m_right || m_top > m_bottom; }
    constexpr bool isValid() const { return !isEmpty(); }

    constexpr T x() const { return m_left; }
    constexpr T y() const { return m_top; }
    constexpr T left() const { return m_left; }
    constexpr T top() const { return m_top; }
    constexpr T right() const { return m_right; }
    constexpr T bottom() const { return m_bottom; }
    constexpr T width() const { return add(sub(m_right, m_left), 1); }
    constexpr T height() const { return add(sub(m_bottom, m_top), 1); }
    constexpr TSize<T> size() const { return {width(), height()}; }

    /// left + (right - left) / 2
    constexpr T horizontalCenter() const { return add(m_left, sub(m_right, m_left) / 2); }
    /// top + (bottom - top) / 2
    constexpr T verticalCenter() const { return add(m_top, sub(m_bottom, m_top) / 2); }
    constexpr TPoint<T> center() const { return {horizontalCenter(), verticalCenter()}; }
    constexpr TPoint<T> topLeft() const { return {m_left, m_top}; }
    constexpr TPoint<T> topRight() const { return {m_right, m_top}; }
    constexpr TPoint<T> bottomLeft() const { return {m_left, m_bottom}; }
    constexpr TPoint<T> bottomRight() const { return {m_right, m_bottom}; }

    constexpr void setLeft(T left) { m_left = left; }
    constexpr void setTop(T top) { m_top = top; }
    constexpr void setRight(T right) { m_right = right; }
    constexpr void setBottom(T bottom) { m_bottom = bottom; }
    constexpr void setWidth(T width) { m_right = farEdge(m_left, width); }
    constexpr void setHeight(T height) { m_bottom = farEdge(m_top, height); }
    constexpr void setSize(TSize<T> size) { *this = TRect(topLeft(), size); }

    constexpr void translate(T dx, T dy) { *this = translated(dx, dy); }
    constexpr void translate(TPoint<T> offset) { translate(offset.x, offset.y); }
    constexpr void moveLeft(T left) { moveTo({left, m_top}); }
    constexpr void moveTop(T top) { moveTo({m_left, top}); }
    constexpr void moveRight(T right) { translate(sub(right, m_right), 0); }
    constexpr void moveBottom(T bottom) { translate(0, sub(bottom, m_bottom)); }
    constexpr void moveVerticalCenter(T y) { translate(0, sub(y, verticalCenter())); }
    constexpr void moveCenter(TPoint<T> point) { translate(point - center()); }
    constexpr void moveTo(TPoint<T> topLeft) { *this = TRect(topLeft, size()); }

    constexpr TRect translated(T dx, T dy) const { return adjusted(dx, dy, dx, dy); }
    constexpr TRect translated(TPoint<T> offset) const { return translated(offset.x, offset.y); }

    /// Adds each amount to its edge's coordinate.
    constexpr TRect adjusted(T left, T top, T right, T bottom) const
    {
        return fromEdges(add(m_left, left), add(m_top, top), add(m_right, right), add(m_bottom, bottom));
    }

    /// Moves every edge outward; a negative amount shrinks.
    constexpr TRect expanded(T amount) const { return adjusted(sub(0, amount), sub(0, amount), amount, amount); }

    /// Moves each edge inward by its amount.
    constexpr TRect inset(T left, T top, T right, T bottom) const
    {
        return adjusted(left, top, sub(0, right), sub(0, bottom));
    }

    constexpr bool contains(TPoint<T> point) const
    {
        return point.x >= m_left && point.x <= m_right && point.y >= m_top && point.y <= m_bottom;
    }

    constexpr bool contains(const TRect& other) const
    {
        return contains(other.topLeft()) && contains(other.bottomRight());
    }
    constexpr bool intersects(const TRect& other) const { return intersection(other).isValid(); }

    /// The common area, or the default rectangle when there is none.
    constexpr TRect intersection(const TRect& other) const
    {
        const TRect common = fromEdges(max(m_left, other.m_left), max(m_top, other.m_top), min(m_right, other.m_right),
                                       min(m_bottom, other.m_bottom));
        return common.isValid() ? common : TRect();
    }

    /// The outermost edges of both, even when one of them is empty.
    constexpr TRect united(const TRect& other) const
    {
        return fromEdges(min(m_left, other.m_left), min(m_top, other.m_top), max(m_right, other.m_right),
                         max(m_bottom, other.m_bottom));
    }

    /// Moves the rectangle inside the bounds; one that is too large sticks out on the right and at
    /// the bottom. Does nothing when either is 0 x 0.
    constexpr void bind(const TRect& bounds)
    {
        if (isNull() || bounds.isNull())
            return;
        if (m_right > bounds.m_right)
            moveRight(bounds.m_right);
        if (m_bottom > bounds.m_bottom)
            moveBottom(bounds.m_bottom);
        if (m_left < bounds.m_left)
            moveLeft(bounds.m_left);
        if (m_top < bounds.m_top)
            moveTop(bounds.m_top);
    }

    constexpr bool operator==(const TRect&) const = default;

private:
    static constexpr T add(T a, T b) { return stdext::wrapping_add(a, b); }
    static constexpr T sub(T a, T b) { return stdext::wrapping_sub(a, b); }
    static constexpr T min(T a, T b) { return b < a ? b : a; }
    static constexpr T max(T a, T b) { return a < b ? b : a; }
    static constexpr T farEdge(T start, T length) { return sub(add(start, length), 1); }

    T m_left = 0;
    T m_top = 0;
    T m_right = -1;
    T m_bottom = -1;
};

using Rect = TRect<int>;
using RectF = TRect<float>;
