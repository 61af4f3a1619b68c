#pragma once

#include <cstdint>

/// Counts the changes to what the page layouts read of widgets: their sizes, box edges, size limits, CSS state, child
/// lists and HTML hooks. A layout that finds the count where its last run left it, when that run changed nothing,
/// knows that running again would change nothing either. Positions do not count: no size depends on them. Border
/// widths do not count either, so a layout that reads them cannot skip a run on this count alone.
///
/// Logic thread only. Whoever keeps a reference to a widget's CSS state and writes through it later records the change
/// again after the write (`UIWidget::noteLayoutChange`).
namespace layout_revision {

inline uint64_t counter = 0;

inline uint64_t current()
{
    return counter;
}

/// Gives the count of this change.
inline uint64_t advance()
{
    return ++counter;
}

} // namespace layout_revision

/// Counts every change that the anchor layout reads of widgets: those that the layout revision counts, and also their
/// places, scroll offsets, names, hidden states and anchors. A count of its own, so that a move does not look like a
/// change to the page layouts, which read no places.
namespace placement_revision {

inline uint64_t counter = 0;

} // namespace placement_revision

/// Where in the tree the changes that the revision counts happened: the count of the latest change of each kind, 0 for
/// none. A layout that kept what it read of a subtree at some count may keep it for as long as these stay at or below
/// that count.
struct LayoutStamps {
    uint64_t own = 0; ///< A placement count: anything of the widget itself, its place included.
    /// The same, but for changes of its height alone, which a child that follows none of its lower edges never reads.
    uint64_t ownButHeight = 0;
    uint64_t childList = 0;     ///< Which children it has, in which order.
    uint64_t children = 0;      ///< The latest change of any of its children, or of their child lists.
    uint64_t grandchildren = 0; ///< The same, one generation further down.
    /// The same, one generation further down again, and the child below which that latest change was made: a widget of
    /// many children, such as a table of its rows, tells which of them saw such a change without reading each one's
    /// stamps. The address is compared, never followed.
    uint64_t greatGrandchildren = 0;
    const void* greatGrandchildrenBelow = nullptr;
    /// At least the latest such change below any other child than that one.
    uint64_t greatGrandchildrenElsewhere = 0;
    /// A placement count: the latest change of any child itself, its place included (the latest `own` of them all).
    uint64_t childPlaced = 0;
};
