#include "client/script/client_bindings.h"

#include "client/ui/minimap_widget.h"
#include "framework/script/lua_binder.h"

void bindMinimapWidget(LuaInterface& lua)
{
    lua.bindClass<UIMinimap, UIWidget>("UIMinimap")
        .constructor<UIMinimap>()
        .method("zoomIn", &UIMinimap::zoomIn)
        .method("zoomOut", &UIMinimap::zoomOut)
        .method("setZoom", &UIMinimap::setZoom)
        .method("setMixZoom", &UIMinimap::setMinZoom)
        .method("setMaxZoom", &UIMinimap::setMaxZoom)
        .method("setCameraPosition", &UIMinimap::setCameraPosition)
        .method("floorUp", &UIMinimap::floorUp)
        .method("floorDown", &UIMinimap::floorDown)
        .method("getTilePoint", &UIMinimap::getTilePoint)
        .method("getTilePosition", &UIMinimap::getTilePosition)
        .method("getTileRect", &UIMinimap::getTileRect)
        .method("getCameraPosition", &UIMinimap::getCameraPosition)
        .method("getMinZoom", &UIMinimap::getMinZoom)
        .method("getMaxZoom", &UIMinimap::getMaxZoom)
        .method("getZoom", &UIMinimap::getZoom)
        .method("getScale", &UIMinimap::getScale)
        .method("anchorPosition", &UIMinimap::anchorPosition)
        .method("fillPosition", &UIMinimap::fillPosition)
        .method("centerInPosition", &UIMinimap::centerInPosition)
        .method("setSatelliteMode", &UIMinimap::setSatelliteMode)
        .method("setUseStaticMinimap", &UIMinimap::setUseStaticMinimap)
        .method("isUseStaticMinimap", &UIMinimap::isUseStaticMinimap)
        .method("isSatelliteMode", &UIMinimap::isSatelliteMode)
        .method("setFloorSeparatorOpacity", &UIMinimap::setFloorSeparatorOpacity)
        .method("getFloorSeparatorOpacity", &UIMinimap::getFloorSeparatorOpacity);

    lua.bindClass<UIMapAnchorLayout, UIAnchorLayout>("UIMapAnchorLayout");
}
