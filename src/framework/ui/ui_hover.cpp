/*
 * Tells widgets and their texts when the mouse enters or leaves them. Requests from elsewhere are
 * gathered into one deferred run, limited per turn, while the do... methods work at once. Widgets
 * of an HTML document are hovered as a whole list, others singly through m_hoveredWidget, and the
 * hovered text belongs to that one widget. The new state is stored before handlers are called, so
 * a handler that asks again compares against current values.
 */
#include "framework/ui/ui_manager.h"
#include "framework/ui/widget.h"
#include "framework/window/platform_window.h"

#include <algorithm>

namespace {

bool isListed(const UIWidgetList& widgets, const UIWidgetPtr& widget)
{
    return std::ranges::find(widgets, widget) != widgets.end();
}

void announceHover(UIWidget& widget, bool hovered)
{
    widget.updateState(Fw::HoverState, hovered);
    widget.onHoverChange(hovered);
}

} // namespace

void UIManager::updateHoveredWidget()
{
    if (std::exchange(m_hoverUpdateScheduled, true))
        return;
    TurnLimit::defer([this] {
        // Cleared before the work, so that a request made by a handler during it schedules another
        // run instead of getting lost.
        m_hoverUpdateScheduled = false;
        // The root may have gone between the request and this run.
        if (m_rootWidget && m_deferredHoverUpdates.admit("hover update", m_rootWidget->getId()))
            doUpdateHoveredWidget();
    });
}

void UIManager::updateHoveredText()
{
    if (!m_hoveredWidget || std::exchange(m_textHoverUpdateScheduled, true))
        return;
    TurnLimit::defer([this] {
        m_textHoverUpdateScheduled = false;
        if (m_rootWidget &&
            m_deferredTextHoverUpdates.admit("text hover update", m_rootWidget->getId(), TurnLimit::followUpRuns))
            doUpdateHoveredText();
    });
}

void UIManager::doUpdateHoveredWidget()
{
    const Point mouse = g_window.getMousePosition();
    UIWidgetPtr candidate = m_rootWidget->recursiveGetChildByPos(mouse, false);

    UIWidgetList inDocument;
    if (candidate && candidate->isOnHtml())
        m_mouseReceiver->propagateOnMouseEvent(mouse, inDocument);
    // Runs with an empty list too: that is how HTML widgets learn that the mouse went to a widget
    // outside the document.
    updateHoveredHtmlWidgets(inDocument);

    if (candidate && (candidate->isDisabled() || candidate->isDestroyed()))
        candidate = nullptr;
    if (candidate == m_hoveredWidget)
        return;

    // HTML widgets have been told above.
    if (const UIWidgetPtr former = std::exchange(m_hoveredWidget, candidate)) {
        if (!former->isOnHtml())
            announceHover(*former, false);
        // The text goes with its widget: the former one hears that its text is left, and the next
        // text update starts from an empty one.
        const std::string text = std::exchange(m_hoveredText, {});
        if (!text.empty() && former->hasEventListener(TextHoverEvent))
            former->onTextHoverChange(text, false);
    }
    if (candidate && !candidate->isOnHtml())
        announceHover(*candidate, true);
}

void UIManager::updateHoveredHtmlWidgets(const UIWidgetList& widgets)
{
    const UIWidgetList former = std::exchange(m_hoveredHtmlWidgets, widgets);
    // Leaving is announced back to front, the reverse of entering. Widgets in both lists hear
    // nothing.
    for (auto widget = former.rbegin(); widget != former.rend(); ++widget) {
        if (!isListed(widgets, *widget))
            announceHover(**widget, false);
    }
    for (const UIWidgetPtr& widget : widgets) {
        if (widget->isEnabled() && !isListed(former, widget))
            announceHover(*widget, true);
    }
}

void UIManager::doUpdateHoveredText()
{
    const UIWidgetPtr widget = m_hoveredWidget;
    if (!widget || !widget->hasEventListener(TextHoverEvent))
        return;
    const std::string text = widget->getTextByPos(g_window.getMousePosition());
    const std::string former = std::exchange(m_hoveredText, text);
    if (text == former)
        return;
    // A move from text "a" to text "b" gives two calls, first "a" with false, then "b" with true.
    // An empty text stands for none and is not announced.
    if (!former.empty())
        widget->onTextHoverChange(former, false);
    if (!text.empty())
        widget->onTextHoverChange(text, true);
}
