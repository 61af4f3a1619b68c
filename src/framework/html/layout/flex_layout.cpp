#include "framework/html/layout/flex_layout.h"

#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"
#include "framework/html/layout/fit_content.h"
#include "framework/html/layout/flex_line.h"
#include "framework/html/layout/size_pass.h"
#include "framework/html/layout/table_columns.h"
#include "framework/html/layout/task_queue.h"
#include "framework/html/node_hooks.h"
#include "framework/script/lua_interface.h"
#include "framework/util/scope_exit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

namespace html_layout {

namespace {

using enum Axis;

constexpr int maxNestingDepth = 32;
// Per thread, so that a layout run elsewhere can neither see nor disturb the one running here.
thread_local int nestingDepth = 0;
/// The widgets that the outermost running layout has queued for the size pass.
thread_local UIWidgetList requeued;
/// A text whose height changed while the outermost layout ran.
struct Rewrap {
    UIWidgetPtr text;
    /// Its height before the first change.
    Pixels formerHeight = 0;
    /// The boxes around it whose height follows their content, with the heights that they had when the outermost
    /// layout began.
    std::vector<std::pair<UIWidgetPtr, Pixels>> boxes;
};
thread_local std::vector<Rewrap> rewrapped;
/// The heights of the boxes that the outermost running layout may resize, as they were when it began. Taken when a
/// text first wraps anew instead, a box that the layout had resized before and then gave back its height would count
/// as changed, and be queued again after every layout that ends as the last one did.
/// Emptied by assigning a new map, never by `clear()`, which zeroes every bucket that the largest layout grew it to: a
/// column of a thousand rows, whose rows then run as outermost layouts of their own, would pay for its thousands of
/// buckets in each of them.
thread_local std::unordered_map<const UIWidget*, Pixels> heightsBefore;
/// The wrapping row whose height its column is measuring.
thread_local const UIWidget* measuredRow = nullptr;
/// The item that its container is measuring by its content along `axis`. The container reads the size that the
/// item's own layout comes to as soon as that layout ends.
struct ContentMeasure {
    const UIWidget* item = nullptr;
    Axis axis = Axis::Horizontal;
};
thread_local ContentMeasure contentMeasure;
/// The columns whose height follows their content that a container is laying out again at the height that it has
/// just given them.
thread_local std::vector<const UIWidget*> contentHeightsLent;

/// The layout measures the boxes that hold a text at widths that the text does not keep, and the text wraps at each
/// of them. Queued at every change, those boxes would run the layout again on the next turn, which would measure and
/// wrap the same way and queue them once more, for ever. They are queued once the outermost layout has ended, and only
/// where the text or a box around it came out of it at another height: the layout may have read a height that the
/// text no longer has.
void queueRewrappedBoxes()
{
    for (const Rewrap& entry : std::exchange(rewrapped, {})) {
        if (entry.text->isDestroyed())
            continue;
        const bool boxesKept =
            std::ranges::all_of(entry.boxes, [](const auto& box) { return box.first->getHeight() == box.second; });
        if (entry.text->getHeight() != entry.formerHeight || !boxesKept) {
            for (const auto& box : entry.boxes) {
                g_htmlTasks.schedule(*box.first, HtmlSizeTask);
                // The row that holds such a box took its height while the text still had its former lines; where
                // the row's width is its own, nothing else that it hears of tells it of the new ones. Once a flush:
                // a layout that wraps the text otherwise on every cycle would be measured anew on every one. A
                // column that holds the box measures what the box's content asks for itself.
                NodeHooks* hooks = NodeHooks::of(*box.first);
                if (hooks && isFlexItem(*box.first) && mainAxisOf(*box.first->getParent()) == Horizontal &&
                    std::exchange(hooks->getLayoutState().textRewrappedIn, g_htmlTasks.getGeneration()) !=
                        g_htmlTasks.getGeneration())
                    hooks->getLayoutState().textRewrapped = true;
            }
        }
    }
}

/// Whether a text in the flex item wrapped into other lines after its container last read the item's height; the
/// caller reads that height anew.
bool takeTextRewrapped(const UIWidget& item)
{
    NodeHooks* hooks = NodeHooks::of(item);
    return hooks && std::exchange(hooks->getLayoutState().textRewrapped, false);
}

void noteHeightsBefore(const UIWidget& container)
{
    heightsBefore.emplace(&container, container.getHeight());
    for (const UIWidgetPtr& child : container.getChildren())
        noteHeightsBefore(*child);
}

Pixels heightBefore(const UIWidget& box)
{
    const auto found = heightsBefore.find(&box);
    return found != heightsBefore.end() ? found->second : box.getHeight();
}

void requeue(UIWidget& widget)
{
    if (g_htmlTasks.scheduleTentatively(widget))
        requeued.push_back(widget.asUIWidget());
}

void appendSubtreeRects(const UIWidget& widget, std::vector<Rect>& rects)
{
    rects.push_back(widget.getRect());
    for (const UIWidgetPtr& child : widget.getChildren())
        appendSubtreeRects(*child, rects);
}

/// Null for a widget that was not built from HTML.
FlexHistory* historyInThisFlush(const UIWidget& container)
{
    NodeHooks* hooks = NodeHooks::of(container);
    if (!hooks)
        return nullptr;
    FlexHistory& history = hooks->getLayoutState().flex;
    if (history.generation != g_htmlTasks.getGeneration())
        history = {.generation = g_htmlTasks.getGeneration()};
    return &history;
}

/// A nested container that is stretched shrinks to its content during every run, and so asks for another one.
/// Once a run only repeats the result of the last, that would go on for ever.
void dropFutileRequests(const UIWidget& container, const std::vector<Rect>& outcome)
{
    const UIWidgetList asked = std::exchange(requeued, {});
    FlexHistory* history = historyInThisFlush(container);
    if (!history)
        return;
    const std::vector<Rect> former = std::exchange(history->result, {});
    if (asked.empty())
        return;
    history->result = outcome;
    if (history->result != former)
        return;
    for (const UIWidgetPtr& widget : asked) {
        if (widget != container.getParent())
            HtmlTaskQueue::withdraw(*widget);
    }
}

std::vector<Rect> subtreeRects(const UIWidget& widget)
{
    std::vector<Rect> rects;
    appendSubtreeRects(widget, rects);
    return rects;
}

/// Whether nothing but the layout itself can have acted since the last run: no script has called the program (a
/// handler that only counts changes nothing), and the turn is the same, since the events of a new turn may have
/// resized or restyled a widget without any script.
bool followsOnLastRun(const FlexRepeats& repeats)
{
    return repeats.scriptCalls == g_lua.getNativeCallCount() && g_dispatcher.getTurn() == repeats.turn;
}

/// Where a container has left its subtree the same way several times in a row, with nothing else acting meanwhile,
/// only the layout's own echo asks for another run: it would end as the last ones did.
bool repeatsItself(const UIWidget& container)
{
    constexpr int maxRepeats = 3;
    NodeHooks* hooks = NodeHooks::of(container);
    if (!hooks)
        return false;
    const FlexRepeats& repeats = hooks->getLayoutState().flexRepeats;
    return repeats.count >= maxRepeats && followsOnLastRun(repeats);
}

void recordRun(const UIWidget& container, std::vector<Rect> outcome)
{
    NodeHooks* hooks = NodeHooks::of(container);
    if (!hooks)
        return;
    FlexRepeats& repeats = hooks->getLayoutState().flexRepeats;
    const bool same = followsOnLastRun(repeats) && outcome == repeats.outcome;
    repeats.count = same ? repeats.count + 1 : 0;
    repeats.outcome = std::move(outcome);
    repeats.scriptCalls = g_lua.getNativeCallCount();
    repeats.turn = g_dispatcher.getTurn();
}

/// A container lays each of its items out several times, so the work multiplies with every level of nesting.
/// Past this many runs in one flush the sizes have long settled, and one more run from the queue has to do.
bool admitNestedRun(UIWidget& container)
{
    constexpr int maxRunsPerFlush = 256;
    FlexHistory* history = historyInThisFlush(container);
    if (!history || history->nestedRuns++ < maxRunsPerFlush)
        return true;
    requeue(container);
    return false;
}

double real(Pixels length)
{
    return static_cast<double>(length);
}

/// Less `inset`. Limits below 1 do not count.
Limits limitsOf(const UIWidget& widget, Axis axis, Pixels inset = 0)
{
    Limits limits;
    if (const Pixels minimum = along(widget.getMinSize(), axis); minimum > 0)
        limits.minimum = real(atLeastZero(minimum - inset));
    if (const Pixels maximum = along(widget.getMaxSize(), axis); maximum > 0)
        limits.maximum = real(atLeastZero(maximum - inset));
    return limits;
}

bool isLeftAutomaticByPage(const UIWidget& widget, Axis axis)
{
    const std::string& value = declaredLengthOf(widget, axis);
    return value.empty() || value == "auto";
}

/// The size of the rect for a length that includes the borders.
Pixels withoutBorders(const UIWidget& widget, Axis axis, double length)
{
    return atLeastZero(nearest(length) - borders(widget, axis).sum());
}

/// Of the item's own size, without the room that it was given; an item that was shrunk keeps the size that it was
/// shrunk to, which its content has been laid out in. A column lays no content out in the height that it shrank an
/// item to: the item's content still asks for the height that it lost.
double withBorders(const UIWidget& item, Axis axis)
{
    const bool inColumn = axis == Vertical && isFlexItem(item) && mainAxisOf(*item.getParent()) == Vertical;
    const Pixels own = inColumn ? ownSize(item, axis) : std::min(ownSize(item, axis), sizeOf(item, axis));
    return real(own + borders(item, axis).sum());
}

SizeSpec pixelSpec(Pixels size)
{
    return {.value = toInt(size), .resolved = toInt(size)};
}

/// `intoTables`: a table's parts too, which otherwise keep the sizes that the table's column rules gave them.
void markDescendantsDirty(const UIWidget& widget, bool intoTables = true)
{
    for (const UIWidgetPtr& child : widget.getChildren()) {
        if (!isDisplayed(*child) || (!intoTables && isTablePart(*child)))
            continue;
        for (const Axis axis : bothAxes) {
            if (isRelative(specOf(*child, axis)))
                markDirty(editSpec(*child, axis));
        }
        markDescendantsDirty(*child, intoTables);
    }
}

/// Whether a text alone on its lines in the box, or in a block of it, was wrapped in another width than its box has:
/// such a text takes its box's width.
bool holdsTextOfOtherWidth(const UIWidget& box)
{
    if (isFlexContainer(box) || isTablePart(box))
        return false;
    const bool given = specOf(box, Horizontal).unit != SizeUnit::FitContent;
    const auto inlineBeside = [&](const UIWidget& text) {
        return std::ranges::any_of(box.getChildren(), [&](const UIWidgetPtr& sibling) {
            return sibling.get() != &text && isInlineLevel(*sibling) && isInNormalFlow(*sibling);
        });
    };
    for (const UIWidgetPtr& child : box.getChildren()) {
        if (!isInNormalFlow(*child))
            continue;
        if (isTextNode(*child)) {
            if (given && child->getWidth() != box.getWidth() && !inlineBeside(*child))
                return true;
        } else if (isBlockBox(*child) && holdsTextOfOtherWidth(*child))
            return true;
    }
    return false;
}

void sizeChildren(const UIWidget& widget)
{
    for (const UIWidgetPtr& child : UIWidgetList(widget.getChildren()))
        updateHtmlSize(*child);
}

void sizeToContent(UIWidget& widget, Axis axis)
{
    // What the item asks for is measured from its content as it lays out anew, not from the sizes that a former
    // layout in another size left its boxes.
    markDescendantsDirty(widget, false);
    // A percentage that is measured as content is a share of what the measure finds, not what the item asks for.
    const bool asksForContent = sizesToContent(widget, axis);
    const ForcedFitContent measuring(widget, axis);
    const stdext::scoped_value measured(contentMeasure, ContentMeasure{&widget, axis});
    const Pixels before = sizeOf(widget, axis);
    updateHtmlSize(widget);
    // A size that the measure has just set is what the item asks for, even where it equals the room that the
    // container gave the item in a former run: read through that grant, the item would count with what it asked for
    // then.
    NodeHooks* hooks = NodeHooks::of(widget);
    if (!hooks || !asksForContent || sizeOf(widget, axis) == before)
        return;
    if (FlexGrant& grant = hooks->getLayoutState().flexGrants[static_cast<size_t>(axis)];
        grant.given == sizeOf(widget, axis))
        grant = {};
}

/// Whether the flex item's container has given it its size along the axis: a positive one, or nothing at all where the
/// container shrank it to that. Sized by its content whenever it is laid out on its own, an item shrunk to nothing
/// would take its content's size back, and have its container shrink it once more, on every turn.
bool isSizedByContainer(const UIWidget& item, Axis axis)
{
    if (sizeOf(item, axis) > 0)
        return true;
    NodeHooks* hooks = NodeHooks::of(item);
    return hooks && hooks->getLayoutState().flexGrants[static_cast<size_t>(axis)].given == 0;
}

/// The narrowest content box around the widget, up to the first one whose width is stated; none where no box around
/// has a width yet.
std::optional<Pixels> containingBlockWidth(const UIWidget& widget)
{
    std::optional<Pixels> width;
    for (const UIWidget* box = widget.getParent().get(); box; box = box->getParent().get()) {
        const Pixels content = contentSize(*box, Horizontal);
        // A flex item that its container has left no room holds what it holds in none: read past it, an item of a
        // column that its row shrank to nothing would lay its own items out, in a run of its own, in the width of
        // that row, and in none when the column lays it out, and the two runs would take turns.
        if (content == 0 && isFlexItem(*box) && isSizedByContainer(*box, Horizontal))
            return width.value_or(0);
        if (content == 0)
            continue;
        width = width ? std::min(*width, content) : content;
        // A flex item's width is its container's to give, whatever the item's content asks: an item that does not
        // shrink may be wider than the boxes around it, and what it holds lays out in the width that it was given.
        // A cell's width is its own or its table's, however a measure of the row around it takes it for the while:
        // read past it, a cell that no table lays out, in a hidden row or table, would lay its content out in the
        // table's width when the row measures it and in its own when it is laid out, and the two would take turns.
        const SizeUnit unit = specOf(*box, Horizontal).unit;
        const bool cell = box->getDisplay() == DisplayType::TableCell;
        if (unit == SizeUnit::Px || unit == SizeUnit::Percent || isFlexItem(*box) || cell)
            break;
    }
    return width;
}

/// Whether the item has a size along `axis` that its line, in a container that does not wrap and whose cross axis
/// `axis` is, stretches it across.
bool isStretchedAcrossItsLine(const UIWidget& item, Axis axis)
{
    if (!isFlexItem(item) || sizeOf(item, axis) <= 0)
        return false;
    const UIWidget& container = *item.getParent();
    return mainAxisOf(container) != axis && container.getCss().flex.wrap == FlexWrap::NoWrap &&
           resolveAlignment(item.getCss().flex.alignSelf, container.getCss().flex.alignItems) == AlignSelf::Stretch;
}

/// Whether the item's container stretches it along `axis`, its cross axis, to a line of the container's own stated
/// size: that size is the container's to give, and no content of the item's moves it.
bool isStretchedToStatedLine(const UIWidget& item, Axis axis)
{
    if (!isStretchedAcrossItsLine(item, axis))
        return false;
    const UIWidget& container = *item.getParent();
    return axis == Vertical ? hasDefiniteHeight(container) : specOf(container, axis).unit == SizeUnit::Px;
}

/// Whether the item's row stretches it along `axis`, its cross axis, beyond what its content asks for: the line's
/// height is the row's to give, from its tallest item. Shrunk to its content in a run of its own, the item would have
/// the row stretch it again on the next run, and the row's container lay it all out once more. Only where no item of
/// its own grows: laid out in the stretched height, those would take the room that the line added, and the row would
/// read them, and measure its line, otherwise on every run.
bool isStretchedByItsLine(const UIWidget& item, Axis axis)
{
    if (axis != Vertical || !isStretchedAcrossItsLine(item, axis))
        return false;
    if (std::ranges::any_of(item.getChildren(), [](const UIWidgetPtr& child) {
            return takesPartInFlex(*child) && child->getCss().flex.grow > 0;
        }))
        return false;
    NodeHooks* hooks = NodeHooks::of(item);
    const FlexGrant& grant = hooks ? hooks->getLayoutState().flexGrants[static_cast<size_t>(axis)] : FlexGrant{};
    return grant.given == sizeOf(item, axis) && grant.given > grant.own;
}

/// Whether the box takes its width from its content and holds a text of its own, which wraps in the width that a line
/// cuts the box to. A row takes an automatic item's width from its content too where the item's basis is that content
/// and the row keeps its items on one line, which then shrinks the item below its text.
/// An item of a set basis has the width that its share makes, not one cut from its text. In a wrapping row, a line
/// cuts only an item wider than the whole row, whose width a column fitting its content reads unwrapped: read again
/// in the cut width there, the item's height followed whichever of the two passes ran last, on every cycle.
bool holdsTextToFit(const UIWidget& box)
{
    const SizeUnit width = specOf(box, Horizontal).unit;
    const FlexBasisKind basis = box.getCss().flex.basis.kind;
    const UIWidgetPtr& row = box.getParent();
    const bool cutFromContent = (basis == FlexBasisKind::Auto || basis == FlexBasisKind::Content) && row &&
                                row->getCss().flex.wrap == FlexWrap::NoWrap;
    return (width == SizeUnit::FitContent || (width == SizeUnit::Auto && cutFromContent)) &&
           std::ranges::any_of(box.getChildren(), [](const UIWidgetPtr& child) { return isTextNode(*child); });
}

/// Whether boxes stand side by side on lines that the widget's width breaks: its own, or those of a block in it whose
/// width follows the widget's, automatic or a percentage of it, as a wrapper around a panel's inline blocks is.
bool holdsInlineBoxes(const UIWidget& widget)
{
    return std::ranges::any_of(widget.getChildren(), [](const UIWidgetPtr& child) {
        if (isTextNode(*child) || !isInNormalFlow(*child))
            return false;
        if (isInlineLevel(*child))
            return true;
        const SizeUnit width = specOf(*child, Horizontal).unit;
        return isBlockBox(*child) && !isFlexContainer(*child) && !isTablePart(*child) &&
               (width == SizeUnit::Auto || width == SizeUnit::Percent) && holdsInlineBoxes(*child);
    });
}

class FlexLayout {
public:
    explicit FlexLayout(UIWidget& container);

