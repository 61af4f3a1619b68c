/*
 * Changes the child lists of widgets and keeps everything that depends on them in step: indices,
 * parent pointers, the map by id, focus and locks, the layout, the document's nodes and the script
 * fields named after children. The public operations check their arguments, then let linkChild,
 * unlinkChild or shiftChild do the bookkeeping, and mirror the change in the document before they
 * update states and notify others. Callbacks on the way may change the tree again, so membership
 * is checked anew between steps. A child's index counts from 1, and is -1 once it has been
 * unlinked.
 */
#include "framework/core/logger.h"
#include "framework/script/lua_events.h"
#include "framework/ui/child_list_keeper.h"
#include "framework/ui/layout/anchor_layout.h"
#include "framework/ui/layout_revision.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/widget.h"
#include "framework/util/scope_exit.h"

#include <algorithm>

// A child argument may refer to the very pointer that an operation changes, and scripts may drop every other owner of
// either widget. So each operation begins by taking owners of its own.

namespace {

/// Drawing, searching and destroying recurse once for each level, and must not run out of stack.
constexpr int maxTreeLevels = 1024;

// A widget without children counts as 1, and one with a child and a grandchild as 3.
int countLevels(const UIWidget& widget)
{
    int below = 0;
    for (const UIWidgetPtr& child : widget.getChildren())
        below = std::max(below, countLevels(*child));
    return below + 1;
}

/// Keeps a layout, which may be null, from updating until the scope ends.
auto holdUpdates(const UILayoutPtr& layout)
{
    if (layout)
        layout->disableUpdates();
    // The guard owns the layout that it disabled, so that same layout is enabled again even if the
    // widget has been given another one meanwhile.
    return stdext::scope_exit([layout] {
        if (layout)
            layout->enableUpdates();
    });
}

/// Runs a change of the document's tree, if both widgets are in a document.
template<class Change>
void mirrorInDocument(const UIWidget& parent, const UIWidget& child, bool schedulePositions, const Change& change)
{
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): scripts run meanwhile, and may replace it
    const HtmlHooksPtr parentNode = parent.getHtmlHooks();
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the change may destroy the child.
    const HtmlHooksPtr childNode = child.getHtmlHooks();
    if (!parentNode || !childNode)
        return;
    change(*parentNode, *childNode);
    // Told after the change, on the node held above, so it does not matter whether the widget
    // still refers to that node.
    parentNode->onChildListChange(schedulePositions);
}

bool isPermutationOfChildren(const UIWidget& parent, const UIWidgetList& widgets)
{
    // Equal sizes, children only and no repeats together prove a permutation. The flag is a proxy
    // into the vector, so flipping it writes there: the first visit turns it true and passes, a
    // second turns it false and fails. For children a, b, c the list a, b, a fails at its third
    // entry.
    std::vector<bool> seen(parent.getChildren().size());
    return widgets.size() == seen.size() && std::ranges::all_of(widgets, [&](const UIWidgetPtr& widget) {
               if (!parent.hasChild(widget))
                   return false;
               auto wasSeen = seen[static_cast<size_t>(widget->getChildIndex() - 1)];
               wasSeen.flip();
               return static_cast<bool>(wasSeen);
           });
}

} // namespace

void UIWidget::addChild(const UIWidgetPtr& child)
{
    if (!child)
        return g_logger.traceWarning("attempt to add a null child into a UIWidget");
    if (child->isDestroyed())
        return g_logger.traceWarning("attempt to add a destroyed child into a UIWidget");
    if (hasChild(child))
        return g_logger.traceWarning("attempt to add a child again into a UIWidget");

    const UIWidgetPtr self = asUIWidget();
    const UIWidgetPtr widget = child->asUIWidget();
    // Leaving the old parent runs scripts, so what follows must not rely on anything read from the
    // child list before this.
    if (!takeFromParent(widget))
        return;
    // Read before linking, while it is still the last child. Appending shifts no sibling, so this
    // is the only one whose place among the others changes, and the only one updated below.
    const UIWidgetPtr formerLast = getLastChild();
    linkChild(m_children.size(), widget);
    // Mirrored only if the child is still here after linking, or the document would hold a node
    // that the widget tree has let go.
    if (hasChild(widget)) {
        mirrorInDocument(*this, *widget, false,
                         [](HtmlHooks& node, HtmlHooks& added) { node.insertChild(added, HtmlHooks::atEnd); });
    }

    widget->updateStates();
    // A child with an id of its own becomes reachable as a field of its parent, unless the name is
    // taken; a script's own value is not overwritten.
    if (hasChild(widget) && widget->m_flags.customId && !hasScriptField(widget->m_id))
        setField(widget->m_id, widget);
    if (formerLast) {
        formerLast->updateState(Fw::MiddleState);
        formerLast->updateState(Fw::LastState);
    }
    g_ui.onWidgetVisibilityChange(*widget);
}

