#include "framework/ui/layout/anchor_layout.h"

#include "framework/core/logger.h"
#include "framework/ui/child_list_keeper.h"
#include "framework/ui/html_hooks.h"
#include "framework/ui/widget.h"

#include <algorithm>

namespace {

using stdext::wrapping_add;
using stdext::wrapping_sub;

int marginAt(const Edges<int>& margin, Fw::AnchorEdge edge)
{
    switch (edge) {
    case Fw::AnchorTop: return margin.top;
    case Fw::AnchorBottom: return margin.bottom;
    case Fw::AnchorLeft: return margin.left;
    case Fw::AnchorRight: return margin.right;
    case Fw::AnchorVerticalCenter: return wrapping_sub(margin.top, margin.bottom);
    case Fw::AnchorHorizontalCenter: return wrapping_sub(margin.left, margin.right);
    default: return 0;
    }
}

/// A rect that follows one anchor after another.
class Placement {
public:
    explicit Placement(const Rect& rect) : m_rect(rect) {}

    const Rect& rect() const { return m_rect; }

    void moveLeft(int left)
    {
        m_rect.moveLeft(left);
        m_placedHorizontally = true;
    }

    void follow(Fw::AnchorEdge edge, int point, int margin)
    {
        if (edge == Fw::AnchorNone || edge > Fw::AnchorHorizontalCenter)
            return;
        const bool vertical = Fw::isVerticalEdge(edge);
        const bool farEdge = edge == Fw::AnchorBottom || edge == Fw::AnchorRight;
        const int goal = farEdge ? wrapping_sub(point, margin) : wrapping_add(point, margin);
        const bool stretches = std::exchange(vertical ? m_placedVertically : m_placedHorizontally, true);
        if (stretches && stretch(edge, goal))
            return;
        const int distance = wrapping_sub(goal, edgeCoordinate(m_rect, edge));
        m_rect.translate(vertical ? Point(0, distance) : Point(distance, 0));
    }

private:
    /// False for a centre line, which can only move the rect.
    bool stretch(Fw::AnchorEdge edge, int goal)
    {
        switch (edge) {
        case Fw::AnchorTop: m_rect.setTop(goal); return true;
        case Fw::AnchorBottom: m_rect.setBottom(goal); return true;
        case Fw::AnchorLeft: m_rect.setLeft(goal); return true;
        case Fw::AnchorRight: m_rect.setRight(goal); return true;
        default: return false;
        }
    }

    Rect m_rect;
    bool m_placedHorizontally = false;
    bool m_placedVertically = false;
};

auto findAnchor(std::vector<UIAnchorPtr>& anchors, Fw::AnchorEdge edge)
{
    return std::ranges::find(anchors, edge, &UIAnchor::getAnchoredEdge);
}

bool g_passesOverQuietRuns = true;

} // namespace

void AnchorRulesRelease::operator()(AnchorRules* rules) const
{
    if (handBack)
        handBack(rules);
    else
        delete rules;
}

void UIAnchorLayout::setQuietRunShortcut(bool passesOver)
{
    g_passesOverQuietRuns = passesOver;
}

void UIAnchorLayout::addAnchor(const UIWidgetPtr& widget, Fw::AnchorEdge anchoredEdge, std::string_view hookedWidgetId,
                               Fw::AnchorEdge hookedEdge)
{
    if (!widget)
        return;
    std::vector<UIAnchorPtr>& anchors = getGroup(widget).anchors;
    const auto current = findAnchor(anchors, anchoredEdge);
    const bool unchanged = current == anchors.end() ? hookedWidgetId == "none"
                                                    : (*current)->getHookedWidgetId() == hookedWidgetId &&
                                                          (*current)->getHookedEdge() == hookedEdge;
    if (!unchanged)
        setAnchor(widget, std::make_shared<UIAnchor>(anchoredEdge, hookedWidgetId, hookedEdge));
}