    void run()
    {
        collectItems();
        if (!m_items.empty()) {
            breakIntoLines();
            layOutMainAxis();
            if (m_main == Horizontal)
                remeasureHeights();
            layOutCrossAxis();
            const UIWidgetList moved = applyRects();
            fitContainer();
            layOutAgain(moved);
        }
        // The list is copied only where there is an absolute child to size, as sizing it may change the list.
        if (std::ranges::none_of(m_container.getChildren(),
                                 [](const UIWidgetPtr& child) { return isAbsolute(*child); }))
            return;
        for (const UIWidgetPtr& child : UIWidgetList(m_container.getChildren())) {
            if (isAbsolute(*child))
                updateHtmlSize(*child);
        }
    }

private:
    bool followsContent(Axis axis) const;
    Limits contentLimits(Axis axis) const { return limitsOf(m_container, axis, paddings(m_container, axis).sum()); }
    void collectItems();
    void premeasureWidthInColumn(UIWidget& child, bool measureHeight) const;
    /// What a column's line leaves an item across, between its margins.
    double roomAcross(const UIWidget& child) const
    {
        return std::max(m_crossSpace - real(margins(child, Horizontal).sum()), 0.0);
    }
    static void measureInWidth(UIWidget& child, Pixels width, bool measureHeight);
    FlexItem measureItem(const UIWidgetPtr& child) const;
    /// A percentage of the main size of a container that takes that size from its items is a share of what the items
    /// ask for, itself among them: it is measured as the item's content. Taken as a share of the size that the last
    /// run left, it would grow the container by that share on every run.
    bool isShareOfContent(const UIWidget& child) const
    {
        return m_mainAuto && m_main == Horizontal && specOf(child, m_main).unit == SizeUnit::Percent;
    }
    bool crossFollowsContent() const
    {
        return followsContent(m_cross) && (!isFlexItem(m_container) || !isSizedByContainer(m_container, m_cross) ||
                                           &m_container == measuredRow || m_crossMeasured);
    }
    /// In a column that takes its width from its items, an item counts across by what it asks for, as a measure of
    /// the column counts it, where the column's run would read something else: a percentage of the column's width is
    /// a share of what the items ask for, itself among them, and takes its share of the width that they make; a box
    /// that no style gives a width has the pixels of none that every box starts with, and the line that stretches it
    /// gives it the width that its content asks for. Counted as its share of the width that the column had, or as
    /// none, an item narrowed the column below what the measure had found, and the measure then read what the
    /// narrower column had cut its items to, on every cycle. A column that its row is measuring is left to count
    /// shares of the width that the measure has just given it: measured by their content inside that run too, the
    /// shares laid their boxes out once more, and a row around that a block measures wider than the block went on
    /// taking turns between the two widths.
    bool asksAcrossByContent(const UIWidget& child) const
    {
        // The look-up of the page's width comes last: a row asks nothing of it, nor a column that wraps of an item
        // that takes no share of its width.
        if (m_main != Vertical || m_crossMeasured || !crossFollowsContent())
            return false;
        const SizeSpec& width = specOf(child, Horizontal);
        return width.unit == SizeUnit::Percent ||
               (!m_wraps && width.unit == SizeUnit::Px && width.resolved < 0 && !isTextNode(child) &&
                child.isOnHtml() &&
                resolveAlignment(child.getCss().flex.alignSelf, m_style.alignItems) == AlignSelf::Stretch &&
                isLeftAutomaticByPage(child, Horizontal));
    }
    void takeSharesAcross(double spaceOfShares);
    void breakIntoLines();
    void measureLines();
    double sumOfLines() const;
    void layOutMainAxis();
    std::vector<double> sizesOf(const FlexLine& line, Axis axis) const;
    void recordGrants(const FlexLine& line, Axis axis, const std::vector<double>& own) const;
    void remeasureHeights();
    void layOutCrossAxis();
    /// Gives the items that have children and whose rects changed.
    UIWidgetList applyRects() const;
    void fitContainer();
    static void layOutAgain(const UIWidgetList& items);
    /// Whether this run follows a script's change of its page where the page stands, as a page too large to be laid
    /// out again whole is: there a change may have sized a text before its row, which a load sizes after it, so the
    /// items that still hold a text of another width are laid out again. A page laid out from the start needs none
    /// of it, and its measures would take turns with those layouts.
    bool followsChangeInPlace() const
    {
        const NodeHooks* hooks = NodeHooks::of(m_container);
        return hooks && g_htmlTasks.followsChangesInPlace(hooks->getDocumentId());
    }

