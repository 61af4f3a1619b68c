#pragma once

#include "client/assets/position.h"

#include <array>

/// The eight cells around a position, column by column from the north-west. The order decides between equal paths.
constexpr std::array<Position, 8> neighboursOf(const Position& center)
{
    return {center.translated(-1, -1), center.translated(-1, 0), center.translated(-1, 1), center.translated(0, -1),
            center.translated(0, 1),   center.translated(1, -1), center.translated(1, 0),  center.translated(1, 1)};
}
