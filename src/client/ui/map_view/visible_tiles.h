#pragma once

#include "client/assets/position.h"
#include "client/things/declarations.h"
#include "framework/util/size.h"

#include <vector>

/// What a view draws of one floor.
struct MapFloor {
    /// Diagonal by diagonal from the north-west, each from its south-west end.
    std::vector<TilePtr> tiles;
    /// Those that hold back the light of the floors below.
    std::vector<TilePtr> lightTiles;

    bool operator==(const MapFloor&) const = default;
};

/// The tiles that fall into a view's picture. The lists keep their storage from one collection to the next.
/// Logic thread only; it waits for the workers that help it.
class VisibleTiles {
public:
    /// Leaves out the tiles that the floors from `firstFloor` down cover completely.
    struct Culling {
        bool enabled = false;
        int firstFloor = 0;
        bool resetCaches = false;
        /// Where floors above the camera are translucent, only those are culled.
        bool onlyAboveCamera = false;
    };

    struct Query {
        Position camera;
        Size drawDimension;
        Point virtualCenterOffset;
        /// Both are floors of the map, like the camera's.
        int firstFloor = 0;
        int lastFloor = 0;
        Culling culling;
        bool withLightTiles = false;
        /// The lists are the same either way.
        bool parallel = false;
    };

    VisibleTiles();

    void collect(const Query& query);
    void clear();

    /// The camera's floor and all that hold something. The range is empty after `clear`.
    int getFloorMin() const { return m_floorMin; }
    int getFloorMax() const { return m_floorMax; }
    const MapFloor& getFloor(int floor) const { return m_floors.at(static_cast<size_t>(floor)); }

private:
    using Floors = std::vector<MapFloor>;

    static void collectDiagonals(const Query& query, int start, int end, Floors& floors);
    void collectInParallel(const Query& query, int diagonals);

    Floors m_floors;
    /// One for each slice of a parallel collection; empty in between.
    std::vector<Floors> m_slices;
    int m_floorMin = 0;
    int m_floorMax = -1;
};