void UIAnchorLayout::setAnchor(const UIWidgetPtr& widget, UIAnchorPtr anchor)
{
    if (!widget)
        return;
    UIAnchorGroup& group = getGroup(widget);
    std::vector<UIAnchorPtr>& anchors = group.anchors;
    if (const auto current = findAnchor(anchors, anchor->getAnchoredEdge()); current != anchors.end())
        *current = std::move(anchor);
    else
        anchors.push_back(std::move(anchor));
    noteAnchorsChange(&group);
    update();
}

void UIAnchorLayout::setAnchors(const UIWidgetPtr& widget, std::span<const UIAnchorPtr> anchors)
{
    if (!widget || anchors.empty())
        return;
    // The one update comes after the last anchor, so no script runs in between and the group stays where it is.
    UIAnchorGroup& group = getGroup(widget);
    if (group.anchors.empty())
        group.anchors.reserve(anchors.size());
    for (const UIAnchorPtr& anchor : anchors) {
        if (const auto current = findAnchor(group.anchors, anchor->getAnchoredEdge()); current != group.anchors.end())
            *current = anchor;
        else
            group.anchors.push_back(anchor);
        noteAnchorsChange(&group);
    }
    update();
}

void UIAnchorLayout::centerIn(const UIWidgetPtr& widget, std::string_view hookedWidgetId)
{
    for (const Fw::AnchorEdge edge : {Fw::AnchorHorizontalCenter, Fw::AnchorVerticalCenter})
        addAnchor(widget, edge, hookedWidgetId, edge);
}

void UIAnchorLayout::fill(const UIWidgetPtr& widget, std::string_view hookedWidgetId)
{
    for (const Fw::AnchorEdge edge : {Fw::AnchorLeft, Fw::AnchorRight, Fw::AnchorTop, Fw::AnchorBottom})
        addAnchor(widget, edge, hookedWidgetId, edge);
}

void UIAnchorLayout::removeAnchors(const UIWidgetPtr& widget)
{
    const auto found = m_groups.find(widget.get());
    if (found != m_groups.end()) {
        // The run may hold the group that goes, and cutting it still reads its groups.
        cutLeadingRun(0);
        m_groups.erase(found);
        ++m_groupChanges;
        ++m_groupRemovals;
        noteAnchorsChange(nullptr);
        update();
    }
}

void UIAnchorLayout::clearAnchors(const UIWidget& widget)
{
    if (UIAnchorGroup* group = findGroup(&widget)) {
        group->anchors.clear();
        noteAnchorsChange(group);
    }
}

std::span<const UIAnchorPtr> UIAnchorLayout::getAnchors(const UIWidget& widget) const
{
    const auto group = m_groups.find(&widget);
    return group != m_groups.end() ? std::span(group->second.anchors) : std::span<const UIAnchorPtr>();
}

UIAnchorLayout::UIAnchorGroup& UIAnchorLayout::getGroup(const UIWidgetPtr& widget)
{
    const auto [entry, added] = m_groups.try_emplace(widget.get());
    m_groupChanges += added ? 1 : 0;
    if (entry->second.widget != widget)
        entry->second.widget = widget;
    return entry->second;
}

UIAnchorLayout::UIAnchorGroup* UIAnchorLayout::findGroup(const UIWidget* widget)
{
    const auto group = m_groups.find(widget);
    return group != m_groups.end() ? &group->second : nullptr;
}

const UIAnchorLayout::UIAnchorGroup* UIAnchorLayout::findGroup(const UIWidget* widget) const
{
    const auto group = m_groups.find(widget);
    return group != m_groups.end() ? &group->second : nullptr;
}

void UIAnchorLayout::noteAnchorsChange(UIAnchorGroup* group)
{
    if (leads(group)) {
        m_leading[group->leadingIndex].anchorsChanged = true;
        m_leadingChanged.push_back(group->leadingIndex);
    }
    if (group)
        group->settledAt = 0;
    m_anchorsChangedAt = ++placement_revision::counter;
}

