/*
 * Registers the minimap widget and its anchor layout with Lua. Scripts can construct the widget
 * and then drive its zoom, camera, floor and satellite settings, or convert between map positions
 * and points on the widget.
 */
#include "client/script/client_bindings.h"

#include "client/ui/minimap_widget.h"
#include "framework/script/lua_binder.h"

void bindMinimapWidget(LuaInterface& lua)
{
    // UIWidget is named as the base, so the table lists just what UIMinimap adds. The entries
    // point directly at UIMinimap methods, with no adapter in between, so a change to one of their
    // signatures changes what scripts must pass.
    lua.bindClass<UIMinimap, UIWidget>("UIMinimap")
        .constructor<UIMinimap>()
        .method<&UIMinimap::zoomIn>("zoomIn")
        .method<&UIMinimap::zoomOut>("zoomOut")
        .method<&UIMinimap::setZoom>("setZoom")
        .method<&UIMinimap::setMinZoom>("setMixZoom")
        .method<&UIMinimap::setMaxZoom>("setMaxZoom")
        .method<&UIMinimap::setCameraPosition>("setCameraPosition")
        .method<&UIMinimap::floorUp>("floorUp")
        .method<&UIMinimap::floorDown>("floorDown")
        .method<&UIMinimap::getTilePoint>("getTilePoint")
        .method<&UIMinimap::getTilePosition>("getTilePosition")
        .method<&UIMinimap::getTileRect>("getTileRect")
        .method<&UIMinimap::getCameraPosition>("getCameraPosition")
        .method<&UIMinimap::getMinZoom>("getMinZoom")
        .method<&UIMinimap::getMaxZoom>("getMaxZoom")
        .method<&UIMinimap::getZoom>("getZoom")
        .method<&UIMinimap::getScale>("getScale")
        .method<&UIMinimap::anchorPosition>("anchorPosition")
        .method<&UIMinimap::fillPosition>("fillPosition")
        .method<&UIMinimap::centerInPosition>("centerInPosition")
        .method<&UIMinimap::setSatelliteMode>("setSatelliteMode")
        .method<&UIMinimap::setUseStaticMinimap>("setUseStaticMinimap")
        .method<&UIMinimap::isUseStaticMinimap>("isUseStaticMinimap")
        .method<&UIMinimap::isSatelliteMode>("isSatelliteMode")
        .method<&UIMinimap::setFloorSeparatorOpacity>("setFloorSeparatorOpacity")
        .method<&UIMinimap::getFloorSeparatorOpacity>("getFloorSeparatorOpacity");

    // Registered with its base but without methods or a constructor of its own: scripts get a
    // named type to work with, not a way to build one.
    lua.bindClass<UIMapAnchorLayout, UIAnchorLayout>("UIMapAnchorLayout");
}
