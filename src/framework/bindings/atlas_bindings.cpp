/*
 * Gives scripts g_atlas, which offers nothing but the draw pool manager's getStats.
 */
#include "framework/bindings/framework_bindings.h"

#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/script/lua_binder.h"

void bindAtlas(LuaInterface& lua)
{
    lua.bindSingleton("g_atlas", g_drawPool).method<&DrawPoolManager::getStats>("getStats");
}