void UIAnchorLayout::internalUpdate(const UIWidgetPtr& parent)
{
    if (m_groups.empty())
        return;
    ++m_pass;
    std::vector<Link> chain;
    // A child without anchors has nothing to place. Once every group has been met, and none came or went meanwhile,
    // no child after has one: the first children of a list that is being built are all that it need look at.
    const uint64_t groupChanges = m_groupChanges;
    const size_t leading = keepLeadingRun(parent, chain);
    size_t groupsMet = leading;
    // The pass goes over the children as they were when it began, though placing one runs scripts, which may change
    // them; the keeper copies the list only if it changes.
    const ChildListKeeper children(*parent);
    for (size_t index = leading; index < children.getChildren().size(); ++index) {
        if (groupsMet == m_groups.size() && m_groupChanges == groupChanges)
            break;
        UIAnchorGroup* group = findGroup(children.getChildren()[index].get());
        if (!group)
            continue;
        ++groupsMet;
        // Most children of a long list stay where they are; those need no walk through their targets.
        if (!visited(*group) && isSettledAfterItsTargets(*group, *parent)) {
            group->visitedInPass = m_pass;
        } else {
            const UIWidgetPtr child = children.getChildren()[index];
            updateWidget(child, parent, chain);
        }
    }
    const uint64_t checkedAt = m_leadingCheckedAt;
    extendLeadingRun(*parent);
    // The children that joined the run stand where they were counted; a child that moved after the run was checked
    // has the run checked again, child by child, in the next pass.
    if (parent->getLayoutStamps().childPlaced <= checkedAt)
        m_leadingCheckedAt = placement_revision::counter;
}

/// Marks the leading run as met in this pass, as far as it still holds, and gives its length. A child of the run whose
/// anchors changed is placed where a pass over every child would place it, after the children before it; while it
/// stays where it was, the children after it in the run stay settled.
size_t UIAnchorLayout::keepLeadingRun(const UIWidgetPtr& parent, std::vector<Link>& chain)
{
    m_runMetInPass = m_pass;
    m_runMetUpTo = 0;
    if (parentChangedSinceRun(*parent))
        cutLeadingRun(0);
    // While no child of the parent moved since the run was last checked, the children of the run whose anchors did not
    // change stand as the run has them, and are met as the look at each of them would meet them; only the others are
    // placed, in their order. A placement that moves or places anything else, or changes anchors, has the rest of the
    // run looked at child by child.
    bool quiet = g_passesOverQuietRuns && parent->getLayoutStamps().childPlaced <= m_leadingCheckedAt;
    const uint64_t lookedAt = placement_revision::counter;
    std::vector<size_t> changed = std::exchange(m_leadingChanged, {});
    if (quiet)
        std::ranges::sort(changed);
    auto nextChanged = changed.begin();
    // Otherwise the look at each child begins at the first child of the run that moved, or whose anchors changed,
    // since the last pass took the place of the first child that moved: every child of the run before it stands as
    // the run has it, since a child's move, and nothing else, changes what the run kept of it, and a child whose
    // placement did not settle left the run in that pass.
    size_t first = parent->takeFirstPlacedChild();
    if (!g_passesOverQuietRuns)
        first = 0;
    for (const size_t place : changed) {
        if (place < m_leading.size() && m_leading[place].anchorsChanged)
            first = std::min(first, place);
    }
    for (size_t index = quiet ? 0 : std::min(first, m_leading.size()); index < m_leading.size(); ++index) {
        if (quiet) {
            nextChanged = std::find_if(nextChanged, changed.end(), [&](size_t place) {
                return place >= index && place < m_leading.size() && m_leading[place].anchorsChanged;
            });
            if (nextChanged == changed.end())
                break;
            index = *nextChanged;
        }
        m_runMetUpTo = index;
        Leading& entry = m_leading[index];
        UIAnchorGroup& group = *entry.group;
        if (entry.anchorsChanged) {
            const UIWidgetPtr widget = group.widget;
            const uint64_t placementsBefore = m_placements;
            const uint64_t childPlacedBefore = parent->getLayoutStamps().childPlaced;
            updateWidget(widget, parent, chain);
            // Placing it ran scripts, which may have changed anything that the run stands on.
            if (parentChangedSinceRun(*parent)) {
                cutLeadingRun(0);
                break;
            }
            if (m_leading[index].group != &group || group.widget->getLayoutStamps().own != entry.ownAt ||
                !isSettledAfterItsTargets(group, *parent) || !mayLead(group, *parent)) {
                cutLeadingRun(index);
                break;
            }
            m_leading[index].anchorsChanged = false;
            quiet = quiet && m_placements == placementsBefore + 1 &&
                    parent->getLayoutStamps().childPlaced == childPlacedBefore && m_leadingChanged.empty();
            continue;
        }
        // What follows it may have followed it where it was.
        if (group.settledAt == 0 || group.widget->getLayoutStamps().own != entry.ownAt) {
            cutLeadingRun(index);
            break;
        }
        group.visitedInPass = m_pass;
    }
    m_runMetUpTo = m_leading.size();
    if (m_leading.empty()) {
        m_leadingReadsLowerEdges = false;
        m_leadingRemovalsAt = m_groupRemovals;
    }
    m_leadingParentAt = parent->getLayoutStamps();
    // A child that moved meanwhile may be one that had been looked at already.
    m_leadingCheckedAt = parent->getLayoutStamps().childPlaced <= lookedAt ? placement_revision::counter : lookedAt;
    return m_leading.size();
}

