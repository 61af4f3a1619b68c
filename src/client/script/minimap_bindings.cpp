#include "client/map/minimap.h"
#include "client/map/satellite_map.h"
#include "client/script/client_bindings.h"
#include "framework/script/lua_binder.h"

void bindMinimap(LuaInterface& lua)
{
    lua.bindSingleton("g_minimap", g_minimap)
        .method("clean", &Minimap::clean)
        .method("loadImage", &Minimap::loadImage)
        // Modules call it, but it has never written anything.
        .function("saveImage", [](const std::string& /*fileName*/, const Rect& /*area*/) {})
        .method("loadQvmm", &Minimap::loadQvmm)
        .method("saveQvmm", &Minimap::saveQvmm);

    lua.bindSingleton("g_satelliteMap", g_satelliteMap)
        .method("loadDirectory", &SatelliteMap::loadDirectory)
        .method("loadFloors", &SatelliteMap::loadFloors)
        .method("clear", &SatelliteMap::clear)
        .method("hasChunksForFloor", &SatelliteMap::hasChunksForFloor)
        .method("hasChunksForView", &SatelliteMap::hasChunksForView)
        .method("hasMinimapChunksForFloor", &SatelliteMap::hasMinimapChunksForFloor);
}
