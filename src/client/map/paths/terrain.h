#pragma once

#include "client/assets/position.h"

class Map;
class Tile;
struct MinimapTile;

/// What a search knows of one position, from its tile or, outside the aware area, from the minimap.
struct Terrain {
    bool seen = false;
    bool walkable = false;
    bool pathable = false;
    int speed = 100;

    static Terrain of(const Tile& tile, bool ignoreCreatures);
    static Terrain of(const MinimapTile& entry);
};

/// No search sets out for a goal on which the player could not stand.
bool isGoalWalkable(const Map& map, const Position& goal, bool ignoreCreatures);
