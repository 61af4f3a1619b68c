#pragma once

#include <cstdint>

namespace Qvn {

/// The four straight directions come first, so they also serve as an outfit's x pattern.
enum Direction : uint8_t {
    North,
    East,
    South,
    West,
    NorthEast,
    SouthEast,
    SouthWest,
    NorthWest,
    InvalidDirection,
};

constexpr bool isDiagonal(Direction direction)
{
    return direction >= NorthEast && direction <= NorthWest;
}

} // namespace Qvn
