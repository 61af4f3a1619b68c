#pragma once

#include "client/assets/position.h"

#include <functional>
#include <string>
#include <vector>

/// The thing records of a cell in the notation of wire(); empty where there is nothing.
using Terrain = std::function<std::string(const Position&)>;

/// A floor of an area, and how far its cells are shifted along both axes.
struct AreaFloor {
    int z = 0;
    int offset = 0;
};

/// The floors that a player on the ground floor sees.
std::vector<AreaFloor> surfaceFloors();

/// An area as a server describes it, in the notation of wire().
std::string areaText(const Terrain& terrain, int x, int y, int width, int height,
                     const std::vector<AreaFloor>& floors = surfaceFloors());
