/*
 * Reduces a live tile or a minimap entry to the same four facts for path searches, and checks a
 * goal against whichever of the two sources covers it.
 */
#include "client/map/paths/terrain.h"

#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/map/tile.h"

Terrain Terrain::of(const Tile& tile, bool ignoreCreatures)
{
    return {.seen = true,
            .walkable = tile.isWalkable(ignoreCreatures),
            .pathable = tile.isPathable(),
            .speed = tile.getGroundSpeed()};
}

Terrain Terrain::of(const MinimapTile& entry)
{
    // A blocking flag alone also counts as seen: an entry with just NotWalkable gives seen true,
    // walkable false and pathable true.
    return {.seen = entry.hasAny(MinimapTile::Seen | MinimapTile::NotPathable | MinimapTile::NotWalkable),
            .walkable = !entry.hasAny(MinimapTile::NotWalkable),
            .pathable = !entry.hasAny(MinimapTile::NotPathable),
            .speed = entry.getGroundSpeed()};
}

bool isGoalWalkable(const Map& map, const Position& goal, bool ignoreCreatures)
{
    if (!map.isAwareOfPosition(goal))
        return Terrain::of(g_minimap.getTile(goal)).walkable;
    const TilePtr& tile = map.getTile(goal);
    // Inside the aware area a missing tile counts as not walkable.
    return tile && tile->isWalkable(ignoreCreatures);
}
