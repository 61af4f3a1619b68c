#include "framework/bindings/framework_bindings.h"
#include "framework/script/lua_binder.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/widget.h"

void bindUIManager(LuaInterface& lua)
{
    lua.bindSingleton("g_ui", g_ui)
        .method("clearStyles", &UIManager::clearStyles)
        .method("importStyle", &UIManager::importStyle)
        .method("getStyle", &UIManager::getStyle)
        .method("getStyleName", &UIManager::getStyleName)
        .method("getStyleClass", &UIManager::getStyleClass)
        .method("loadUI", &UIManager::loadUI)
        .method("loadUIFromString", &UIManager::loadUIFromString)
        .method("displayUI", &UIManager::displayUI)
        .method("createWidget", &UIManager::createWidget)
        .method("createWidgetFromQVML", &UIManager::createWidgetFromQVML)
        .method("getRootWidget", &UIManager::getRootWidget)
        .method("getDraggingWidget", &UIManager::getDraggingWidget)
        .method("getPressedWidget", &UIManager::getPressedWidget)
        .method("setDebugBoxesDrawing", &UIManager::setDebugBoxesDrawing)
        .method("isDrawingDebugBoxes", &UIManager::isDrawingDebugBoxes)
        .method("isMouseGrabbed", &UIManager::isMouseGrabbed)
        .method("isKeyboardGrabbed", &UIManager::isKeyboardGrabbed);
}