void UIWidget::insertChild(int index, const UIWidgetPtr& child)
{
    if (!child)
        return g_logger.traceWarning("attempt to insert a null child into a UIWidget");
    if (hasChild(child))
        return g_logger.traceWarning("attempt to insert a child again into a UIWidget");

    const UIWidgetPtr self = asUIWidget();
    const UIWidgetPtr widget = child->asUIWidget();
    if (!takeFromParent(widget))
        return;
    // Counted after the child has left its old parent, as the scripts run by that may have changed
    // this list.
    const int count = getChildCount();
    // Positive indices count from 1 at the front, others from the end. With three children, 1
    // gives position 0, -1 gives 2 (before the last), 0 gives 3 (the end), and 9 is clamped to 3.
    const auto position = static_cast<size_t>(std::clamp(index > 0 ? index - 1 : index + count, 0, count));
    linkChild(position, widget);
    if (hasChild(widget)) {
        mirrorInDocument(*this, *widget, true,
                         [position](HtmlHooks& node, HtmlHooks& added) { node.insertChild(added, position); });
    }

    widget->updateStates();
    // An insertion can move all later siblings, so the index states of the whole list are updated.
    updateChildrenIndexStates();
    g_ui.onWidgetVisibilityChange(*widget);
}

void UIWidget::addCreatedChild(const UIWidgetPtr& child)
{
    // The index serves one child: it is reset to -1 before the insertion, so children that are
    // created by callbacks during it are appended.
    if (m_insertIndex >= 0)
        insertChild(std::exchange(m_insertIndex, -1), child);
    else
        addChild(child);
}

void UIWidget::removeChild(const UIWidgetPtr& child)
{
    if (!hasChild(child))
        return g_logger.traceError("attempt to remove an unknown child from a UIWidget");

    const UIWidgetPtr self = asUIWidget();
    const UIWidgetPtr widget = child->asUIWidget();
    const bool hadFocus = m_focusedChild == widget;
    // Focus and lock are given up while the child is still linked.
    if (hadFocus)
        focusChild(nullptr, Fw::ActiveFocusReason);
    if (isChildLocked(widget))
        unlockChild(widget);
    // Those two steps can run handlers that have already removed the child, and unlinking it again
    // would use an index of -1.
    if (!hasChild(widget))
        return;

    unlinkChild(widget);
    forgetChildField(*widget);
    mirrorInDocument(*this, *widget, true, [](HtmlHooks& node, HtmlHooks& removed) { node.removeChild(removed); });
    if (const UILayoutPtr layout = m_layout)
        layout->removeWidget(widget);

    widget->updateStates();
    updateChildrenIndexStates();
    // Another child gets the focus only if the removed one had it, no handler has focused one
    // since, and the policy allows it.
    if (hadFocus && !m_focusedChild && m_autoFocusPolicy != Fw::AutoFocusNone)
        focusPreviousChild(Fw::ActiveFocusReason, true);
    g_ui.onWidgetVisibilityChange(*widget);
}

void UIWidget::removeChildByIndex(int index)
{
    if (const UIWidgetPtr child = getChildByIndex(index))
        removeChild(child);
}

void UIWidget::removeChildren()
{
    const UIWidgetPtr self = asUIWidget();
    const auto held = holdUpdates(m_layout);
    // Cleared up front so that removeChild finds no focus or lock to give up, and does not pass
    // the focus along from one doomed child to the next.
    m_focusedChild = nullptr;
    m_lockedChildren.clear();
    // Walks a copy, because each removal changes the list. Handlers may also remove later children
    // early, hence the check.
    for (const UIWidgetPtr& child : UIWidgetList(m_children)) {
        if (hasChild(child))
            removeChild(child);
    }
}

void UIWidget::destroyChildren()
{
    const UIWidgetPtr self = asUIWidget();
    const auto held = holdUpdates(m_layout);
    // All children are unlinked before the first is destroyed, so handlers see a parent that has
    // already let go of them. The returned list keeps the children alive for the loop.
    for (const UIWidgetPtr& child : unlinkChildren()) {
        // The handlers of an earlier child may have destroyed this one, or given it a new home.
        if (hasChild(child))
            continue;
        if (const UILayoutPtr layout = m_layout)
            layout->removeWidget(child);
        // A child that a handler has placed under another parent is left alive.
        if (!child->isDestroyed() && !child->m_parent)
            child->destroy();
        forgetChildField(*child);
    }
}

