/*
 * Decides whether a tile needs drawing: first whether it reaches into the camera's view, then
 * whether floors above hide it. Both cover checks climb floor by floor along the cells that share
 * the tile's place on the screen, and keep their answers in one cache indexed by the first visible
 * floor. `isCovered` is satisfied by a single opaque cell or covering ground, while
 * `isCompletelyCovered` asks for more and also feeds the cache of the former. Answers go stale
 * when tiles above change, until a call with `resetCache` drops them.
 */
#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/things/map_pos_info.h"
#include "client/things/thing.h"

#include <algorithm>

namespace {

/// A cell's opacity is not known until the textures of its things are built.
enum class Opacity : uint8_t { Clear, Opaque, Pending };

Opacity opacityAt(const Position& position)
{
    const TilePtr& tile = g_map.getTile(position);
    if (!tile)
        return Opacity::Clear;
    // Looked at before the opacity, because one loading texture makes the answer for the whole
    // cell unreliable.
    for (const ThingPtr& thing : tile->getThings()) {
        if (const ThingType* type = thing->getThingType(); type && type->isLoading())
            return Opacity::Pending;
    }
    return tile->isFullyOpaque() ? Opacity::Opaque : Opacity::Clear;
}

bool hasCoveringGround(const Position& position)
{
    const TilePtr& tile = g_map.getTile(position);
    return tile && tile->isGroundCovering();
}

/// The cell that appears in the same place on the screen, so many floors up.
Position cellAbove(const Position& position, int floors)
{
    // Two floors above (100, 100, 7) is (102, 102, 5).
    return position.translated(floors, floors, -floors);
}

/// Of the cell and of the three into which large things under it reach.
Opacity opacityAround(const Position& cell)
{
    // The first part that is not opaque decides, so a clear cell can be reported while a later one
    // is still pending.
    for (const Position& part : {cell, cell.translated(0, -1), cell.translated(-1, 0), cell.translated(-1, -1)}) {
        if (const Opacity opacity = opacityAt(part); opacity != Opacity::Opaque)
            return opacity;
    }
    return Opacity::Opaque;
}

} // namespace

// Strips from `drawFlags` what an out-of-view tile need not draw. Light and creature bars survive
// on tiles that have them, as they can show from outside the view.
bool Tile::canRender(int& drawFlags, const Position& camera, const AwareRange& viewRange) const
{
    if (!reachesIntoView(camera, viewRange)) {
        drawFlags &= ~Qvn::DrawThings;
        if (!hasLight())
            drawFlags &= ~Qvn::DrawLights;
        if (!hasCreatures())
            drawFlags &= ~(Qvn::DrawBars | Qvn::DrawNames | Qvn::DrawManaBar);
    }
    return drawFlags != 0;
}

/// Things only ever reach out of their cell to the left and upwards.
bool Tile::reachesIntoView(const Position& camera, const AwareRange& viewRange) const
{
    // Shifts the tile by its floor distance to compare it in the camera's plane. With the camera
    // at (100, 100, 7), a tile at (98, 100, 8) has depth 1 and dx = 98 + 1 - 100 = -1.
    const auto depth = static_cast<int8_t>(m_position.z - camera.z);
    const int64_t dx = int64_t{m_position.x} + depth - camera.x;
    const int64_t dy = int64_t{m_position.y} + depth - camera.y;
    // The left and top limits are exclusive: with `left` at 8, dx = -7 is in view and dx = -8 is
    // not.
    if (-dx >= viewRange.left || -dy >= viewRange.top)
        return false;

    const bool raised = hasElevation() && has(RaisedThing);
    const bool shifted = raised || has(HasDisplacement) || !m_walkingCreatures.empty();
    // In the last column, only something that is moved or wider than its cell can matter.
    if (dx == viewRange.right && !shifted && !has(WideThing))
        return false;
    if (dy == viewRange.bottom && !shifted && !has(TallThing) && !has(VeryWideThing))
        return false;

    const bool reachesFarLeft = raised && has(HasDisplacement) && has(WideThing);
    return ((dx <= viewRange.right || reachesFarLeft) && dy <= viewRange.bottom) || has(VeryTallThing);
}

