#pragma once

#include "client/assets/position.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Qvn {

enum PathFindResult : uint8_t {
    PathFindResultOk,
    PathFindResultSamePosition,
    PathFindResultOtherFloor,
    PathFindResultTooFar,
    PathFindResultNoWay,
};

enum PathFindFlags : uint8_t {
    PathFindAllowUnseen = 1,
    PathFindAllowCreatures = 2,
    PathFindAllowNonPathable = 4,
    PathFindAllowNonWalkable = 8,
    /// Unlike allowing them, this also keeps creatures from making a tile non-walkable.
    PathFindIgnoreCreatures = 16,
};

} // namespace Qvn

/// The outcome of a background search.
struct PathFindResult {
    Qvn::PathFindResult status = Qvn::PathFindResultNoWay;
    /// Ends before the first position of the route that was never seen.
    std::vector<Qvn::Direction> path;
    /// The iterations that the search took.
    int complexity = 0;
    Position start;
    Position destination;
};

using PathFindResultPtr = std::shared_ptr<PathFindResult>;
using PathFindCallback = std::function<void(const PathFindResultPtr&)>;

/// Switches and values by name, as scripts give them.
using ReachOptionTexts = std::map<std::string, std::string>;
/// By "x,y,z": cost, steps, the direction of the last step (-1 at the start) and the position before it.
using ReachablePositions = std::map<std::string, std::tuple<int, int, int, std::string>>;
