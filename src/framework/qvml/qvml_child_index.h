#pragma once

#include "framework/qvml/qvml_node.h"

#include <absl/container/flat_hash_set.h>

#include <cstdint>
#include <string_view>
#include <vector>

/// The positions of one node's children by tag, so that a node with many children finds a key without a scan.
/// It reads the tags from the owner's list: every change to that list must be told to it (`appended`, `erasing`,
/// `rebind`; putting a namesake in a child's place changes nothing), and renaming a listed child makes it wrong,
/// which `renames` lets the owner notice.
class QVMLChildIndex {
public:
    static constexpr size_t none = static_cast<size_t>(-1);

    /// Lists the children as they stand; `renames` is the count of renamed listed children at this moment.
    QVMLChildIndex(const QVMLNodeList& children, std::uint64_t renames);
    QVMLChildIndex(const QVMLChildIndex&) = delete;
    QVMLChildIndex& operator=(const QVMLChildIndex&) = delete;

    std::uint64_t renames() const { return m_renames; }

    /// The first position of a child with this tag, null children included; `none` when there is none.
    size_t first(std::string_view tag) const;
    /// The next position after this one of a child with the same tag; `none` after the last.
    size_t next(size_t position) const { return asPosition(m_next[position]); }
    /// The first position of a child with this tag at which `fits` holds; `none` when there is none.
    template<class Fits>
    size_t find(std::string_view tag, Fits fits) const
    {
        size_t position = first(tag);
        while (position != none && !fits(position))
            position = next(position);
        return position;
    }

    /// The list's last child is new.
    void appended();
    /// The child at this position is about to leave the list; the later ones will move up by one.
    void erasing(size_t position);
    /// The same children now stand in another list, in the same order.
    void rebind(const QVMLNodeList& children) { m_children = &children; }

private:
    static constexpr std::uint32_t noPosition = UINT32_MAX;

    /// The children of one tag: the first and the last, linked through m_next. The positions change as earlier
    /// children go, while the tag, and so the hash, stays; hence mutable.
    struct Chain {
        mutable std::uint32_t first;
        mutable std::uint32_t last;
    };
    /// Both hash and compare a chain by the tag of its first child, so a chain takes eight bytes and no text.
    struct ChainHash {
        using is_transparent = void;
        const QVMLChildIndex* index;
        size_t operator()(std::string_view tag) const { return std::hash<std::string_view>()(tag); }
        size_t operator()(const Chain& chain) const { return (*this)(index->tagAt(chain.first)); }
    };
    struct ChainEqual {
        using is_transparent = void;
        const QVMLChildIndex* index;
        bool operator()(const Chain& one, const Chain& other) const { return one.first == other.first; }
        bool operator()(const Chain& chain, std::string_view tag) const { return index->tagAt(chain.first) == tag; }
        bool operator()(std::string_view tag, const Chain& chain) const { return (*this)(chain, tag); }
    };

    static size_t asPosition(std::uint32_t position) { return position == noPosition ? none : position; }
    std::string_view tagAt(std::uint32_t position) const { return (*m_children)[position]->tag(); }
    void link(std::uint32_t position);

    const QVMLNodeList* m_children;
    absl::flat_hash_set<Chain, ChainHash, ChainEqual> m_chains;
    /// For each child, the position of the next child with the same tag.
    std::vector<std::uint32_t> m_next;
    std::uint64_t m_renames;
};
