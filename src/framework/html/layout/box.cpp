#include "framework/html/layout/box.h"

#include "framework/html/layout/flex_line.h"
#include "framework/html/layout/task_queue.h"
#include "framework/html/node_hooks.h"

#include <algorithm>
#include <cmath>

namespace html_layout {

namespace {

Sides sidesOf(const Edges<int>& edges, Axis axis)
{
    return {startOf(edges, axis), endOf(edges, axis)};
}

} // namespace

int nearest(double length)
{
    // Within the range of an int, the half is rounded away from zero here as `std::round` does, without its call: the
    // fraction cut off a double of less than 2^31 is exact. The layout rounds each edge of every box it places.
    constexpr double range = 2147483647.0;
    if (length > -range && length < range) {
        const auto whole = static_cast<int>(length);
        const double fraction = length - whole;
        return fraction >= 0.5 ? whole + 1 : fraction <= -0.5 ? whole - 1 : whole;
    }
    return stdext::saturate_cast<int>(std::round(length));
}

int percentOf(int percent, Pixels whole)
{
    return nearest(percent * static_cast<double>(whole) / 100);
}

Sides margins(const UIWidget& widget, Axis axis)
{
    return sidesOf(widget.getBox().margin, axis);
}

Sides paddings(const UIWidget& widget, Axis axis)
{
    return sidesOf(widget.getBox().padding, axis);
}

Sides borders(const UIWidget& widget, Axis axis)
{
    return sidesOf(widget.getBorderWidths(), axis);
}

Pixels sizeOf(const UIWidget& widget, Axis axis)
{
    return axis == Axis::Horizontal ? widget.getWidth() : widget.getHeight();
}

Pixels knownSize(const UIWidget& widget, Axis axis)
{
    const Pixels size = sizeOf(widget, axis);
    return size >= 0 ? size : atLeastZero(specOf(widget, axis).resolved);
}

Pixels contentSize(const UIWidget& widget, Axis axis)
{
    return atLeastZero(sizeOf(widget, axis) - paddings(widget, axis).sum());
}

Pixels outerSize(const UIWidget& widget, Axis axis)
{
    return sizeOf(widget, axis) + margins(widget, axis).sum();
}

Pixels naturalTextSize(const UIWidget& widget, Axis axis)
{
    return along(widget.getTextState().unwrappedSize, axis);
}

void resize(UIWidget& widget, Axis axis, Pixels size)
{
    if (axis == Axis::Horizontal)
        widget.resizeWidth(toInt(size));
    else
        widget.resizeHeight(toInt(size));
}

const SizeSpec& specOf(const UIWidget& widget, Axis axis)
{
    return axis == Axis::Horizontal ? widget.getCss().widthSpec : widget.getCss().heightSpec;
}

SizeSpec& editSpec(UIWidget& widget, Axis axis)
{
    CssStyle& css = widget.editSizeSpecs();
    return axis == Axis::Horizontal ? css.widthSpec : css.heightSpec;
}

bool isAutomatic(const SizeSpec& spec)
{
    return spec.unit == SizeUnit::Auto || spec.unit == SizeUnit::FitContent;
}

bool isRelative(const SizeSpec& spec)
{
    return isAutomatic(spec) || spec.unit == SizeUnit::Percent;
}

namespace {

/// A flex container gives an item with an automatic height a height of its own: a single line of a definite height
/// stretches it, and a column of a definite height shares its room by flex bases that no content measures, or grows
/// an item into the room that the other items leave.
bool flexGivesHeight(const UIWidget& item)
{
    const UIWidget& container = *item.getParent();
    const FlexStyle& style = container.getCss().flex;
    if (mainAxisOf(container) == Axis::Horizontal) {
        return style.wrap == FlexWrap::NoWrap &&
               resolveAlignment(item.getCss().flex.alignSelf, style.alignItems) == AlignSelf::Stretch &&
               hasDefiniteHeight(container);
    }
    const FlexStyle& own = item.getCss().flex;
    const bool stated = own.basis.kind == FlexBasisKind::Px || own.basis.kind == FlexBasisKind::Percent;
    return (stated || own.grow > 0) && hasDefiniteHeight(container);
}

/// The boxes laid out again at a stated size, innermost last, with whether their heights were definite before.
thread_local std::vector<std::pair<const UIWidget*, bool>> lentHeights;

} // namespace

LentHeight::LentHeight(const UIWidget& box)
{
    lentHeights.emplace_back(&box, hasDefiniteHeight(box));
}

LentHeight::~LentHeight()
{
    lentHeights.pop_back();
}

bool hasDefiniteHeight(const UIWidget& box)
{
    if (!box.isOnHtml())
        return true;
    if (const auto lent = std::ranges::find(lentHeights, &box, &std::pair<const UIWidget*, bool>::first);
        lent != lentHeights.end())
        return lent->second;
    switch (specOf(box, Axis::Vertical).unit) {
    case SizeUnit::Auto:
    case SizeUnit::FitContent:
        if (isAbsolute(box)) {
            const Edges<SizeSpec>& offsets = box.getCss().offsets;
            return offsets.top.unit != SizeUnit::Auto && offsets.bottom.unit != SizeUnit::Auto;
        }
        return isFlexItem(box) && flexGivesHeight(box);
    case SizeUnit::Percent: return !isPercentAsAuto(box, Axis::Vertical);
    default: return true;
    }
}

bool isPercentAsAuto(const UIWidget& widget, Axis axis)
{
    // An absolute box takes no part in the height of the box that it is placed in.
    if (axis != Axis::Vertical || specOf(widget, axis).unit != SizeUnit::Percent || isAbsolute(widget))
        return false;
    const UIWidgetPtr& parent = widget.getParent();
    return parent && !hasDefiniteHeight(*parent);
}

bool fitsContent(const UIWidget& widget, Axis axis)
{
    return specOf(widget, axis).unit == SizeUnit::FitContent || isPercentAsAuto(widget, axis);
}

bool sizesToContent(const UIWidget& widget, Axis axis)
{
    return isAutomatic(specOf(widget, axis)) || isPercentAsAuto(widget, axis);
}

bool needsResolution(const SizeSpec& spec)
{
    return spec.dirty && spec.resolvedGeneration != g_htmlTasks.getGeneration();
}

void markDirty(SizeSpec& spec)
{
    spec.dirty = true;
    spec.resolvedGeneration = 0;
}

void markResolved(UIWidget& widget, Axis axis)
{
    const int size = toInt(sizeOf(widget, axis));
    const SizeSpec& current = specOf(widget, axis);
    // Writing nothing keeps the layout revision, which tells the table layout that it may skip a run.
    if (current.resolved == size && current.resolvedGeneration == g_htmlTasks.getGeneration() && !current.dirty)
        return;
    SizeSpec& spec = editSpec(widget, axis);
    spec.resolved = size;
    spec.resolvedGeneration = g_htmlTasks.getGeneration();
    spec.dirty = false;
}

namespace {

/// Whether resizing to `size` and marking the axis resolved would write nothing: an HTML widget's rect that keeps its
/// size within its limits is left alone, and so is a size that this flush resolved already.
bool holdsResolvedSize(const UIWidget& widget, Axis axis, Pixels size)
{
    const SizeSpec& spec = specOf(widget, axis);
    const int target = toInt(size);
    return widget.isOnHtml() && sizeOf(widget, axis) == target && spec.resolved == target && !spec.dirty &&
           spec.resolvedGeneration == g_htmlTasks.getGeneration() &&
           widget.getBox().limited(widget.getRect()) == widget.getRect();
}

} // namespace

void resolveSize(UIWidget& widget, Axis axis, Pixels size)
{
    // Layouts give most boxes the size that they have on every run; this keeps those runs to a few comparisons.
    if (holdsResolvedSize(widget, axis, size))
        return;
    resize(widget, axis, size);
    markResolved(widget, axis);
}

ForcedFitContent::ForcedFitContent(UIWidget& widget, Axis axis)
    : m_widget(widget), m_spec(editSpec(widget, axis)), m_unit(std::exchange(m_spec.unit, SizeUnit::FitContent))
{
    markDirty(m_spec);
}

ForcedFitContent::~ForcedFitContent()
{
    m_spec.unit = m_unit;
    m_widget.noteLayoutChange();
}

bool isInlineLevel(const UIWidget& widget)
{
    using enum DisplayType;
    const DisplayType display = widget.getDisplay();
    return display == Inline || display == InlineBlock || display == InlineFlex || display == InlineGrid;
}

Pixels collapseMargins(Pixels a, Pixels b)
{
    return a > 0 && b > 0 ? std::max(a, b) : a + b;
}

bool isBlockBox(const UIWidget& widget)
{
    using enum DisplayType;
    const DisplayType display = widget.getDisplay();
    return isBlockLevelDisplay(display) || (display >= Table && display <= TableRow) || display == TableCaption;
}

bool isFlexContainer(const UIWidget& widget)
{
    return isFlexDisplay(widget.getDisplay());
}

bool isTablePart(const UIWidget& widget)
{
    return widget.getDisplay() >= DisplayType::Table && widget.getDisplay() <= DisplayType::TableCaption;
}

bool isRowGroup(const UIWidget& widget)
{
    return widget.getDisplay() >= DisplayType::TableRowGroup && widget.getDisplay() <= DisplayType::TableFooterGroup;
}

bool isDisplayed(const UIWidget& widget)
{
    return widget.getDisplay() != DisplayType::None;
}

bool isAbsolute(const UIWidget& widget)
{
    return widget.getCss().positionType == PositionType::Absolute;
}

bool isFloating(const UIWidget& widget)
{
    return widget.getCss().floatType != FloatType::None;
}

bool isInNormalFlow(const UIWidget& widget)
{
    return widget.getCss().inFlow && !isFloating(widget) && !isAbsolute(widget);
}

bool takesRoomInFlow(const UIWidget& widget)
{
    return isInNormalFlow(widget) && isDisplayed(widget);
}

bool isFlexItem(const UIWidget& widget)
{
    return widget.getParent() && isFlexContainer(*widget.getParent()) && !isAbsolute(widget);
}

Axis mainAxisOf(const UIWidget& flexContainer)
{
    const FlexDirection direction = flexContainer.getCss().flex.direction;
    const bool row = direction == FlexDirection::Row || direction == FlexDirection::RowReverse;
    return row ? Axis::Horizontal : Axis::Vertical;
}

bool isWrappingRow(const UIWidget& flexContainer)
{
    return mainAxisOf(flexContainer) == Axis::Horizontal && flexContainer.getCss().flex.wrap != FlexWrap::NoWrap &&
           flexContainer.getWidth() > 0;
}

bool isTextNode(const UIWidget& widget)
{
    return widget.isOnHtml() && widget.getHtmlHooks()->isTextNode();
}

bool isPageText(const UIWidget& widget)
{
    return widget.isOnHtml() && widget.getHtmlHooks()->isPageText();
}

bool hasText(const UIWidget& widget)
{
    return !widget.getText().empty();
}

const std::string& styleOf(const UIWidget& widget, std::string_view property)
{
    static const std::string none;
    return widget.isOnHtml() ? widget.getHtmlHooks()->getStyleValue(property) : none;
}

const std::string& declaredLengthOf(const UIWidget& widget, Axis axis)
{
    static const std::string none;
    const NodeHooks* hooks = NodeHooks::of(widget);
    return hooks ? hooks->getNode()->getStyle(axis == Axis::Horizontal ? KeptStyle::Width : KeptStyle::Height) : none;
}

UIWidgetPtr getPositionParent(const UIWidget& widget)
{
    UIWidgetPtr ancestor = widget.getParent();
    if (!isAbsolute(widget))
        return ancestor;
    while (ancestor && ancestor->getParent() && ancestor->getCss().positionType == PositionType::Static)
        ancestor = ancestor->getParent();
    return ancestor;
}

} // namespace html_layout
