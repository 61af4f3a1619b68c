/*
 * Registers the map widget with Lua as one flat class, although the methods come from two C++
 * objects. Some entries are methods of UIMap itself, and the others belong to the MapView that the
 * widget returns from getView(). For the latter, ofView builds a small adapter at compile time
 * that takes the widget, fetches its view and calls the chosen method on it. The view is fetched
 * anew on each call, so an adapter holds no state and no pointer to a view.
 */
#include "client/script/client_bindings.h"

#include "client/map/tile.h"
#include "client/things/creature.h"
#include "client/ui/map_widget.h"
#include "framework/graphics/draw/draw_pool_type.h"
#include "framework/graphics/shader/painter_shader_program.h"
#include "framework/script/lua_binder.h"

namespace {

// Method arrives twice: as a template value, which the lambda calls, and as an unnamed function
// argument, which is there just so that Result and Args can be deduced from its type. For a method
// taking (int, bool), Args becomes int, bool and the adapter takes (UIMap&, int, bool).
template<auto Method, class Result, class... Args>
constexpr auto forwardToView(Result (MapView::*)(Args...))
{
    // The lambda must capture nothing, because its closure is passed on as a template argument to
    // method<>. Its return type is deduced as plain auto, so a view method that returns a
    // reference hands its caller a copy.
    return [](UIMap& map, Args... args) { return (map.getView().*Method)(args...); };
}

// Const methods have a different pointer type and do not match the overload above. This one takes
// the widget as const, so it also depends on getView() being callable on a const UIMap.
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
    // Whether an entry needs ofView depends on the class that declares the method: a MapView
    // method bound without it would have the wrong receiver. Where both classes could serve, the
    // choice matters, as setZoom goes through the widget and movePixels goes straight to the view.
    // The quoted name is what scripts call, so it has to stay put when a C++ method is renamed or
    // moves between the two classes.
    lua.bindClass<UIMap, UIWidget>("UIMap")
        .constructor<UIMap>()
        .method<&UIMap::drawSelf>("drawSelf")
        .method<ofView<&MapView::movePixels>>("movePixels")
        .method<&UIMap::setZoom>("setZoom")
        .method<&UIMap::zoomIn>("zoomIn")
        .method<&UIMap::zoomOut>("zoomOut")
        .method<ofView<&MapView::followCreature>>("followCreature")
        .method<ofView<&MapView::setCameraPosition>>("setCameraPosition")
        .method<&UIMap::setMaxZoomIn>("setMaxZoomIn")
        .method<&UIMap::setMaxZoomOut>("setMaxZoomOut")
        .method<ofView<&MapView::lockVisibleFloor>>("lockVisibleFloor")
        .method<ofView<&MapView::unlockVisibleFloor>>("unlockVisibleFloor")
        .method<&UIMap::setVisibleDimension>("setVisibleDimension")
        .method<ofView<&MapView::setFloorViewMode>>("setFloorViewMode")
        .method<ofView<&MapView::setDrawNames>>("setDrawNames")
        .method<ofView<&MapView::setDrawHealthBars>>("setDrawHealthBars")
        .method<ofView<&MapView::setDrawLights>>("setDrawLights")
        .method<&UIMap::setLimitVisibleDimension>("setLimitVisibleDimension")
        .method<ofView<&MapView::setDrawManaBar>>("setDrawManaBar")
        .method<&UIMap::setKeepAspectRatio>("setKeepAspectRatio")
        .method<ofView<&MapView::setShader>>("setShader")
        .method<ofView<&MapView::getShader>>("getShader")
        .method<ofView<&MapView::getNextShader>>("getNextShader")
        .method<ofView<&MapView::isSwitchingShader>>("isSwitchingShader")
        .method<ofView<&MapView::setMinimumAmbientLight>>("setMinimumAmbientLight")
        .method<ofView<&MapView::setShadowFloorIntensity>>("setShadowFloorIntensity")
        .method<&UIMap::setLimitVisibleRange>("setLimitVisibleRange")
        .method<&UIMap::setDrawViewportEdge>("setDrawViewportEdge")
        .method<ofView<&MapView::isDrawingNames>>("isDrawingNames")
        .method<ofView<&MapView::isDrawingHealthBars>>("isDrawingHealthBars")
        .method<ofView<&MapView::isDrawingLights>>("isDrawingLights")
        .method<ofView<&MapView::isLimitedVisibleDimension>>("isLimitedVisibleDimension")
        .method<ofView<&MapView::isDrawingManaBar>>("isDrawingManaBar")
        .method<&UIMap::isLimitVisibleRangeEnabled>("isLimitVisibleRangeEnabled")
        .method<&UIMap::isKeepAspectRatioEnabled>("isKeepAspectRatioEnabled")
        .method<ofView<&MapView::isInRange>>("isInRange")
        .method<ofView<&MapView::getVisibleDimension>>("getVisibleDimension")
        .method<ofView<&MapView::getFloorViewMode>>("getFloorViewMode")
        .method<ofView<&MapView::getFollowingCreature>>("getFollowingCreature")
        .method<ofView<&MapView::getCameraPosition>>("getCameraPosition")
        .method<&UIMap::getTilePoint>("getTilePoint")
        .method<&UIMap::getTileRect>("getTileRect")
        .method<ofView<&MapView::getPosition>>("getPosition")
        .method<&UIMap::getTile>("getTile")
        .method<&UIMap::getMaxZoomIn>("getMaxZoomIn")
        .method<&UIMap::getMaxZoomOut>("getMaxZoomOut")
        .method<&UIMap::getZoom>("getZoom")
        .method<ofView<&MapView::getMinimumAmbientLight>>("getMinimumAmbientLight")
        .method<ofView<&MapView::getSpectators>>("getSpectators")
        .method<ofView<&MapView::getSightSpectators>>("getSightSpectators")
        .method<ofView<&MapView::setCrosshairTexture>>("setCrosshairTexture")
        .method<ofView<&MapView::setDrawHighlightTarget>>("setDrawHighlightTarget")
        .method<ofView<&MapView::setCursorAnimations>>("setCursorAnimations")
        .method<ofView<&MapView::setAntiAliasingMode>>("setAntiAliasingMode")
        .method<ofView<&MapView::setFloorFading>>("setFloorFading")
        .method<ofView<&MapView::clearTiles>>("clearTiles")
        .method<ofView<&MapView::setDrawHarmony>>("setDrawHarmony");
}
