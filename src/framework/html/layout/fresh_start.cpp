#include "framework/html/layout/fresh_start.h"

#include "framework/html/layout/box.h"
#include "framework/html/node_hooks.h"
#include "framework/ui/layout/layout.h"
#include "framework/ui/widget.h"

namespace html_layout {

namespace {

/// A fixed length holds the paddings that the widget has now as far as a load of it holds them. A length that was never
/// set is the one that a new widget has.
void restartFixedLength(UIWidget& widget, SizeSpec& length, bool isWidth)
{
    // A load sets nothing off for a length that no style gives, and the queue's order reaches the sizes.
    if (length.resolved < 0) {
        length = {};
        return;
    }
    length.resolvedGeneration = 0;
    length.value = stdext::wrapping_add(length.resolved, widget.paddingsOfFixedLength(isWidth));
    // A container of a fixed size lays its children out again, as it does when the size is stored.
    if (isFlexDisplay(widget.getDisplay()))
        widget.scheduleHtmlTask(HtmlSizeTask);
    widget.updateFitContentAncestors(true);
}

void restartLength(UIWidget& widget, const HtmlNode& node, bool isWidth)
{
    CssStyle& css = widget.editSizeSpecs();
    SizeSpec& length = isWidth ? css.widthSpec : css.heightSpec;
    if (isFixedLength(length.unit))
        return restartFixedLength(widget, length, isWidth);
    // An automatic length that was stored as fitting the content while the display was inline fills the line once
    // the display is a block, as it does when the block is loaded.
    SizeUnit unit = length.unit;
    if (unit == SizeUnit::FitContent && node.getStyle(isWidth ? "width" : "height") == "auto")
        unit = SizeUnit::Auto;
    widget.applySize(isWidth, unit, length.value);
}

void restartWidget(UIWidget& widget)
{
    NodeHooks* hooks = NodeHooks::of(widget);
    if (!hooks)
        return;
    const HtmlNodePtr node = hooks->getNode();

    // The margins that the size pass wrote for an absolute box's offsets go back to those of its style.
    HtmlLayoutState& state = hooks->getLayoutState();
    const Edges<int> margin = widget.getBox().margin;
    const auto styled = [](const std::optional<OffsetMargin>& record, int current) {
        return record && record->written == current ? record->cssMargin : current;
    };
    const Edges<std::optional<OffsetMargin>> offsetMargins = state.offsetMargins;
    // The tasks stay: the widget may be queued already, by the fresh start of an ancestor, and one that lost its mark
    // would join the queue a second time, running in a cycle where a load runs it once.
    state = {.tasks = state.tasks, .textLaidOutByStyles = state.textLaidOutByStyles};
    widget.setMarginTop(styled(offsetMargins.top, margin.top));
    widget.setMarginRight(styled(offsetMargins.right, margin.right));
    widget.setMarginBottom(styled(offsetMargins.bottom, margin.bottom));
    widget.setMarginLeft(styled(offsetMargins.left, margin.left));
    widget.clearAnchors();

    if (hooks->isTextNode()) {
        // A text is loaded at the size of its unwrapped lines, with lengths of its own that nothing sets.
        widget.setRect(Rect(Point(), widget.getTextState().unwrappedSize));
        widget.editTextState().verticalAutoResize = false;
        widget.editTextState().horizontalAutoResize = false;
        CssStyle& css = widget.editSizeSpecs();
        css.widthSpec = {};
        css.heightSpec = {};
        widget.scheduleHtmlTask(HtmlSizeTask);
        widget.scheduleHtmlTask(HtmlPositionTask);
        return;
    }

    // In the order of the style keys that a load applies.
    restartLength(widget, *node, false);
    restartLength(widget, *node, true);
    const CssStyle& css = widget.getCss();
    const auto loadedSize = [](const SizeSpec& length) {
        return isFixedLength(length.unit) && length.resolved >= 0 ? length.value : 0;
    };
    widget.setRect(Rect(0, 0, loadedSize(css.widthSpec), loadedSize(css.heightSpec)));
    // A load lays out the own text of a box whose text style it sets (an inherited alignment, a font), and a box
    // without a size then takes the size of that text on each axis it lacks, as the passes find it.
    if (state.textLaidOutByStyles)
        widget.updateText();
    // A box that holds a text of its own, as one whose node's text a style gave it does, is sized for that text by
    // its own pass, which the text's setting queues on a load. Left to the measures of what holds it, the text would
    // keep its unwrapped width in a cell that the table gives less.
    if (hasText(widget))
        widget.scheduleHtmlTask(HtmlSizeTask);
    widget.scheduleHtmlTask(HtmlPositionTask);
}

} // namespace

void collectWidgets(const HtmlNode& root, UIWidgetList& widgets)
{
    if (const UIWidgetPtr& widget = root.widget; widget && !widget->isDestroyed())
        widgets.push_back(widget);
    for (const HtmlNodePtr& child : root.getChildren())
        collectWidgets(*child, widgets);
}

void startAfresh(const UIWidgetList& widgets, UIWidgetList& held)
{
    holdGeometryEvents(widgets, held);
    // Nothing is placed before the position passes run: the layouts would place each child as often as a sibling
    // changes, and a load places none of them either.
    std::vector<UILayoutPtr> layouts;
    for (const UIWidgetPtr& widget : widgets) {
        if (UILayoutPtr layout = widget->getLayout()) {
            layout->disableUpdates();
            layouts.push_back(std::move(layout));
        }
    }
    for (const UIWidgetPtr& widget : widgets) {
        if (!widget->isDestroyed())
            restartWidget(*widget);
    }
    for (const UILayoutPtr& layout : layouts)
        layout->enableUpdates();
}

void holdGeometryEvents(const UIWidgetList& widgets, UIWidgetList& held)
{
    for (const UIWidgetPtr& widget : widgets) {
        if (!widget->holdsGeometryEvents()) {
            widget->holdGeometryEvents();
            held.push_back(widget);
        }
    }
}

size_t countWidgets(const HtmlNode& root, size_t limit)
{
    size_t count = root.widget ? 1 : 0;
    for (const HtmlNodePtr& child : root.getChildren()) {
        if (count >= limit)
            break;
        count += countWidgets(*child, limit - count);
    }
    return count;
}

} // namespace html_layout
