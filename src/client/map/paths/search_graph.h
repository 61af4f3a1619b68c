#pragma once

#include "client/assets/position.h"
#include "framework/util/flat_map.h"

#include <deque>
#include <optional>
#include <vector>

/// No search visits more positions, whatever a script asks for.
constexpr size_t maxSearchPositions = 500'000;

struct SearchNode {
    /// The total of a node to which no way is known yet.
    static constexpr float unreached = 10'000'000.0F;

    Position position;
    float cost = 0.0F;
    /// What the open list is ordered by.
    float total = 0.0F;
    const SearchNode* previous = nullptr;
    int steps = 0;
    /// How many unseen positions in a row end here.
    int unseenSteps = 0;

    /// Takes a better way, which leads through `from`.
    void reachFrom(const SearchNode& from, float newTotal);
};

/// The nodes of one best-first search, by position, with its open list. Nodes never move.
class SearchGraph {
public:
    /// Nothing for a position that was not met yet, null for a blocked one.
    std::optional<SearchNode*> find(const Position& position) const;
    /// For a position that was not met yet.
    SearchNode& add(const SearchNode& node);
    void block(const Position& position) { m_byPosition.emplace(position, nullptr); }
    /// The positions that were met.
    size_t size() const { return m_byPosition.size(); }

    /// Lists the node under its present total. Earlier entries for it stay.
    void push(SearchNode& node);
    /// A node that was listed with the least total; null when there is none.
    SearchNode* pop();

private:
    struct Entry {
        float total;
        SearchNode* node;
    };

    void siftUp(size_t hole, Entry entry);

    std::deque<SearchNode> m_nodes;
    stdext::flat_map<Position, SearchNode*> m_byPosition;
    /// A binary heap of our own: how it breaks ties decides between equal paths, and must not vary with the library.
    std::vector<Entry> m_open;
};

/// In a straight line, whatever the floors.
float distanceBetween(const Position& a, const Position& b);

inline bool isDiagonalStep(const Position& from, const Position& to)
{
    return from.x != to.x && from.y != to.y;
}

/// Searches leave out the positions before the map's origin.
inline bool isSearchable(const Position& position)
{
    return position.x >= 0 && position.y >= 0;
}

/// How many times as long as a straight step the player's diagonal one takes.
float getDiagonalStepFactor();
