/*
 * Keeps the positions of each tag as an ascending chain: the set holds its two ends and m_next the
 * links between. Appending extends a chain at its end; erasing unlinks a position, then renumbers
 * the later ones.
 */
#include "framework/qvml/qvml_child_index.h"

QVMLChildIndex::QVMLChildIndex(const QVMLNodeList& children, std::uint64_t renames)
    : m_children(&children), m_chains(0, ChainHash{this}, ChainEqual{this}), m_renames(renames)
{
    m_chains.reserve(children.size());
    m_next.reserve(children.size());
    for (size_t position = 0; position < children.size(); ++position) {
        m_next.push_back(noPosition);
        link(static_cast<std::uint32_t>(position));
    }
}

size_t QVMLChildIndex::first(std::string_view tag) const
{
    const auto chain = m_chains.find(tag);
    return chain == m_chains.end() ? none : chain->first;
}

void QVMLChildIndex::link(std::uint32_t position)
{
    if (const auto chain = m_chains.find(tagAt(position)); chain != m_chains.end()) {
        m_next[chain->last] = position;
        chain->last = position;
    } else {
        m_chains.insert(Chain{position, position});
    }
}

void QVMLChildIndex::appended()
{
    m_next.push_back(noPosition);
    link(static_cast<std::uint32_t>(m_next.size() - 1));
}

void QVMLChildIndex::erasing(size_t position)
{
    const auto gone = static_cast<std::uint32_t>(position);
    // Reads the tag through the list, so the child must still be in it.
    const auto chain = m_chains.find(tagAt(gone));
    if (chain->first == gone) {
        if (chain->last == gone)
            m_chains.erase(chain);
        else
            chain->first = m_next[gone];
    } else {
        // Links only run forward, so the predecessor is found by walking from the chain's head.
        std::uint32_t before = chain->first;
        while (m_next[before] != gone)
            before = m_next[before];
        m_next[before] = m_next[gone];
        if (chain->last == gone)
            chain->last = before;
    }

    m_next.erase(m_next.begin() + static_cast<std::ptrdiff_t>(position));
    // For tags a, b, a, erasing position 1 turns the links {2, none, none} into {1, none} and a's
    // chain from 0..2 into 0..1.
    const auto moveUp = [gone](std::uint32_t& later) { later -= later != noPosition && later > gone ? 1 : 0; };
    for (std::uint32_t& later : m_next)
        moveUp(later);
    // The chains now fit the shortened list, so no lookup may come before the owner removes the
    // child.
    for (const Chain& kept : m_chains) {
        moveUp(kept.first);
        moveUp(kept.last);
    }
}
