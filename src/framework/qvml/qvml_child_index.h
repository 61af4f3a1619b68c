#pragma once

#include "framework/util/flat_map.h"

#include <absl/container/inlined_vector.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

/// The positions of one node's children by tag, so that a node with many children finds a key without a scan.
/// It holds only while every change to the children goes through `appended` and `erased` and no listed child is
/// renamed: `renames` tells the node when one was.
class QVMLChildIndex {
public:
    /// `renames` is the count of renamed listed children at the moment the listing starts.
    explicit QVMLChildIndex(std::uint64_t renames) : m_renames(renames) {}

    std::uint64_t renames() const { return m_renames; }

    /// In ascending order, null children included.
    std::span<const size_t> find(std::string_view tag) const;

    /// A child of this tag now stands at this position, after every listed one.
    void appended(std::string_view tag, size_t position);
    /// The child of this tag at this position has gone; the later ones move up by one.
    void erased(std::string_view tag, size_t position);

private:
    // Most tags occur once, so one position is kept without an allocation of its own.
    stdext::flat_map<std::string, absl::InlinedVector<size_t, 1>> m_positions;
    std::uint64_t m_renames;
};
