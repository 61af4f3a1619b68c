/*
 * Registers the global minimap and satellite map objects with Lua, each under its own global name.
 * No constructors are involved, since scripts work on the two instances that C++ already has.
 */
#include "client/map/minimap.h"
#include "client/map/satellite_map.h"
#include "client/script/client_bindings.h"
#include "framework/script/lua_binder.h"

void bindMinimap(LuaInterface& lua)
{
    lua.bindSingleton("g_minimap", g_minimap)
        .method<&Minimap::clean>("clean")
        .method<&Minimap::loadImage>("loadImage")
        // Modules call it, but it has never written anything.
        .function("saveImage", [](const std::string& /*fileName*/, const Rect& /*area*/) {})
        .method<&Minimap::loadQvmm>("loadQvmm")
        .method<&Minimap::saveQvmm>("saveQvmm");

    // These entries act on g_satelliteMap alone, so clearing it from a script is a separate call
    // from g_minimap's clean.
    lua.bindSingleton("g_satelliteMap", g_satelliteMap)
        .method<&SatelliteMap::loadDirectory>("loadDirectory")
        .method<&SatelliteMap::loadFloors>("loadFloors")
        .method<&SatelliteMap::clear>("clear")
        .method<&SatelliteMap::hasChunksForFloor>("hasChunksForFloor")
        .method<&SatelliteMap::hasChunksForView>("hasChunksForView")
        .method<&SatelliteMap::hasMinimapChunksForFloor>("hasMinimapChunksForFloor");
}
