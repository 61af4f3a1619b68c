/*
 * Registers the two global sprite sources with Lua. One entry set loads, unloads and queries the
 * sprite file, and the other writes sprites or whole sheets out to files.
 */
#include "client/script/client_bindings.h"

#include "client/assets/sprite_appearances.h"
#include "client/assets/sprite_manager.h"
#include "framework/script/lua_binder.h"

void bindSprites(LuaInterface& lua)
{
    lua.bindSingleton("g_sprites", g_sprites)
        .method<&SpriteManager::loadSpr>("loadSpr")
        .method<&SpriteManager::unload>("unload")
        .method<&SpriteManager::isLoaded>("isLoaded")
        .method<&SpriteManager::getSprSignature>("getSprSignature")
        .method<&SpriteManager::getSpritesCount>("getSpritesCount");

    // A separate object from g_sprites: isLoaded above reports on that one and says nothing about
    // this one.
    lua.bindSingleton("g_spriteAppearances", g_spriteAppearances)
        .method<&SpriteAppearances::saveSpriteToFile>("saveSpriteToFile")
        .method<&SpriteAppearances::saveSheetToFileBySprite>("saveSheetToFileBySprite");
}
