/*
 * Finds widgets in the tree by id, index, position, state or style name. The `getChild` calls look
 * at direct children, the `recursive` ones go down the tree, and `backwardsGetWidgetById` goes up.
 * Searches that prefer the topmost widget walk the children from last to first, and the recursive
 * searches by position and state report descendants before the child that holds them. A search
 * without a result gives null, an empty list or, for an index, -1.
 */
#include "framework/ui/ui_manager.h"
#include "framework/ui/widget.h"

#include <algorithm>
#include <cmath>

namespace {

template<class Predicate>
UIWidgetPtr findTopmost(const UIWidgetList& widgets, const Predicate& matches)
{
    const auto found = std::find_if(widgets.rbegin(), widgets.rend(), [&](const auto& item) { return matches(*item); });
    return found != widgets.rend() ? *found : nullptr;
}

// A clipping widget hides what lies outside its padding box, so a position search can drop its
// whole subtree there. Without clipping, children may stick out and must still be searched.
bool clipsAway(const UIWidget& widget, Point point)
{
    return widget.isClipping() && !widget.containsPaddingPoint(point);
}

void collectAll(const UIWidget& parent, UIWidgetList& found)
{
    for (const UIWidgetPtr& child : parent.getChildren()) {
        // Descendants come before their parent: children A and D, with B and C inside A, give B,
        // C, A, D.
        collectAll(*child, found);
        found.push_back(child);
    }
}

using PointTest = bool (UIWidget::*)(Point) const;

void collectAt(const UIWidget& parent, Point point, PointTest holds, UIWidgetList& found)
{
    if (clipsAway(parent, point))
        return;
    for (const UIWidgetPtr& child : parent.getReverseChildren()) {
        if (!child->isExplicitlyVisible())
            continue;
        // Done whether or not the child itself passes the test, because its descendants may hold
        // the point when it doesn't.
        collectAt(*child, point, holds, found);
        if ((*child.*holds)(point))
            found.push_back(child);
    }
}

void collectInState(const UIWidget& parent, Fw::WidgetState state, UIWidgetList& found)
{
    for (const UIWidgetPtr& child : parent.getReverseChildren()) {
        // A child without the state ends the search of its branch, so a descendant below it that
        // has the state isn't found.
        if (!child->hasState(state))
            continue;
        collectInState(*child, state, found);
        found.push_back(child);
    }
}

void collectByStyleName(const UIWidget& parent, std::string_view styleName, UIWidgetList& found)
{
    for (const UIWidgetPtr& child : parent.getChildren()) {
        if (child->getStyleName() == styleName)
            found.push_back(child);
        // Descends even into a match, so nested widgets of the same style are found too, each
        // after its ancestors.
        collectByStyleName(*child, styleName, found);
    }
}

} // namespace

UIWidgetPtr UIWidget::getRootParent()
{
    UIWidget* root = this;
    while (root->m_parent)
        root = root->m_parent.get();
    return root->asUIWidget();
}

int UIWidget::getChildIndex(const UIWidgetPtr& child) const
{
    // A null child asks for this widget's own index in its parent.
    if (!child)
        return m_childIndex;
    return hasChild(child) ? child->m_childIndex : -1;
}

UIWidgetPtr UIWidget::getChildAfter(const UIWidgetPtr& child) const
{
    return hasChild(child) ? child->getNextWidget() : nullptr;
}

UIWidgetPtr UIWidget::getChildBefore(const UIWidgetPtr& child) const
{
    return hasChild(child) ? child->getPrevWidget() : nullptr;
}

UIWidgetPtr UIWidget::getNextWidget() const
{
    return m_parent ? m_parent->getChildByIndex(m_childIndex + 1) : nullptr;
}

UIWidgetPtr UIWidget::getPrevWidget() const
{
    return m_parent ? m_parent->getChildByIndex(m_childIndex - 1) : nullptr;
}

UIWidgetPtr UIWidget::getChildById(std::string_view id) const
{
    const auto entry = m_childrenById.find(id);
    return entry != m_childrenById.end() ? entry->second : nullptr;
}

UIWidgetPtr UIWidget::getChildByIndex(int index) const
{
    // Indices count from 1, and negative ones from the end. With 3 children, 1 becomes position 0,
    // -1 becomes 2, and 0 becomes 3, which is out of range and gives null. `getPrevWidget` relies
    // on that for a first child, whose index less one is 0.
    const int position = index > 0 ? index - 1 : index + getChildCount();
    return position >= 0 && position < getChildCount() ? m_children[static_cast<size_t>(position)] : nullptr;
}

