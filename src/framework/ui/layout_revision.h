#pragma once

#include <cstdint>

/// Counts the changes to what the page layouts read of widgets: their sizes, box edges, size limits, CSS state, child
/// lists and HTML hooks. A layout that finds the count where its last run left it, when that run changed nothing,
/// knows that running again would change nothing either. Positions do not count: no size depends on them. Border
/// widths do not count either, so a layout that reads them cannot skip a run on this count alone.
///
/// Logic thread only. Whoever keeps a reference to a widget's CSS state and writes through it later advances the count
/// again after the write.
namespace layout_revision {

inline uint64_t counter = 0;

inline uint64_t current()
{
    return counter;
}

inline void advance()
{
    ++counter;
}

} // namespace layout_revision