/// Whether a group settled after its targets may join the run after the children in it: it follows nothing of its
/// siblings beyond its targets, and those are the parent or in the run.
bool UIAnchorLayout::mayLead(const UIAnchorGroup& group, const UIWidget& parent) const
{
    if (group.readsSiblings || group.waiting || !visited(group))
        return false;
    return std::ranges::all_of(group.settledTargets, [&](const auto& settled) {
        const auto [target, targetGroup] = settled;
        return target == &parent || leads(targetGroup ? targetGroup : findGroup(target));
    });
}

/// Whether the parent changed what the run read of it, or a group went, since the run was last checked.
bool UIAnchorLayout::parentChangedSinceRun(const UIWidget& parent) const
{
    const LayoutStamps& stamps = parent.getLayoutStamps();
    const LayoutStamps& then = m_leadingParentAt;
    return stamps.childList != then.childList || stamps.ownButHeight != then.ownButHeight ||
           (m_leadingReadsLowerEdges && stamps.own != then.own) || m_groupRemovals != m_leadingRemovalsAt;
}

/// Lists the children after the run that this pass left settled after targets within the run or the parent.
void UIAnchorLayout::extendLeadingRun(const UIWidget& parent)
{
    // Scripts that ran during the pass may have changed what the run read of the parent.
    if (parentChangedSinceRun(parent)) {
        cutLeadingRun(0);
        return;
    }
    m_leadingParentAt = parent.getLayoutStamps();
    const UIWidgetList& children = parent.getChildren();
    for (size_t index = m_leading.size(); index < children.size(); ++index) {
        UIAnchorGroup* group = findGroup(children[index].get());
        if (!group || !isSettledAfterItsTargets(*group, parent) || !mayLead(*group, parent))
            return;
        group->leadingIndex = index;
        m_leading.push_back({group, group->widget->getLayoutStamps().own, false});
        m_leadingReadsLowerEdges = m_leadingReadsLowerEdges || group->readsLowerEdges;
    }
}

void UIAnchorLayout::cutLeadingRun(size_t length)
{
    if (length >= m_leading.size())
        return;
    // The children that the pass took as met stay met once they leave the run.
    if (m_runMetInPass == m_pass) {
        for (size_t index = length; index < std::min(m_runMetUpTo, m_leading.size()); ++index)
            m_leading[index].group->visitedInPass = m_pass;
        m_runMetUpTo = std::min(m_runMetUpTo, length);
    }
    m_leading.resize(length);
}

