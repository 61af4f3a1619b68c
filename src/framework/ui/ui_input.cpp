/*
 * Routes input to widgets and tracks presses, clicks and drags. Keys go to the keyboard receiver,
 * and mouse buttons and moves start at the mouse receiver. A left press is remembered until its
 * release, which fires the click; a pressed draggable widget that the mouse pulls far enough
 * starts a drag, and the release then tries to drop it first. Fields are swapped before the
 * handlers run, and handlers are offered an event in list order until one returns true.
 */
#include "framework/ui/ui_manager.h"
#include "framework/ui/widget.h"

#include <algorithm>

// Handlers may destroy any widget and change every field of the manager, so each call goes through an owner of its own.

namespace {

constexpr int64_t dragThreshold = 4;

UIWidgetList widgetsAt(UIWidget& receiver, Point point)
{
    UIWidgetList widgets;
    receiver.propagateOnMouseEvent(point, widgets);
    return widgets;
}

template<class Handler>
void offerUntilHandled(const UIWidgetList& widgets, const Handler& handles)
{
    for (const UIWidgetPtr& widget : widgets) {
        if (handles(*widget))
            return;
    }
}

// A release away from the pressed widget is no click, and neither is one after it was disabled or
// destroyed.
void clickIfOver(UIWidget& widget, Point point)
{
    if (!widget.isDestroyed() && widget.isEnabled() && widget.containsPoint(point))
        widget.onClick(point);
}

// Compares squares, so no root is needed: (2, 3) gives 13, below 16, and is no drag, while (3, 3)
// gives 18 and is one. Clamping first keeps the sum at 32 or less, however far the mouse jumped,
// and does not change the answer, as one side of 4 is already enough.
bool isDragDistance(Point way)
{
    const int64_t dx = std::clamp<int64_t>(way.x, -dragThreshold, dragThreshold);
    const int64_t dy = std::clamp<int64_t>(way.y, -dragThreshold, dragThreshold);
    return dx * dx + dy * dy >= dragThreshold * dragThreshold;
}

} // namespace

void UIManager::inputEvent(const InputEvent& event)
{
    if (!m_rootWidget)
        return;
    const UIWidgetPtr receiver = m_keyboardReceiver;
    switch (event.type) {
    case KeyTextInputEvent: receiver->propagateOnKeyText(event.keyText); break;
    case KeyDownInputEvent: receiver->propagateOnKeyDown(event.keyCode, event.keyboardModifiers); break;
    case KeyPressInputEvent:
        receiver->propagateOnKeyPress(event.keyCode, event.keyboardModifiers, event.autoRepeatTicks);
        break;
    case KeyUpInputEvent: receiver->propagateOnKeyUp(event.keyCode, event.keyboardModifiers); break;
    case MousePressInputEvent: onMousePress(event.mousePos, event.mouseButton); break;
    case MouseReleaseInputEvent: onMouseRelease(event.mousePos, event.mouseButton); break;
    case MouseMoveInputEvent: onMouseMove(event.mousePos, event.mouseMoved); break;
    case MouseWheelInputEvent: onMouseWheel(event.mousePos, event.wheelDirection); break;
    case NoInputEvent: break;
    }
}

void UIManager::onMousePress(Point point, Fw::MouseButton button)
{
    // Collected before the pressed state changes, since the updates below can run handlers that
    // move or remove widgets.
    const UIWidgetList targets = widgetsAt(*m_mouseReceiver, point);
    if (button == Fw::MouseLeftButton && m_mouseReceiver->isVisible()) {
        const UIWidgetPtr clicked = m_mouseReceiver->recursiveGetChildByPos(point, false);
        const bool pressable = clicked && clicked->isEnabled();
        if (clicked && clicked->isOnHtml())
            updatePressedWidgets(pressable ? targets : UIWidgetList(), point, true);
        else
            updatePressedWidget(pressable ? clicked : nullptr, point, true);
    }
    // Focus is offered to each widget up to and including the one that handles the press, not to
    // those behind it.
    offerUntilHandled(targets, [&](UIWidget& widget) {
        widget.focusOnPress();
        return widget.onMousePress(point, button);
    });
}

void UIManager::onMouseRelease(Point point, Fw::MouseButton button)
{
    const bool left = button == Fw::MouseLeftButton;
    // Only the left button ends a drag. A drag whose end was accepted uses up the release: no
    // release handler and no click follows.
    const bool dropped = left && endDrag(point);
    if (!dropped) {
        UIWidgetList targets = widgetsAt(*m_mouseReceiver, point);
        // The pressed widget hears of the release first, even if the mouse has left it. Erasing it
        // beforehand keeps it from being offered the event twice.
        if (m_pressedWidget) {
            std::erase(targets, m_pressedWidget);
            targets.insert(targets.begin(), m_pressedWidget);
        }
        offerUntilHandled(targets, [&](UIWidget& widget) { return widget.onMouseRelease(point, button); });
    }

    if (!left)
        return;
    // The others of an HTML press are let go also when the deepest one is gone.
    if (!m_pressedHtmlWidgets.empty())
        updatePressedWidgets({}, point, !dropped && m_pressedWidget);
    else
        updatePressedWidget(nullptr, point, !dropped);
}

