#pragma once

#include "client/assets/position.h"
#include "framework/util/flat_map.h"

#include <array>
#include <deque>
#include <memory>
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
    /// The ground speed, for a search whose costs are sums.
    int speed = 0;
    /// Whether the neighbours were relaxed from the present values, so that doing it again would change nothing.
    bool expanded = false;

    /// Takes a better way, which leads through `from`.
    void reachFrom(const SearchNode& from, float newTotal);
};

/// The nodes of one best-first search, by position, with its open list. Nodes never move.
class SearchGraph {
public:
    /// Nothing for a position that was not met yet, null for a blocked one.
    std::optional<SearchNode*> find(const Position& position) const;
    /// Stored under its position unless that was met already; it is listed either way.
    SearchNode& add(const SearchNode& node);
    void block(const Position& position);
    /// The positions that were met.
    size_t size() const { return m_met; }
    /// Those that were added, blocked ones left out.
    size_t nodeCount() const { return m_nodes.size(); }

    /// Lists the node under its present total. Earlier entries for it stay.
    void push(SearchNode& node);
    /// A node that was listed with the least total; null when there is none.
    SearchNode* pop();

private:
    struct Entry {
        float total;
        SearchNode* node;
    };

    /// Neighbouring positions share a block, so the look-ups of one expansion mostly touch one. Blocks are small,
    /// as the background search stores every tile of a floor, however scattered they are.
    static constexpr int blockShift = 3;
    static constexpr int blockSide = 1 << blockShift;
    using Block = std::array<SearchNode*, size_t{blockSide} * blockSide>;

    /// The slot of a position, or null when its block was never made.
    SearchNode** findSlot(const Position& position) const;
    SearchNode*& slotOf(const Position& position);
    /// The block's column and row, and the floor.
    static Position blockKeyOf(const Position& position);
    static size_t indexInBlock(const Position& position);
    void siftUp(size_t hole, Entry entry);

    std::deque<SearchNode> m_nodes;
    stdext::flat_map<Position, std::unique_ptr<Block>> m_blocks;
    /// The block of the last look-up, which the next one usually wants again.
    mutable Position m_lastKey;
    mutable Block* m_lastBlock = nullptr;
    size_t m_met = 0;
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
