/*
 * Registers the global sound manager with Lua, exposing a single call that returns its debug
 * snapshot.
 */
#include "client/script/client_bindings.h"
#include "framework/script/lua_binder.h"
#include "framework/sound/sound_debug.h"
#include "framework/sound/sound_manager.h"

void bindSoundDebug(LuaInterface& lua)
{
    lua.bindSingleton("g_sounds", g_sounds).method<&SoundManager::getDebugSnapshot>("getDebugSnapshot");
}
