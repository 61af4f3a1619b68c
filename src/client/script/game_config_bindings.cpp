/*
 * Exposes the global game configuration to scripts, mostly for reading.
 */
#include "client/script/client_bindings.h"

#include "client/assets/game_config.h"
#include "framework/script/lua_binder.h"

void bindGameConfig(LuaInterface& lua)
{
    // Apart from loadFonts and setLastSupportedVersion, the entries are queries, so scripts cannot
    // change the sprite size, the font names or the drawing options through this table. The
    // strings are what scripts call, so a renamed C++ method should keep its string.
    lua.bindSingleton("g_gameConfig", g_gameConfig)
        .method<&GameConfig::loadFonts>("loadFonts")
        .method<&GameConfig::getSpriteSize>("getSpriteSize")
        .method<&GameConfig::isDrawingInformationByWidget>("isDrawingInformationByWidget")
        .method<&GameConfig::isAdjustCreatureInformationBasedCropSize>("isAdjustCreatureInformationBasedCropSize")
        .method<&GameConfig::isUseCropSizeForUIDraw>("isUseCropSizeForUIDraw")
        .method<&GameConfig::isExtendedViewUI>("isExtendedViewUI")
        .method<&GameConfig::getShieldBlinkTicks>("getShieldBlinkTicks")
        .method<&GameConfig::getCreatureNameFontName>("getCreatureNameFontName")
        .method<&GameConfig::getAnimatedTextFontName>("getAnimatedTextFontName")
        .method<&GameConfig::getStaticTextFontName>("getStaticTextFontName")
        .method<&GameConfig::getWidgetTextFontName>("getWidgetTextFontName")
        .method<&GameConfig::setLastSupportedVersion>("setLastSupportedVersion");
}
