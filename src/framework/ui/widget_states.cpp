#include "framework/platform/platform.h"
#include "framework/script/lua_events.h"
#include "framework/ui/child_list_keeper.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/widget.h"
#include "framework/util/scope_exit.h"

namespace {

/// Whether the test holds for the widget and all its ancestors.
template<class Test>
bool holdsUpToRoot(const UIWidget* widget, const Test& test)
{
    while (widget && std::invoke(test, *widget))
        widget = widget->getParent().get();
    return widget == nullptr;
}

bool hasParentsFocus(const UIWidget& widget)
{
    return widget.getParent() && widget.getParent()->getFocusedChild().get() == &widget;
}

bool isActiveInParent(const UIWidget& widget)
{
    return widget.isExplicitlyEnabled() && (!widget.getParent() || hasParentsFocus(widget));
}

bool isInherited(Fw::WidgetState state)
{
    return state == Fw::ActiveState || state == Fw::DisabledState || state == Fw::HiddenState;
}

} // namespace

void UIWidget::setEnabled(bool enabled)
{
    if (std::exchange(m_flags.enabled, enabled) == enabled)
        return;
    const UIWidgetPtr self = asUIWidget();
    updateState(Fw::DisabledState);
    updateState(Fw::ActiveState);
    callLuaField("onEnabled", enabled);
}

void UIWidget::setVisible(bool visible)
{
    if (std::exchange(m_flags.visible, visible) == visible)
        return;
    const UIWidgetPtr self = asUIWidget();
    if (!visible && isFocused() && m_parent)
        m_parent->focusPreviousChild(Fw::ActiveFocusReason, true);
    updateParentLayout();
    updateState(Fw::ActiveState);
    updateState(Fw::HiddenState);
    if (visible)
        playSound(ShowSound);
    g_ui.onWidgetVisibilityChange(*this);
    updateFitContentAncestors(true);
}

void UIWidget::showChildren()
{
    for (const UIWidgetPtr& child : UIWidgetList(m_children)) {
        if (!child->isDestroyed())
            child->show();
    }
}

void UIWidget::hideChildren()
{
    for (const UIWidgetPtr& child : UIWidgetList(m_children))
        child->hide();
}

void UIWidget::setOn(bool on)
{
    setState(Fw::OnState, on);
}

void UIWidget::setChecked(bool checked)
{
    const UIWidgetPtr self = asUIWidget();
    if (setState(Fw::CheckedState, checked))
        callLuaField("onCheckChange", checked);
}

bool UIWidget::isHovered(bool checkChildren) const
{
    return hasState(Fw::HoverState) || (checkChildren && isChildHovered());
}

void UIWidget::updateState(Fw::WidgetState state, bool htmlValue)
{
    const bool wasOn = hasState(state);
    if (isDestroyed() || computeState(state, htmlValue).value_or(wasOn) == wasOn)
        return;

    const UIWidgetPtr self = asUIWidget();
    if (isInherited(state)) {
        // The children's handlers may change the list; the keeper holds it as it began.
        const ChildListKeeper children(*this);
        for (size_t index = 0; index < children.getChildren().size(); ++index)
            children.getChildren()[index]->updateState(state);
    }
    // The children's handlers may have changed the answer.
    const bool on = computeState(state, htmlValue).value_or(wasOn);
    if (isDestroyed() || !setState(state, on))
        return;
    if (state == Fw::DisabledState && !on && isHovered())
        g_ui.updateHoveredWidget();
    if (state == Fw::HiddenState)
        onVisibilityChange(!on);
}

void UIWidget::updateStates()
{
    if (!readsStatesInOneWalk) {
        for (int state = Fw::ActiveState; state <= Fw::MobileState; state *= 2)
            updateState(static_cast<Fw::WidgetState>(state));
        return;
    }
    // A state whose bit would stay returns from `updateState` before doing anything, so it is passed over. The others
    // are updated in the same order as one by one. Updating an inherited state runs the children's updates, and any
    // state's update may apply a style whose handlers change any state: after either, every state is read again.
    // Otherwise only the updated bit has changed, and no value that the others are computed from.
    int changing = computeStates() ^ m_states;
    for (int state = Fw::ActiveState; state <= Fw::MobileState && changing != 0; state *= 2) {
        if ((changing & state) == 0)
            continue;
        const uint64_t appliedBefore = appliedStyles;
        updateState(static_cast<Fw::WidgetState>(state));
        if (isDestroyed())
            return;
        const int later = ~((state << 1) - 1);
        const bool mayHaveRunHandlers =
            isInherited(static_cast<Fw::WidgetState>(state)) || appliedStyles != appliedBefore;
        changing = (mayHaveRunHandlers ? computeStates() ^ m_states : changing) & later;
    }
}