/// Places the widget after everything that it depends on. The chain may be as long as the list of children, so it is
/// kept off the call stack. Placing a widget runs scripts, which may remove groups.
void UIAnchorLayout::updateWidget(const UIWidgetPtr& widget, const UIWidgetPtr& parent, std::vector<Link>& chain)
{
    /// True when the widget has to be placed first.
    const auto visit = [&](const UIWidgetPtr& visited) {
        UIAnchorGroup* group = visited != parent ? findGroup(visited.get()) : nullptr;
        if (group && !this->visited(*group)) {
            group->visitedInPass = m_pass;
            group->waiting = true;
            chain.push_back({.widget = visited, .group = group, .groupFoundAt = m_groupChanges});
            return true;
        }
        if (group && group->waiting) {
            g_logger.error("Child '{}' of parent widget '{}' is recursively anchored to itself, please fix this",
                           visited->getId(), parent->getId());
        }
        return false;
    };
    const auto changedAt = [](const UIWidgetPtr& target) { return target ? target->getLayoutStamps().own : 0; };

    visit(widget);
    while (!chain.empty()) {
        Link& link = chain.back();
        if (link.awaited)
            link.targetsChangedAt = std::max(link.targetsChangedAt, changedAt(std::exchange(link.awaited, nullptr)));
        if (link.groupFoundAt != m_groupChanges) {
            link.group = findGroup(link.widget.get());
            link.groupFoundAt = m_groupChanges;
        }
        UIAnchorGroup* group = link.group;
        if (group && link.nextAnchor < group->anchors.size()) {
            const UIAnchor& anchor = *group->anchors[link.nextAnchor++];
            if (anchor.getHookedEdge() == Fw::AnchorNone)
                continue;
            UIWidgetPtr target = anchor.getTargetWidget(link.widget, parent);
            const uint64_t targetChangedAt = target == parent ? parentChangedAt(*group, *parent) : changedAt(target);
            // The link moves when the target is pushed.
            const size_t index = chain.size() - 1;
            if (visit(target))
                chain[index].awaited = std::move(target);
            else
                chain[index].targetsChangedAt = std::max(chain[index].targetsChangedAt, targetChangedAt);
            continue;
        }
        const uint64_t targetsChangedAt = link.targetsChangedAt;
        const UIWidgetPtr placed = std::move(link.widget);
        chain.pop_back();
        if (group) {
            group->waiting = false;
            place(*group, parent, targetsChangedAt);
        }
    }
}

/// A placement that left the widget where it was will do so again for as long as nothing that it reads changes.
void UIAnchorLayout::place(UIAnchorGroup& group, const UIWidgetPtr& parent, uint64_t targetsChangedAt)
{
    ++m_placements;
    if (isSettled(group, *parent, targetsChangedAt))
        return;
    const UIWidget& widget = *group.widget;
    const bool plain = std::ranges::all_of(group.anchors, &UIAnchor::followsTargetOnly);
    const HtmlHooks::FlowReach reach =
        widget.isOnHtml() ? widget.getHtmlHooks()->getFlowReach() : HtmlHooks::FlowReach::Targets;
    // Placing a widget that moves runs scripts, which may drop the group.
    if (group.widget->setRect(followAnchors(group, parent)))
        return;
    const bool settles = plain && reach != HtmlHooks::FlowReach::Farther;
    group.readsSiblings = reach == HtmlHooks::FlowReach::Siblings;
    group.readsLowerEdges = false;
    group.settledAt = settles ? placement_revision::counter : 0;
    group.settledLayoutAt = layout_revision::current();
    group.settledTargets.clear();
    group.settledRemovalsAt = m_groupRemovals;
    for (const UIAnchorPtr& anchor : group.anchors) {
        const Fw::AnchorEdge edge = anchor->getHookedEdge();
        const UIWidgetPtr target = edge != Fw::AnchorNone ? anchor->getTargetWidget(group.widget, parent) : nullptr;
        if (target)
            group.settledTargets.emplace_back(target.get(), target != parent ? findGroup(target.get()) : nullptr);
        if (target == parent && (edge == Fw::AnchorBottom || edge == Fw::AnchorVerticalCenter))
            group.readsLowerEdges = true;
    }
}