void UIWidget::setParent(const UIWidgetPtr& parent)
{
    if (parent == m_parent)
        return;
    // The new parent takes the child from the old one itself, through takeFromParent. In the other
    // branch m_parent cannot be null, since it differs from the null parent.
    if (parent)
        parent->addChild(asUIWidget());
    else
        m_parent->removeChild(asUIWidget());
}

void UIWidget::moveChildToIndex(const UIWidgetPtr& child, int index)
{
    if (isDestroyed() || !child || child->m_childIndex == index)
        return;
    // Valid indices run from 1 to the number of children; nothing is clamped here, unlike in
    // insertChild.
    if (index < 1 || index > getChildCount())
        return g_logger.traceError("moving {} to index {} on {}", child->m_id, index, m_id);
    if (!requireChild(child))
        return;
    shiftChild(child, static_cast<size_t>(index - 1));
    updateLayout();
}

void UIWidget::reorderChildren(const UIWidgetList& children)
{
    if (!isPermutationOfChildren(*this, children))
        return g_logger.error("Invalid parameter for reorderChildren");

    const UIWidgetPtr self = asUIWidget();
    ChildListKeeper::beforeChange(*this);
    m_children = children;
    renumberChildren(0, m_children.size());
    if (const HtmlHooksPtr node = m_html) {
        // The nodes are taken out and added again in the new order. Children without a node are
        // skipped, so positions in the two lists need not match.
        node->clearChildren();
        for (const UIWidgetPtr& child : UIWidgetList(m_children)) {
            if (const HtmlHooksPtr childNode = child->m_html)
                node->insertChild(*childNode, HtmlHooks::atEnd);
        }
        node->onChildListChange(false);
    }
    updateChildrenIndexStates();
    updateLayout();
}

void UIWidget::raiseChild(const UIWidgetPtr& child)
{
    if (requireChild(child))
        shiftChild(child, m_children.size() - 1);
}

void UIWidget::lowerChild(const UIWidgetPtr& child)
{
    // A child that is already first is left alone, which saves the document change and the state
    // updates.
    if (requireChild(child) && child->m_childIndex != 1)
        shiftChild(child, 0);
}

void UIWidget::raise()
{
    if (m_parent && !isDestroyed())
        m_parent->raiseChild(asUIWidget());
}

void UIWidget::lower()
{
    if (m_parent && !isDestroyed())
        m_parent->lowerChild(asUIWidget());
}

bool UIWidget::canAdopt(const UIWidgetPtr& child) const
{
    // Adds the levels of the child's subtree to those from this widget up to the root. A child
    // with children of its own (2) below a widget whose parent is the root (2) makes 4.
    int levels = countLevels(*child);
    for (const UIWidget* ancestor = this; ancestor; ancestor = ancestor->m_parent.get()) {
        // Starts with this widget itself. Linking an ancestor below its own descendant would close
        // a loop of owners, and walks up or down the tree would not end.
        if (ancestor == child.get()) {
            g_logger.traceWarning("attempt to add a UIWidget into itself or one of its descendants");
            return false;
        }
        ++levels;
    }
    if (levels > maxTreeLevels)
        g_logger.traceWarning("attempt to nest UIWidgets more than {} levels deep", maxTreeLevels);
    return levels <= maxTreeLevels;
}

/// True when the child is free to be linked. Its removal runs scripts, which may have other plans for it.
bool UIWidget::takeFromParent(const UIWidgetPtr& child)
{
    if (!canAdopt(child))
        return false;
    if (!child->m_parent)
        return true;
    child->setParent(nullptr);
    // Checked a second time because the scripts run by the removal may have moved this widget
    // below the child or made either branch deeper.
    return !child->m_parent && !child->isDestroyed() && canAdopt(child);
}

void UIWidget::linkChild(size_t position, const UIWidgetPtr& child)
{
    ChildListKeeper::beforeChange(*this);
    m_children.insert(m_children.begin() + static_cast<ptrdiff_t>(position), child);
    // With equal ids the child linked last takes the entry.
    m_childrenById[child->m_id] = child;
    child->m_parent = asUIWidget();
    // Children before the position keep their indices.
    renumberChildren(position, m_children.size());

    // A widget gets an anchor layout with its first child if none was set.
    if (!m_layout)
        m_layout = std::make_shared<UIAnchorLayout>(child->m_parent);
    // The temporary owner keeps the layout alive for the call, even if the widget's layout is
    // replaced during it.
    UILayoutPtr(m_layout)->addWidget(child);
}

