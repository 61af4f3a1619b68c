/*
 * Answers where a widget stands among its siblings: which floats and inline boxes come before it,
 * and whether its line is full. The constructor fixes the range of earlier siblings, and the
 * queries scan it backwards on demand, passing over those that take no room. Lines are judged in
 * two ways: measureCurrentLine() reads the positions the boxes have now, while
 * findInlineWrapTarget() replays the wrapping from widths alone.
 */
#include "framework/html/layout/flow_context.h"

#include <algorithm>

namespace html_layout {

namespace {

using enum Axis;

bool takesRoom(const UIWidget& widget)
{
    return isDisplayed(widget) && widget.getCss().inFlow && !isAbsolute(widget);
}

bool flows(const UIWidget& widget)
{
    return takesRoom(widget) && !isFloating(widget);
}

std::span<const UIWidgetPtr> earlierSiblings(const UIWidget& widget)
{
    // The child index counts from 1, so the third child has two earlier siblings.
    const auto count = static_cast<size_t>(isAbsolute(widget) ? 0 : widget.getChildIndex() - 1);
    return std::span(widget.getParent()->getChildren()).first(count);
}

} // namespace

FloatSide floatSideOf(const UIWidget& widget)
{
    switch (widget.getCss().floatType) {
    case FloatType::Left:
    case FloatType::InlineStart: return FloatSide::Left;
    case FloatType::Right:
    case FloatType::InlineEnd: return FloatSide::Right;
    default: return FloatSide::None;
    }
}

// The initialisers depend on the member order: the search for the previous sibling reads
// m_earlier, which has to be set by then.
FlowContext::FlowContext(const UIWidget& widget)
    : m_widget(widget), m_earlier(earlierSiblings(widget)), m_previous(findLastFloat(FloatSide::None))
{
}

UIWidget* FlowContext::findLastFloat(FloatSide side) const
{
    const auto found = std::find_if(m_earlier.rbegin(), m_earlier.rend(), [side](const UIWidgetPtr& sibling) {
        // None is matched like any other side, which is how the constructor finds the nearest
        // sibling that does not float.
        return takesRoom(*sibling) && floatSideOf(*sibling) == side;
    });
    return found != m_earlier.rend() ? found->get() : nullptr;
}

UIWidget* FlowContext::findClearTarget() const
{
    switch (m_widget.getCss().clearType) {
    case ClearType::Left:
    case ClearType::InlineStart: return findLastFloat(FloatSide::Left);
    case ClearType::Right:
    case ClearType::InlineEnd: return findLastFloat(FloatSide::Right);
    case ClearType::Both: break;
    default: return nullptr;
    }
    UIWidget* left = findLastFloat(FloatSide::Left);
    UIWidget* right = findLastFloat(FloatSide::Right);
    // The float that reaches lower wins, the left one on a tie; with one side empty it is the
    // other, and null without floats. The rects are read as they stand, so the floats must be
    // placed already.
    return !left || (right && right->getRect().bottom() > left->getRect().bottom()) ? right : left;
}

bool FlowContext::hasNext() const
{
    const UIWidgetList& siblings = m_widget.getParent()->getChildren();
    // Since the index counts from 1, this begins right after the widget itself.
    return std::any_of(siblings.begin() + m_widget.getChildIndex(), siblings.end(),
                       [](const UIWidgetPtr& sibling) { return flows(*sibling); });
}

std::vector<UIWidget*> FlowContext::collectInlineRun() const
{
    std::vector<UIWidget*> run;
    for (auto sibling = m_earlier.rbegin(); sibling != m_earlier.rend(); ++sibling) {
        // Floats and boxes that take no room do not break the run; a block does.
        if (!flows(**sibling))
            continue;
        if (!isInlineLevel(**sibling))
            break;
        run.push_back(sibling->get());
    }
    std::ranges::reverse(run);
    return run;
}

FlowContext::Line FlowContext::measureCurrentLine() const
{
    Line line;
    std::optional<int> top;
    Pixels tallestHeight = -1;
    for (UIWidget* box : collectInlineRun()) {
        if (!top || box->getY() > *top) {
            top = box->getY();
            line = {};
            // Below zero, so that even a box without height can be the tallest.
            tallestHeight = -1;
        }
        line.width += outerSize(*box, Horizontal) + paddings(*box, Horizontal).sum();
        if (const Pixels height = outerSize(*box, Vertical) + paddings(*box, Vertical).sum(); height > tallestHeight) {
            tallestHeight = height;
            line.tallest = box;
        }
    }
    return line;
}

UIWidget* FlowContext::findInlineWrapTarget() const
{
    const Pixels available = contentSize(*m_widget.getParent(), Horizontal);
    if (available == 0 || !flows(m_widget) || !isInlineLevel(m_widget))
        return nullptr;

    Line line;
    const auto widthOf = [](const UIWidget& box) {
        return atLeastZero(box.getWidth()) + margins(box, Horizontal).sum();
    };
    // Reads `line` by reference, so it follows each restart below. The first box of a line stays
    // there however wide it is.
    const auto wraps = [&](const UIWidget& box) { return line.width > 0 && line.width + widthOf(box) > available; };
    for (UIWidget* box : collectInlineRun()) {
        if (wraps(*box))
            line = {};
        line.width += widthOf(*box);
        if (!line.tallest || outerSize(*box, Vertical) > outerSize(*line.tallest, Vertical))
            line.tallest = box;
    }
    // With 100 available, boxes of 60 and 30 leave no room for a widget of 20, as 110 passes 100,
    // so the taller of the two is returned.
    return wraps(m_widget) ? line.tallest : nullptr;
}

} // namespace html_layout
