/*
 * Derives other rects from a widget's rect: its padding and margin boxes, its limited size and the
 * place of its layers. Right and bottom edges are the last column and row inside.
 */
#include "framework/ui/box_model.h"

#include <algorithm>

namespace {

// The maximum is applied last: 40 with a minimum of 50 and a maximum of 30 gives 30. A negative
// maximum means none, but 0 is a real one.
int limit(int length, int minimum, int maximum)
{
    length = std::max({length, minimum, 0});
    return maximum >= 0 ? std::min(length, maximum) : length;
}

// Adds in 64 bits, so two large edges cannot overflow.
int halfSum(int64_t a, int64_t b)
{
    return static_cast<int>((a + b) / 2);
}

} // namespace

Rect BoxModel::paddingRect(const Rect& rect) const
{
    return rect.inset(padding.left, padding.top, padding.right, padding.bottom);
}

Rect BoxModel::marginRect(const Rect& rect) const
{
    return {rect.topLeft() - Point(margin.left, margin.top), rect.bottomRight() + Point(margin.right, margin.bottom)};
}

Rect BoxModel::limited(const Rect& rect) const
{
    constexpr Size unlimited(noLimit, noLimit);
    if (minSize == unlimited && maxSize == unlimited)
        return rect;
    return {rect.topLeft(), limit(rect.width(), minSize.width(), maxSize.width()),
            limit(rect.height(), minSize.height(), maxSize.height())};
}

Rect placeLayer(const Rect& layer, const Rect& widgetRect)
{
    return layer.isValid() ? layer.translated(widgetRect.topLeft()) : widgetRect.translated(layer.topLeft());
}

Point midpoint(const Rect& rect)
{
    return {halfSum(rect.left(), rect.right()), halfSum(rect.top(), rect.bottom())};
}

// A shared column is enough: a right edge of 9 touches a left edge of 9, but not one of 10.
bool touches(const Rect& a, const Rect& b)
{
    return a.right() >= b.left() && b.right() >= a.left() && a.bottom() >= b.top() && b.bottom() >= a.top();
}
