/*
 * Links the keepers of a thread from the innermost outwards. beforeChange() follows that chain and
 * gives each keeper of the parent its copy.
 */
#include "framework/ui/child_list_keeper.h"

#include "framework/ui/widget.h"

namespace {
thread_local ChildListKeeper* t_innermost = nullptr;
} // namespace

ChildListKeeper::ChildListKeeper(const UIWidget& parent) : m_parent(parent), m_outer(t_innermost)
{
    t_innermost = this;
}

ChildListKeeper::~ChildListKeeper()
{
    // Correct only while keepers go in the reverse order of their making.
    t_innermost = m_outer;
}

const UIWidgetList& ChildListKeeper::getChildren() const
{
    return m_taken ? m_kept : m_parent.getChildren();
}

void ChildListKeeper::beforeChange(const UIWidget& parent)
{
    for (ChildListKeeper* keeper = t_innermost; keeper; keeper = keeper->m_outer) {
        // A keeper that has its copy is skipped, or a second change would overwrite the original
        // list.
        if (&keeper->m_parent == &parent && !keeper->m_taken) {
            keeper->m_kept = parent.getChildren();
            keeper->m_taken = true;
        }
    }
}
