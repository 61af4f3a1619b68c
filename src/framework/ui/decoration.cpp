/*
 * Records the plain layers of a widget, its background, border and icon, as rects in the current
 * draw pool. Each draw() holds a ScopedDrawOrder while it records, so the chosen layer applies to
 * its own rects and is reset on return. Widget rects are in screen coordinates.
 */
#include "framework/ui/decoration.h"

#include "framework/graphics/draw/draw_pool_manager.h"

#include <algorithm>

namespace {

/// The nine places that an icon can take, and no alignment at all, which centres it.
bool isIconPlace(Fw::AlignmentFlag align)
{
    constexpr Fw::AlignmentFlag places[] = {
        Fw::AlignNone,   Fw::AlignTopLeft,     Fw::AlignTopCenter,  Fw::AlignTopRight,     Fw::AlignLeftCenter,
        Fw::AlignCenter, Fw::AlignRightCenter, Fw::AlignBottomLeft, Fw::AlignBottomCenter, Fw::AlignBottomRight};
    return std::find(std::begin(places), std::end(places), align) != std::end(places);
}

// Centres on both axes first, then lets each edge flag move one axis. A top centre icon therefore
// keeps its horizontal centre and only moves up.
Rect alignedIn(Rect rect, const Rect& area, Fw::AlignmentFlag align)
{
    rect.moveCenter(midpoint(area));
    if ((align & Fw::AlignLeft) != 0)
        rect.moveLeft(area.left());
    if ((align & Fw::AlignRight) != 0)
        rect.moveRight(area.right());
    if ((align & Fw::AlignTop) != 0)
        rect.moveTop(area.top());
    if ((align & Fw::AlignBottom) != 0)
        rect.moveBottom(area.bottom());
    return rect;
}

} // namespace

void WidgetBackground::draw(const Rect& widgetRect) const
{
    if (color.a() == 0)
        return;
    const ScopedDrawOrder layer(drawOrder);
    g_drawPool.addFilledRect(placeLayer(rect, widgetRect), color);
}

void WidgetBorder::draw(const Rect& widgetRect) const
{
    const ScopedDrawOrder layer(drawOrder);
    if (width.top > 0)
        g_drawPool.addFilledRect({widgetRect.topLeft(), widgetRect.width(), width.top}, color.top);
    if (width.right > 0) {
        // The right edge is the last column inside, hence the 1: with an edge at 99 and a width of
        // 3 the strip starts at 97 and covers 97 to 99. The bottom strip is reckoned the same way.
        const Point corner = widgetRect.topRight().translated(1 - width.right, 0);
        g_drawPool.addFilledRect({corner, widgetRect.bottomRight()}, color.right);
    }
    if (width.bottom > 0) {
        const Point corner = widgetRect.bottomLeft().translated(0, 1 - width.bottom);
        g_drawPool.addFilledRect({corner, widgetRect.bottomRight()}, color.bottom);
    }
    if (width.left > 0)
        g_drawPool.addFilledRect({widgetRect.topLeft(), width.left, widgetRect.height()}, color.left);
}

Rect WidgetIcon::place(const Rect& widgetRect) const
{
    // A valid rect sets the size as well as the place, and `align` is then ignored. Otherwise the
    // icon takes the size of its clip, so it is drawn unscaled.
    if (rect.isValid())
        return rect.translated(widgetRect.topLeft() + offset);
    const Rect atOrigin(0, 0, clip.size());
    return (isIconPlace(align) ? alignedIn(atOrigin, widgetRect, align) : atOrigin).translated(offset);
}

void WidgetIcon::draw(const Rect& widgetRect) const
{
    if (!texture)
        return;
    const ScopedDrawOrder layer(drawOrder);
    g_drawPool.addTexturedRect(place(widgetRect), texture, clip, color);
}

// FIRST leaves the pool as it is. The flag keeps the destructor from resetting an order that this
// object did not set.
ScopedDrawOrder::ScopedDrawOrder(DrawOrder order) : m_changed(order != DrawOrder::FIRST)
{
    if (m_changed)
        g_drawPool.setDrawOrder(order);
}

ScopedDrawOrder::~ScopedDrawOrder()
{
    if (m_changed)
        g_drawPool.resetDrawOrder();
}

DrawOrder toDrawOrder(uint8_t order)
{
    return std::min(static_cast<DrawOrder>(order), DrawOrder::FIFTH);
}
