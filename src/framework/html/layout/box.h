#pragma once

#include "framework/ui/widget.h"

// A widget as the layout passes see it: one axis at a time.
//
// Any change of a rect may run scripts. So the passes walk copies of child lists, and whoever calls a pass holds the
// widget alive.
namespace html_layout {

/// Wide enough for any sum of the lengths that a page can state.
using Pixels = int64_t;

enum class Axis : uint8_t { Horizontal, Vertical };
inline constexpr Axis bothAxes[] = {Axis::Horizontal, Axis::Vertical};

/// The left and right, or the top and bottom, of something.
struct Sides {
    Pixels start = 0;
    Pixels end = 0;

    Pixels sum() const { return start + end; }
};

constexpr auto& startOf(auto& edges, Axis axis)
{
    return axis == Axis::Horizontal ? edges.left : edges.top;
}

constexpr auto& endOf(auto& edges, Axis axis)
{
    return axis == Axis::Horizontal ? edges.right : edges.bottom;
}

constexpr Pixels along(Size size, Axis axis)
{
    return axis == Axis::Horizontal ? size.width() : size.height();
}

constexpr Pixels atLeastZero(Pixels length)
{
    return length > 0 ? length : 0;
}

constexpr int toInt(Pixels length)
{
    return stdext::saturate_cast<int>(length);
}

/// Halves go away from zero.
int nearest(double length);
int percentOf(int percent, Pixels whole);

// Geometry.

Sides margins(const UIWidget& widget, Axis axis);
/// Where two vertical margins of stacked blocks meet, they give the larger of two positive ones, or else their sum.
Pixels collapseMargins(Pixels a, Pixels b);
Sides paddings(const UIWidget& widget, Axis axis);
Sides borders(const UIWidget& widget, Axis axis);
Pixels sizeOf(const UIWidget& widget, Axis axis);
/// The resolved size stands in for a negative one; never below 0.
Pixels knownSize(const UIWidget& widget, Axis axis);
/// Without the paddings; never below 0.
Pixels contentSize(const UIWidget& widget, Axis axis);
/// With the margins.
Pixels outerSize(const UIWidget& widget, Axis axis);
/// Of the text on one line.
Pixels naturalTextSize(const UIWidget& widget, Axis axis);
void resize(UIWidget& widget, Axis axis, Pixels size);

// CSS sizes.

const SizeSpec& specOf(const UIWidget& widget, Axis axis);
SizeSpec& editSpec(UIWidget& widget, Axis axis);
/// "auto" or "fit-content".
bool isAutomatic(const SizeSpec& spec);
/// Automatic, or a percentage.
bool isRelative(const SizeSpec& spec);
/// Whether the box's height is known before its content is laid out, so that a percentage of it can be resolved.
bool hasDefiniteHeight(const UIWidget& box);
/// While a flex container lays a nested one out again, it states the size that it has just given it. The nested
/// container's height stays as definite as it was until the scope ends: its wrapping and the percentages of its
/// children must not differ between its own runs and the ones at the stated size.
class LentHeight {
public:
    explicit LentHeight(const UIWidget& box);
    LentHeight(const LentHeight&) = delete;
    LentHeight& operator=(const LentHeight&) = delete;
    ~LentHeight();
};
/// A percentage of a height that its content makes counts as "auto": resolved, it would feed the height that it is
/// taken from, which grows with it on every run.
bool isPercentAsAuto(const UIWidget& widget, Axis axis);
/// "fit-content", or a percentage that counts as "auto".
bool fitsContent(const UIWidget& widget, Axis axis);
/// Automatic, or a percentage that counts as "auto".
bool sizesToContent(const UIWidget& widget, Axis axis);
/// Dirty, and not yet resolved in this flush.
bool needsResolution(const SizeSpec& spec);
void markDirty(SizeSpec& spec);
void markResolved(UIWidget& widget, Axis axis);
/// Resizes the widget and marks the axis resolved.
void resolveSize(UIWidget& widget, Axis axis, Pixels size);

/// Makes one axis a dirty "fit-content" until the scope ends, when it gets its unit back.
class ForcedFitContent {
public:
    ForcedFitContent(UIWidget& widget, Axis axis);
    ForcedFitContent(const ForcedFitContent&) = delete;
    ForcedFitContent& operator=(const ForcedFitContent&) = delete;
    ~ForcedFitContent();

private:
    UIWidget& m_widget;
    SizeSpec& m_spec;
    SizeUnit m_unit;
};

// Kinds of boxes.

bool isInlineLevel(const UIWidget& widget);
/// Takes a line of its own when content is measured.
bool isBlockBox(const UIWidget& widget);
bool isFlexContainer(const UIWidget& widget);
/// A table, or any part of one.
bool isTablePart(const UIWidget& widget);
bool isRowGroup(const UIWidget& widget);
bool isDisplayed(const UIWidget& widget);
bool isAbsolute(const UIWidget& widget);
bool isFloating(const UIWidget& widget);
/// Neither floating, nor absolute, nor the scroll bar of a sibling.
bool isInNormalFlow(const UIWidget& widget);
/// In the normal flow and displayed: what its parent's content is measured from. A hidden child, a collapsed section
/// or a tab not shown, takes no room, as it takes none in a flex line.
bool takesRoomInFlow(const UIWidget& widget);
bool isFlexItem(const UIWidget& widget);
Axis mainAxisOf(const UIWidget& flexContainer);
/// A flex row that breaks its items into lines, and has a width to break them at.
bool isWrappingRow(const UIWidget& flexContainer);
bool isTextNode(const UIWidget& widget);
/// See `HtmlHooks::isPageText`; false for a widget that was not built from HTML.
bool isPageText(const UIWidget& widget);
bool hasText(const UIWidget& widget);
/// Empty for a widget that was not built from HTML. Valid until the node's styles change.
const std::string& styleOf(const UIWidget& widget, std::string_view property);
/// `styleOf` the width or the height, the look-ups that nearly every run of the layout makes.
const std::string& declaredLengthOf(const UIWidget& widget, Axis axis);

/// The parent; for an absolute widget the nearest positioned ancestor, or else the outermost one.
UIWidgetPtr getPositionParent(const UIWidget& widget);

} // namespace html_layout
