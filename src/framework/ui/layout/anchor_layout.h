#pragma once

#include "framework/ui/layout/anchor.h"
#include "framework/ui/layout/layout.h"
#include "framework/ui/layout_revision.h"

#include <span>
#include <unordered_map>

/// The default layout: each child follows its anchors, after the siblings that it is anchored to.
/// The first anchor of an axis moves a widget, a further one stretches it.
class UIAnchorLayout : public UILayout {
public:
    using UILayout::UILayout;

    /// A widget has one anchor for each edge. The target "none" adds nothing, and disables an anchor that exists.
    void addAnchor(const UIWidgetPtr& widget, Fw::AnchorEdge anchoredEdge, std::string_view hookedWidgetId,
                   Fw::AnchorEdge hookedEdge);
    /// Adds or replaces the anchor of its edge, which may be of a derived class, and updates.
    void setAnchor(const UIWidgetPtr& widget, UIAnchorPtr anchor);
    /// As `setAnchor` for each in turn, with one update after the last.
    void setAnchors(const UIWidgetPtr& widget, std::span<const UIAnchorPtr> anchors);
    void centerIn(const UIWidgetPtr& widget, std::string_view hookedWidgetId);
    void fill(const UIWidgetPtr& widget, std::string_view hookedWidgetId);
    void removeAnchors(const UIWidgetPtr& widget);
    /// Without an update; the widget still counts as anchored.
    void clearAnchors(const UIWidget& widget);

    bool isAnchored(const UIWidget& widget) const { return m_groups.contains(&widget); }
    /// In the order they were added; valid until the widget's anchors change.
    std::span<const UIAnchorPtr> getAnchors(const UIWidget& widget) const;

    void removeWidget(const UIWidgetPtr& widget) override { removeAnchors(widget); }
    bool isUIAnchorLayout() const override { return true; }

    /// Off, every pass looks at each child of the settled run of first children, as it always did; on (the default),
    /// a pass looks only at those whose anchors changed while no child of the parent moved since the run was checked,
    /// and otherwise begins its look at the first child that moved or whose anchors changed. Both place every widget
    /// alike; the switch lets tests set the two side by side.
    static void setQuietRunShortcut(bool passesOver);

protected:
    void internalUpdate(const UIWidgetPtr& parent) override;

private:
    struct UIAnchorGroup {
        UIWidgetPtr widget;
        std::vector<UIAnchorPtr> anchors;
        uint64_t visitedInPass = 0;
        /// The counts at which placing the widget last left it where it was; 0 when that is not known to hold.
        uint64_t settledAt = 0; ///< Of the placement revision.
        uint64_t settledLayoutAt = 0;
        bool readsSiblings = false;   ///< Its placement depends on the whole child list, not only on its targets.
        bool readsLowerEdges = false; ///< An anchor follows the parent's bottom or vertical centre.
        /// What that placement followed: a target and its group, null for the parent and for widgets that had none.
        std::vector<std::pair<const UIWidget*, const UIAnchorGroup*>> settledTargets;
        uint64_t settledRemovalsAt = 0; ///< The groups there are still there while no group was removed.
        bool waiting = false; ///< For its targets to be placed; only meaningful within the pass that visited it.
        /// Its place in the settled run of first children, when it is listed there.
        size_t leadingIndex = 0;
    };

    /// A child of the run of first children that were settled after their targets at the end of a pass.
    struct Leading {
        UIAnchorGroup* group;
        uint64_t ownAt;      ///< The widget's placement count then; another means that it changed since.
        bool anchorsChanged; ///< Since; it is placed again where it stands in the run.
    };

    /// A widget whose placement waits for that of its targets.
    struct Link {
        UIWidgetPtr widget;
        UIAnchorGroup* group = nullptr; ///< As found while the groups were as `groupFoundAt` counts.
        uint64_t groupFoundAt = 0;
        size_t nextAnchor = 0;
        /// The latest change of the targets so far. A target that is being placed first counts once it has been.
        uint64_t targetsChangedAt = 0;
        UIWidgetPtr awaited;
    };

    UIAnchorGroup& getGroup(const UIWidgetPtr& widget);
    UIAnchorGroup* findGroup(const UIWidget* widget);
    const UIAnchorGroup* findGroup(const UIWidget* widget) const;
    void noteAnchorsChange(UIAnchorGroup* group);
    void updateWidget(const UIWidgetPtr& widget, const UIWidgetPtr& parent, std::vector<Link>& chain);
    void place(UIAnchorGroup& group, const UIWidgetPtr& parent, uint64_t targetsChangedAt);
    bool isSettled(const UIAnchorGroup& group, const UIWidget& parent, uint64_t targetsChangedAt) const;
    /// The placement count of the latest change of the parent that the settled placement of the group reads.
    static uint64_t parentChangedAt(const UIAnchorGroup& group, const UIWidget& parent);
    bool isSettledAfterItsTargets(const UIAnchorGroup& group, const UIWidget& parent) const;
    Rect followAnchors(const UIAnchorGroup& group, const UIWidgetPtr& parent) const;
    size_t keepLeadingRun(const UIWidgetPtr& parent, std::vector<Link>& chain);
    bool parentChangedSinceRun(const UIWidget& parent) const;
    void extendLeadingRun(const UIWidget& parent);
    bool mayLead(const UIAnchorGroup& group, const UIWidget& parent) const;
    void cutLeadingRun(size_t length);
    bool leads(const UIAnchorGroup* group) const
    {
        return group && group->leadingIndex < m_leading.size() && m_leading[group->leadingIndex].group == group;
    }
    /// Whether the group has been met in this pass: marked so, or in the part of the run that the pass took as met.
    bool visited(const UIAnchorGroup& group) const
    {
        return group.visitedInPass == m_pass ||
               (m_runMetInPass == m_pass && group.leadingIndex < m_runMetUpTo && leads(&group));
    }

    std::unordered_map<const UIWidget*, UIAnchorGroup> m_groups;
    uint64_t m_pass = 0;
    uint64_t m_anchorsChangedAt = 0; ///< The placement count of the latest change of any child's anchors.
    uint64_t m_groupChanges = 0;     ///< Groups added or removed: links look theirs up again.
    uint64_t m_groupRemovals = 0;
    /// The first children, in order, that a pass found settled after targets that are the parent or among them, and
    /// that follow nothing of their siblings beyond those targets. While none of them and none of what they read of
    /// the parent changed, and the children are the same, a pass would find them settled again: it passes them over
    /// without a look at each one's targets. A long list that is built row by row places each row after them.
    std::vector<Leading> m_leading;
    /// What the run read of the parent when it was last extended: its stamps and the count of removed groups.
    LayoutStamps m_leadingParentAt;
    uint64_t m_leadingRemovalsAt = 0;
    bool m_leadingReadsLowerEdges = false;
    /// The places in the run of the children whose anchors changed since, in no order, perhaps more than once.
    std::vector<size_t> m_leadingChanged;
    /// The placement count up to which every child of the run was known to stand as the run has it: while no child of
    /// the parent moved since, a child whose anchors did not change is as it was.
    uint64_t m_leadingCheckedAt = 0;
    /// The pass in which the children of the run before `m_runMetUpTo` count as met without being marked one by one.
    uint64_t m_runMetInPass = 0;
    size_t m_runMetUpTo = 0;
    uint64_t m_placements = 0; ///< Calls of `place`, to tell whether a placement placed other children too.
};