    UIWidget& m_container;
    FlexStyle m_style;
    Axis m_main;
    Axis m_cross;
    bool m_wraps; ///< Breaks its items into lines.
    bool m_reversed;
    bool m_mainAuto = false; ///< The container takes this size from its content.
    /// A column that does not wrap and whose height follows its content, laid out again at the height that its
    /// container gave it.
    bool m_contentLent = false;
    bool m_breaksAtMaximum = false; ///< A column that wraps at its maximum height, not at its height.
    bool m_crossAuto = false;
    double m_mainSpace;
    double m_crossSpace;
    /// The room of a wrapping row that fits its content, none for any other container: the row is no wider than that
    /// unless an item that does not shrink is. Wider, its next run would break its lines at that width.
    std::optional<double> m_room;
    /// A column whose row measures its width by its content, or a row whose row measures its height so: the size
    /// that it has is what its line last gave it, no measure of that content.
    bool m_crossMeasured;
    double m_contentMainSize = 0;
    double m_contentCrossSize = 0;
    /// The sum of a wrapping column's lines at the widths that its items ask for, where shares of it widen a line.
    std::optional<double> m_askedAcross;
    std::vector<FlexItem> m_items;
    std::vector<FlexLine> m_lines;
};

FlexLayout::FlexLayout(UIWidget& container)
    : m_container(container), m_style(container.getCss().flex), m_main(mainAxisOf(container)),
      m_cross(m_main == Horizontal ? Vertical : Horizontal), m_wraps(m_style.wrap != FlexWrap::NoWrap),
      m_reversed(m_style.direction == FlexDirection::RowReverse || m_style.direction == FlexDirection::ColumnReverse),
      m_mainSpace(real(contentSize(container, m_main))), m_crossSpace(real(contentSize(container, m_cross))),
      m_crossMeasured(contentMeasure.item == &container && contentMeasure.axis == m_cross &&
                      (m_cross == Horizontal || mainAxisOf(*container.getParent()) == Horizontal))
{
    // An item of a line along its own axis has the size that the line gave it. One that its parent stretches to a
    // line of the parent's stated size keeps that size in a run of its own as well: shrunk to its content, it would
    // have the parent stretch it again, and queue the boxes around its texts.
    const bool sizedByParent = (isFlexItem(container) && isSizedByContainer(container, m_main) &&
                                mainAxisOf(*container.getParent()) == m_main) ||
                               isStretchedToStatedLine(container, m_main) || isStretchedByItsLine(container, m_main);
    const bool fillsLine = m_main == Horizontal && container.getDisplay() == DisplayType::Flex &&
                           !isFlexItem(container) && isLeftAutomaticByPage(container, Horizontal);
    // A column that the column around it measures by its content lays its items out at the heights that they ask
    // for, not in the height that its line last gave it: that height is what the measure is to find. Shrunk into
    // it, the items would read back as smaller, and the column above would shrink it further on every run.
    const bool measuredAlongMain =
        m_main == Vertical && contentMeasure.item == &container && contentMeasure.axis == m_main;
    m_mainAuto = followsContent(m_main) && (!sizedByParent || measuredAlongMain) && !fillsLine;
    // A column that wraps breaks its lines at a height that it is lent, which its own run, laying it out as one
    // that does not wrap, never did: what that run gave its items is no pattern for those lines.
    m_contentLent =
        m_main == Vertical && !m_wraps && std::ranges::find(contentHeightsLent, &container) != contentHeightsLent.end();
    // A column whose height its lines make, or that its surroundings size by its content, has no height to break
    // them at but the one that they made last time. Only a maximum height of its own, which no content moves, breaks
    // its lines; without one it lays its items out as a column that does not wrap.
    if (m_main == Vertical && m_wraps && (m_mainAuto || !hasDefiniteHeight(container))) {
        m_breaksAtMaximum = contentLimits(m_main).maximum < std::numeric_limits<double>::max();
        m_wraps = m_breaksAtMaximum;
    }

    // A row that fits its content in a column is offered the column's width, as a wrapping one is its room: no wider
    // than that unless its items cannot shrink into it. Measured at its items' full widths instead, it stands out of
    // the column, and its items keep heights that they wrapped to in the width that a former run gave them.
    const bool offeredByColumn = isFlexItem(container) && mainAxisOf(*container.getParent()) == Vertical;
    const bool fitsRoom = m_main == Horizontal && m_mainAuto && (m_wraps || offeredByColumn);
    if (fillsLine || (m_main == Horizontal && m_wraps && m_mainSpace <= 0) || fitsRoom) {
        const Sides margin = margins(container, Horizontal);
        const std::optional<Pixels> held = containingBlockWidth(container);
        const Pixels width = held.value_or(0) - atLeastZero(margin.start) - atLeastZero(margin.end);
        const Pixels space = atLeastZero(width) - paddings(container, Horizontal).sum();
        // Held in a box of no width, the row has no room either, as when that box lays it out.
        if ((space > 0 || held == 0) && fitsRoom)
            m_room = real(atLeastZero(space));
        // A row that fills its line is still held by its own limits, as the size pass holds its rect: laid out in
        // the whole line, its items stood past a maximum width that cut the row.
        if (space > 0 && (fillsLine || m_mainSpace <= 0))
            m_mainSpace = fillsLine ? contentLimits(Horizontal).apply(real(space)) : real(space);
    }
}

bool FlexLayout::followsContent(Axis axis) const
{
    const SizeUnit unit = specOf(m_container, axis).unit;
    return unit == SizeUnit::FitContent ||
           (unit == SizeUnit::Auto && (axis == Vertical || m_container.getDisplay() == DisplayType::InlineFlex)) ||
           // A wrapping row's height is that of its lines, which its width decides, as a column's is its items'.
           ((axis == m_main || (m_wraps && m_main == Horizontal)) && isPercentAsAuto(m_container, axis));
}

void FlexLayout::collectItems()
{
    const UIWidgetList children(m_container.getChildren());
    m_items.reserve(children.size());
    for (const UIWidgetPtr& child : children) {
        if (!m_container.hasChild(child) || !takesPartInFlex(*child))
            continue;
        const Pixels widthBefore = child->getWidth();
        updateHtmlSize(*child);
        // A container whose size follows its content takes each item's content as its own, whatever the item's
        // basis: an item of basis 0 that grows would otherwise count with the size that the last run gave it, which
        // is a share of the room of a run at another size. A container that its parent measures this way and then
        // lays out at a stated size would take a new size on every run, from whichever of the two ran last.
        const FlexBasisKind basis = child->getCss().flex.basis.kind;
        const bool fromContent = (m_mainAuto || basis == FlexBasisKind::Auto || basis == FlexBasisKind::Content) &&
                                 (sizesToContent(*child, m_main) || isShareOfContent(*child));
        const SizeSpec& width = specOf(*child, Horizontal);
        const double asked = asksAcrossByContent(*child) ? real(askedWidthIn(*child, m_container)) : -1;
        if (m_main == Vertical && isAutomatic(width))
            premeasureWidthInColumn(*child, fromContent);
        // A share of the column's width is known before the line gives it: measured in the width that it had, the
        // item would keep the height of lines that wrapped in a former width of the column. Its line cuts it to the
        // room that its margins leave, and its lines wrap in what is left.
        else if (m_main == Vertical && fromContent && width.unit == SizeUnit::Percent && m_crossSpace > 0) {
            const double share = limitsOf(*child, Horizontal).apply(width.value * m_crossSpace / 100);
            measureInWidth(*child, withoutBorders(*child, Horizontal, std::min(share, roomAcross(*child))), true);
        } else if (m_main == Vertical && m_wraps && fromContent && isFixedLength(width.unit)) {
            // Before it has broken its items into lines, a wrapping column knows no line's width: an item whose width
            // is stated asks for that width, and is as tall as its content there. Measured in the width that a former
            // line cut it to, it would break the lines otherwise than the height that it had there did, and the two
            // would take turns on every run.
            const Pixels stated = withoutBorders(*child, Horizontal, limitsOf(*child, Horizontal).apply(width.value));
            measureInWidth(*child, stated, true);
        } else if (fromContent)
            sizeToContent(*child, m_main);
        m_items.push_back(measureItem(child));
        m_items.back().fromContent = fromContent;
        m_items.back().crossAsked = asked;
        m_items.back().widthBefore = widthBefore;
    }
    // Sorting keeps equal orders as they stand, so items already in order, as nearly all are, stay as they are: the
    // sort is passed over, with the buffer that it takes.
    const auto order = [](const FlexItem& item) { return item.style.order; };
    if (!std::ranges::is_sorted(m_items, {}, order))
        std::ranges::stable_sort(m_items, {}, order);
}

/// The height of an item depends on the width that it is going to get. `measureHeight` measures its height too, in
/// that width: measured after the stretched width is given back, a text would be as tall as it is unwrapped, and the
/// column would place the items below it as if it were.
void FlexLayout::premeasureWidthInColumn(UIWidget& child, bool measureHeight) const
{
    // Stretched to the width that the column has, or held to it, an item would count with the width of the column's
    // last run, and the column would measure as that width, not as its content.
    if (m_crossMeasured) {
        sizeToContent(child, Horizontal);
        if (measureHeight)
            sizeToContent(child, Vertical);
        return;
    }
    const bool stretches = !m_wraps && m_crossSpace > 0 &&
                           resolveAlignment(child.getCss().flex.alignSelf, m_style.alignItems) == AlignSelf::Stretch;
    const Pixels width = withoutBorders(child, Horizontal, roomAcross(child));
    if (!stretches) {
        // Not stretched, an item is as wide as its content but no wider than the column, which its line gives it
        // later: a name wider than that wraps in it, and the item below starts under the last line of the name. In a
        // wrapping column too: no line of it is wider than the column unless an item is, so measured at its
        // unwrapped width, the item would break the lines by a height that its content has in no line. So is a row
        // of one line that comes out exactly as wide as the column, which may be the column's width holding it: its
        // height is measured at its items' contents' widths, where their texts take fewer lines than in the shares of
        // the column's width that the row's line gives them.
        const bool held = m_crossSpace > 0 && sizesToContent(child, Horizontal);
        if (m_wraps || held)
            sizeToContent(child, Horizontal);
        const bool rowOfOneLine =
            isFlexContainer(child) && mainAxisOf(child) == Horizontal && child.getCss().flex.wrap == FlexWrap::NoWrap;
        // Its own limits hold such a row the same way, narrower than the column: its line gives its items shares of
        // its maximum or its minimum, not of their contents' widths. The fit holds the row's paddings beside the
        // minimum that it was raised to, so a padded row at its minimum is wider than that minimum by them.
        const Pixels maximum = along(child.getMaxSize(), Horizontal);
        const Pixels minimum = along(child.getMinSize(), Horizontal);
        const Pixels fitted = sizeOf(child, Horizontal);
        const bool heldByItsLimits =
            fitted < width &&
            ((maximum > 0 && fitted >= withoutBorders(child, Horizontal, maximum)) ||
             (minimum > 0 && fitted <= withoutBorders(child, Horizontal, minimum) + paddings(child, Horizontal).sum()));
        if (held && rowOfOneLine && heldByItsLimits)
            measureInWidth(child, fitted, measureHeight);
        else if (held && (sizeOf(child, Horizontal) > width || (sizeOf(child, Horizontal) == width && rowOfOneLine)))
            measureInWidth(child, width, measureHeight);
        else if (measureHeight) {
            sizeToContent(child, Vertical);
            // Measured for its height, a wrapping row takes the width of its items on one line, and its height there.
            // Wider than the column, it is cut to the column's width, where its items break into more lines.
            if (held && isWrappingRow(child) && sizeOf(child, Horizontal) > width)
                measureInWidth(child, width, true);
        }
        return;
    }
    measureInWidth(child, width, measureHeight);
}

/// Lays the item out in the width that the column is going to give it, and then gives it back the width it had.
void FlexLayout::measureInWidth(UIWidget& child, Pixels width, bool measureHeight)
{
    const stdext::scope_exit restoredSeen([&child] { child.noteLayoutChange(); });
    const stdext::scoped_value stretched(editSpec(child, Horizontal), pixelSpec(width));
    resize(child, Horizontal, width);
    if (sizesToContent(child, Vertical))
        markDirty(editSpec(child, Vertical));
    markDescendantsDirty(child);
    updateHtmlSize(child);
    if (measureHeight)
        sizeToContent(child, Vertical);
}

FlexItem FlexLayout::measureItem(const UIWidgetPtr& child) const
{
    const auto measure = [&](Axis axis, double space) {
        const SizeSpec& spec = specOf(*child, axis);
        double stated = spec.unit == SizeUnit::Percent ? spec.value * space / 100 : spec.value;
        const Sides margin = margins(*child, axis);
        // A share of the width of a column that takes its width from its items is held to the room that the item's
        // margins leave in that width, as the item is laid out: counted whole, with the margins beside it, it would
        // widen the column by them, and its next share with it, on every run.
        if (axis == Horizontal && m_main == Vertical && spec.unit == SizeUnit::Percent && crossFollowsContent())
            stated = std::min(stated, std::max(space - real(margin.sum()), 0.0));
        const bool isStated =
            spec.unit == SizeUnit::Px || (spec.unit == SizeUnit::Percent && !isPercentAsAuto(*child, axis) &&
                                          !(axis == m_main && isShareOfContent(*child)));
        Limits limits = limitsOf(*child, axis);
        // A table that states its width widens to hold its cells' minimums, and a line that gave it less would set the
        // items after it over it.
        if (axis == Horizontal && child->getDisplay() == DisplayType::Table && !isAutomatic(spec)) {
            if (const Pixels least = leastWidthOfColumns(*child); least > 0)
                limits.minimum = std::max(limits.minimum, real(least + paddings(*child, axis).sum()));
        }
        return FlexSpan{.size = isStated && stated >= 0 ? stated : withBorders(*child, axis),
                        .startMargin = real(margin.start),
                        .endMargin = real(margin.end),
                        .limits = limits};
    };

    FlexItem item{child, child->getCss().flex, measure(m_main, m_mainSpace), measure(m_cross, m_crossSpace)};
    item.measuredMainSize = item.main.size;
    switch (const FlexBasis basis = item.style.basis; basis.kind) {
    case FlexBasisKind::Px: item.baseSize = basis.value; break;
    case FlexBasisKind::Percent: item.baseSize = basis.value * m_mainSpace / 100; break;
    default: item.baseSize = item.measuredMainSize;
    }
    item.main.size = item.main.limits.apply(item.baseSize);
    item.cross.size = item.cross.limits.apply(item.cross.size);
    item.autoCrossSize =
        isAutomatic(specOf(*child, m_cross)) || (child->isOnHtml() && isLeftAutomaticByPage(*child, m_cross));

    item.autoStartMargin = startOf(child->getBox().marginAuto, m_main);
    item.autoEndMargin = endOf(child->getBox().marginAuto, m_main);
    if (m_reversed) {
        std::swap(item.autoStartMargin, item.autoEndMargin);
        std::swap(item.main.startMargin, item.main.endMargin);
    }
    return item;
}

void FlexLayout::breakIntoLines()
{
    // A wrapping row that fits its content breaks its lines at its room. The width that it has is what its last run,
    // or a measure of its content, left it: broken there, its lines would make the width that the next run breaks
    // them at, and a measure that found the row as wide as its items unwrapped would leave them on one line.
    const double breakAt = !m_wraps            ? 0
                           : m_breaksAtMaximum ? contentLimits(m_main).maximum
                           : m_room            ? contentLimits(m_main).apply(*m_room)
                                               : m_mainSpace;
    m_lines = FlexLine::split(m_items, real(flexGap(m_container, m_main)), breakAt);
    m_crossAuto = crossFollowsContent();
    measureLines();
    const double spaceOfShares = m_crossSpace;
    if (m_crossAuto)
        m_crossSpace = contentLimits(m_cross).apply(sumOfLines());
    takeSharesAcross(spaceOfShares);
    // A wrapping column's width is the sum of its lines as its items ask for them; a share of that width is then
    // wider than the line that its content asked for, and the lines after it stand beyond it, outside the column.
    // Summed at their shares instead, the lines would make a wider column, whose shares would widen it again.
    if (m_wraps && m_crossAuto &&
        std::ranges::any_of(m_items, [](const FlexItem& item) { return item.crossAsked >= 0; })) {
        m_askedAcross = sumOfLines();
        for (FlexItem& item : m_items)
            item.crossAsked = -1;
        measureLines();
    }
}

/// The items that take shares of the width that the column has just found are laid out again in them, where that
/// width is not the one that they were measured in: their texts wrap there, and their heights follow.
void FlexLayout::takeSharesAcross(double spaceOfShares)
{
    if (m_crossSpace == spaceOfShares)
        return;
    for (FlexItem& item : m_items) {
        UIWidget& child = *item.widget;
        if (item.crossAsked < 0 || specOf(child, Horizontal).unit != SizeUnit::Percent)
            continue;
        const double share = limitsOf(child, Horizontal).apply(specOf(child, Horizontal).value * m_crossSpace / 100);
        measureInWidth(child, withoutBorders(child, Horizontal, std::min(share, roomAcross(child))), item.fromContent);
        const FlexItem measured = measureItem(item.widget);
        item.main = measured.main;
        item.cross = measured.cross;
        item.baseSize = measured.baseSize;
        item.measuredMainSize = measured.measuredMainSize;
    }
}

void FlexLayout::measureLines()
{
    for (FlexLine& line : m_lines)
        line.crossSize = !m_crossAuto && m_lines.size() == 1 ? m_crossSpace : line.measureCrossSize();
}

double FlexLayout::sumOfLines() const
{
    double sum = real(flexGap(m_container, m_cross) * (std::ssize(m_lines) - 1));
    for (const FlexLine& line : m_lines)
        sum += line.crossSize;
    return sum;
}

void FlexLayout::layOutMainAxis()
{
    for (FlexLine& line : m_lines) {
        double length = m_mainSpace;
        // A column lent the height that its own run found lays its items out as that run did: at their content
        // first, and only then growing. Grown from their bases instead, items of a
        // basis of nothing would share out the height that their content had made, and come out otherwise than a
        // fresh load lays them out, whichever of the two runs came last.
        if (m_mainAuto || m_contentLent) {
            std::vector<double> bases;
            bases.reserve(line.getItems().size());
            for (const FlexItem& item : line.getItems())
                bases.push_back(item.main.size);
            const auto backToBases = [&] {
                const auto first = static_cast<size_t>(line.getItems().data() - m_items.data());
                for (size_t index = 0; index < bases.size(); ++index)
                    m_items[first + index].main.size = bases[index];
            };
            line.growToContent();
            if (!m_mainAuto) {
                // Only the height that its own run found is that run's pattern: a row that stretches the column
                // taller lends it a height that no run of its own had, in which its items grow from their bases as
                // in any column of that height.
                if (line.getLength() > length || std::abs(contentLimits(m_main).apply(line.getLength()) - length) >= 1)
                    backToBases();
            } else {
                length = contentLimits(m_main).apply(line.getLength());
                // A line that its content makes wider than the room is laid out in the room from the items' bases, as
                // any line of that width is: an item that grows from nothing does not keep its content's width.
                if (m_room && length > *m_room) {
                    backToBases();
                    length = contentLimits(m_main).apply(*m_room);
                }
            }
        }
        const std::vector<double> own = sizesOf(line, m_main);
        line.justify(length, m_style.justifyContent, m_reversed);
        m_contentMainSize = std::max(m_contentMainSize, line.getLength());
        recordGrants(line, m_main, own);
    }
}

/// What the items of the line measure before the line hands out its room: along the main axis at least their content,
/// whatever their flex bases.
std::vector<double> FlexLayout::sizesOf(const FlexLine& line, Axis axis) const
{
    std::vector<double> sizes;
    sizes.reserve(line.getItems().size());
    for (const FlexItem& item : line.getItems())
        sizes.push_back(axis == m_main ? std::max(item.main.size, item.measuredMainSize) : item.cross.size);
    return sizes;
}

void FlexLayout::recordGrants(const FlexLine& line, Axis axis, const std::vector<double>& own) const
{
    for (size_t index = 0; index < own.size(); ++index) {
        const FlexItem& item = line.getItems()[index];
        NodeHooks* hooks = NodeHooks::of(*item.widget);
        if (!hooks)
            continue;
        const int before = toInt(withoutBorders(*item.widget, axis, own[index]));
        const int given = toInt(withoutBorders(*item.widget, axis, (axis == m_main ? item.main : item.cross).size));
        // Width that a container sized by its content takes from an item, by shrinking it in a row or by cutting a
        // stated width in a column, is width that the item's content still asks for, and so is the width that a
        // column stretches an item to that fits its content. A percentage of the container is a share of it, not
        // content: kept, it would widen the container by what it takes of it on every run.
        const bool shrunk = given < before && axis == Horizontal && sizesToContent(m_container, axis) &&
                            (axis == m_main || !sizesToContent(*item.widget, axis)) &&
                            specOf(*item.widget, axis).unit != SizeUnit::Percent;
        // A row cuts an item to the height of its line, which the row's last height made; the row measures its own
        // height from what its items ask for, as laid out in the widths that it gave them: a text that wraps to more
        // lines there asks for more than a height that the row's last run left.
        const bool cut = given < before && axis == Vertical && axis == m_cross && sizesToContent(m_container, axis) &&
                         sizesToContent(*item.widget, axis);
        // A column that keeps the height that its own column gave it shrinks its items into it; the height that the
        // run has just measured an item's content at is still what that content asks for. Read back as the item's
        // own, it would have the column above measure this one smaller, and shrink it further, on every run.
        const bool squeezed = given < before && axis == Vertical && axis == m_main && item.fromContent;
        // An item that its row leaves no width at all has that width from its row, whatever sizes the row. Counted
        // as sized by its content in a run of its own, it would take its content's width back there, and the row
        // would shrink it to nothing once more on the next run.
        const bool emptied = given == 0 && before > 0 && axis == m_main && axis == Horizontal;
        hooks->getLayoutState().flexGrants[static_cast<size_t>(axis)] =
            given > before || shrunk || cut || squeezed || emptied ? FlexGrant{given, before} : FlexGrant{};
    }
}

/// Texts wrap differently in the widths that the items of a row have got.
void FlexLayout::remeasureHeights()
{
    std::vector<std::pair<FlexItem*, bool>> pending;
    pending.reserve(m_items.size());
    for (FlexItem& item : m_items) {
        // An item whose percentage height counts as automatic is as tall as its content in the width that it got: a
        // column as its items, a wrapping row as the lines that they wrap into there, a block as its lines.
        if (!item.autoCrossSize && !isPercentAsAuto(*item.widget, Vertical))
            continue;
        const Pixels width = withoutBorders(*item.widget, Horizontal, item.main.size);
        // Measured at another width in this run, as a row measures an item by its content, the item may hold a text
        // that keeps the lines of the width that the item had before, and the height read from them. On a load the
        // text's own pass runs after the row's and follows the new width; after a change that sized the text first,
        // nothing else would.
        const bool resized = item.widget->getWidth() != width || (item.widthBefore != width && followsChangeInPlace() &&
                                                                  holdsTextOfOtherWidth(*item.widget));
        if (item.widget->getWidth() != width)
            resize(*item.widget, Horizontal, width);
        if (resized)
            markDescendantsDirty(*item.widget);
        pending.emplace_back(&item, resized);
    }

    for (const auto& [item, resized] : pending) {
        UIWidget& child = *item->widget;
        // A wrapping row may have kept the height of lines that it wrapped into at another width, or of a line that
        // cut it: its height is that of the lines that it wraps into in the width that it has.
        // Measured by its lines, the row reads what its items' content asks for, not the height of the line that
        // its last run cut or stretched them to.
        const bool measuredByLines = &m_container == measuredRow && sizesToContent(child, Vertical);
        // A text in the item wrapped into other lines after the row last read the item's height. A row whose height
        // is its container's to give takes none from the item; the run that measures the row reads it.
        const bool textRewrapped = m_crossAuto && takeTextRewrapped(child);
        const bool stale = resized || textRewrapped || child.getHeight() <= 0 || measuredByLines ||
                           (isWrappingRow(child) && sizesToContent(child, Vertical));
        if (stale && isFlexContainer(child)) {
            const stdext::scope_exit restoredSeen([&child] { child.noteLayoutChange(); });
            const stdext::scoped_value keepsWidth(editSpec(child, Horizontal).dirty, false);
            const stdext::scoped_value measured(contentMeasure, ContentMeasure{&child, Vertical});
            layoutFlex(child);
        } else if (stale) {
            // An empty box has no line to wrap; laid out as text, it would take the height of an empty line. A box
            // whose texts a script emptied is as empty as a load of it, which makes no texts there.
            const bool holdsSomething = std::ranges::any_of(
                child.getChildren(), [](const UIWidgetPtr& inner) { return !isTextNode(*inner) || hasText(*inner); });
            if (hasText(child) || isTextNode(child) || holdsSomething)
                wrapFlexText(child);
            sizeChildren(child);
            // The row around reads this row's height from its lines: a block among them is as tall as its content in
            // the width that it has just been given, which its texts have wrapped in. So is an item of inline boxes
            // that the line has given another width than its content's: they wrap onto other lines there, which no
            // text reports, and the height that it was measured at along with its width is that of former lines.
            // So is an item of a percentage width: its share of the row was resolved, and its height measured, in the
            // row's width, which the row took from that item's content; the line then gives it what its flex basis
            // makes, where its text wraps onto other lines. Kept at the measured height, it had the row around lay
            // this row out again, and measure it in the share once more, on every cycle.
            // So is a box whose width follows its content and that holds a text: the line that shrinks it below the
            // text's width has the text wrap in what is left, which the height measured with the box's width was not.
            // Read at that height, an automatic block stood shorter than its text by the line that it gave the row,
            // and a measure of what holds the row, which read the text's height, grew the row back by it, on every
            // cycle.
            const bool rewrapsBoxes = (resized && (holdsInlineBoxes(child) || holdsTextToFit(child) ||
                                                   specOf(child, Horizontal).unit == SizeUnit::Percent)) ||
                                      textRewrapped;
            if ((m_crossMeasured || measuredByLines || rewrapsBoxes) && sizesToContent(child, Vertical) &&
                !isTextNode(child))
                resize(child, Vertical, measureContentHeight(child));
        }
        item->cross.size = item->cross.limits.apply(withBorders(child, Vertical));
    }
    measureLines();
    // A row of one line whose height that line makes is as tall as its items are in the widths that the line has
    // just given them; the height that it took before is what they asked for in the widths that they had. Kept at
    // that height, the row would stretch them back to it, and a measure around would find them taller than their
    // content, lay them out again in the other widths, and read that height once more, on every cycle.
    const bool resized = std::ranges::any_of(pending, [](const auto& entry) { return entry.second; });
    if (m_crossAuto && resized && m_lines.size() == 1)
        m_crossSpace = contentLimits(m_cross).apply(sumOfLines());
}

void FlexLayout::layOutCrossAxis()
{
    m_contentCrossSize = sumOfLines();
    const double freeSpace = m_crossSpace - m_contentCrossSize;
    m_contentCrossSize = m_askedAcross.value_or(m_contentCrossSize);
    const Spread spread =
        spreadLines(m_style.alignContent, freeSpace, m_lines.size(), real(flexGap(m_container, m_cross)));
    if (m_style.wrap == FlexWrap::WrapReverse)
        std::ranges::reverse(m_lines);

    double offset = spread.start;
    for (FlexLine& line : m_lines) {
        if (m_style.alignContent == AlignContent::Stretch && freeSpace > 0)
            line.crossSize += freeSpace / real(std::ssize(m_lines));
        const std::vector<double> own = sizesOf(line, m_cross);
        line.alignItems(offset, m_style.alignItems);
        recordGrants(line, m_cross, own);
        offset += line.crossSize + spread.spacing;
    }
}

UIWidgetList FlexLayout::applyRects() const
{
    UIWidgetList moved;
    for (const FlexItem& item : m_items) {
        UIWidget& child = *item.widget;
        const FlexSpan& x = m_main == Horizontal ? item.main : item.cross;
        const FlexSpan& y = m_main == Horizontal ? item.cross : item.main;
        const Rect rect(m_container.getPaddingRect().topLeft() + Point(nearest(x.position), nearest(y.position)),
                        toInt(withoutBorders(child, Horizontal, x.size)),
                        toInt(withoutBorders(child, Vertical, y.size)));
        // Measured by its content, a column leaves its items at their content's widths; it lays them out in its own
        // width again even where its rect comes out as it was.
        const bool measured =
            item.fromContent && m_main == Horizontal && isFlexContainer(child) && mainAxisOf(child) == Vertical;
        // So does an item of a column that the column measured in another width, as by its content, and that still
        // holds a text of that width: its rect may have come back to what it was, and a load's own passes of the
        // text, which run after the column's, are not there after a change.
        const bool rewraps = m_main == Vertical && followsChangeInPlace() && holdsTextOfOtherWidth(child);
        if (!m_container.hasChild(item.widget))
            continue;
        // The height that the line gave the item stands for as long as the item keeps the width that it gets here.
        if (NodeHooks* hooks = NodeHooks::of(child)) {
            FlexGrant& height = hooks->getLayoutState().flexGrants[static_cast<size_t>(Vertical)];
            height.width = height.given >= 0 ? rect.width() : -1;
        }
        if ((child.setRect(rect) || measured || rewraps) && child.hasChildren())
            moved.push_back(item.widget);
    }
    return moved;
}

void FlexLayout::fitContainer()
{
    const auto fit = [this](Axis axis, double content) {
        const double wanted = nearest(content + real(paddings(m_container, axis).sum()));
        const Pixels size = nearest(limitsOf(m_container, axis).apply(wanted));
        const bool differs = size != sizeOf(m_container, axis);
        if (differs) {
            resize(m_container, axis, size);
            // Whoever measures the container next reads what it has resolved to.
            if (specOf(m_container, axis).resolved >= 0)
                editSpec(m_container, axis).resolved = toInt(size);
        }
        return differs;
    };
    const bool mainChanged = m_mainAuto && fit(m_main, m_contentMainSize);
    const bool crossChanged = m_crossAuto && fit(m_cross, m_contentCrossSize);

    const UIWidgetPtr& parent = m_container.getParent();
    if (!(mainChanged || crossChanged) || !parent || isAbsolute(m_container))
        return;
    // A container that measures this one reads its new size itself; queued as well, it would measure it again on the
    // next run, at the sizes that this run left, and so on every turn.
    if (contentMeasure.item == &m_container)
        return;
    const bool widthChanged = m_main == Horizontal ? mainChanged : crossChanged;
    for (const Axis axis : bothAxes) {
        // The width of a block around the container (not a flex container or item, which have rules of their own)
        // follows it only where that width fits the content and the container's width changed. Marked otherwise, it
        // would wait for a size, and the block's measure, which this layout may run inside, would give it the
        // content's width: a block of automatic width that fills its parent would take the width of a row that has
        // only grown a line, or, while a measure takes the block as fitting its content, of a row that has narrowed.
        // A column of automatic width that stands in a block fills it the same way, whatever the widths of its items.
        const bool blockKeepsWidth =
            axis == Horizontal && !isFlexItem(*parent) &&
            (isFlexContainer(*parent) ? mainAxisOf(*parent) == Vertical && parent->getDisplay() == DisplayType::Flex &&
                                            isLeftAutomaticByPage(*parent, Horizontal)
                                      : hasAutomaticWidth(*parent) || !widthChanged);
        if (sizesToContent(*parent, axis) && !blockKeepsWidth)
            markDirty(editSpec(*parent, axis));
    }
    requeue(*parent);
}

void FlexLayout::layOutAgain(const UIWidgetList& items)
{
    for (const UIWidgetPtr& item : items)
        markDescendantsDirty(*item);
    for (const UIWidgetPtr& item : items) {
        if (!isFlexContainer(*item)) {
            sizeChildren(*item);
            continue;
        }
        // A nested container keeps the size that it has just been given.
        const stdext::scope_exit restoredSeen([&item] { item->noteLayoutChange(); });
        const LentHeight lent(*item);
        const bool contentLent = mainAxisOf(*item) == Vertical && sizesToContent(*item, Vertical);
        if (contentLent)
            contentHeightsLent.push_back(item.get());
        const stdext::scope_exit unlent([contentLent] {
            if (contentLent)
                contentHeightsLent.pop_back();
        });
        const stdext::scoped_value width(editSpec(*item, Horizontal), pixelSpec(atLeastZero(item->getWidth())));
        const stdext::scoped_value height(editSpec(*item, Vertical), pixelSpec(atLeastZero(item->getHeight())));
        layoutFlex(*item);
    }
}

} // namespace

void layoutFlex(UIWidget& container)
{
    if (container.getCss().flexLayoutActive)
        return;
    if (nestingDepth >= maxNestingDepth)
        return g_logger.warning("LayoutFlex: maximum nesting depth ({}) exceeded, skipping layout", maxNestingDepth);
    if (nestingDepth > 0 && !admitNestedRun(container))
        return;

    const bool outermost = nestingDepth == 0;
    if (outermost && repeatsItself(container))
        return;

    if (outermost) {
        heightsBefore = decltype(heightsBefore)();
        noteHeightsBefore(container);
        for (const UIWidget* box = container.getParent().get(); box; box = box->getParent().get())
            heightsBefore.emplace(box, box->getHeight());
    }

    const stdext::scoped_value active(container.editCss().flexLayoutActive, true);
    const stdext::scoped_value depth(nestingDepth, nestingDepth + 1);
    FlexLayout(container).run();
    if (outermost) {
        std::vector<Rect> outcome = subtreeRects(container);
        dropFutileRequests(container, outcome);
        recordRun(container, std::move(outcome));
        queueRewrappedBoxes();
        heightsBefore = decltype(heightsBefore)();
    }
}

Pixels measureRowHeight(UIWidget& row)
{
    const stdext::scoped_value measured(measuredRow, &row);
    layoutFlex(row);
    return atLeastZero(row.getHeight());
}

void noteTextHeightChange(UIWidget& widget, Pixels formerHeight)
{
    if (nestingDepth == 0)
        return noteHeightChange(widget);
    if (isFlexItem(widget) && widget.getParent()->getCss().flexLayoutActive)
        return;
    // Marked at once, so that the running layout measures the boxes again where it reaches them.
    invalidateFitContentHeight(widget, false);
    if (std::ranges::any_of(rewrapped, [&](const Rewrap& entry) { return entry.text.get() == &widget; }))
        return;
    Rewrap entry{.text = widget.asUIWidget(), .formerHeight = formerHeight};
    for (UIWidget* box = widget.getParent().get(); box && box->isOnHtml() && fitsContent(*box, Vertical);
         box = box->getParent().get())
        entry.boxes.emplace_back(box->asUIWidget(), heightBefore(*box));
    rewrapped.push_back(std::move(entry));
}

void noteHeightChange(const UIWidget& widget)
{
    if (!isFlexItem(widget) || !widget.getParent()->getCss().flexLayoutActive)
        invalidateFitContentHeight(widget);
}

bool takesPartInFlex(const UIWidget& child)
{
    // A text that a script emptied is no item, as a load of the page makes none of it.
    const bool emptiedText = isTextNode(child) && !hasText(child);
    return isDisplayed(child) && !isAbsolute(child) && child.getCss().inFlow && !emptiedText;
}

Pixels ownSize(const UIWidget& item, Axis axis)
{
    const Pixels size = sizeOf(item, axis);
    NodeHooks* hooks = NodeHooks::of(item);
    if (!hooks)
        return size;
    const FlexGrant& grant = hooks->getLayoutState().flexGrants[static_cast<size_t>(axis)];
    // A size that something else has set since is the item's own.
    if (grant.given != size)
        return size;
    // So is a height that a row's line stretched the item to once the item has left the width that it had there: its
    // content has wrapped anew, and the height that it measured in that width is no longer what it asks for. Read
    // through the grant, a text that a measure at its unwrapped width stretched to the height of its wrapped lines
    // would count as one line in its own width, and the row around would take turns between the two heights on every
    // run. A flex container and a table keep their grants, as their heights are their own layouts', and so does an
    // item of a column, whose height is the column's share along its main axis, not its line's.
    const bool rewrapped = axis == Vertical && isFlexItem(item) && mainAxisOf(*item.getParent()) == Horizontal &&
                           grant.given > grant.own && grant.width >= 0 && grant.width != item.getWidth() &&
                           sizesToContent(item, Vertical) && !isFlexContainer(item) && !isTablePart(item) &&
                           item.getDisplay() != DisplayType::Table && !isTextNode(item);
    return rewrapped ? size : grant.own;
}

Pixels flexGap(const UIWidget& container, Axis axis)
{
    const FlexStyle& style = container.getCss().flex;
    return axis == Horizontal ? style.columnGap : style.rowGap;
}

} // namespace html_layout
