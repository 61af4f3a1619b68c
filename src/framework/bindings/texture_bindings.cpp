#include "framework/bindings/framework_bindings.h"

#include "framework/graphics/texture/texture_manager.h"
#include "framework/script/lua_binder.h"

void bindTextures(LuaInterface& lua)
{
    lua.bindSingleton("g_textures", g_textures)
        .method("preload", &TextureManager::preload)
        .method("clearCache", &TextureManager::clearCache)
        .method("liveReload", &TextureManager::liveReload);
}
