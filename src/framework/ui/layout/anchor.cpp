/*
 * Resolves an anchor in two steps: first the widget that it hooks, then the coordinate of the
 * hooked edge on that widget.
 */
#include "framework/ui/layout/anchor.h"

#include "framework/ui/widget.h"

int edgeCoordinate(const Rect& rect, Fw::AnchorEdge edge)
{
    switch (edge) {
    case Fw::AnchorTop: return rect.top();
    case Fw::AnchorBottom: return rect.bottom();
    case Fw::AnchorLeft: return rect.left();
    case Fw::AnchorRight: return rect.right();
    case Fw::AnchorVerticalCenter: return rect.verticalCenter();
    case Fw::AnchorHorizontalCenter: return rect.horizontalCenter();
    default: return 0;
    }
}

UIWidgetPtr UIAnchor::getTargetWidget(const UIWidgetPtr& widget, const UIWidgetPtr& parent) const
{
    // Without a parent, even "next" and "prev" give null.
    if (!parent)
        return parent;
    switch (m_hook) {
    case Hook::Parent: return parent;
    case Hook::Next: return widget->getNextWidget();
    case Hook::Previous: return widget->getPrevWidget();
    case Hook::Named: break;
    }
    return parent->getChildById(m_hookedWidgetId);
}

int UIAnchor::getTargetPoint(const UIWidgetPtr& target, const UIWidgetPtr& parent) const
{
    // Dereferences the target, so callers must drop a null one first.
    if (target != parent)
        return edgeCoordinate(target->getRect(), m_hookedEdge);
    // Scrolling shifts the content the other way: a padding edge at 10 with an offset of 30 gives
    // -20.
    return edgeCoordinate(parent->getPaddingRect().translated(-parent->getVirtualOffset()), m_hookedEdge);
}
