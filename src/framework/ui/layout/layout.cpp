/*
 * Runs a layout's passes and postpones what cannot happen at once: an update asked for during a
 * pass, and the resizing of the parent to its children. Repeated requests share one deferred call.
 */
#include "framework/ui/layout/layout.h"

#include "framework/ui/widget.h"
#include "framework/util/scope_exit.h"

void UILayout::update()
{
    if (isUpdateDisabled())
        return;
    if (m_updating)
        return updateLater();
    const UIWidgetPtr parent = getParentWidget();
    if (!parent)
        return;

    // Keeps the layout alive through the pass; declared before `updating`, it is released after
    // it.
    const LuaObjectPtr self = shared_from_this();
    const stdext::scoped_value updating(m_updating, true);
    internalUpdate(parent);
    parent->onLayoutUpdate();
}

void UILayout::updateLater()
{
    if (isUpdateDisabled() || m_updateScheduled || m_parentWidget.expired())
        return;
    m_updateScheduled = true;
    TurnLimit::defer([self = static_self_cast<UILayout>()] {
        // Cleared before the update, so that a request made during it can be scheduled again.
        self->m_updateScheduled = false;
        const UIWidgetPtr parent = self->getParentWidget();
        if (parent && self->m_deferredUpdates.admit("layout update", parent->getId()))
            self->update();
    });
}

void UILayout::fitParent(const UIWidget& parent, Axis axis, int extent)
{
    const bool horizontal = axis == Axis::Horizontal;
    // A pending extent must be replaced even by the current size: if 80 and then 50 is asked of a
    // parent 50 high, it has to stay at 50.
    if (!m_pendingExtent && extent == (horizontal ? parent.getWidth() : parent.getHeight()))
        return;
    if (std::exchange(m_pendingExtent, extent))
        return;
    TurnLimit::defer([self = static_self_cast<UILayout>(), horizontal] {
        const int latest = std::exchange(self->m_pendingExtent, std::nullopt).value_or(0);
        const UIWidgetPtr widget = self->getParentWidget();
        if (!widget || !self->m_deferredFits.admit("fit to the children", widget->getId(), TurnLimit::followUpRuns))
            return;
        if (horizontal)
            widget->resizeWidth(latest);
        else
            widget->resizeHeight(latest);
    });
}
