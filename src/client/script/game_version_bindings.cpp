#include "client/script/client_bindings.h"

#include "client/assets/game_version.h"
#include "framework/script/lua_binder.h"

void bindGameVersion(LuaInterface& lua)
{
    lua.bindSingleton("g_game", g_gameVersion)
        .method("getProtocolVersion", &GameVersion::getProtocolVersion)
        .method("setProtocolVersion", &GameVersion::setProtocolVersion)
        .method("getClientVersion", &GameVersion::getClientVersion)
        .method("setClientVersion", &GameVersion::setClientVersion)
        .method("getFeature", &GameVersion::getFeature)
        .method("setFeature", &GameVersion::setFeature)
        .method("enableFeature", &GameVersion::enableFeature)
        .method("disableFeature", &GameVersion::disableFeature)
        .method("isUsingProtobuf", &GameVersion::isUsingProtobuf);
}
