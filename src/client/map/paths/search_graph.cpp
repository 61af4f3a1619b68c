#include "client/map/paths/search_graph.h"

#include "client/assets/game_config.h"

#include <algorithm>
#include <cmath>

void SearchNode::reachFrom(const SearchNode& from, float newTotal)
{
    total = newTotal;
    previous = &from;
    steps = from.steps + 1;
    if (unseenSteps != 0)
        unseenSteps = from.unseenSteps + 1;
}

std::optional<SearchNode*> SearchGraph::find(const Position& position) const
{
    const auto found = m_byPosition.find(position);
    return found != m_byPosition.end() ? std::optional(found->second) : std::nullopt;
}

SearchNode& SearchGraph::add(const SearchNode& node)
{
    SearchNode& stored = m_nodes.emplace_back(node);
    m_byPosition.emplace(node.position, &stored);
    return stored;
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
    if (m_open.empty())
        return best;

    size_t hole = 0;
    for (size_t left = 1; left < m_open.size(); left = 2 * hole + 1) {
        const size_t right = left + 1;
        const size_t child = right < m_open.size() && m_open[right].total <= m_open[left].total ? right : left;
        m_open[hole] = m_open[child];
        hole = child;
    }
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
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

float getDiagonalStepFactor()
{
    // With a negative cost a search would run in circles.
    return static_cast<float>(std::max(0.0, g_gameConfig.setup().playerDiagonalWalkSpeed));
}