/// Whether the widget is settled, when it is known which widgets it follows and all of them have been placed in this
/// pass already. The targets are the same as long as the parent's children and their names are.
bool UIAnchorLayout::isSettledAfterItsTargets(const UIAnchorGroup& group, const UIWidget& parent) const
{
    // While the children are the same, so are the targets, and they are alive.
    if (group.settledAt == 0 || group.settledRemovalsAt != m_groupRemovals ||
        parent.getLayoutStamps().childList > group.settledLayoutAt || parentChangedAt(group, parent) > group.settledAt)
        return false;
    uint64_t targetsChangedAt = 0;
    for (auto [target, targetGroup] : group.settledTargets) {
        // A sibling may have got anchors since.
        if (!targetGroup && target != &parent)
            targetGroup = findGroup(target);
        if (targetGroup && (!visited(*targetGroup) || targetGroup->waiting))
            return false;
        targetsChangedAt = std::max(targetsChangedAt,
                                    target == &parent ? parentChangedAt(group, parent) : target->getLayoutStamps().own);
    }
    return isSettled(group, parent, targetsChangedAt);
}

bool UIAnchorLayout::isSettled(const UIAnchorGroup& group, const UIWidget& parent, uint64_t targetsChangedAt) const
{
    if (group.settledAt == 0)
        return false;
    const LayoutStamps& outer = parent.getLayoutStamps();
    const uint64_t moved = std::max({group.widget->getLayoutStamps().own, parentChangedAt(group, parent),
                                     targetsChangedAt, group.readsSiblings ? m_anchorsChangedAt : 0});
    const uint64_t resized = std::max(outer.childList, group.readsSiblings ? outer.children : 0);
    return moved <= group.settledAt && resized <= group.settledLayoutAt;
}

/// A parent that only grew or shrank downwards moves no child that follows its top, left, right or horizontal centre,
/// and the flow rules read its width and its edges but never its height.
uint64_t UIAnchorLayout::parentChangedAt(const UIAnchorGroup& group, const UIWidget& parent)
{
    return group.readsLowerEdges ? parent.getLayoutStamps().own : parent.getLayoutStamps().ownButHeight;
}

Rect UIAnchorLayout::followAnchors(const UIAnchorGroup& group, const UIWidgetPtr& parent) const
{
    const UIWidgetPtr& widget = group.widget;
    const AnchorRules plainRules;
    const AnchorRulesPtr flowRules = widget->isOnHtml() ? widget->getHtmlHooks()->createAnchorRules(*this) : nullptr;
    const AnchorRules& rules = flowRules ? *flowRules : plainRules;

    Placement placement(widget->getRect());
    for (const UIAnchorPtr& anchor : group.anchors) {
        if (anchor->getHookedEdge() == Fw::AnchorNone)
            continue;
        const UIWidgetPtr reference = rules.getReferenceParent(*anchor, parent);
        const UIWidgetPtr target = anchor->getTargetWidget(widget, reference);
        if (!target)
            continue;
        if (const std::optional<int> left = rules.overrideLeft(*anchor, *target, placement.rect())) {
            placement.moveLeft(*left);
            continue;
        }
        const Fw::AnchorEdge edge = anchor->getAnchoredEdge();
        const int margin = rules.adjustMargin(*anchor, *target, marginAt(widget->getBox().margin, edge));
        placement.follow(edge, anchor->getTargetPoint(target, reference), margin);
    }
    return placement.rect();
}
