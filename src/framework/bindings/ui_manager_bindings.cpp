#include "framework/bindings/framework_bindings.h"
#include "framework/script/lua_binder.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/widget.h"

void bindUIManager(LuaInterface& lua)
{
    lua.bindSingleton("g_ui", g_ui)
        .method<&UIManager::clearStyles>("clearStyles")
        .method<&UIManager::importStyle>("importStyle")
        .method<&UIManager::getStyle>("getStyle")
        .method<&UIManager::getStyleName>("getStyleName")
        .method<&UIManager::getStyleClass>("getStyleClass")
        .method<&UIManager::loadUI>("loadUI")
        .method<&UIManager::loadUIFromString>("loadUIFromString")
        .method<&UIManager::displayUI>("displayUI")
        .method<&UIManager::createWidget>("createWidget")
        .method<&UIManager::createWidgetFromQVML>("createWidgetFromQVML")
        .method<&UIManager::getRootWidget>("getRootWidget")
        .method<&UIManager::getDraggingWidget>("getDraggingWidget")
        .method<&UIManager::getPressedWidget>("getPressedWidget")
        .method<&UIManager::setDebugBoxesDrawing>("setDebugBoxesDrawing")
        .method<&UIManager::isDrawingDebugBoxes>("isDrawingDebugBoxes")
        .method<&UIManager::isMouseGrabbed>("isMouseGrabbed")
        .method<&UIManager::isKeyboardGrabbed>("isKeyboardGrabbed");
}
