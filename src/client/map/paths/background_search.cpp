#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/map/neighbours.h"
#include "client/map/paths/search_graph.h"
#include "client/map/paths/terrain.h"
#include "client/map/tile.h"
#include "framework/core/event_dispatcher.h"
#include "framework/core/thread_pool.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int maxIterations = 50'000;
constexpr int maxUnseenSteps = 50;
/// How much further from the goal than the start a route may lead.
constexpr float maxDetour = 10'000.0F;
constexpr float unseenCost = 2000.0F;
/// Every step also pays for its distance from the goal, which draws the search towards it.
constexpr float costPerDistance = 50.0F;
constexpr float minDistance = 5.0F;
/// A way must be this much better to replace a known one.
constexpr float minImprovement = 50.0F;

/// The search of the auto-walk. It is made on the logic thread, with all that it needs of the map; `run` may be called
/// on any thread and reads only the minimap besides.
class BackgroundSearch {
public:
    BackgroundSearch(const Map& map, const Position& start, const Position& goal)
        : m_start(start), m_goal(goal), m_possible(start.z == goal.z && isGoalWalkable(map, goal, false))
    {
        map.getTileGrid().forEachTile(start.z, [&](const TilePtr& tile) {
            const Position position = tile->getPosition();
            if (position == start)
                return;
            // No way improves on a total of 0, so that closes the tile.
            const bool open = (tile->isWalkable() && tile->isPathable()) || position == goal;
            m_tiles.push_back({position, static_cast<float>(tile->getGroundSpeed()), open ? SearchNode::unreached : 0});
        });
    }

    PathFindResult run()
    {
        PathFindResult result;
        result.start = m_start;
        result.destination = m_goal;
        if (m_start == m_goal)
            result.status = Qvn::PathFindResultSamePosition;
        else if (m_possible)
            search(result);
        return result;
    }

private:
    void search(PathFindResult& result)
    {
        for (const SearchNode& tile : m_tiles)
            m_graph.add(tile);
        m_graph.push(m_graph.add({m_start}));

        const float maxDistance = distanceBetween(m_start, m_goal) + maxDetour;
        while (++result.complexity < maxIterations) {
            SearchNode* node = m_graph.pop();
            if (!node)
                return;
            if (node->position == m_goal) {
                result.path = seenPathTo(*node);
                result.status = Qvn::PathFindResultOk;
                return;
            }
            if (distanceBetween(node->position, m_goal) <= maxDistance)
                expand(*node);
        }
    }

    static std::vector<Qvn::Direction> seenPathTo(const SearchNode& end)
    {
        std::vector<Qvn::Direction> path;
        for (const SearchNode* node = &end; node->previous; node = node->previous) {
            if (node->unseenSteps != 0)
                path.clear();
            else
                path.push_back(getDirectionFromPos(node->previous->position, node->position));
        }
        std::ranges::reverse(path);
        return path;
    }

    /// Null for a blocked position.
    SearchNode* nodeAt(const Position& position)
    {
        if (const std::optional<SearchNode*> known = m_graph.find(position))
            return *known;

        const MinimapTile entry = g_minimap.getTile(position);
        if (position != m_goal &&
            entry.hasAny(MinimapTile::NotPathable | MinimapTile::NotWalkable | MinimapTile::Avoided)) {
            m_graph.block(position);
            return nullptr;
        }
        const bool seen = entry.hasAny(MinimapTile::Seen);
        return &m_graph.add({.position = position,
                             .cost = seen ? static_cast<float>(entry.getGroundSpeed()) : unseenCost,
                             .total = SearchNode::unreached,
                             .unseenSteps = seen ? 0 : 1});
    }

    void expand(SearchNode& current)
    {
        if (std::exchange(current.expanded, true))
            return;
        for (const Position& position : neighboursOf(current.position)) {
            SearchNode* node = isSearchable(position) ? nodeAt(position) : nullptr;
            if (!node || node->unseenSteps > maxUnseenSteps)
                continue;

            const float factor = isDiagonalStep(current.position, position) ? m_diagonalFactor : 1.0F;
            const float distance = std::max(minDistance, distanceBetween(position, m_goal));
            const float total = (distance * costPerDistance + node->cost) * factor + current.total;
            if (node->total > total + minImprovement) {
                node->reachFrom(current, total);
                m_graph.push(*node);
            }
        }
    }

    Position m_start;
    Position m_goal;
    bool m_possible;
    float m_diagonalFactor = getDiagonalStepFactor();
    std::vector<SearchNode> m_tiles;
    SearchGraph m_graph;
};

} // namespace

void Map::findPathAsync(const Position& start, const Position& goal, PathFindCallback callback) const
{
    auto search = std::make_shared<BackgroundSearch>(*this, start, goal);
    auto receiver = std::make_shared<PathFindCallback>(std::move(callback));
    g_threadPool.detach([search = std::move(search), receiver = std::move(receiver)] {
        g_dispatcher.addEvent([receiver, result = std::make_shared<PathFindResult>(search->run())] {
            // Taken out, so that the worker's last reference releases nothing of the logic thread's.
            if (const PathFindCallback deliver = std::exchange(*receiver, nullptr))
                deliver(result);
        });
    });
}