UIWidgetPtr UIWidget::getChildByPos(Point point) const
{
    // Applies even when the widget doesn't clip, unlike the test in `recursiveGetChildByPos`.
    if (!containsPaddingPoint(point))
        return nullptr;
    return findTopmost(m_children, [point](const UIWidget& child) {
        return child.isExplicitlyVisible() && child.containsPoint(point);
    });
}

UIWidgetPtr UIWidget::getChildByState(Fw::WidgetState state) const
{
    return findTopmost(m_children, [state](const UIWidget& child) { return child.hasState(state); });
}

UIWidgetPtr UIWidget::getChildByStyleName(std::string_view styleName) const
{
    return findTopmost(m_children, [styleName](const UIWidget& child) { return child.getStyleName() == styleName; });
}

UIWidgetPtr UIWidget::getNearestChild(Point point) const
{
    UIWidgetPtr nearest;
    float shortest = std::numeric_limits<float>::max();
    for (const UIWidgetPtr& child : m_children) {
        const PointF way(point - child->getCenter());
        const float distance = std::sqrt(way.x * way.x + way.y * way.y);
        // The strict comparison keeps the earlier child on a tie.
        if (child->isExplicitlyVisible() && distance < shortest) {
            shortest = distance;
            nearest = child;
        }
    }
    return nearest;
}

UIWidgetPtr UIWidget::getHoveredChild() const
{
    const UIWidgetPtr& hovered = g_ui.getHoveredWidget();
    return hovered ? getChildById(hovered->m_id) : nullptr;
}

UIWidgetPtr UIWidget::recursiveGetChildById(std::string_view id) const
{
    UIWidgetPtr found = getChildById(id);
    // A direct child wins over deeper ones; after that, each child's subtree is searched to its
    // end before the next one's.
    for (auto child = m_children.begin(); !found && child != m_children.end(); ++child)
        found = (*child)->recursiveGetChildById(id);
    return found;
}

UIWidgetPtr UIWidget::recursiveGetChildByPos(Point point, bool wantsPhantom) const
{
    if (clipsAway(*this, point))
        return nullptr;
    for (auto next = m_children.rbegin(); next != m_children.rend(); ++next) {
        const UIWidgetPtr& child = *next;
        if (!child->isExplicitlyVisible())
            continue;
        if (UIWidgetPtr found = child->recursiveGetChildByPos(point, wantsPhantom))
            return found;
        // Being phantom rules out only the child itself: its descendants were already tried above,
        // and the search goes on to the siblings beneath it.
        if (child->containsPoint(point) && (wantsPhantom || !child->isPhantom()))
            return child;
    }
    return nullptr;
}

UIWidgetPtr UIWidget::recursiveGetChildByState(Fw::WidgetState state, bool wantsPhantom) const
{
    for (auto next = m_children.rbegin(); next != m_children.rend(); ++next) {
        const UIWidgetPtr& child = *next;
        if (!child->hasState(state))
            continue;
        if (UIWidgetPtr found = child->recursiveGetChildByState(state, wantsPhantom))
            return found;
        if (wantsPhantom || !child->isPhantom())
            return child;
    }
    return nullptr;
}

UIWidgetList UIWidget::recursiveGetChildren() const
{
    UIWidgetList found;
    collectAll(*this, found);
    return found;
}

UIWidgetList UIWidget::recursiveGetChildrenByPos(Point point) const
{
    UIWidgetList found;
    collectAt(*this, point, &UIWidget::containsPoint, found);
    return found;
}

UIWidgetList UIWidget::recursiveGetChildrenByMarginPos(Point point) const
{
    UIWidgetList found;
    collectAt(*this, point, &UIWidget::containsMarginPoint, found);
    return found;
}

UIWidgetList UIWidget::recursiveGetChildrenByState(Fw::WidgetState state) const
{
    UIWidgetList found;
    collectInState(*this, state, found);
    return found;
}

UIWidgetList UIWidget::recursiveGetChildrenByStyleName(std::string_view styleName) const
{
    UIWidgetList found;
    collectByStyleName(*this, styleName, found);
    return found;
}

UIWidgetPtr UIWidget::backwardsGetWidgetById(std::string_view id) const
{
    UIWidgetPtr found;
    // Checks the direct children of this widget, then those of each ancestor, so siblings can be
    // found but the root itself can't, having no parent to list it.
    for (const UIWidget* widget = this; widget && !found; widget = widget->m_parent.get())
        found = widget->getChildById(id);
    return found;
}
