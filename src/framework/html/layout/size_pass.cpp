#include "framework/html/layout/size_pass.h"

#include "framework/html/layout/absolute_box.h"
#include "framework/html/layout/fit_content.h"
#include "framework/html/layout/flex_layout.h"
#include "framework/html/layout/flex_line.h"
#include "framework/html/layout/table_columns.h"
#include "framework/html/layout/table_layout.h"
#include "framework/html/layout/task_queue.h"
#include "framework/html/node_hooks.h"
#include "framework/util/scope_exit.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <utility>

namespace html_layout {

namespace {

using enum Axis;

constexpr Pixels unavailable = -1;

bool hasInlineSiblings(const UIWidget& widget)
{
    return widget.getParent() && isInlineLevel(widget) &&
           std::ranges::any_of(widget.getParent()->getChildren(), [&](const UIWidgetPtr& sibling) {
               return sibling.get() != &widget && isInlineLevel(*sibling) && isInNormalFlow(*sibling);
           });
}

/// The boxes in a table's cells take their widths from the table's columns, whose layout sizes their texts in turn.
bool isInsideTable(const UIWidget& widget)
{
    for (const UIWidget* box = &widget; box; box = box->getParent().get()) {
        if (isTablePart(*box))
            return true;
    }
    return false;
}

/// An inline block that no style gives a height keeps the pixel height of none that every box starts with, which is no
/// height of its own. It is as tall as the text that it holds, wrapped in the width in pixels that it has, a stated one
/// or the none that it starts with: left at none, the line or cell that counts it would be empty, or as tall as the
/// line that an empty text of the box's own takes when a style happens to lay that text out. Its texts tell it of
/// every new height that they take.
bool takesContentHeight(const UIWidget& widget)
{
    const auto holdsOnlyText = [&] {
        return std::ranges::all_of(widget.getChildren(), [](const UIWidgetPtr& child) { return isTextNode(*child); });
    };
    return widget.getDisplay() == DisplayType::InlineBlock && widget.hasChildren() && isInNormalFlow(widget) &&
           !isFlexItem(widget) && holdsOnlyText() && specOf(widget, Horizontal).unit == SizeUnit::Px &&
           specOf(widget, Vertical).unit == SizeUnit::Px && declaredLengthOf(widget, Vertical).empty();
}

/// A text that a script emptied stands where a load of the page makes no text at all: it takes no room, neither on a
/// line nor as a flex item, and is not laid out again as its box changes, since the font gives even an empty text the
/// height of a line.
void sizeEmptiedText(UIWidget& widget, UIWidget& parent)
{
    widget.editTextState().wrap = false;
    widget.editTextState().verticalAutoResize = false;
    widget.editTextState().horizontalAutoResize = false;
    if (widget.getWidth() == 0 && widget.getHeight() == 0)
        return;
    const Pixels heightBefore = widget.getHeight();
    widget.resize(0, 0);
    if (hasInlineSiblings(widget))
        g_htmlTasks.scheduleChildPositions(parent);
    if (heightBefore != 0)
        invalidateFitContentHeight(widget);
}

void sizeText(UIWidget& widget, UIWidget& parent)
{
    if (isTextNode(widget) && !hasText(widget))
        return sizeEmptiedText(widget, parent);
    const bool parentFits = specOf(parent, Horizontal).unit == SizeUnit::FitContent;
    const Pixels natural = naturalTextSize(widget, Horizontal);
    const Pixels room = contentSize(parent, Horizontal);
    // A cell, a box whose maximum width holds it narrower than its text, or an absolute box stretched between its
    // left and right offsets, wraps the text in the width that it has.
    const Edges<SizeSpec>& offsets = parent.getCss().offsets;
    // So does a box that fits its content but that its row has shrunk below it: the row's line gives the box its
    // width, and the text wraps in that.
    const bool cutByRow = isFlexItem(parent) && mainAxisOf(*parent.getParent()) == Horizontal;
    const bool held = parent.getDisplay() == DisplayType::TableCell || along(parent.getMaxSize(), Horizontal) > 0 ||
                      (isAbsolute(parent) && isSet(offsets.left) && isSet(offsets.right)) || cutByRow;
    const bool wraps = held && room > 0 && room < natural;

    Pixels width = parent.getWidth();
    if (parentFits)
        width = wraps ? room : natural;
    else if (natural > 0 && hasInlineSiblings(widget))
        width = std::min(width, natural);
    // A box of no width, such as a flex item shrunk to none or a box in one, leaves its text no line to wrap in: the
    // text overflows it at its own width, which is what the text takes for itself when it has none. Cut to nothing
    // here, it would take that width back as it lays out, and be cut and queue the lines around it once more, on
    // every cycle of the flush.
    if (width <= 0 && natural > 0)
        width = natural;
    widget.editTextState().verticalAutoResize = true;
    widget.editTextState().horizontalAutoResize = parentFits && !wraps;

    if (width != widget.getWidth()) {
        resize(widget, Horizontal, width);
        if (hasInlineSiblings(widget)) {
            g_htmlTasks.scheduleChildPositions(parent);
            if (!parentFits)
                invalidateFitContentHeight(widget);
        }
    }
    const Pixels heightBefore = widget.getHeight();
    widget.updateText();
    // Nothing else tells such a box that what it holds came to another height, nor one that has none yet of it while
    // its text has some. Told while it measures itself, the box measures once more and finds what it has.
    if (takesContentHeight(parent) &&
        (widget.getHeight() != heightBefore || (parent.getHeight() <= 0 && widget.getHeight() > 0)))
        g_htmlTasks.schedule(parent, HtmlSizeTask);
}

/// Marks what of a child depends on the size of a parent that has just changed along `axis`, so that the child follows
/// the new size as it would had it been loaded with it.
void followParentSize(UIWidget& child, Axis axis)
{
    if (isTextNode(child))
        return;
    const SizeSpec& spec = specOf(child, axis);
    if (spec.unit == SizeUnit::Percent && !isPercentAsAuto(child, axis))
        markDirty(editSpec(child, axis));
}

void applyPercentSizes(UIWidget& widget, Extent available)
{
    bool changed = false;
    std::array<bool, 2> resized{};
    for (const Axis axis : bothAxes) {
        const SizeSpec& spec = specOf(widget, axis);
        const bool percent = spec.unit == SizeUnit::Percent && needsResolution(spec) && !isPercentAsAuto(widget, axis);
        const bool fills = axis == Horizontal && spec.unit == SizeUnit::Auto && !isFlexItem(widget) &&
                           (needsResolution(spec) || isBlockLevelDisplay(widget.getDisplay()));
        if (available[axis] < 0 || !(percent || fills))
            continue;
        const Pixels before = sizeOf(widget, axis);
        resolveSize(widget, axis, percent ? percentOf(spec.value, available[axis]) : available[axis]);
        changed = true;
        resized[static_cast<size_t>(axis)] = sizeOf(widget, axis) != before;
    }
    // Its line was measured, and placed, at the width that the box had before, as the lines of a text that wraps anew
    // are: the parent's content and the places on its lines follow the new width. A parent that fits its width to its
    // content counts a percentage by the content already, and measured again it would grow with the box it sizes.
    const UIWidget* parent = widget.getParent().get();
    if (resized[static_cast<size_t>(Horizontal)] && hasInlineSiblings(widget) && !isFlexItem(widget) &&
        !fitsContent(*parent, Horizontal)) {
        g_htmlTasks.scheduleChildPositions(*parent);
        invalidateFitContentHeight(widget);
    }
    if (!changed || isFlexContainer(widget))
        return;
    for (const UIWidgetPtr& child : UIWidgetList(widget.getChildren())) {
        if (!child->getCss().inFlow)
            continue;
        // The parts of a table take their sizes by the table's column rules.
        for (const Axis axis : bothAxes) {
            if (resized[static_cast<size_t>(axis)] && !isTablePart(widget) && !isTablePart(*child))
                followParentSize(*child, axis);
        }
        // A text takes the width of its box and wraps in it; left as it was, it keeps the lines of the former width.
        if (resized[static_cast<size_t>(Horizontal)] && isTextNode(*child) && !isInsideTable(widget)) {
            sizeText(*child, widget);
            continue;
        }
        applyPercentSizes(*child, {contentSize(widget, Horizontal), contentSize(widget, Vertical)});
    }
}

/// The height that the box's content asks for in the width that it has. The box keeps the size that its container
/// gave it, which a measure that wrote its content's size into it would take from it; only its texts wrap in its
/// width, as its own layout wraps them.
Pixels contentHeightOf(UIWidget& box)
{
    const stdext::scoped_value keepsWidth(editSpec(box, Horizontal).dirty, false);
    const stdext::scoped_value keepsHeight(editSpec(box, Vertical).dirty, false);
    return measureContentHeight(box);
}

/// The maximum wins over the minimum, as in a flex line. Limits below 1 do not count.
Pixels heightWithinLimits(const UIWidget& box, Pixels height)
{
    if (const Pixels minimum = along(box.getMinSize(), Vertical); minimum > 0)
        height = std::max(height, minimum);
    if (const Pixels maximum = along(box.getMaxSize(), Vertical); maximum > 0)
        height = std::min(height, maximum);
    return height;
}

/// What a flex item asks for: a stated height within its limits, whatever its line stretched or cut it to, and in a
/// row, whose layout gave it its width, the height of its text or its content in that width. An item of a column has
/// the width of the column's last run, which may not be the one that the column offers now; it counts as that run left
/// it, without the room that the run gave it.
Pixels askedHeight(UIWidget& item, bool inRow)
{
    const SizeSpec& spec = specOf(item, Vertical);
    if (!isTextNode(item) && isFixedLength(spec.unit) && spec.resolved >= 0)
        return heightWithinLimits(item, spec.value);
    if (!inRow || isFlexContainer(item) || isTablePart(item) || item.getDisplay() == DisplayType::Table ||
        !sizesToContent(item, Vertical))
        return ownSize(item, Vertical);
    if (isTextNode(item)) {
        wrapFlexText(item);
        return atLeastZero(item.getHeight());
    }
    if (!item.hasChildren() && !hasText(item))
        return heightWithinLimits(item, paddings(item, Vertical).sum());
    // An item that its line gave another width than it asks for keeps that width: a measure that sized the item to
    // its content laid its texts out in that width, in fewer lines than the line's width gives them, and the row's
    // next run cut the item back, where they wrapped again and had the boxes around them measured once more, on every
    // cycle. One that has the width that it asks for, or none yet, is measured at its content's width, and so is an
    // item of a row whose width is being fitted to its content: the lines that the row lays out meanwhile have widths
    // that it does not keep. An item that its own maximum holds asks for that maximum: narrower than it, the item has
    // the width that its line cut it to, or its content's, and is read in that width; measured at its content's width
    // within the maximum, its texts would take the lines of the maximum.
    const Pixels width = sizeOf(item, Horizontal);
    const Pixels maximum = along(item.getMaxSize(), Horizontal);
    const bool cutBelowItsMaximum = maximum > 0 && width > 0 && width < maximum;
    if ((ownSize(item, Horizontal) != width || cutBelowItsMaximum) && !fitsContent(*item.getParent(), Horizontal))
        return heightWithinLimits(item, contentHeightOf(item));
    return heightWithinLimits(item, measureContentHeight(item));
}

/// From what its items ask for: a row from the tallest of them, a column from their sum. A wrapping row is laid out for
/// the height of its lines, and so is a column or a row in a column that holds one, whose height it measures the same
/// way: taken as it stands, that row would keep the height of the lines that it had when it was last laid out in
/// another width, or was shrunk to by its column. Nor is the height that a row's last layout left its item a measure
/// of it: the item's text may have wrapped into other lines in the width that the row gave it only after the row read
/// its height, and the column would hold the row at the one line that it had then. A block that measures the column
/// lays it out at other widths, so that the row that it read last had the lines of one of those.
Pixels measureFlexHeight(UIWidget& container)
{
    const bool row = mainAxisOf(container) == Horizontal;
    if (isWrappingRow(container))
        return measureRowHeight(container);
    Pixels height = 0;
    bool first = true;
    for (const UIWidgetPtr& child : container.getChildren()) {
        if (!takesPartInFlex(*child))
            continue;
        const auto holdsWrappingRow = [&child] {
            return std::ranges::any_of(child->getChildren(), [](const UIWidgetPtr& inner) {
                return takesPartInFlex(*inner) && isWrappingRow(*inner);
            });
        };
        const bool measured =
            isFlexContainer(*child) && sizesToContent(*child, Vertical) &&
            (isWrappingRow(*child) || (!row && (mainAxisOf(*child) == Vertical || holdsWrappingRow())));
        // A column hands its items shares of the height that it was last given. An item that takes one, by growing
        // or by a basis other than its content, asks for its content's height all the same: read as the share, the
        // column would measure as what it handed out, and be handed less on the next run, and less again on the one
        // after. An item that takes none keeps the height that its content gave it, and is read as it stands. The
        // content is read where the item stands across the whole column, as its line gives it; an item that a
        // measure left at another width would be read at a width that it does not keep.
        const FlexStyle& style = child->getCss().flex;
        const bool takesShare =
            style.grow > 0 || (style.basis.kind != FlexBasisKind::Auto && style.basis.kind != FlexBasisKind::Content);
        const bool asksForContent =
            takesShare && !row && !measured && !isFlexContainer(*child) && !isTextNode(*child) &&
            sizesToContent(*child, Vertical) &&
            child->getWidth() + margins(*child, Horizontal).sum() == contentSize(container, Horizontal);
        const Pixels own = measured         ? measureFlexHeight(*child)
                           : asksForContent ? contentHeightOf(*child)
                                            : askedHeight(*child, row);
        const Pixels outer = atLeastZero(own) + margins(*child, Vertical).sum();
        const Pixels gap = std::exchange(first, false) ? 0 : flexGap(container, Vertical);
        height = row ? std::max(height, outer) : height + gap + outer;
    }
    height += paddings(container, Vertical).sum();
    return height > 0 ? height : atLeastZero(container.getHeight());
}

void fitFlexItem(UIWidget& item, Axis axis)
{
    // Measuring and laying out would otherwise feed each other with changes of one pixel.
    constexpr Pixels tolerance = 1;

    const ForcedFitContent measuring(item, axis);
    const Pixels padding = paddings(item, axis).sum();
    Pixels size = 0;
    if (isTextNode(item)) {
        // As wide as its text unwrapped, and as tall as its text wrapped in the width that the container gave it.
        if (axis == Vertical)
            wrapFlexText(item);
        size = axis == Horizontal ? naturalTextSize(item, axis) : item.getHeight();
    } else if (axis == Vertical && isFlexContainer(item)) {
        size = measureFlexHeight(item);
    } else {
        size = atLeastZero(measureFitContent(item)[axis] + padding);
    }
    if (size == 0 && hasText(item))
        size = atLeastZero(naturalTextSize(item, axis) + padding);
    // A text's unwrapped width is its own, whatever a layout cut it to, so it cannot feed such changes. Kept within the
    // tolerance instead, a text that its line shrank by a pixel would ask for that pixel less, and the line would
    // shrink it by a share of what it asks for, two pixels, on the next run, and by one again on the one after.
    const bool asksForItsOwn = isTextNode(item) && axis == Horizontal;
    if (std::abs(size - sizeOf(item, axis)) > tolerance || (asksForItsOwn && size != sizeOf(item, axis)))
        resize(item, axis, size);
    markResolved(item, axis);
}

/// Whether a flex container takes this size of its child from the child's content.
bool isMeasuredByFlex(const UIWidget& widget, const UIWidget& container, Axis axis)
{
    return isFlexContainer(container) && sizesToContent(widget, axis) &&
           (axis == Horizontal || mainAxisOf(container) == Vertical);
}

bool dependsOnParent(const UIWidget& widget, const UIWidget& parent, Axis axis)
{
    const SizeSpec& spec = specOf(widget, axis);
    if (needsResolution(spec) && ((spec.unit == SizeUnit::Percent && !isPercentAsAuto(widget, axis)) ||
                                  (spec.unit == SizeUnit::Auto && axis == Horizontal)))
        return true;
    return parent.getCss().flexLayoutActive && !isAbsolute(widget) && isMeasuredByFlex(widget, parent, axis) &&
           (spec.dirty || spec.resolved < 0 || sizeOf(widget, axis) < 1);
}

/// Gives whether it laid the widget's items out: a wrapping row that its column measures is laid out for the height of
/// its lines, in the width that it has.
bool resolveAgainstParent(UIWidget& widget)
{
    const UIWidgetPtr reference = getPositionParent(widget);
    Extent available{unavailable, unavailable};
    bool laidOut = false;
    for (const Axis axis : bothAxes) {
        if (isMeasuredByFlex(widget, *reference, axis)) {
            // Measured on its own, an item would keep the size of its content and lose the room that the
            // container's layout gives it, until something else ran that layout.
            if (isFlexItem(widget) && !reference->getCss().flexLayoutActive) {
                g_htmlTasks.schedule(*reference, HtmlSizeTask);
            } else {
                laidOut = laidOut || (axis == Vertical && isFlexContainer(widget) && isWrappingRow(widget));
                fitFlexItem(widget, axis);
            }
            continue;
        }
        available[axis] = sizeOf(*reference, axis);
        if (available[axis] >= 0 && !isAbsolute(widget)) {
            available[axis] -= paddings(*reference, axis).sum();
            // A content box that its paddings overfill has no width at all, and a percentage is a share of that. Left
            // unresolved, the box would keep whatever size a measure of what holds it wrote last, which a load and a
            // change of the same page leave otherwise.
            if (specOf(widget, axis).unit == SizeUnit::Percent)
                available[axis] = atLeastZero(available[axis]);
        }
    }
    applyPercentSizes(widget, available);
    return laidOut && !isAbsolute(widget);
}

/// A run of text directly in a flex container is an item of its own, sized as a block holding it would be: its
/// automatic sizes are measured from the text, the container gives it its width, and its text wraps in that width
/// and makes its height. Taken at the stated pixel size of none that a text has, it would be an item 0 pixels wide
/// that the next item overlaps.
void sizeFlexText(UIWidget& text, const UIWidget& container)
{
    // Its height is the container's to give: a text that took the height of its lines whenever it is wrapped again,
    // as after a move, would undo a line's stretch and have the container lay out once more, on every turn.
    text.editTextState().verticalAutoResize = false;
    text.editTextState().horizontalAutoResize = false;
    // Once: the container may stretch the width to pixels for a while.
    if (specOf(text, Vertical).unit == SizeUnit::Px) {
        editSpec(text, Horizontal) = {.unit = SizeUnit::Auto, .dirty = true};
        editSpec(text, Vertical) = {.unit = SizeUnit::FitContent};
    }
    // The container wraps the text when it measures its height or gives it a width; wrapped here as well, it would
    // take back the height that its line stretched it to, and ask for another run.
    if (dependsOnParent(text, container, Horizontal) || dependsOnParent(text, container, Vertical))
        resolveAgainstParent(text);
}

void clearDirtyMarks(UIWidget& widget)
{
    for (const Axis axis : bothAxes)
        editSpec(widget, axis).dirty = false;
}

void layoutEnclosingTable(const UIWidget& part)
{
    UIWidgetPtr table = part.getParent();
    while (table && table->getDisplay() != DisplayType::Table)
        table = table->getParent();
    if (table)
        layoutTable(*table);
}

struct HeldSize {
    Axis axis;
    Pixels size;
};

/// The main size of a flex item whose container is not laying it out now. That size is the container's to give: an
/// item that took its content's size on its own would spill over the items after it, or leave a gap, until something
/// else ran the container's layout.
std::optional<HeldSize> heldByContainer(const UIWidget& widget)
{
    if (!isFlexItem(widget) || widget.getParent()->getCss().flexLayoutActive)
        return std::nullopt;
    const Axis main = mainAxisOf(*widget.getParent());
    // A row's line gives its item its width whether the item's own width is automatic or fits its content: measured
    // to its content in a pass of its own, the item laid its texts out in a width that the row then took back, and the
    // texts wrapped once each way, which had the item measured again, on every cycle.
    const bool heldAlongMain = fitsContent(widget, main) || (main == Horizontal && sizesToContent(widget, main));
    if (!heldAlongMain || !needsResolution(specOf(widget, main)))
        return std::nullopt;
    return HeldSize{main, sizeOf(widget, main)};
}

/// Measures an item that its container holds, and has the container lay it out again where the content came out
/// otherwise than the last time. The item keeps its size meanwhile: taken and given back, it would have its own
/// content laid out twice, which asks for its measure once more. Nor is the container asked again for the same
/// content: it measures its items in widths of its own, and may count that content otherwise on every run.
void measureHeldItem(UIWidget& item, const HeldSize& held)
{
    // A column's line gives its item its width as well, where that width follows the item's content: measured to its
    // content here, the item laid its texts out in a width that the column's next run cut back, and they wrapped once
    // each way, which queued the item again, on every cycle.
    const bool widthHeld = held.axis == Vertical && sizesToContent(item, Horizontal);
    Extent content;
    {
        const stdext::scoped_value kept(editSpec(item, held.axis).dirty, false);
        const stdext::scoped_value keptWidth(editSpec(item, Horizontal).dirty,
                                             widthHeld ? false : specOf(item, Horizontal).dirty);
        content = measureFitContent(item);
    }
    markResolved(item, held.axis);
    if (widthHeld)
        markResolved(item, Horizontal);
    const int measured = toInt(atLeastZero(content[held.axis] + paddings(item, held.axis).sum()));
    NodeHooks* hooks = NodeHooks::of(item);
    if (measured != toInt(held.size) && hooks &&
        std::exchange(hooks->getLayoutState().heldContent, measured) != measured)
        g_htmlTasks.schedule(*item.getParent(), HtmlSizeTask);
}

/// A row places its items across by their heights, where it neither gives them a height nor stretches them to their
/// line: one whose content has come out taller or shorter since the row was laid out, as when a text in it wraps in a
/// width that it has only now been given, is to be placed again. A row whose height follows its items hears of it
/// through that height already.
bool isPlacedByOwnHeight(const UIWidget& item)
{
    if (!isFlexItem(item))
        return false;
    const UIWidget& row = *item.getParent();
    return !row.getCss().flexLayoutActive && mainAxisOf(row) == Horizontal && sizesToContent(item, Vertical) &&
           !sizesToContent(row, Vertical) &&
           resolveAlignment(item.getCss().flex.alignSelf, row.getCss().flex.alignItems) != AlignSelf::Stretch;
}

/// `laidOut`: the widget is a flex container whose items its size pass has just laid out in the size that it has.
void sizeContent(UIWidget& widget, bool laidOut)
{
    const bool measured = std::ranges::any_of(
        bothAxes, [&](Axis axis) { return fitsContent(widget, axis) && needsResolution(specOf(widget, axis)); });
    if (!widget.hasChildren() && !hasText(widget)) {
        // A box whose last child went has no content left to keep the size of, as a box loaded empty has none.
        if (measured)
            measureFitContent(widget);
        return clearDirtyMarks(widget);
    }
    if (isFlexContainer(widget)) {
        // Laid out once more in the same size, as a row that no column measures, it would keep the height that it has
        // just taken and lay its items out again for nothing; such runs multiply with every level of nesting above.
        // A wrapping row that the row around it is measuring, and that row then gives the room of its line, is laid
        // out there: laid out at the width that it asks for as well, its items' shares and texts took the lines of
        // that width, and then others in its line's, and each height queued the other, on every cycle.
        const UIWidget* parent = widget.getParent().get();
        const bool cutLater = isFlexItem(widget) && parent->getCss().flexLayoutActive && isWrappingRow(widget) &&
                              mainAxisOf(*parent) == Horizontal && !sizesToContent(*parent, Horizontal) &&
                              sizesToContent(widget, Horizontal) && widget.getHeight() > 0;
        if (!laidOut && !cutLater)
            layoutFlex(widget);
        return clearDirtyMarks(widget);
    }

    const bool contentHeight = !measured && takesContentHeight(widget);
    if (measured || contentHeight) {
        const Pixels heightBefore = sizeOf(widget, Vertical);
        if (contentHeight) {
            const Pixels height = measureContentHeight(widget);
            if (height != heightBefore)
                resize(widget, Vertical, height);
        } else if (const std::optional<HeldSize> held = heldByContainer(widget))
            measureHeldItem(widget, *held);
        else
            measureFitContent(widget);
        // A table adds up its rows from the heights that its cells' boxes have when it runs, and a box in a cell that
        // nothing measured before, as nothing measures the boxes of an absolute table, may take its height only now,
        // after its table ran: the cell has its table count it. A row that places the item by its height places it
        // again.
        const bool inCell =
            !isTablePart(widget) && widget.getParent() && widget.getParent()->getDisplay() == DisplayType::TableCell;
        if (sizeOf(widget, Vertical) != heightBefore && (inCell || isPlacedByOwnHeight(widget)))
            g_htmlTasks.schedule(*widget.getParent(), HtmlSizeTask);
        // Its texts take the width that it measured, as they would on a fresh load of it. A text as wide as its box
        // already has it, as nearly every text of a page being loaded does.
        if (!isInsideTable(widget)) {
            for (const UIWidgetPtr& child : UIWidgetList(widget.getChildren())) {
                if (isTextNode(*child) && child->getWidth() != widget.getWidth())
                    sizeText(*child, widget);
            }
        }
    }

    if (widget.getDisplay() == DisplayType::Table) {
        layoutTable(widget);
        computeAndApplyTableColumns(widget);
    } else if (isTablePart(widget)) {
        layoutEnclosingTable(widget);
    }
    if (widget.isOnHtml() && hasText(widget))
        widget.updateText();
}

} // namespace

void wrapFlexText(UIWidget& item)
{
    if (!isTextNode(item))
        return item.updateText();
    const stdext::scoped_value measured(item.editTextState().verticalAutoResize, true);
    item.updateText();
}

void updateHtmlSize(UIWidget& widget)
{
    const UIWidgetPtr parent = widget.getParent();
    if (!parent || !widget.getCss().inFlow)
        return;
    if (isTextNode(widget) && !hasText(widget))
        return sizeEmptiedText(widget, *parent);
    if (isTextNode(widget) && isFlexItem(widget))
        return sizeFlexText(widget, *parent);
    if (isPageText(widget))
        return sizeText(widget, *parent);

    bool laidOut = false;
    if (dependsOnParent(widget, *parent, Horizontal) || dependsOnParent(widget, *parent, Vertical))
        laidOut = resolveAgainstParent(widget);
    if (isAbsolute(widget)) {
        const UIWidgetPtr positionParent = getPositionParent(widget);
        if (!positionParent)
            return;
        if (!positionParent->getCss().flexLayoutActive)
            updateHtmlSize(*positionParent);
        sizeAbsoluteBox(widget, *positionParent);
    }
    sizeContent(widget, laidOut);
}

} // namespace html_layout
