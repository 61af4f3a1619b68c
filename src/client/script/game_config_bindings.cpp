#include "client/script/client_bindings.h"

#include "client/assets/game_config.h"
#include "framework/script/lua_binder.h"

void bindGameConfig(LuaInterface& lua)
{
    lua.bindSingleton("g_gameConfig", g_gameConfig)
        .method("loadFonts", &GameConfig::loadFonts)
        .method("getSpriteSize", &GameConfig::getSpriteSize)
        .method("isDrawingInformationByWidget", &GameConfig::isDrawingInformationByWidget)
        .method("isAdjustCreatureInformationBasedCropSize", &GameConfig::isAdjustCreatureInformationBasedCropSize)
        .method("isUseCropSizeForUIDraw", &GameConfig::isUseCropSizeForUIDraw)
        .method("isExtendedViewUI", &GameConfig::isExtendedViewUI)
        .method("getShieldBlinkTicks", &GameConfig::getShieldBlinkTicks)
        .method("getCreatureNameFontName", &GameConfig::getCreatureNameFontName)
        .method("getAnimatedTextFontName", &GameConfig::getAnimatedTextFontName)
        .method("getStaticTextFontName", &GameConfig::getStaticTextFontName)
        .method("getWidgetTextFontName", &GameConfig::getWidgetTextFontName)
        .method("setLastSupportedVersion", &GameConfig::setLastSupportedVersion);
}