void UIWidget::unlinkChild(const UIWidgetPtr& child)
{
    // The caller must own the child separately: a reference into m_children would no longer refer
    // to it after the erasure. Removing index 2 of 4 renumbers the former 3 and 4 to 2 and 3.
    const int position = child->m_childIndex - 1;
    ChildListKeeper::beforeChange(*this);
    m_children.erase(m_children.begin() + position);
    renumberChildren(static_cast<size_t>(position), m_children.size());
    forgetChildId(*child);
    std::erase(m_lockedChildren, child);
    // Cleared directly and without focus callbacks; removeChild has run those beforehand.
    if (m_focusedChild == child)
        m_focusedChild = nullptr;
    child->m_parent = nullptr;
    child->m_childIndex = -1;
}

/// Lets go of all children at once, without any callback.
UIWidgetList UIWidget::unlinkChildren()
{
    m_focusedChild = nullptr;
    m_lockedChildren.clear();
    m_childrenById.clear();
    // Stamped directly, since there are no remaining children to renumber.
    stampChildList();
    for (const UIWidgetPtr& child : m_children) {
        child->m_parent = nullptr;
        child->m_childIndex = -1;
    }
    ChildListKeeper::beforeChange(*this);
    return std::exchange(m_children, {});
}

void UIWidget::shiftChild(const UIWidgetPtr& child, size_t position)
{
    const UIWidgetPtr self = asUIWidget();
    const UIWidgetPtr widget = child->asUIWidget();
    const auto former = static_cast<size_t>(widget->m_childIndex - 1);
    ChildListKeeper::beforeChange(*this);
    m_children.erase(m_children.begin() + static_cast<ptrdiff_t>(former));
    // The position counts in the list without the child, which makes it the final place. Moving a
    // in a, b, c, d to position 2 gives b, c, a, d, and only positions 0 to 2 are renumbered.
    m_children.insert(m_children.begin() + static_cast<ptrdiff_t>(position), widget);
    renumberChildren(std::min(former, position), std::max(former, position) + 1);

    const size_t nodePosition = position + 1 == m_children.size() ? HtmlHooks::atEnd : position;
    mirrorInDocument(*this, *widget, true, [nodePosition](HtmlHooks& node, HtmlHooks& moved) {
        // The node must leave first, because the position counts without it here as well.
        node.removeChild(moved);
        node.insertChild(moved, nodePosition);
    });
    updateChildrenIndexStates();
}

/// Every change of a child list comes through here.
void UIWidget::renumberChildren(size_t first, size_t end)
{
    stampChildList();
    // The range excludes its end, and positions from 0 become indices from 1.
    for (size_t position = first; position < end; ++position)
        m_children[position]->m_childIndex = static_cast<int>(position) + 1;
}

/// Whether an operation on one child may go ahead. Only a stranger is reported.
bool UIWidget::requireChild(const UIWidgetPtr& child) const
{
    if (isDestroyed() || !child)
        return false;
    if (!hasChild(child))
        g_logger.traceError("cannot find child");
    return hasChild(child);
}

// A namesake, or a script's own value, may have taken the child's name; those stay.

void UIWidget::forgetChildId(const UIWidget& child)
{
    const auto entry = m_childrenById.find(child.m_id);
    if (entry != m_childrenById.end() && entry->second.get() == &child)
        m_childrenById.erase(entry);
}

void UIWidget::forgetChildField(const UIWidget& child)
{
    if (child.m_flags.customId && scriptFieldHolds(child.m_id, child))
        clearScriptField(child.m_id);
}

// Records a stamp up to three levels above this widget, whose own stamps stay untouched. The third
// level also notes which of its children the change came through. After stamps 5 and 6 through one
// child and 7 through another, it holds 7 as the latest and 6 as the latest from elsewhere. The
// stamp is returned unchanged.
uint64_t UIWidget::stampAncestors(uint64_t stamp)
{
    if (m_parent) {
        m_parent->m_layoutStamps.children = stamp;
        if (UIWidget* grandparent = m_parent->m_parent.get()) {
            grandparent->m_layoutStamps.grandchildren = stamp;
            if (grandparent->m_parent) {
                LayoutStamps& above = grandparent->m_parent->m_layoutStamps;
                if (above.greatGrandchildrenBelow != grandparent) {
                    // Must come before the latest stamp is overwritten, and only when the branch
                    // changes; within one branch the value from elsewhere stays as it is.
                    above.greatGrandchildrenElsewhere = above.greatGrandchildren;
                    above.greatGrandchildrenBelow = grandparent;
                }
                above.greatGrandchildren = stamp;
            }
        }
    }
    return stamp;
}
