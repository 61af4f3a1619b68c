/*
 * Maps out what can be reached from a start within a number of steps, and returns it as text for
 * scripts. The options are parsed first; then positions are taken from the open list by least
 * total, recorded, and expanded while the limits allow. A position's terrain is read once, when a
 * neighbour first meets it, and the graph keeps it as a node or as blocked. Records are held by
 * position during the search and become strings at its end.
 */
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/map/neighbours.h"
#include "client/map/paths/search_graph.h"
#include "client/map/paths/terrain.h"
#include "client/map/tile.h"
#include "client/things/creature.h"
#include "framework/util/cast.h"
#include "framework/util/flat_map.h"
#include "framework/util/strings.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

constexpr int unknownGroundCost = 1000;
constexpr float creatureCost = 100.0F;
/// How far the search goes on past its destination when a margin is asked for.
constexpr int marginSteps = 4;
// The minimap colours of stairs, ladders and holes.
constexpr int firstStairsColor = 210;
constexpr int lastStairsColor = 213;

struct ReachOptions {
    explicit ReachOptions(const ReachOptionTexts& texts)
    {
        // A missing key, an empty text and "0" all read as off. Any other text is on, even
        // "false".
        const auto valueOf = [&](const char* key) {
            const auto found = texts.find(key);
            return found != texts.end() && found->second != "0" ? std::string_view(found->second) : std::string_view();
        };
        const auto isOn = [&](const char* key) { return !valueOf(key).empty(); };

        ignoreLastCreature = isOn("ignoreLastCreature");
        ignoreCreatures = isOn("ignoreCreatures");
        ignoreNonPathable = isOn("ignoreNonPathable");
        ignoreNonWalkable = isOn("ignoreNonWalkable");
        ignoreStairs = isOn("ignoreStairs");
        ignoreCost = isOn("ignoreCost");
        allowUnseen = isOn("allowUnseen");
        allowOnlyVisibleTiles = isOn("allowOnlyVisibleTiles");
        // Presence alone counts: "marginMin" set to "0" asks for a margin too, and its width is
        // marginSteps whatever the text says.
        hasMargin = texts.contains("marginMin") || texts.contains("marginMax");

        if (const std::vector<int> numbers = readNumbers(valueOf("destination")); numbers.size() == 3)
            destination = Position(numbers[0], numbers[1], numbers[2]);
        // The anchor and the greatest distance from it: "100,200,7,5" keeps the search within 5 of
        // that position, if it is valid. An invalid anchor lifts the limit.
        if (const std::vector<int> numbers = readNumbers(valueOf("maxDistanceFrom")); numbers.size() == 4) {
            anchor = {numbers[0], numbers[1], numbers[2]};
            maxAnchorDistance = anchor.isValid() ? numbers[3] : 0;
        }
    }

    static std::vector<int> readNumbers(std::string_view text)
    {
        std::vector<int> numbers;
        for (const std::string& piece : stdext::split(text, ",")) {
            // Each number is parsed straight into its new place in the list. A failure throws out
            // of the constructor, so no search starts from half-read options.
            if (!stdext::parse_int(piece, numbers.emplace_back()))
                stdext::throw_cast_exception();
        }
        return numbers;
    }

    bool ignoreLastCreature;
    bool ignoreCreatures;
    bool ignoreNonPathable;
    bool ignoreNonWalkable;
    bool ignoreStairs;
    bool ignoreCost;
    bool allowUnseen;
    bool allowOnlyVisibleTiles;
    bool hasMargin;
    std::optional<Position> destination;
    Position anchor;
    /// 0 is any.
    int maxAnchorDistance = 0;
};

// The local player does not count as an obstacle. The creature test has to come first, as the cast
// relies on it.
bool isOtherSolidCreature(const ThingPtr& thing)
{
    return thing->isCreature() && !thing->isLocalPlayer() && !static_cast<const Creature&>(*thing).isPassable();
}

/// Finds the cheapest way to every position within a number of steps.
class ReachSearch {
public:
    ReachSearch(const Map& map, const ReachOptionTexts& options) : m_map(map), m_options(options) {}

    ReachablePositions run(const Position& start, int maxSteps)
    {
        m_graph.push(m_graph.add({start}));
        while (SearchNode* node = m_graph.pop()) {
            record(node->position, node->previous, node->total, node->steps);
            // Without a destination the optional is empty and equals no position, so the search
            // goes on until the open list runs out.
            if (node->position == m_options.destination) {
                if (!m_options.hasMargin)
                    break;
                // Steps count from the start: with the destination 7 steps away and a limit of 20,
                // the limit becomes 11.
                maxSteps = std::min(maxSteps, node->steps + marginSteps);
            }
            // A position at the step limit is still recorded, only not expanded. Blocked positions
            // count towards the size here.
            if (node->steps < maxSteps && m_graph.size() < maxSearchPositions)
                expand(*node);
        }
        return takeResult();
    }

private:
    struct Cell {
        Terrain terrain{.speed = unknownGroundCost};
        int color = 0;
        bool occupied = false;
    };

