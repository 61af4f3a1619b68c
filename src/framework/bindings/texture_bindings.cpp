#include "framework/bindings/framework_bindings.h"

#include "framework/graphics/texture/texture_manager.h"
#include "framework/script/lua_binder.h"

void bindTextures(LuaInterface& lua)
{
    lua.bindSingleton("g_textures", g_textures)
        .method<&TextureManager::preload>("preload")
        .method<&TextureManager::clearCache>("clearCache")
        .method<&TextureManager::liveReload>("liveReload");
}