// Floor 0 has nothing above it, and a tile on or above `firstFloor` has no visible floor over it.
bool Tile::canBeCoveredFrom(int firstFloor) const
{
    return firstFloor < m_position.z && m_position.z > 0;
}

Tile::CoverCache& Tile::coverCache()
{
    if (!m_coverCache)
        m_coverCache = std::make_unique<CoverCache>();
    return *m_coverCache;
}

bool Tile::isCovered(int firstFloor)
{
    if (!canBeCoveredFrom(firstFloor))
        return false;

    // The floor is used as a cache index, so it must not be negative.
    const int first = std::max(firstFloor, 0);
    CoverCache& cache = coverCache();
    if (cache.coveredKnown[first])
        return cache.covered[first];

    bool covered = false;
    // From z = 7 with `first` = 5 this looks at floors 6 and 5.
    for (int floors = 1; floors <= m_position.z - first && !covered; ++floors) {
        const Position above = cellAbove(m_position, floors);
        const Opacity opacity = opacityAt(above);
        // Leaves without storing anything, so the question is asked again once the texture is
        // there.
        if (opacity == Opacity::Pending)
            return false;
        covered = opacity == Opacity::Opaque || hasCoveringGround(above.translated(1, 1));
    }
    cache.coveredKnown[first] = true;
    cache.covered[first] = covered;
    return covered;
}

bool Tile::isCompletelyCovered(int firstFloor, bool resetCache)
{
    // Ahead of the early return, so that tiles with creatures or light drop their old answers too,
    // those of `isCovered` included.
    if (resetCache && m_coverCache)
        *m_coverCache = {};
    // Creatures and light come and go without a cache reset, so they are tested on each call and
    // not stored.
    if (!canBeCoveredFrom(firstFloor) || hasCreatures() || !m_walkingCreatures.empty() || hasLight())
        return false;

    const int first = std::max(firstFloor, 0);
    CoverCache& cache = coverCache();
    if (cache.completelyKnown[first])
        return cache.completely[first];
    // Marked as known before the search, so finding nothing but clear cells also counts as an
    // answer.
    cache.completelyKnown[first] = true;

    for (int floors = 1; floors <= m_position.z - first; ++floors) {
        const Position above = cellAbove(m_position, floors);
        Opacity opacity = Opacity::Opaque;
        // Covering ground on both the cell and its diagonal neighbour settles the matter without
        // looking at textures. Otherwise a tile whose things leave their cell needs the
        // neighbouring cells opaque as well.
        if (!hasCoveringGround(above) || !hasCoveringGround(above.translated(1, 1)))
            opacity = has(LeavesItsCell) ? opacityAround(above) : opacityAt(above);
        // Clear floors are passed over; the first one that is opaque or pending gives the result.
        if (opacity == Opacity::Clear)
            continue;

        // A pending texture leaves this answer at false until the next reset; `isCovered` will look again.
        const bool covered = opacity == Opacity::Opaque;
        cache.completely[first] = covered;
        cache.covered[first] = covered;
        cache.coveredKnown[first] = covered;
        return covered;
    }
    return false;
}

bool Tile::isGroundCovering() const
{
    // A sum of 4 is met by ground of 2 by 2 cells, and also by 1 by 3.
    const Thing* ground = findGround();
    return (ground && ground->getWidth() + ground->getHeight() == 4) || has(CoveringBorder);
}

bool Tile::hasGroundOrBottomThing(bool includeOnBottom) const
{
    for (const ThingPtr& thing : m_things) {
        // Ends the search, so ground and bottom things count only where they come before the first
        // common item.
        if (thing->isCommonItem())
            break;
        if (thing->hasFlag(ThingFlag::DontHide))
            continue;
        if (thing->isGround() ||
            (thing->isOnBottom() && (includeOnBottom || thing->hasFlag(ThingFlag::BlockProjectile))))
            return true;
    }
    return false;
}
