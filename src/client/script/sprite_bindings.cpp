#include "client/script/client_bindings.h"

#include "client/assets/sprite_appearances.h"
#include "client/assets/sprite_manager.h"
#include "framework/script/lua_binder.h"

void bindSprites(LuaInterface& lua)
{
    lua.bindSingleton("g_sprites", g_sprites)
        .method("loadSpr", &SpriteManager::loadSpr)
        .method("unload", &SpriteManager::unload)
        .method("isLoaded", &SpriteManager::isLoaded)
        .method("getSprSignature", &SpriteManager::getSprSignature)
        .method("getSpritesCount", &SpriteManager::getSpritesCount);

    lua.bindSingleton("g_spriteAppearances", g_spriteAppearances)
        .method("saveSpriteToFile", &SpriteAppearances::saveSpriteToFile)
        .method("saveSheetToFileBySprite", &SpriteAppearances::saveSheetToFileBySprite);
}
