#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/map/neighbours.h"
#include "client/map/paths/search_graph.h"
#include "client/map/paths/terrain.h"
#include "client/map/tile.h"

#include <algorithm>
#include <utility>

namespace {

// A step costs the speed of the ground that it leads onto, times one of these.
constexpr float straightStepCost = 0.01F;
constexpr float diagonalStepCost = 0.03F;

/// The search that scripts wait for.
class DirectSearch {
public:
    DirectSearch(const Map& map, const Position& goal, int flags) : m_map(map), m_goal(goal), m_flags(flags) {}

    std::tuple<std::vector<Qvn::Direction>, Qvn::PathFindResult> run(const Position& start, int maxComplexity)
    {
        const SearchNode* found = nullptr;
        Qvn::PathFindResult failure = Qvn::PathFindResultNoWay;
        for (const SearchNode* node = &m_graph.add({start}); node != nullptr; node = m_graph.pop()) {
            if (std::cmp_greater(m_graph.size(), maxComplexity) || m_graph.size() > maxSearchPositions) {
                failure = Qvn::PathFindResultTooFar;
                break;
            }
            if (node->position == m_goal)
                found = node;
            if (found && found->cost <= node->total)
                break;
            expand(*node);
        }

        std::vector<Qvn::Direction> path;
        for (const SearchNode* node = found; node && node->previous; node = node->previous)
            path.push_back(getDirectionFromPos(node->previous->position, node->position));
        std::ranges::reverse(path);
        return {std::move(path), found ? Qvn::PathFindResultOk : failure};
    }

private:
    bool has(Qvn::PathFindFlags flag) const { return (m_flags & flag) != 0; }

    /// The ground speed of a position that may be entered.
    std::optional<int> speedIfEnterable(const Position& position) const
    {
        const bool ignoreCreatures = has(Qvn::PathFindIgnoreCreatures);
        Terrain terrain{.seen = true};
        bool occupied = false;
        if (!m_map.isAwareOfPosition(position)) {
            terrain = Terrain::of(g_minimap.getTile(position));
        } else if (const TilePtr& tile = m_map.getTile(position)) {
            terrain = Terrain::of(*tile, ignoreCreatures);
            occupied = tile->hasCreatures() && !ignoreCreatures;
        }

        bool enterable =
            terrain.seen ? terrain.walkable || has(Qvn::PathFindAllowNonWalkable) : has(Qvn::PathFindAllowUnseen);
        if (enterable && terrain.seen && position != m_goal) {
            enterable = (!occupied || has(Qvn::PathFindAllowCreatures)) &&
                        (terrain.pathable || has(Qvn::PathFindAllowNonPathable));
        }
        return enterable ? std::optional(terrain.speed) : std::nullopt;
    }

    void expand(const SearchNode& current)
    {
        for (const Position& position : neighboursOf(current.position)) {
            const std::optional<int> speed = isSearchable(position) ? speedIfEnterable(position) : std::nullopt;
            if (!speed)
                continue;

            const float factor = isDiagonalStep(current.position, position) ? diagonalStepCost : straightStepCost;
            const float cost = static_cast<float>(*speed) * factor + current.cost;
            SearchNode* node = m_graph.find(position).value_or(nullptr);
            if (node && cost >= node->cost)
                continue;
            if (!node)
                node = &m_graph.add({position});
            node->cost = cost;
            node->reachFrom(current, cost + distanceBetween(position, m_goal));
            m_graph.push(*node);
        }
    }

    const Map& m_map;
    Position m_goal;
    int m_flags;
    SearchGraph m_graph;
};

} // namespace

std::tuple<std::vector<Qvn::Direction>, Qvn::PathFindResult> Map::findPath(const Position& start, const Position& goal,
                                                                           int maxComplexity, int flags) const
{
    const std::vector<Qvn::Direction> noPath;
    if (start == goal)
        return {noPath, Qvn::PathFindResultSamePosition};
    if (start.z != goal.z)
        return {noPath, Qvn::PathFindResultOtherFloor};
    if (!isGoalWalkable(*this, goal, (flags & Qvn::PathFindIgnoreCreatures) != 0))
        return {noPath, Qvn::PathFindResultNoWay};
    return DirectSearch(*this, goal, flags).run(start, maxComplexity);
}