void UIManager::onMouseMove(Point point, Point moved)
{
    // The drag starts at the point before this move, so that the onDragMove below, with the same
    // `moved`, brings it to the current point. A widget already being dragged does not start
    // again.
    if (const UIWidgetPtr pressed = m_pressedWidget; pressed && pressed->isDraggable() && pressed != m_draggingWidget &&
                                                     isDragDistance(point - pressed->getLastClickPosition()))
        startDrag(pressed, point - moved);

    // Done at once rather than deferred, so hover states are current when the move handlers run.
    doUpdateHoveredWidget();
    doUpdateHoveredText();

    // The dragged widget comes first, then the pressed one, then those under the mouse; whoever
    // returns true ends the search. The pressed widget thus keeps getting moves from outside its
    // own area.
    if (const UIWidgetPtr dragged = m_draggingWidget; dragged && dragged->onDragMove(point, moved))
        return;
    if (const UIWidgetPtr pressed = m_pressedWidget; pressed && pressed->onMouseMove(point, moved))
        return;
    UIWidgetList targets;
    m_mouseReceiver->propagateOnMouseMove(point, targets);
    offerUntilHandled(targets, [&](UIWidget& widget) { return widget.onMouseMove(point, moved); });
}

/// A grab does not keep the wheel from the widgets under the mouse.
void UIManager::onMouseWheel(Point point, Fw::MouseWheelDirection direction)
{
    offerUntilHandled(widgetsAt(*m_rootWidget, point),
                      [&](UIWidget& widget) { return widget.onMouseWheel(point, direction); });
}

void UIManager::updatePressedWidget(const UIWidgetPtr& widget, Point point, bool fireClicks)
{
    // Left over when the release of an HTML press never arrived.
    if (!m_pressedHtmlWidgets.empty())
        updatePressedWidgets({}, point, false);

    // If a leftover HTML press was cleared above, this is already null, so its front widget is not
    // released a second time.
    const UIWidgetPtr released = std::exchange(m_pressedWidget, widget);
    if (released && fireClicks)
        clickIfOver(*released, point);
    if (widget)
        widget->updateState(Fw::PressedState);
    if (released)
        released->updateState(Fw::PressedState);
}

void UIManager::updatePressedWidgets(const UIWidgetList& widgets, Point point, bool fireClicks)
{
    const UIWidgetList released = std::exchange(m_pressedHtmlWidgets, widgets);
    // The front widget of the list stands for the whole press where a single one is needed, as for
    // drags and moves.
    m_pressedWidget = widgets.empty() ? nullptr : widgets.front();
    for (const UIWidgetPtr& widget : widgets) {
        if (widget->isEnabled())
            widget->updateState(Fw::PressedState, true);
    }
    for (auto widget = released.rbegin(); widget != released.rend(); ++widget) {
        if (fireClicks)
            clickIfOver(**widget, point);
        (*widget)->updateState(Fw::PressedState, false);
    }
}

void UIManager::startDrag(const UIWidgetPtr& widget, Point point)
{
    // Ends any drag still running, so that there is one dragged widget at most.
    endDrag(point);
    // The widget may refuse the drag or be destroyed by its own handler; either way no drag is
    // recorded.
    if (!widget->onDragEnter(point) || widget->isDestroyed())
        return;
    m_draggingWidget = widget;
    widget->updateState(Fw::DraggingState);
}

/// True when there was a drag and the dragged widget accepts its end. At the point (0, 0) nobody is offered the drop.
bool UIManager::endDrag(Point point)
{
    // Emptied before any handler runs, so that a handler which ends the drag again finds none.
    const UIWidgetPtr dragged = std::exchange(m_draggingWidget, nullptr);
    if (!dragged)
        return false;

    const UIWidgetList below = point.isNull() ? UIWidgetList() : m_rootWidget->recursiveGetChildrenByPos(point);
    // onDrop is called on the widgets in turn until one takes the drop; those after it are not
    // asked.
    const auto taker = std::ranges::find_if(below, [&](const auto& widget) { return widget->onDrop(dragged, point); });
    // Called also without a taker, then with null. Its answer, not that of onDrop, decides what
    // onMouseRelease does next.
    const bool accepted = dragged->onDragLeave(taker != below.end() ? *taker : nullptr, point);
    dragged->updateState(Fw::DraggingState);
    return accepted;
}
