/*
 * Lets scripts read and set the protocol version, the client version and the features that other
 * code queries through hasFeature and protocolVersion.
 */
#include "client/script/client_bindings.h"

#include "client/assets/game_version.h"
#include "framework/script/lua_binder.h"

void bindGameVersion(LuaInterface& lua)
{
    // The script name is g_game although the C++ object is g_gameVersion, so these calls do not go
    // to the Game object.
    lua.bindSingleton("g_game", g_gameVersion)
        .method<&GameVersion::getProtocolVersion>("getProtocolVersion")
        .method<&GameVersion::setProtocolVersion>("setProtocolVersion")
        .method<&GameVersion::getClientVersion>("getClientVersion")
        .method<&GameVersion::setClientVersion>("setClientVersion")
        .method<&GameVersion::getFeature>("getFeature")
        .method<&GameVersion::setFeature>("setFeature")
        .method<&GameVersion::enableFeature>("enableFeature")
        .method<&GameVersion::disableFeature>("disableFeature")
        .method<&GameVersion::isUsingProtobuf>("isUsingProtobuf");
}
