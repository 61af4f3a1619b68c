#pragma once

#include "framework/ui/declarations.h"

/// Gives a walk over a widget's children the list as it was when the walk began, though what the walk calls may change
/// it: the list is copied only when it is about to change, since every change of a widget's list of children first
/// hands the list to the keepers of that widget. A walk that nothing disturbs, as most walks over a long list are,
/// copies nothing. Keepers nest, and live on the stack of the thread that walks.
class ChildListKeeper {
public:
    explicit ChildListKeeper(const UIWidget& parent);
    ~ChildListKeeper();
    ChildListKeeper(const ChildListKeeper&) = delete;
    ChildListKeeper& operator=(const ChildListKeeper&) = delete;

    /// The children as they were when the keeper was made, in their order. A child that left the parent since is held
    /// here, alive, until the keeper goes.
    const UIWidgetList& getChildren() const;

    /// Called by the parent before its list of children changes in any way.
    static void beforeChange(const UIWidget& parent);

private:
    const UIWidget& m_parent;
    UIWidgetList m_kept;
    bool m_taken = false;
    ChildListKeeper* m_outer;
};
