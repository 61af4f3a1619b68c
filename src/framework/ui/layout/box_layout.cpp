/*
 * Lines up a parent's visible children in a row or a column and can then fit the parent to their
 * total length. The internalUpdate of each direction hands over to placeAlong, which keeps a
 * running distance along the axis and asks the derived class's placeAcross for the position and
 * size on the other one. Sums are held in 64 bits and cut to int only when a rect or the fitted
 * extent is made.
 */
#include "framework/ui/layout/box_layout.h"

#include "framework/ui/style/style_keys.h"
#include "framework/ui/widget.h"

#include <algorithm>

namespace {

constexpr StyleKey<UIBoxLayout> boxKeys[] = {
    {"spacing", setter<&UIBoxLayout::setSpacing>},
    {"fit-children", setter<&UIBoxLayout::setFitChildren>},
};
constexpr StyleKey<UIHorizontalLayout> horizontalKeys[] = {{"align-right", setter<&UIHorizontalLayout::setAlignRight>}};
constexpr StyleKey<UIVerticalLayout> verticalKeys[] = {{"align-bottom", setter<&UIVerticalLayout::setAlignBottom>}};

/// A child's size and margins along one axis, wide enough for any sum of them.
struct Extent {
    int64_t length;
    int64_t nearMargin;
    int64_t farMargin;

    int64_t margins() const { return nearMargin + farMargin; }
};

Extent extentOf(const UIWidget& child, bool horizontal)
{
    const Edges<int>& margin = child.getBox().margin;
    return horizontal ? Extent{child.getWidth(), margin.left, margin.right}
                      : Extent{child.getHeight(), margin.top, margin.bottom};
}

/// Where a child of fixed size starts when it is centred; never before the room does.
int64_t centredStart(const Extent& child, int64_t roomStart, int64_t roomLength)
{
    // A child of 30 without margins in a room of 100 starts 35 in; one of 120 would get -10, which
    // the maximum turns into 0, so it sticks out at the far end only.
    return roomStart + std::max<int64_t>(0, (roomLength - child.length - child.margins()) / 2);
}

int narrow(int64_t value)
{
    return stdext::saturate_cast<int>(value);
}

} // namespace

void UIBoxLayout::applyStyle(const QVMLNodePtr& styleNode)
{
    applyStyleKeys(boxKeys, *this, *styleNode);
}

void UIBoxLayout::placeAlong(UIWidget& parent, Axis axis, bool reversed)
{
    const bool horizontal = axis == Axis::Horizontal;
    const Rect area = parent.getPaddingRect();
    const Point corner = reversed ? area.bottomRight() : area.topLeft();
    const int64_t origin = horizontal ? corner.x : corner.y;

    // Distance from `origin` to the next free place. With origin 0, spacing 2 and two children of
    // length 10 with margins 1 and 3, the starts are 1 and 17 and the sum ends at 32. Reversed
    // from origin 100, they are 87 and 71.
    int64_t used = 0;
    // Going backwards from the far edge puts the last child there and keeps the children's order
    // on screen. A child that is no longer the parent's when its turn comes is passed over.
    for (const UIWidgetPtr& child : reversed ? parent.getReverseChildren() : parent.getChildren()) {
        if (!child->isExplicitlyVisible() || !parent.hasChild(child))
            continue;
        const Extent along = extentOf(*child, horizontal);
        used += reversed ? along.length + along.farMargin : along.nearMargin;
        const std::optional<Span> across = placeAcross(*child, area);
        if (!across)
            continue;

        const int start = narrow(reversed ? origin - used : origin + used);
        const Rect rect = horizontal ? Rect(start, narrow(across->start), narrow(along.length), narrow(across->length))
                                     : Rect(narrow(across->start), start, narrow(across->length), narrow(along.length));
        // The virtual offset shifts only the final rect, so it never enters `used` or the fitted
        // extent.
        child->setRect(rect.translated(-parent.getVirtualOffset()));

        // The child's size limits may have had their say.
        const Extent placed = extentOf(*child, horizontal);
        // A spacing follows each placed child, the last one too, which is why the fit takes one
        // off again. A negative spacing makes neighbours overlap.
        used += (reversed ? placed.nearMargin : placed.length + placed.farMargin) + m_spacing;
    }

    // The children were measured inside the padding, but fitParent compares with the parent's
    // whole width or height.
    const Size padding = parent.getBox().paddingSize();
    if (m_fitChildren)
        fitParent(parent, axis, narrow(used - m_spacing + (horizontal ? padding.width() : padding.height())));
}

void UIHorizontalLayout::applyStyle(const QVMLNodePtr& styleNode)
{
    UIBoxLayout::applyStyle(styleNode);
    applyStyleKeys(horizontalKeys, *this, *styleNode);
}

void UIHorizontalLayout::internalUpdate(const UIWidgetPtr& parent)
{
    placeAlong(*parent, Axis::Horizontal, m_alignRight);
}

std::optional<UIBoxLayout::Span> UIHorizontalLayout::placeAcross(const UIWidget& child, const Rect& area) const
{
    const Extent height = extentOf(child, false);
    if (!child.isFixedSize())
        return Span{area.top() + height.margins() / 2, area.height() - height.margins()};
    if ((child.getTextAlign() & Fw::AlignTop) != 0)
        return Span{area.top() + height.nearMargin, height.length};
    // Top has been tested first and wins if both flags are set. A child too tall for the area is
    // held at its top.
    if ((child.getTextAlign() & Fw::AlignBottom) != 0)
        return Span{std::max<int64_t>(area.top(), area.bottom() - height.length - height.farMargin), height.length};
    return Span{centredStart(height, area.top(), area.height()), height.length};
}

void UIVerticalLayout::applyStyle(const QVMLNodePtr& styleNode)
{
    UIBoxLayout::applyStyle(styleNode);
    applyStyleKeys(verticalKeys, *this, *styleNode);
}

void UIVerticalLayout::internalUpdate(const UIWidgetPtr& parent)
{
    // Without a valid area there is nothing to place in, unless the layout fits its parent: then
    // the pass must still run, as it is what gives the parent its height.
    if (fitsChildren() || parent->getPaddingRect().size().isValid())
        placeAlong(*parent, Axis::Vertical, m_alignBottom);
}

std::optional<UIBoxLayout::Span> UIVerticalLayout::placeAcross(const UIWidget& child, const Rect& area) const
{
    const Extent width = extentOf(child, true);
    if (!child.isFixedSize()) {
        const int64_t room = area.width() - width.margins();
        // With no room left between the margins the child gets no span, and placeAlong leaves its
        // rect alone.
        return room > 0 ? std::optional(Span{area.left() + width.margins() / 2, room}) : std::nullopt;
    }
    if ((child.getTextAlign() & Fw::AlignLeft) != 0)
        return Span{area.left() + width.nearMargin, width.length};
    return Span{centredStart(width, area.left(), area.width()), width.length};
}