/// Every bit as `computeState` gives it with no HTML value, in one walk up the tree; the bits of the states that are
/// set directly are the widget's own.
int UIWidget::computeStates() const
{
    bool enabledUp = true;
    bool visibleUp = true;
    bool activeUp = true;
    for (const UIWidget* widget = this; widget && (enabledUp || visibleUp || activeUp);) {
        const UIWidget* parent = widget->m_parent.get();
        enabledUp = enabledUp && widget->isExplicitlyEnabled();
        visibleUp = visibleUp && widget->isExplicitlyVisible();
        activeUp = activeUp && widget->isExplicitlyEnabled() && (!parent || parent->m_focusedChild.get() == widget);
        widget = parent;
    }
    const bool first = m_childIndex == 1;
    const bool last = m_parent && m_childIndex == m_parent->getChildCount();
    const auto bit = [](bool on, Fw::WidgetState state) { return on ? static_cast<int>(state) : 0; };
    int states = m_states & (Fw::CheckedState | Fw::OnState);
    states |= bit(activeUp, Fw::ActiveState);
    states |= bit(m_parent && m_parent->m_focusedChild.get() == this, Fw::FocusState);
    if (!m_html) {
        states |= bit(g_ui.getHoveredWidget().get() == this && isEnabled(), Fw::HoverState);
        states |= bit(g_ui.getPressedWidget().get() == this, Fw::PressedState);
    }
    states |= bit(!enabledUp, Fw::DisabledState);
    states |= bit(first, Fw::FirstState);
    states |= bit(!first && !last, Fw::MiddleState);
    states |= bit(last, Fw::LastState);
    states |= bit(m_childIndex % 2 == 1, Fw::AlternateState);
    states |= bit(g_ui.getDraggingWidget().get() == this, Fw::DraggingState);
    states |= bit(!visibleUp, Fw::HiddenState);
    states |= bit(g_platform.isMobile(), Fw::MobileState);
    return states;
}

/// Nothing for the states that are set directly.
std::optional<bool> UIWidget::computeState(Fw::WidgetState state, bool htmlValue) const
{
    const bool first = m_childIndex == 1;
    const bool last = m_parent && m_childIndex == m_parent->getChildCount();
    switch (state) {
    case Fw::ActiveState: return holdsUpToRoot(this, isActiveInParent);
    case Fw::FocusState: return hasParentsFocus(*this);
    case Fw::HoverState: return m_html ? htmlValue : g_ui.getHoveredWidget().get() == this && isEnabled();
    case Fw::PressedState: return m_html ? htmlValue : g_ui.getPressedWidget().get() == this;
    case Fw::DisabledState: return !holdsUpToRoot(this, &UIWidget::isExplicitlyEnabled);
    case Fw::FirstState: return first;
    case Fw::MiddleState: return !first && !last;
    case Fw::LastState: return last;
    case Fw::AlternateState: return m_childIndex % 2 == 1;
    case Fw::DraggingState: return g_ui.getDraggingWidget().get() == this;
    case Fw::HiddenState: return !holdsUpToRoot(this, &UIWidget::isExplicitlyVisible);
    case Fw::MobileState: return g_platform.isMobile();
    default: return std::nullopt;
    }
}

/// True when the bit changed, and with it the style.
bool UIWidget::setState(Fw::WidgetState state, bool on)
{
    if (hasState(state) == on)
        return false;
    m_states ^= state;
    // The anchor layout lines inline boxes up past hidden siblings.
    if (state == Fw::HiddenState && m_parent)
        m_parent->notePlacementChange();
    updateStyle();
    return true;
}

void UIWidget::updateChildrenIndexStates()
{
    if (isDestroyed() || m_pending.indexStates)
        return;
    // The flag outlasts the walk: a restyle that reorders the children must not ask for yet another walk.
    m_pending.indexStates = true;
    TurnLimit::defer([self = asUIWidget()] {
        const stdext::scope_exit done([&] { self->m_pending.indexStates = false; });
        if (!self->admitFollowUp())
            return;
        for (const UIWidgetPtr& child : UIWidgetList(self->m_children)) {
            for (const Fw::WidgetState state : {Fw::FirstState, Fw::MiddleState, Fw::LastState, Fw::AlternateState})
                child->updateState(state);
        }
    });
}
