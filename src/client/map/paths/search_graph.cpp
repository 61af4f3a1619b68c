/*
 * Stores what a search knows of each position and decides which comes next. Slots are grouped in
 * blocks of 8 by 8, while the nodes live in a deque that does not move them, so slots, heap
 * entries and previous links can point at them. A better way takes two calls, reachFrom and then
 * push, as entries already in the heap are not moved.
 */
#include "client/map/paths/search_graph.h"

#include "client/assets/game_config.h"

#include <algorithm>
#include <cmath>

void SearchNode::reachFrom(const SearchNode& from, float newTotal)
{
    total = newTotal;
    expanded = false;
    previous = &from;
    steps = from.steps + 1;
    // A seen position stays at 0 and so ends a run: after three unseen ones in a row the next
    // unseen gets 4, but after a seen one it gets 1.
    if (unseenSteps != 0)
        unseenSteps = from.unseenSteps + 1;
}

namespace {

/// Marks a blocked slot; an empty one was never met.
SearchNode blockedSlot;

} // namespace

std::optional<SearchNode*> SearchGraph::find(const Position& position) const
{
    SearchNode* const* slot = findSlot(position);
    if (!slot || !*slot)
        return std::nullopt;
    return *slot != &blockedSlot ? *slot : nullptr;
}

SearchNode& SearchGraph::add(const SearchNode& node)
{
    SearchNode& stored = m_nodes.emplace_back(node);
    if (SearchNode*& slot = slotOf(node.position); !slot) {
        slot = &stored;
        ++m_met;
    }
    return stored;
}

void SearchGraph::block(const Position& position)
{
    if (SearchNode*& slot = slotOf(position); !slot) {
        slot = &blockedSlot;
        ++m_met;
    }
}

// Updates the remembered block although it is const, so one graph must not be used from two
// threads at a time.
SearchNode** SearchGraph::findSlot(const Position& position) const
{
    const Position key = blockKeyOf(position);
    if (!m_lastBlock || key != m_lastKey) {
        const auto found = m_blocks.find(key);
        if (found == m_blocks.end())
            return nullptr;
        m_lastKey = key;
        m_lastBlock = found->second.get();
    }
    return &(*m_lastBlock)[indexInBlock(position)];
}

SearchNode*& SearchGraph::slotOf(const Position& position)
{
    if (SearchNode** slot = findSlot(position))
        return *slot;
    std::unique_ptr<Block>& block = m_blocks[blockKeyOf(position)];
    // The new block starts with null in its slots, which find reads as not met yet.
    block = std::make_unique<Block>();
    m_lastKey = blockKeyOf(position);
    m_lastBlock = block.get();
    return (*block)[indexInBlock(position)];
}

Position SearchGraph::blockKeyOf(const Position& position)
{
    return {position.x >> blockShift, position.y >> blockShift, position.z};
}

size_t SearchGraph::indexInBlock(const Position& position)
{
    // For x 1029 and y 1030 the block is at 128, 128 and the index is 6 * 8 + 5 = 53.
    return static_cast<size_t>(position.y & (blockSide - 1)) * blockSide +
           static_cast<size_t>(position.x & (blockSide - 1));
}

void SearchGraph::push(SearchNode& node)
{
    m_open.emplace_back();
    siftUp(m_open.size() - 1, {node.total, &node});
}

SearchNode* SearchGraph::pop()
{
    if (m_open.empty())
        return nullptr;

    SearchNode* best = m_open.front().node;
    const Entry last = m_open.back();
    m_open.pop_back();
    // The entry taken was the only one, so there is no place left to put `last` back into.
    if (m_open.empty())
        return best;

    size_t hole = 0;
    for (size_t left = 1; left < m_open.size(); left = 2 * hole + 1) {
        const size_t right = left + 1;
        // On a tie the right child moves up. Another choice here could change which of two equal
        // paths is found.
        const size_t child = right < m_open.size() && m_open[right].total <= m_open[left].total ? right : left;
        m_open[hole] = m_open[child];
        hole = child;
    }
    // The hole has sunk to a leaf; the former last entry fills it and rises from there as far as
    // its total allows.
    siftUp(hole, last);
    return best;
}

void SearchGraph::siftUp(size_t hole, Entry entry)
{
    while (hole > 0) {
        const size_t parent = (hole - 1) / 2;
        if (entry.total >= m_open[parent].total)
            break;
        m_open[hole] = m_open[parent];
        hole = parent;
    }
    m_open[hole] = entry;
}

float distanceBetween(const Position& a, const Position& b)
{
    // Widened before subtracting, so that the difference cannot overflow an integer.
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

float getDiagonalStepFactor()
{
    // With a negative cost a search would run in circles.
    return static_cast<float>(std::max(0.0, g_gameConfig.setup().playerDiagonalWalkSpeed));
}
