#include "framework/html/layout/fit_content.h"

#include "framework/html/layout/flex_layout.h"
#include "framework/html/layout/size_pass.h"
#include "framework/html/layout/task_queue.h"
#include "framework/html/node_hooks.h"
#include "framework/ui/ui_manager.h"
#include "framework/util/scope_exit.h"

#include <algorithm>
#include <utility>

namespace html_layout {

namespace {

using enum Axis;

bool g_leavesWaitingSizes = true;

/// Whether giving the box the length that it states again, as `UIWidget::applySize` gives it, would leave everything
/// as it is: the box holds that length as the call would store it, unresolved, and waits already for the size task
/// that the call asks for. Every style key of every child of a long table gives the rows and the table their lengths
/// again while they wait for their first measure.
bool givesNothingNew(const UIWidget& box, Axis axis)
{
    const SizeSpec& spec = specOf(box, axis);
    if (!g_leavesWaitingSizes || isFixedLength(spec.unit) || spec.resolved != -1 || spec.resolvedGeneration != 0)
        return false;
    const CssStyle& css = box.getCss();
    const bool fillsLine =
        axis == Horizontal && isBlockLevelDisplay(css.display) && css.positionType != PositionType::Absolute;
    if (spec.unit == SizeUnit::Auto && !fillsLine)
        return false;
    const bool dirty = spec.unit == SizeUnit::Percent ? css.display != DisplayType::Inline
                                                      : spec.unit == SizeUnit::FitContent || box.getParent();
    return spec.dirty == dirty && (!dirty || g_htmlTasks.waitsWith(box, HtmlSizeTask));
}

bool waitsForSize(const UIWidget& widget, Axis axis)
{
    return needsResolution(specOf(widget, axis)) && isRelative(specOf(widget, axis));
}

/// An inline box, not an inline block, that its styles left at the pixel height of none that every box starts with.
/// Until its styles are applied, every box is such a one.
bool hasNoHeightOfItsOwn(const UIWidget& box)
{
    const SizeSpec& height = specOf(box, Vertical);
    const NodeHooks* hooks = NodeHooks::of(box);
    return box.getDisplay() == DisplayType::Inline && height.unit == SizeUnit::Px && height.resolved < 0 &&
           isInNormalFlow(box) && hooks && hooks->getNode()->styles.stylesApplied;
}

Extent currentExtent(UIWidget& child, const UIWidget& container)
{
    if (isTextNode(child)) {
        if (specOf(container, Horizontal).unit == SizeUnit::FitContent && naturalTextSize(child, Horizontal) > 0)
            return {naturalTextSize(child, Horizontal),
                    std::max(naturalTextSize(child, Vertical), sizeOf(child, Vertical))};
        updateHtmlSize(child);
    }
    return {child.getWidth(), child.getHeight()};
}

bool needsMeasuring(const UIWidget& child, Extent current)
{
    if (child.getDisplay() >= DisplayType::Inline && child.getDisplay() <= DisplayType::TableCaption)
        return true;
    return std::ranges::any_of(bothAxes, [&](Axis axis) {
        return (current[axis] < 1 && specOf(child, axis).resolved < 0) || waitsForSize(child, axis);
    });
}

/// Whether the box's width is a percentage of a parent whose width is known before any content of the box is
/// measured: a pixel width, or a share of one known so. A measure lays such a share out in that width. A wrapping
/// column is still fitted to its content: measured in its share, it set nested wrapping columns in it taking turns
/// with the measure. A flex item's share is its container's to give, and a table part's its table's.
bool isWrappingColumn(const UIWidget& box)
{
    return isFlexContainer(box) && mainAxisOf(box) == Vertical && box.getCss().flex.wrap != FlexWrap::NoWrap;
}

bool fillsKnownWidth(const UIWidget& box);
bool isLentWidth(const UIWidget& box);

/// With `lentCounts` off, a share whose chain of shares rests on a width that a flex layout only lends its item is no
/// share of a known width: a block that fills it is measured by its content, as one that fills the lent width itself.
bool isShareOfKnownWidth(const UIWidget& box, bool lentCounts = true)
{
    const UIWidgetPtr& parent = box.getParent();
    if (specOf(box, Horizontal).unit != SizeUnit::Percent || !parent || isTablePart(box) || isAbsolute(box) ||
        isFlexItem(box) || isWrappingColumn(box))
        return false;
    return (specOf(*parent, Horizontal).unit == SizeUnit::Px && (lentCounts || !isLentWidth(*parent))) ||
           isShareOfKnownWidth(*parent, lentCounts) || fillsKnownWidth(*parent);
}

/// Whether the box's pixel width is one that a flex layout lends its item of an automatic width while it measures or
/// lays it out, and takes back afterwards. A column lends its item the width of its line, which a row around the column
/// may have cut; what the item's blocks ask for is measured by their content, not in that width, or the cut fed back
/// into what the column asks for and the row cut it otherwise on every cycle.
bool isLentWidth(const UIWidget& box)
{
    if (!isFlexItem(box))
        return false;
    const std::string& stated = declaredLengthOf(box, Horizontal);
    return stated.empty() || !isFixedLength(parseSizeUnit(stated));
}

/// Whether the box is a block of automatic width that fills a parent whose width is known before any content of the
/// box is measured: a pixel width of its own, a share of a width known so, or a block that fills one. A table's parts
/// take their widths by the table's rules, and a flex item its container's.
bool fillsKnownWidth(const UIWidget& box)
{
    const UIWidgetPtr& parent = box.getParent();
    if (!parent || isFlexContainer(box) || !isBlockLevelDisplay(box.getDisplay()) ||
        specOf(box, Horizontal).unit != SizeUnit::Auto || isFlexItem(box) || isAbsolute(box) || isFloating(box) ||
        isTablePart(*parent) || !parent->isOnHtml())
        return false;
    const SizeSpec& width = specOf(*parent, Horizontal);
    return (isFixedLength(width.unit) && width.resolved >= 0 && !isLentWidth(*parent)) ||
           isShareOfKnownWidth(*parent, false) || fillsKnownWidth(*parent);
}

/// The child's own height counts as content too, and so does its own width if `ownWidthCounts`.
Extent measureContentOf(UIWidget& child, bool ownWidthCounts = true)
{
    if (!child.hasChildren())
        return hasText(child) ? Extent{naturalTextSize(child, Horizontal), naturalTextSize(child, Vertical)} : Extent();

    Extent content;
    // Measured as fitting its content, a box of a pixel width takes its content's width for a while; kept, that width
    // would lay its content out anew, and wrap its texts otherwise, until its own pass gives the pixel width back.
    const bool statedWidth = isFixedLength(specOf(child, Horizontal).unit);
    // So does a box whose width is a percentage of a parent whose width is known while it is measured: a pixel
    // width, one that the measure lends the parent (a column lends its item the width that it is going to give it), or
    // a share measured so. It asks for that share of the parent's content box, as its own pass gives it, and what it
    // holds is laid out there. Fitted to its content, a share took its text's unwrapped width, wider than its parent,
    // or counted its inline blocks, or a row its items, on a line that they share in no layout; its own pass then gave
    // it the share back and queued what holds it again, on every cycle, or the layout that gives the item its width
    // left the share at its content's width, since the item kept its own.
    const bool shareOfKnownWidth = isShareOfKnownWidth(child);
    if (shareOfKnownWidth)
        resolveSize(child, Horizontal,
                    percentOf(specOf(child, Horizontal).value, contentSize(*child.getParent(), Horizontal)));
    // A width that a style gave, not the pixels of none that a box has until one does, is measured as it stands, a
    // table's among them. A row, a cell or a group takes its width by its table's rules, from what its content asks
    // for.
    // So is a block that fills such a width: it gets the width that its own pass gives it, and what it holds is
    // measured there. Fitted to its content, it kept its text's unwrapped width after the measure, past the block
    // around it, and nothing gave it the block's width back once its own pass had run; the block kept the height of
    // the unwrapped lines.
    const bool fillsKnown = fillsKnownWidth(child);
    if (fillsKnown)
        resolveSize(child, Horizontal, contentSize(*child.getParent(), Horizontal));
    const bool givenWidth = (statedWidth && specOf(child, Horizontal).resolved >= 0 &&
                             (child.getDisplay() == DisplayType::Table || !isTablePart(child))) ||
                            shareOfKnownWidth || fillsKnown;
    const Pixels widthBefore = child.getWidth();
    {
        SizeSpec& width = editSpec(child, Horizontal);
        std::optional<Pixels> available;
        if ((width.unit == SizeUnit::Auto && isBlockBox(child) && child.getWidth() > 0) || givenWidth)
            available = contentSize(child, Horizontal);
        // The layouts must see the width come back.
        const stdext::scope_exit restoredSeen([&child] { child.noteLayoutChange(); });
        const stdext::scoped_value restored(width, SizeSpec(width));
        // A box of a stated width lays its content out in that width, however it is measured: fitted to its content
        // for a while, it would lay out in the room of the nearest box around it of a width of its own, and its rows
        // would wrap their texts in that room, and then again in its own width, on every cycle.
        if (!givenWidth)
            width.unit = SizeUnit::FitContent;
        // Without its own width, the child's width is a percentage of the container that this measure sizes, so it
        // keeps the width that it has meanwhile. Given its content's width here, it would lay its content out in a
        // width that its own pass takes back, and the two would measure each other again on every turn.
        if (!ownWidthCounts || shareOfKnownWidth)
            width.dirty = false;
        content = measureFitContent(child, available);
    }
    // A row of automatic width that stands in a block fills it, however narrow its content measures: left at its
    // content's width, it would lay its items' percentages out as shares of that, and the block would measure the
    // row's content again, smaller, on the next cycle. In a block measured in a width that it fills, it fills that
    // width however wide its content measures too: the block keeps its width through the measure, so nothing else
    // gives the row its width back, and the row laid its lines out at its content's width, past the block.
    const bool fillsLine = child.getDisplay() == DisplayType::Flex && mainAxisOf(child) == Horizontal &&
                           !isFlexItem(child) && specOf(child, Horizontal).unit == SizeUnit::Auto && widthBefore > 0;
    const UIWidgetPtr& parent = child.getParent();
    // A wrapping column of a share of a pixel width is fitted to its content while it is measured, but keeps its share
    // afterwards: left at its content's width, it would lay its items out in that width, and lend them its room, until
    // its own pass gave the share back.
    const bool keepsShare = isWrappingColumn(child) && specOf(child, Horizontal).unit == SizeUnit::Percent && parent &&
                            specOf(*parent, Horizontal).unit == SizeUnit::Px && !isTablePart(child) &&
                            !isAbsolute(child) && !isFlexItem(child) && widthBefore > 0;
    // An automatic block in flow fills the content box of a parent whose width does not follow its content, as its
    // own pass gives it, however wide or narrow its content measures: the measure fits it to its content only to read
    // what that content asks for. Left at its content's width, a block in a box of a stated width stood wider than the
    // box, its rows laid their lines out there and a column laid its items out unwrapped; its own pass then filled
    // the box again and queued what holds it, whose measure widened the block once more, on every cycle. A column takes
    // back the width that it had; other flex containers keep the rules of their own that they have for this.
    const bool fillsParent = specOf(child, Horizontal).unit == SizeUnit::Auto &&
                             isBlockLevelDisplay(child.getDisplay()) && isInNormalFlow(child) && !isFlexItem(child) &&
                             parent && !isTablePart(*parent) && !fitsContent(*parent, Horizontal);
    const bool columnFillsBlock =
        fillsParent && child.getDisplay() == DisplayType::Flex && mainAxisOf(child) == Vertical && widthBefore > 0;
    if (fillsParent && !isFlexContainer(child) && parent->getWidth() > 0 &&
        child.getWidth() != contentSize(*parent, Horizontal))
        resize(child, Horizontal, contentSize(*parent, Horizontal));
    if (((statedWidth || shareOfKnownWidth || keepsShare || columnFillsBlock) && child.getWidth() != widthBefore) ||
        (fillsLine && (child.getWidth() < widthBefore || (parent && fillsKnownWidth(*parent)))))
        resize(child, Horizontal, widthBefore);
    // A share of the width being measured is laid out once that width is known: laid out now, in whatever room it
    // finds meanwhile, its items would wrap there, and then again in the share, on every cycle.
    if (isFlexContainer(child) && ownWidthCounts)
        layoutFlex(child);
    // What the child holds stands inside its paddings, and its rect around them, so the content counts with the
    // paddings when the two are held against each other. Without them, a cell whose text had wrapped onto more lines
    // since its table last laid it out asked for that content alone, short of its paddings, on a load, and in full
    // once a later change found the cell laid out: the changed page stood taller than a fresh load of it. A flex
    // container's rect is what its own layout, which follows every measure of it, gave it around its lines.
    const bool laidOutHere = isFlexContainer(child);
    for (const Axis axis : bothAxes) {
        if (axis == Vertical || ownWidthCounts) {
            const Pixels padded = content[axis] + (axis == Vertical && !laidOutHere ? paddings(child, axis).sum() : 0);
            content[axis] = std::max(padded, sizeOf(child, axis));
        }
    }
    return content;
}

/// A size in pixels, or a percentage of a size that is known first, is the box's size however much content overflows
/// it: a clipping list of many rows is as tall as it says. A text's pixel size is only the one that its text gave it,
/// and a table's parts grow to their content by the table's rules, which hold a column to the pixel width that a cell
/// of it states: read by its text's unwrapped width instead, such a cell widened the table around it past its
/// columns while a box around the table was measured, and nothing gave the table its columns' width back.
bool hasStatedSize(const UIWidget& child, Axis axis)
{
    if (child.getDisplay() == DisplayType::TableCell)
        return axis == Horizontal && specOf(child, Horizontal).unit == SizeUnit::Px;
    return !sizesToContent(child, axis) && !isTextNode(child) && !isTablePart(child);
}

/// The maximum wins over the minimum, as in a flex line. Limits below 1 do not count.
Pixels withinLimits(const UIWidget& child, Axis axis, Pixels length)
{
    if (const Pixels minimum = along(child.getMinSize(), axis); minimum > 0)
        length = std::max(length, minimum);
    if (const Pixels maximum = along(child.getMaxSize(), axis); maximum > 0)
        length = std::min(length, maximum);
    return length;
}

/// Whether the box's width is a percentage, also while a measure takes it as fitting its content: a measure of what
/// holds it measures such a share by its content.
bool hasPercentWidth(const UIWidget& box)
{
    const SizeUnit unit = specOf(box, Horizontal).unit;
    return unit == SizeUnit::Percent ||
           (unit == SizeUnit::FitContent && declaredLengthOf(box, Horizontal).ends_with('%'));
}

/// Whether the box is, or lies in, a share of a width that fits its content, which a measure takes by the share's
/// content. The parts of a table take theirs by the table's column rules.
bool liesInShareOfContent(const UIWidget& box)
{
    for (const UIWidget* inner = &box; inner->getParent(); inner = inner->getParent().get()) {
        if (hasPercentWidth(*inner) && specOf(*inner->getParent(), Horizontal).unit == SizeUnit::FitContent &&
            !isTextNode(*inner) && !isTablePart(*inner))
            return true;
    }
    return false;
}

/// With the margins.
Extent measureChild(UIWidget& child, const UIWidget& container)
{
    Extent extent = currentExtent(child, container);
    // An item's rect is what its line gave it, and room that the line handed out is not what the item asks for: read
    // so, a container that fits its content measured the room that it had given its items, and grew by it on every
    // run. What the item had before its line grew or cut it is what it asks for, until something else sizes it. The
    // width that the line gave it stays its width all the same, whatever a measure of its content sets meanwhile: left
    // at its content's width, the item's own pass wrapped its texts there, its line cut it back and they wrapped
    // again, which queued the item once more, on every cycle. A flex container has laid its own items out in what the
    // measure gave it, and keeps that until its line lays it out again.
    std::optional<Pixels> grantedWidth;
    if (isFlexContainer(container) && takesPartInFlex(child)) {
        if (const Pixels own = ownSize(child, Horizontal); own != sizeOf(child, Horizontal)) {
            extent[Horizontal] = own;
            grantedWidth = sizeOf(child, Horizontal);
        }
    }
    // Of a width that is being measured, a percentage is taken after the child has counted with its content: its
    // resolved width, counted, would set the container to a part of itself on every run. The parts of a table take
    // theirs by the table's column rules.
    const bool percentOfContent = specOf(child, Horizontal).unit == SizeUnit::Percent &&
                                  specOf(container, Horizontal).unit == SizeUnit::FitContent && !isTextNode(child) &&
                                  !isTablePart(child);
    // Of a width that is known, a percentage is that share of it, which is what the child is laid out at, whatever
    // its rect holds meanwhile: a measure of the width around, which counts the child by its content, may have left
    // it at that. Read so, the lines that the child stands in broke otherwise here than in the flow, and the height
    // of the box around took turns between the two on every cycle.
    const Pixels knownWidth = contentSize(container, Horizontal);
    const bool percentOfKnown = specOf(child, Horizontal).unit == SizeUnit::Percent && !percentOfContent &&
                                specOf(container, Horizontal).unit != SizeUnit::FitContent &&
                                !isFlexContainer(container) && !isTextNode(child) && !isTablePart(child) &&
                                knownWidth > 0;
    // A height that waited for the child's content is what measuring it gives now, not the larger one of content
    // that has gone since: a section whose body was hidden is as short as one loaded so. A table's parts take their
    // heights by the table's rules.
    const bool heightWaited = waitsForSize(child, Vertical) && !isTablePart(child);
    // In a share measured by its content, a block of automatic width fills the share, which is a part of the width
    // being measured: its width counts with its content alone, as the share's does.
    const bool fillsShare = !percentOfContent && specOf(child, Horizontal).unit == SizeUnit::Auto &&
                            isBlockBox(child) && !isTablePart(child) && !isTextNode(child) &&
                            liesInShareOfContent(container);
    Extent content;
    bool measured = true;
    if (fillsShare) {
        content = measureContentOf(child, false);
    } else if (percentOfContent) {
        content = measureContentOf(child, false);
        // It resolves again against the width that its container gets. A flex container's layout, which follows
        // every measure of it, gives its item that share itself; queued as well, the item would have its container
        // measured and laid out once more, which queues it again, on every turn.
        if (!isFlexContainer(container)) {
            markDirty(editSpec(child, Horizontal));
            g_htmlTasks.schedule(child, HtmlSizeTask);
        }
    } else if (needsMeasuring(child, extent)) {
        content = measureContentOf(child);
        // Only an item whose basis is its content gets the line's width back: one of a basis of its own takes what
        // is left in its line, which the measure of the row changes. Put back to the width of the row's last run,
        // its texts were laid out there, the row's next run gave it another share, and the two took turns on every
        // cycle.
        const FlexBasisKind basis = child.getCss().flex.basis.kind;
        const bool basisIsContent = basis == FlexBasisKind::Auto || basis == FlexBasisKind::Content;
        if (grantedWidth && basisIsContent && !isFlexContainer(child) && child.getWidth() != *grantedWidth)
            resize(child, Horizontal, *grantedWidth);
    } else {
        measured = false;
    }
    const bool emptyBox = !child.hasChildren() && !hasText(child) && !isTextNode(child) && !isTablePart(child);
    for (const Axis axis : bothAxes) {
        const int resolved = specOf(child, axis).resolved;
        // Its content is what its children take; its own paddings stand beside them in what it asks for. A share's
        // limits bound what it asks for as they bound its rect: counted past its maximum, the share widened what held
        // it beyond anything in it.
        if (percentOfContent && axis == Horizontal)
            extent[axis] = withinLimits(child, axis, content[axis] + paddings(child, Horizontal).sum());
        else if (percentOfKnown && axis == Horizontal)
            extent[axis] = withinLimits(child, axis, nearest(specOf(child, axis).value * knownWidth / 100.0));
        else if (fillsShare && axis == Horizontal)
            extent[axis] = content[axis] + paddings(child, Horizontal).sum();
        else if (axis == Vertical && heightWaited)
            extent[axis] = sizeOf(child, Vertical);
        // Its limits bound its rect whatever its content asks: a box held narrower than its inline boxes breaks them
        // into lines in that width, and what holds it fits the box, not the one line that they would make.
        // A size that waits to be resolved again is what a former layout cut the box to, not what it asks for: a
        // block that its shrunk item left no room keeps a resolved 0, and read so, the item asked for its paddings
        // alone, was shrunk below them, and its text then took its own width back on the next run.
        else if (extent[axis] < 1)
            extent[axis] =
                resolved >= 0 && !waitsForSize(child, axis) ? resolved : withinLimits(child, axis, content[axis]);
        else if (!hasStatedSize(child, axis))
            extent[axis] = withinLimits(child, axis, std::max(extent[axis], content[axis]));
        // A box that holds nothing is as large as its paddings where its size follows its content. Its own pass
        // gives it them only after this measure, which read it as nothing, and nothing measures it again.
        if (emptyBox && sizesToContent(child, axis))
            extent[axis] = std::max(extent[axis], paddings(child, axis).sum());
    }
    if (isFlexContainer(container) && takesPartInFlex(child)) {
        for (const Axis axis : bothAxes) {
            // A share of the width being measured counts with its content alone: its own size is that share of the
            // width that the container had, which would grow the container by the share on every run.
            if ((percentOfContent || fillsShare) && axis == Horizontal)
                continue;
            // An item that its row shrank still has the content that it had before: measured at its shrunk width,
            // it would shrink its container, and the container it, on every run. One of a stated length asks for
            // that length within its limits, whatever its line gave it: beyond them, it would widen its container
            // past anything that the item can be.
            const SizeSpec& spec = specOf(child, axis);
            const Pixels own = isFixedLength(spec.unit) && spec.resolved >= 0 ? withinLimits(child, axis, spec.value)
                                                                              : ownSize(child, axis);
            // An item's own size counts as its size would: below 1 and never resolved, a pixel size that no style
            // gave, it is no size, and the content counts. Taken as it is, it would count an item that its line
            // stretched as empty, and the same item as its content once its line gave it nothing.
            if (own < sizeOf(child, axis) && own < 1 && specOf(child, axis).resolved < 0) {
                if (!std::exchange(measured, true))
                    content = measureContentOf(child);
                extent[axis] = content[axis];
            } else if (own < sizeOf(child, axis))
                extent[axis] = own;
            else if (own > sizeOf(child, axis))
                extent[axis] = std::max(extent[axis], own);
        }
    }
    for (const Axis axis : bothAxes)
        extent[axis] = atLeastZero(extent[axis] + margins(child, axis).sum());
    return extent;
}

Extent measureChildren(UIWidget& widget, std::optional<Pixels> availableWidth)
{
    const bool flex = isFlexContainer(widget);
    const Axis mainAxis = mainAxisOf(widget);
    const bool unbounded = specOf(widget, Horizontal).unit == SizeUnit::FitContent;
    LineStack lines(flex ? 0 : availableWidth.value_or(unbounded ? 0 : contentSize(widget, Horizontal)));

    bool first = true;
    // The box above, while it stacks as a block: where its margin meets that of the block below, the two count once,
    // as they are placed.
    const UIWidget* stackedAbove = nullptr;
    for (const UIWidgetPtr& child : UIWidgetList(widget.getChildren())) {
        // What a flex layout makes no item of, a text that a script emptied among them, takes no gap either.
        if (!takesRoomInFlow(*child) || (flex && !takesPartInFlex(*child)))
            continue;
        Extent box = measureChild(*child, widget);
        if (!std::exchange(first, false) && flex)
            box[mainAxis] += flexGap(widget, mainAxis);
        const bool block = flex ? mainAxis == Vertical : isBlockBox(*child);
        if (block && !flex && stackedAbove) {
            const Pixels above = stackedAbove->getMarginBottom();
            const Pixels own = child->getMarginTop();
            box.height = atLeastZero(box.height - (above + own - collapseMargins(own, above)));
        }
        stackedAbove = !flex && isBlockLevelDisplay(child->getDisplay()) ? child.get() : nullptr;
        if (block)
            lines.addBlock(box);
        else
            lines.addInline(box);
    }
    return lines.finish();
}

} // namespace

Pixels askedWidthIn(UIWidget& child, const UIWidget& container)
{
    return measureChild(child, container).width;
}

bool hasAutomaticWidth(const UIWidget& box)
{
    const SizeUnit unit = specOf(box, Horizontal).unit;
    if (unit == SizeUnit::Auto)
        return true;
    // An automatic width is kept as such only where the box fills its line, as a block in flow does; elsewhere it is
    // kept as fitting the content. So a block in flow that fits its content by a width that its page left automatic
    // is being measured, for the while, as fitting it.
    if (unit != SizeUnit::FitContent || !isBlockLevelDisplay(box.getDisplay()) || isAbsolute(box))
        return false;
    const std::string& stated = declaredLengthOf(box, Horizontal);
    return stated.empty() || stated == "auto";
}

void LineStack::addInline(Extent box)
{
    if (m_line.width > 0 && m_availableWidth > 0 && m_line.width + box.width > m_availableWidth)
        finish();
    m_line = {m_line.width + box.width, std::max(m_line.height, box.height)};
}

void LineStack::addBlock(Extent box)
{
    finish();
    m_line = box;
    finish();
}

Extent LineStack::finish()
{
    const Extent line = std::exchange(m_line, {});
    m_total = {std::max(m_total.width, line.width), m_total.height + line.height};
    return m_total;
}

Pixels measureContentHeight(UIWidget& widget)
{
    return atLeastZero(measureFitContent(widget).height + paddings(widget, Axis::Vertical).sum());
}

Extent measureFitContent(UIWidget& widget, std::optional<Pixels> availableWidth)
{
    Extent content = measureChildren(widget, availableWidth);
    if (waitsForSize(widget, Horizontal)) {
        const Pixels wanted = atLeastZero(content.width + paddings(widget, Horizontal).sum());
        resolveSize(widget, Horizontal, wanted);
        if (NodeHooks* hooks = NodeHooks::of(widget); hooks && widget.getDisplay() == DisplayType::TableCell)
            hooks->getLayoutState().cellContentWidth = toInt(wanted);
        // Its texts wrap in the width that it has, so they take the width that it got now: one that its maximum
        // holds narrower than them unwrapped, or a wider one than they were last wrapped in. Held narrower than its
        // content, it breaks its inline boxes into lines in that width too, and is as tall as those lines.
        if (along(widget.getMaxSize(), Horizontal) > 0) {
            const bool heldNarrower = sizeOf(widget, Horizontal) < wanted;
            if (wrapTextsInWidth(widget) || heldNarrower)
                content.height = measureChildren(widget, heldNarrower ? std::optional(contentSize(widget, Horizontal))
                                                                      : availableWidth)
                                     .height;
        }
    }
    if (waitsForSize(widget, Vertical))
        resolveSize(widget, Vertical, atLeastZero(content.height + paddings(widget, Vertical).sum()));
    return content;
}

bool wrapTextsInWidth(UIWidget& widget)
{
    bool any = false;
    for (const UIWidgetPtr& child : UIWidgetList(widget.getChildren())) {
        if (isTextNode(*child)) {
            updateHtmlSize(*child);
            any = true;
        }
    }
    return any;
}

void updateAfterContentChange(UIWidget& container, bool schedulePositions)
{
    for (const Axis axis : bothAxes) {
        UIWidget* outermost = nullptr;
        for (UIWidget* box = &container; box && box->isOnHtml(); box = box->getParent().get()) {
            if (fitsContent(*box, axis))
                outermost = box;
        }
        if (outermost && givesNothingNew(*outermost, axis))
            outermost->updateFitContentAncestors(true);
        else if (outermost)
            outermost->applySize(axis == Horizontal, specOf(*outermost, axis).unit, specOf(*outermost, axis).value);
    }
    if (schedulePositions)
        placeContentAgain(container);
}

void setWaitingSizesLeftAsTheyAre(bool leaves)
{
    g_leavesWaitingSizes = leaves;
}

void remeasureFlexItems(UIWidget& widget)
{
    for (UIWidget* box = &widget; box && box->isOnHtml(); box = box->getParent().get()) {
        const bool follows = sizesToContent(*box, Horizontal) || sizesToContent(*box, Vertical);
        if (!follows)
            return;
        if (!isFlexItem(*box) || !box->getCss().inFlow)
            continue;
        // The axes that the container measures; a row takes its items' heights as they lay out in their widths.
        for (const Axis axis : bothAxes) {
            if (sizesToContent(*box, axis) && (axis == Horizontal || mainAxisOf(*box->getParent()) == Vertical))
                markDirty(editSpec(*box, axis));
        }
        g_htmlTasks.schedule(*box->getParent(), HtmlSizeTask);
    }
}

void placeContentAgain(const UIWidget& container)
{
    if (&container != g_ui.getRootWidget().get())
        g_htmlTasks.scheduleChildPositions(container);
}

void invalidateFitContentHeight(const UIWidget& widget, bool queue)
{
    for (UIWidget* box = widget.getParent().get(); box && box->isOnHtml(); box = box->getParent().get()) {
        // A table row of a stated height grows to hold taller cells, and its table counts it so: its cells' height
        // reaches the table and what holds it, as an automatic row's does. Its own length stays as stated.
        if (box->getDisplay() == DisplayType::TableRow && !sizesToContent(*box, Vertical)) {
            if (queue)
                g_htmlTasks.schedule(*box, HtmlSizeTask);
            continue;
        }
        // A box of no height of its own, such as a span that no style gave one, keeps the pixel height of none that
        // every box starts with: what holds it measures its content through it, and is told so. Stopped there, a
        // block around a span measured the table in it before the table's cells wrapped their texts, and stood
        // shorter than the table from then on.
        if (hasNoHeightOfItsOwn(*box))
            continue;
        if (!fitsContent(*box, Vertical))
            return;
        markDirty(editSpec(*box, Vertical));
        if (queue)
            g_htmlTasks.schedule(*box, HtmlSizeTask);
    }
}

} // namespace html_layout
