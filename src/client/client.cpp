/*
 * Starts the client's singletons and takes them down again. The order follows what one needs of
 * another: the script functions are registered before any singleton starts, and the sprite data
 * goes only once the thread pool is idle.
 */
#include "client/client.h"

#include "client/assets/game_config.h"
#include "client/assets/sprite_appearances.h"
#include "client/assets/sprite_manager.h"
#include "client/assets/thing_type_manager.h"
#include "client/game/game.h"
#include "client/game/game_sound_world.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/map/satellite_map.h"
#include "client/things/attached_effect_manager.h"
#include "client/things/paperdoll_manager.h"
#include "framework/core/thread_pool.h"
#include "framework/graphics/shader/shader_manager.h"

Client g_client;

void Client::init()
{
    registerLuaFunctions();
    g_gameConfig.init();
    g_map.init();
    g_minimap.init();
    g_game.init();
    g_soundWorld.init();
    g_things.init();
}

void Client::terminate()
{
    setMapWidget(nullptr);
    // Its reset still calls g_map.resetAwareRange, so the map ends after the game, just as it
    // starts before it.
    g_game.terminate();
    g_map.terminate();
    g_soundWorld.terminate();
    g_minimap.clean();
    g_satelliteMap.clear();
    // Texture builds on the pool still read the sprite sources.
    g_threadPool.wait();
    g_attachedEffects.clear();
    g_paperdolls.clear();
    g_things.terminate();
    g_sprites.unload();
    g_spriteAppearances.unload();
    g_shaders.clear();
    g_gameConfig.terminate();
}

void Client::collectUnusedTextures()
{
    g_things.collectUnusedTextures();
}
