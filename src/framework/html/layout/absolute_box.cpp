#include "framework/html/layout/absolute_box.h"

#include "framework/html/layout/fit_content.h"
#include "framework/html/node_hooks.h"

#include <algorithm>

namespace html_layout {

namespace {

using enum Axis;
using OffsetMargins = Edges<std::optional<OffsetMargin>>;

/// A margin that somebody has set since the last pass is a CSS margin again.
OffsetMargin startRecord(int margin, const std::optional<OffsetMargin>& last, const SizeSpec& offset)
{
    return {.cssMargin = last && last->written == margin ? last->cssMargin : margin, .offset = offset};
}

Pixels resolveOffset(const SizeSpec& offset, Pixels room)
{
    if (offset.unit == SizeUnit::Percent)
        return percentOf(offset.value, room);
    return offset.unit == SizeUnit::Px ? offset.value : 0;
}

/// True when the size had to change. Limits below 1 do not count.
bool applyLimits(UIWidget& widget, Axis axis)
{
    const Pixels minimum = along(widget.getMinSize(), axis);
    const Pixels maximum = along(widget.getMaxSize(), axis);
    const Pixels size = knownSize(widget, axis);
    const Pixels limited = maximum > 0 ? std::min(std::max(size, minimum), maximum) : std::max(size, minimum);
    if (limited != size)
        resolveSize(widget, axis, limited);
    return limited != size;
}

void sizeAlong(UIWidget& widget, Axis axis, Pixels room, OffsetMargin& start, OffsetMargin& end)
{
    const Pixels before = resolveOffset(start.offset, room);
    Pixels after = resolveOffset(end.offset, room);
    const Pixels available = room - start.cssMargin - end.cssMargin;
    const bool automatic = isAutomatic(specOf(widget, axis));
    const bool pinnedTwice = isSet(start.offset) && isSet(end.offset);

    // Its texts were measured unwrapped for its width; its height is theirs wrapped in the width that it got, which a
    // maximum may have made narrower.
    if (automatic && axis == Vertical && !pinnedTwice)
        wrapTextsInWidth(widget);
    if (automatic) {
        // The paddings belong to the box that its content sizes: without them a tooltip's text runs into its border.
        const Pixels measured =
            pinnedTwice ? available - before - after : measureFitContent(widget)[axis] + paddings(widget, axis).sum();
        resolveSize(widget, axis, atLeastZero(measured));
    }
    // Two anchors stretch the widget, so the far one has to give way to a size that is fixed.
    if (const bool limited = applyLimits(widget, axis); pinnedTwice && (limited || !automatic))
        after = available - before - knownSize(widget, axis);

    start.written = toInt(atLeastZero(before));
    end.written = toInt(atLeastZero(after));
}

} // namespace

void sizeAbsoluteBox(UIWidget& widget, const UIWidget& positionParent)
{
    NodeHooks* hooks = NodeHooks::of(widget);
    const OffsetMargins last = hooks ? hooks->getLayoutState().offsetMargins : OffsetMargins();
    const Edges<int> margin = widget.getBox().margin;
    const Edges<SizeSpec> offsets = widget.getCss().offsets;

    Edges<OffsetMargin> next;
    for (const Axis axis : bothAxes) {
        OffsetMargin& start = startOf(next, axis);
        OffsetMargin& end = endOf(next, axis);
        start = startRecord(startOf(margin, axis), startOf(last, axis), startOf(offsets, axis));
        end = startRecord(endOf(margin, axis), endOf(last, axis), endOf(offsets, axis));
        sizeAlong(widget, axis, atLeastZero(sizeOf(positionParent, axis)), start, end);
    }

    hooks = NodeHooks::of(widget);
    if (hooks)
        hooks->getLayoutState().offsetMargins = {next.top, next.right, next.bottom, next.left};
    widget.setMarginLeft(next.left.written);
    widget.setMarginRight(next.right.written);
    widget.setMarginTop(next.top.written);
    widget.setMarginBottom(next.bottom.written);
}

} // namespace html_layout
