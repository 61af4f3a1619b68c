#pragma once

#include "framework/util/rect.h"

enum Side : uint8_t { TopSide = 1, RightSide = 2, BottomSide = 4, LeftSide = 8, AllSides = 15 };

/// One value for each side of a box.
template<class T>
struct Edges {
    T top{};
    T right{};
    T bottom{};
    T left{};

    static constexpr Edges all(const T& value) { return {value, value, value, value}; }

    /// `sides` are bits of `Side`.
    constexpr void set(int sides, const T& value)
    {
        top = (sides & TopSide) != 0 ? value : top;
        right = (sides & RightSide) != 0 ? value : right;
        bottom = (sides & BottomSide) != 0 ? value : bottom;
        left = (sides & LeftSide) != 0 ? value : left;
    }

    /// Whether every side of `sides` already holds `value`.
    constexpr bool holds(int sides, const T& value) const
    {
        return ((sides & TopSide) == 0 || top == value) && ((sides & RightSide) == 0 || right == value) &&
               ((sides & BottomSide) == 0 || bottom == value) && ((sides & LeftSide) == 0 || left == value);
    }
};

/// The space around and inside a widget, and the limits of its size.
struct BoxModel {
    static constexpr int noLimit = -1;

    Edges<int> margin;
    Edges<int> padding;
    Edges<bool> marginAuto; ///< CSS "auto" margins; the margin itself is then 0.
    Size minSize{noLimit, noLimit};
    Size maxSize{noLimit, noLimit};

    /// Both paddings of each axis together.
    Size paddingSize() const { return Size(padding.left, padding.top) + Size(padding.right, padding.bottom); }
    Rect paddingRect(const Rect& rect) const;
    Rect marginRect(const Rect& rect) const;
    /// Keeps the top-left corner. The maximum wins over the minimum; without any limit even a negative size stays.
    Rect limited(const Rect& rect) const;
};

/// Where a layer of a widget is drawn: `layer` counts from the widget's corner, and an empty one only shifts it.
Rect placeLayer(const Rect& layer, const Rect& widgetRect);

/// Half the sum of the edges, truncated toward zero. Left of or above the origin that differs from `Rect::center`.
Point midpoint(const Rect& rect);
/// Compares the edges only, so unlike `Rect::intersects` it may be true of an empty rect.
bool touches(const Rect& a, const Rect& b);
