/*
 * Finds one route while the caller waits. After cheap checks, a best-first search spreads from the
 * start, ordered by the cost so far plus the straight distance to the goal. Terrain is read from
 * the live map where that is aware of a position and from the minimap elsewhere; the graph keeps
 * each answer, so a position is judged once. The route is then read backwards through the previous
 * links.
 */
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/map/neighbours.h"
#include "client/map/paths/search_graph.h"
#include "client/map/paths/terrain.h"
#include "client/map/tile.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// A step costs the speed of the ground that it leads onto, times one of these.
constexpr float straightStepCost = 0.01F;
// On ground of speed 150 a straight step costs 1.5 and a diagonal one 4.5, so two straight steps
// round the corner, at 3.0, are cheaper.
constexpr float diagonalStepCost = 0.03F;

/// The search that scripts wait for.
class DirectSearch {
public:
    DirectSearch(const Map& map, const Position& goal, int flags) : m_map(map), m_goal(goal), m_flags(flags) {}

    std::tuple<std::vector<Qvn::Direction>, Qvn::PathFindResult> run(const Position& start, int maxComplexity)
    {
        const SearchNode* found = nullptr;
        Qvn::PathFindResult failure = Qvn::PathFindResultNoWay;
        for (SearchNode* node = &m_graph.add({start}); node != nullptr; node = m_graph.pop()) {
            // The limit counts added positions, not blocked ones. The comparison respects the
            // sign, so a negative limit stops the search at once instead of turning into a huge
            // one.
            if (std::cmp_greater(m_graph.nodeCount(), maxComplexity) || m_graph.nodeCount() > maxSearchPositions) {
                failure = Qvn::PathFindResultTooFar;
                break;
            }
            if (node->position == m_goal)
                found = node;
            // The goal is at distance 0 from itself, so its total equals its cost and the search
            // ends as soon as it is taken from the list.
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
        // A position that the map is aware of but has no tile for keeps this value: it counts as
        // seen, so PathFindAllowUnseen does not open it.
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
        // The goal is excused from the creature and pathable tests, and an unseen position needs
        // no more than its own flag.
        if (enterable && terrain.seen && position != m_goal) {
            enterable = (!occupied || has(Qvn::PathFindAllowCreatures)) &&
                        (terrain.pathable || has(Qvn::PathFindAllowNonPathable));
        }
        return enterable ? std::optional(terrain.speed) : std::nullopt;
    }

    /// Null for a position that may not be entered. Each position's tile is read once, for all its neighbours.
    /// The start is stored without a speed, which does not matter: no step costs less than nothing.
    SearchNode* nodeAt(const Position& position)
    {
        if (const std::optional<SearchNode*> known = m_graph.find(position))
            return *known;
        const std::optional<int> speed = speedIfEnterable(position);
        if (!speed) {
            m_graph.block(position);
            return nullptr;
        }
        return &m_graph.add({.position = position, .cost = std::numeric_limits<float>::infinity(), .speed = *speed});
    }

    void expand(SearchNode& current)
    {
        if (std::exchange(current.expanded, true))
            return;
        for (const Position& position : neighboursOf(current.position)) {
            SearchNode* node = isSearchable(position) ? nodeAt(position) : nullptr;
            if (!node)
                continue;

            const float factor = isDiagonalStep(current.position, position) ? diagonalStepCost : straightStepCost;
            const float cost = static_cast<float>(node->speed) * factor + current.cost;
            // Only a strictly cheaper way is taken. On ground of speed 0, accepting an equal one
            // would send the search back and forth without end.
            if (cost >= node->cost)
                continue;
            node->cost = cost;
            // The cost is kept apart from the total, as the distance is only an estimate for the
            // order and must not add up along the route.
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
    // Only the creature flag is passed on, so PathFindAllowNonWalkable has no say in this check.
    if (!isGoalWalkable(*this, goal, (flags & Qvn::PathFindIgnoreCreatures) != 0))
        return {noPath, Qvn::PathFindResultNoWay};
    return DirectSearch(*this, goal, flags).run(start, maxComplexity);
}