    /// The start has no previous position and the direction -1.
    struct Reached {
        int cost;
        int steps;
        int direction;
        Position previous;
    };

    /// Positions are written once for every time that they are taken from the open list, so their texts wait.
    void record(const Position& position, const SearchNode* previous, float total, int steps)
    {
        // A later record replaces an earlier one, so a position whose way was improved ends up
        // with the latest.
        m_reached[position] = {stdext::saturate_cast<int>(total), steps,
                               previous ? getDirectionFromPos(previous->position, position) : -1,
                               previous ? previous->position : Position()};
    }

    ReachablePositions takeResult()
    {
        std::vector<std::pair<std::string, ReachablePositions::mapped_type>> entries;
        entries.reserve(m_reached.size());
        for (const auto& [position, reached] : m_reached) {
            entries.emplace_back(
                position.toString(),
                ReachablePositions::mapped_type{reached.cost, reached.steps, reached.direction,
                                                reached.direction < 0 ? std::string() : reached.previous.toString()});
        }
        // In order, the map is built in linear time.
        std::ranges::sort(entries, {}, &decltype(entries)::value_type::first);
        return {std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end())};
    }

    Cell readCell(const Position& position) const
    {
        if (m_map.isAwareOfPosition(position)) {
            if (const TilePtr& tile = m_map.getTile(position)) {
                // Creatures are left out of the terrain and kept in a field of their own, as
                // nodeAt has to tell a creature from a wall.
                return {Terrain::of(*tile, true), tile->getMinimapColorByte(),
                        std::ranges::any_of(tile->getThings(), isOtherSolidCreature)};
            }
        } else if (!m_options.allowOnlyVisibleTiles) {
            const MinimapTile entry = g_minimap.getTile(position);
            return {Terrain::of(entry), entry.color};
        }
        // Reached without a tile, or beyond the map's awareness when only visible tiles are
        // allowed; the defaults of Cell then stand.
        return {};
    }

    bool isPassable(const Position& position, const Cell& cell) const
    {
        const Terrain& terrain = cell.terrain;
        if ((!terrain.seen && !m_options.allowUnseen) || (!terrain.walkable && !m_options.ignoreNonWalkable))
            return false;
        if (!terrain.pathable && position != m_options.destination) {
            // Non-pathable stairs need both switches: colour 211 stays closed with
            // ignoreNonPathable alone, and ignoreStairs alone opens nothing.
            const bool stairs = cell.color >= firstStairsColor && cell.color <= lastStairsColor;
            if (!m_options.ignoreNonPathable || (stairs && !m_options.ignoreStairs))
                return false;
        }
        return m_options.maxAnchorDistance == 0 ||
               distanceBetween(position, m_options.anchor) <= static_cast<float>(m_options.maxAnchorDistance);
    }

    /// Null for a blocked position.
    SearchNode* nodeAt(const Position& position, const SearchNode& from)
    {
        if (const std::optional<SearchNode*> known = m_graph.find(position))
            return *known;

        const Cell cell = readCell(position);
        if (isPassable(position, cell)) {
            if (!cell.occupied || m_options.ignoreCreatures)
                return &m_graph.add({position, static_cast<float>(cell.terrain.speed), SearchNode::unreached});
            // The tile is reported as reached but blocked as a node, so no way leads on through
            // it. From a neighbour with a total of 300 at 2 steps it gets 400 and 3 steps. Later
            // neighbours find it blocked, so the first one expanded decides its record.
            if (m_options.ignoreLastCreature)
                record(position, &from, from.total + creatureCost, from.steps + 1);
        }
        m_graph.block(position);
        return nullptr;
    }

    void expand(SearchNode& current)
    {
        // A node may be listed several times. The flag makes further entries cost nothing until
        // reachFrom clears it for a better way.
        if (std::exchange(current.expanded, true))
            return;
        for (const Position& position : neighboursOf(current.position)) {
            SearchNode* node = isSearchable(position) ? nodeAt(position, current) : nullptr;
            if (!node)
                continue;

            const float factor = isDiagonalStep(current.position, position) ? m_diagonalFactor : 1.0F;
            // With ignoreCost each step adds 1, diagonal ones too, so the total is the number of
            // steps. Otherwise a diagonal step onto ground of speed 150 adds 300 if the factor is
            // 2.
            const float total = current.total + (m_options.ignoreCost ? 1.0F : node->cost * factor);
            if (node->total > total) {
                node->reachFrom(current, total);
                m_graph.push(*node);
            }
        }
    }

    const Map& m_map;
    ReachOptions m_options;
    float m_diagonalFactor = getDiagonalStepFactor();
    SearchGraph m_graph;
    stdext::flat_map<Position, Reached> m_reached;
};

} // namespace

ReachablePositions Map::findEveryPath(const Position& start, int maxSteps, const ReachOptionTexts& options) const
{
    return ReachSearch(*this, options).run(start, maxSteps);
}
