#include "client/script/client_bindings.h"

#include "client/map/tile.h"
#include "client/things/creature.h"
#include "client/ui/map_widget.h"
#include "framework/graphics/draw/draw_pool_type.h"
#include "framework/graphics/shader/painter_shader_program.h"
#include "framework/script/lua_binder.h"

namespace {

template<auto Method, class Result, class... Args>
constexpr auto forwardToView(Result (MapView::*)(Args...))
{
    return [](UIMap& map, Args... args) { return (map.getView().*Method)(args...); };
}

template<auto Method, class Result, class... Args>
constexpr auto forwardToView(Result (MapView::*)(Args...) const)
{
    return [](const UIMap& map, Args... args) { return (map.getView().*Method)(args...); };
}

/// Scripts reach the view only through its widget.
template<auto Method>
constexpr auto ofView = forwardToView<Method>(Method);

} // namespace

void bindMapWidget(LuaInterface& lua)
{
    lua.bindClass<UIMap, UIWidget>("UIMap")
        .constructor<UIMap>()
        .method("drawSelf", &UIMap::drawSelf)
        .method("movePixels", ofView<&MapView::movePixels>)
        .method("setZoom", &UIMap::setZoom)
        .method("zoomIn", &UIMap::zoomIn)
        .method("zoomOut", &UIMap::zoomOut)
        .method("followCreature", ofView<&MapView::followCreature>)
        .method("setCameraPosition", ofView<&MapView::setCameraPosition>)
        .method("setMaxZoomIn", &UIMap::setMaxZoomIn)
        .method("setMaxZoomOut", &UIMap::setMaxZoomOut)
        .method("lockVisibleFloor", ofView<&MapView::lockVisibleFloor>)
        .method("unlockVisibleFloor", ofView<&MapView::unlockVisibleFloor>)
        .method("setVisibleDimension", &UIMap::setVisibleDimension)
        .method("setFloorViewMode", ofView<&MapView::setFloorViewMode>)
        .method("setDrawNames", ofView<&MapView::setDrawNames>)
        .method("setDrawHealthBars", ofView<&MapView::setDrawHealthBars>)
        .method("setDrawLights", ofView<&MapView::setDrawLights>)
        .method("setLimitVisibleDimension", &UIMap::setLimitVisibleDimension)
        .method("setDrawManaBar", ofView<&MapView::setDrawManaBar>)
        .method("setKeepAspectRatio", &UIMap::setKeepAspectRatio)
        .method("setShader", ofView<&MapView::setShader>)
        .method("getShader", ofView<&MapView::getShader>)
        .method("getNextShader", ofView<&MapView::getNextShader>)
        .method("isSwitchingShader", ofView<&MapView::isSwitchingShader>)
        .method("setMinimumAmbientLight", ofView<&MapView::setMinimumAmbientLight>)
        .method("setShadowFloorIntensity", ofView<&MapView::setShadowFloorIntensity>)
        .method("setLimitVisibleRange", &UIMap::setLimitVisibleRange)
        .method("setDrawViewportEdge", &UIMap::setDrawViewportEdge)
        .method("isDrawingNames", ofView<&MapView::isDrawingNames>)
        .method("isDrawingHealthBars", ofView<&MapView::isDrawingHealthBars>)
        .method("isDrawingLights", ofView<&MapView::isDrawingLights>)
        .method("isLimitedVisibleDimension", ofView<&MapView::isLimitedVisibleDimension>)
        .method("isDrawingManaBar", ofView<&MapView::isDrawingManaBar>)
        .method("isLimitVisibleRangeEnabled", &UIMap::isLimitVisibleRangeEnabled)
        .method("isKeepAspectRatioEnabled", &UIMap::isKeepAspectRatioEnabled)
        .method("isInRange", ofView<&MapView::isInRange>)
        .method("getVisibleDimension", ofView<&MapView::getVisibleDimension>)
        .method("getFloorViewMode", ofView<&MapView::getFloorViewMode>)
        .method("getFollowingCreature", ofView<&MapView::getFollowingCreature>)
        .method("getCameraPosition", ofView<&MapView::getCameraPosition>)
        .method("getTilePoint", &UIMap::getTilePoint)
        .method("getTileRect", &UIMap::getTileRect)
        .method("getPosition", ofView<&MapView::getPosition>)
        .method("getTile", &UIMap::getTile)
        .method("getMaxZoomIn", &UIMap::getMaxZoomIn)
        .method("getMaxZoomOut", &UIMap::getMaxZoomOut)
        .method("getZoom", &UIMap::getZoom)
        .method("getMinimumAmbientLight", ofView<&MapView::getMinimumAmbientLight>)
        .method("getSpectators", ofView<&MapView::getSpectators>)
        .method("getSightSpectators", ofView<&MapView::getSightSpectators>)
        .method("setCrosshairTexture", ofView<&MapView::setCrosshairTexture>)
        .method("setDrawHighlightTarget", ofView<&MapView::setDrawHighlightTarget>)
        .method("setCursorAnimations", ofView<&MapView::setCursorAnimations>)
        .method("setAntiAliasingMode", ofView<&MapView::setAntiAliasingMode>)
        .method("setFloorFading", ofView<&MapView::setFloorFading>)
        .method("clearTiles", ofView<&MapView::clearTiles>)
        .method("setDrawHarmony", ofView<&MapView::setDrawHarmony>);
}
