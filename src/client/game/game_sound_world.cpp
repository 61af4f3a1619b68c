/*
 * Adapts between the map, the game and the sound system in both directions. The sound system asks
 * for versions, the listener's position and the items on a tile, and the answers come from the
 * game and map globals. Map changes arrive through the observer methods and are forwarded to the
 * sound manager. init must run before either side can reach this object.
 */
#include "client/game/game_sound_world.h"

#include "client/assets/game_version.h"
#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/sound/sound_manager.h"

GameSoundWorld g_soundWorld;

namespace {

Position toPosition(const SoundCell& cell)
{
    return {cell.x, cell.y, cell.z};
}

} // namespace

void GameSoundWorld::init()
{
    g_sounds.setWorld(this);
    g_map.setSoundObserver(this);
}

void GameSoundWorld::terminate()
{
    // Undone in the reverse order of init, so the map stops reporting before the sound system
    // loses its world.
    g_map.setSoundObserver(nullptr);
    g_sounds.setWorld(nullptr);
}

int GameSoundWorld::getProtocolVersion() const
{
    return protocolVersion();
}

int GameSoundWorld::getClientVersion() const
{
    return clientVersion();
}

bool GameSoundWorld::isMapPosition(const SoundCell& cell) const
{
    return toPosition(cell).isMapPosition();
}

std::optional<SoundCell> GameSoundWorld::getListenerPosition() const
{
    const LocalPlayerPtr player = g_game.getLocalPlayer();
    // A missing player becomes a default position, so one check covers both that and a player who
    // is not on the map.
    const Position position = player ? player->getPosition() : Position();
    if (!position.isMapPosition())
        return std::nullopt;
    return SoundCell(position);
}

void GameSoundWorld::collectItemIds(const SoundCell& cell, std::vector<uint32_t>& ids) const
{
    const TilePtr& tile = g_map.getTile(toPosition(cell));
    if (!tile)
        return;
    for (const ThingPtr& thing : tile->getThings()) {
        // Ids are appended without clearing the list, and equal items on a tile each add their
        // own.
        if (thing->isItem())
            ids.push_back(thing->getId());
    }
}

void GameSoundWorld::invalidateAmbientPosition(const Position& position)
{
    g_sounds.invalidateAmbientPosition(position);
}

void GameSoundWorld::requestAmbientRebuild()
{
    g_sounds.requestAmbientRebuild();
}

void GameSoundWorld::resetSoundState()
{
    g_sounds.resetSoundState();
}
