/*
 * Limits the map to the area that the server describes around the central position. A new centre
 * or range leads to removeUnawareThings(), which drops creatures, labels and, unless a feature
 * keeps them, tiles. The range tests rest on isInRange(), which projects a position onto the
 * centre's floor. A new centre also posts a check that puts the local player there if no tile
 * holds them.
 */
#include "client/assets/game_config.h"
#include "client/assets/game_version.h"
#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/map/map.h"
#include "client/map/map_observer.h"
#include "client/map/tile.h"
#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"

#include <algorithm>
#include <cstdlib>

namespace {

// With WideTileRange, tiles stay up to this many times the range away, and their floor is not
// limited.
constexpr int wideTileRangeFactor = 4;

/// Whether the position, as it appears on the centre's floor, lies within `factor` times the range.
bool isInRange(const Position& position, const Position& center, const AwareRange& range, int64_t factor)
{
    // Each floor further down appears one cell further to the south-east. The way there must stay on the map.
    const int depth = position.z - center.z;
    // Checking the first and the last step is enough, since the cells between them lie on the same
    // diagonal.
    const int step = depth > 0 ? 1 : -1;
    // Seen from floor 7, (100, 100, 9) has depth 2 and appears at (102, 102, 7), while (100, 100,
    // 5) appears at (98, 98, 7).
    const Position projected = position.translated(depth, depth, -depth);
    if (depth != 0 && !(position.translated(step, step, -step).isMapPosition() && projected.isMapPosition()))
        return false;

    const int64_t dx = int64_t{projected.x} - center.x;
    const int64_t dy = int64_t{projected.y} - center.y;
    // The sides are separate and their ends count: with 8 to the left and 9 to the right, dx may
    // run from -8 to 9.
    return -dx <= range.left * factor && dx <= range.right * factor && -dy <= range.top * factor &&
           dy <= range.bottom * factor;
}

bool isSingleStep(const Position& from, const Position& to)
{
    // A diagonal step counts as single. A change of floor does not, nor does the first centre
    // after a reset, when the old one is no map position.
    return from.isMapPosition() && from.z == to.z && std::abs(int64_t{to.x} - from.x) <= 1 &&
           std::abs(int64_t{to.y} - from.y) <= 1;
}

} // namespace

void Map::setCentralPosition(const Position& position)
{
    if (position == m_centralPosition)
        return;

    // Must be worked out before the old centre is overwritten, while the removal below needs the
    // new centre in place.
    const bool jumps = !isSingleStep(m_centralPosition, position);
    m_centralPosition = position;
    removeUnawareThings();
    if (jumps && m_soundObserver)
        m_soundObserver->requestAmbientRebuild();
    // Runs in a later turn, when the player may have been placed already, and compares with the
    // centre of that moment.
    g_dispatcher.addEvent([this] { forceLocalPlayerToCenter(); });
    notifyVisibleTilesChange();
}

/// The server leaves the player out when it describes a tile that is too crowded.
void Map::forceLocalPlayerToCenter()
{
    const CreaturePtr player = g_game.getLocalPlayer();
    if (!player || player->getPosition() == m_centralPosition)
        return;
    // The stored position alone proves nothing; the player must really be in that tile's stack.
    if (const TilePtr& tile = getTile(player->getStoredPosition()); tile && tile->getThingStackPos(player) >= 0)
        return;

    // The player leaves the old place before the position changes, and appears only once the new
    // one is set.
    if (!player->isRemoved())
        player->onDisappear();
    player->setPosition(getCentralPosition());
    player->onAppear();
    g_logger.debug("Forced player position update");
}

void Map::setAwareRange(const AwareRange& range)
{
    m_awareRange = range;
    removeUnawareThings();
}

void Map::resetAwareRange()
{
    // A viewport of 8 by 6 gives 8, 6, 9 and 7. Adding 1 in 64 bits cannot overflow, and sizes
    // beyond 255 stay at 255.
    const Size viewport = g_gameConfig.setup().viewport;
    const auto cells = [](int64_t count) { return stdext::saturate_cast<uint8_t>(count); };
    setAwareRange({cells(viewport.width()), cells(viewport.height()), cells(int64_t{viewport.width()} + 1),
                   cells(int64_t{viewport.height()} + 1)});
}

FloorRange Map::getAwareFloors() const
{
    const GameSetup& setup = g_gameConfig.setup();
    const int floor = m_centralPosition.z;
    // Down to the sea floor, all floors from 0 to it are described. Below it the range is cut at
    // the ends: with a sea floor of 7, a range of 2 and a maximum of 15, floor 8 gives 6 to 10 and
    // floor 15 gives 13 to 15.
    if (floor <= setup.seaFloor)
        return {0, setup.seaFloor};
    return {std::max(0, floor - setup.awareUndergroundFloorRange),
            std::min<int>(setup.maxZ, floor + setup.awareUndergroundFloorRange)};
}

bool Map::isAwareOfPosition(const Position& position) const
{
    const FloorRange floors = getAwareFloors();
    return position.z >= floors.first && position.z <= floors.last &&
           isInRange(position, m_centralPosition, m_awareRange, 1);
}

bool Map::isAwareOfPosition(const Position& position, const AwareRange& range) const
{
    // Ranges are compared by value, so an equal copy of the map's own range is limited to the
    // aware floors as well.
    return range == m_awareRange ? isAwareOfPosition(position) : isInRange(position, m_centralPosition, range, 1);
}

void Map::removeUnawareThings()
{
    for (const CreaturePtr& creature : getCreatures()) {
        if (!isAwareOfPosition(creature->getStoredPosition()))
            removeThing(creature);
    }
    purgeLabels([this](const Position& place) { return !isAwareOfPosition(place); });

    // The order matters: the tiles must go even when there is no sound observer, so the removal
    // stands before that test.
    if (!hasFeature(Feature::KeepUnawareTiles) && removeUnawareTiles() && m_soundObserver)
        m_soundObserver->requestAmbientRebuild();
}

bool Map::removeUnawareTiles()
{
    const bool wide = hasFeature(Feature::WideTileRange);
    // Collected first, because the grid must not change while it is walked. The list also keeps
    // each tile alive after its erasure, when its position is still needed.
    std::vector<TilePtr> unaware;
    for (size_t floor = 0; floor < m_tiles.getFloorCount(); ++floor) {
        m_tiles.forEachTile(floor, [&](const TilePtr& tile) {
            const Position position = tile->getPosition();
            if (wide ? !isInRange(position, m_centralPosition, m_awareRange, wideTileRangeFactor)
                     : !isAwareOfPosition(position))
                unaware.push_back(tile);
        });
    }

    for (const TilePtr& tile : unaware) {
        // Also an empty one, whose text the game view would go on showing.
        tile->clean();
        m_tiles.erase(*tile);
        notifyTileUpdate(tile->getPosition());
    }
    m_tiles.dropEmptyBlocks();
    return !unaware.empty();
}
