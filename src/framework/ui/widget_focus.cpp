/*
 * Moves focus among a widget's children, keeps the locks that leave one child enabled, and hands
 * the mouse or keyboard to a widget. Each parent remembers one focused child, and the ways to
 * change it here all end in focusChild, which swaps the pointer first and then tells both children
 * and the parent. Those calls can run handlers that change the tree, so the methods hold their own
 * pointers and check membership again after such calls.
 */
#include "framework/core/logger.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/widget.h"

#include <algorithm>

namespace {

void announceFocus(const UIWidgetPtr& widget, bool focused, Fw::FocusReason reason)
{
    if (!widget)
        return;
    // The reason and both states are set before the handler is called, so it finds the widget
    // already up to date.
    widget->setLastFocusReason(reason);
    widget->updateState(Fw::FocusState);
    widget->updateState(Fw::ActiveState);
    widget->onFocusChange(focused, reason);
}

} // namespace

void UIWidget::focusChild(const UIWidgetPtr& child, Fw::FocusReason reason)
{
    if (isDestroyed() || child == m_focusedChild)
        return;
    // A null child is allowed and clears the focus.
    if (child && !hasChild(child))
        return g_logger.error("Attempt to focus an unknown child in a UIWidget");

    const UIWidgetPtr self = asUIWidget();
    // From here on the local copies are used instead of the parameter, which may refer to an entry
    // of m_children that a handler can remove. The swap comes before the announcements, so a
    // handler that asks for the focused child gets the new one.
    const UIWidgetPtr unfocused = std::exchange(m_focusedChild, child);
    const UIWidgetPtr focused = m_focusedChild;
    announceFocus(focused, true, reason);
    announceFocus(unfocused, false, reason);
    onChildFocusChange(focused, unfocused, reason);
}

void UIWidget::focusNextChild(Fw::FocusReason reason, bool rotate)
{
    focusNeighbour(1, reason, rotate);
}

void UIWidget::focusPreviousChild(Fw::FocusReason reason, bool rotate)
{
    focusNeighbour(-1, reason, rotate);
}

void UIWidget::focusNeighbour(int step, Fw::FocusReason reason, bool rotate)
{
    const int count = getChildCount();
    const int beforeFirst = step > 0 ? -1 : count;
    // The stored index counts from 1. Without a focused child the search starts just outside the
    // list, so that the first step lands on child 0 going forward or on the last child going back.
    int position = m_focusedChild ? m_focusedChild->m_childIndex - 1 : beforeFirst;
    for (int tried = 0; tried < count; ++tried) {
        position += step;
        if (!rotate && (position < 0 || position >= count))
            return;
        // With 4 children, position 4 becomes 0 and -1 becomes 3. An empty list never gets here,
        // so there is no division by zero.
        position = (position + count) % count;
        const UIWidgetPtr& child = m_children[static_cast<size_t>(position)];
        if (child->isExplicitlyEnabled() && child->isFocusable() && child->isVisible())
            return focusChild(child, reason);
    }
}

void UIWidget::focus()
{
    if (m_parent && isFocusable() && !isDestroyed())
        m_parent->focusChild(asUIWidget(), Fw::ActiveFocusReason);
}

void UIWidget::focusOnPress()
{
    for (UIWidgetPtr widget = asUIWidget(); !widget->isDestroyed() && widget->m_parent;) {
        // Taken before the focus changes, because a handler may detach the widget and the climb
        // would then lose its way. Widgets that are not focusable are skipped, but their ancestors
        // still get their turn.
        UIWidgetPtr parent = widget->m_parent;
        if (widget->isFocusable())
            parent->focusChild(widget, Fw::MouseFocusReason);
        widget = std::move(parent);
    }
}

void UIWidget::setFocusable(bool focusable)
{
    // The flag is already changed when the focus moves below, so the search for another child
    // passes over this widget.
    if (std::exchange(m_flags.focusable, focusable) == focusable || !m_parent)
        return;
    if (!focusable && isFocused())
        m_parent->focusPreviousChild(Fw::ActiveFocusReason, true);
    else if (focusable && !m_parent->m_focusedChild && m_parent->m_autoFocusPolicy != Fw::AutoFocusNone)
        focus();
}

void UIWidget::takeInitialFocus()
{
    if (!m_parent || !isExplicitlyEnabled() || !isExplicitlyVisible())
        return;
    const Fw::AutoFocusPolicy policy = m_parent->m_autoFocusPolicy;
    // Under AutoFocusLast a newcomer takes the focus from its sibling; under AutoFocusFirst it
    // does so only while none has it.
    if (policy == Fw::AutoFocusLast || (policy == Fw::AutoFocusFirst && !m_parent->m_focusedChild))
        focus();
}

void UIWidget::lockChild(const UIWidgetPtr& child)
{
    if (!requireChild(child))
        return;
    const UIWidgetPtr self = asUIWidget();
    const UIWidgetPtr widget = child->asUIWidget();
    // An earlier lock of the same child is dropped first, so that it moves to the end of the list.
    // This can enable children and run handlers, hence the second membership check and the second
    // erase before the push.
    unlockChild(widget);
    if (!hasChild(widget))
        return;
    std::erase(m_lockedChildren, widget);
    // The last entry holds the lock. After locking A and then B only B is enabled; unlocking B
    // gives the lock back to A, and unlocking A enables all.
    m_lockedChildren.push_back(widget);
    enableLockHolder();
}

void UIWidget::unlockChild(const UIWidgetPtr& child)
{
    if (requireChild(child) && std::erase(m_lockedChildren, child) > 0)
        enableLockHolder();
}

/// Leaves only the holder of the lock enabled, or every child when there is none.
void UIWidget::enableLockHolder()
{
    const UIWidgetPtr self = asUIWidget();
    // Walks a copy, since enabling a child may change m_children, and skips those that have left
    // in the meantime. The lock list is read anew for each child.
    for (const UIWidgetPtr& child : UIWidgetList(m_children)) {
        if (hasChild(child))
            child->setEnabled(m_lockedChildren.empty() || child == m_lockedChildren.back());
    }
    if (!m_lockedChildren.empty())
        m_lockedChildren.back()->focus();
}

bool UIWidget::isChildLocked(const UIWidgetPtr& child) const
{
    return std::ranges::find(m_lockedChildren, child) != m_lockedChildren.end();
}

void UIWidget::lock()
{
    if (m_parent && !isDestroyed())
        m_parent->lockChild(asUIWidget());
}

void UIWidget::unlock()
{
    if (m_parent && !isDestroyed())
        m_parent->unlockChild(asUIWidget());
}

void UIWidget::grabMouse()
{
    if (!isDestroyed())
        g_ui.setMouseReceiver(asUIWidget());
}

void UIWidget::ungrabMouse()
{
    // Only the present receiver may let go, so a late call cannot take the mouse from another
    // widget that has grabbed it since.
    if (g_ui.getMouseReceiver().get() == this)
        g_ui.resetMouseReceiver();
}

void UIWidget::grabKeyboard()
{
    if (!isDestroyed())
        g_ui.setKeyboardReceiver(asUIWidget());
}

void UIWidget::ungrabKeyboard()
{
    if (g_ui.getKeyboardReceiver().get() == this)
        g_ui.resetKeyboardReceiver();
}
