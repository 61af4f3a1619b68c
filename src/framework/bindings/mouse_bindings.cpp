#include "framework/bindings/framework_bindings.h"
#include "framework/script/lua_binder.h"
#include "framework/window/mouse.h"

void bindMouse(LuaInterface& lua)
{
    lua.bindSingleton("g_mouse", g_mouse)
        .method("loadCursors", &Mouse::loadCursors)
        .method("addCursor", &Mouse::addCursor)
        .method("pushCursor", &Mouse::pushCursor)
        .method("popCursor", &Mouse::popCursor)
        .method("isCursorChanged", &Mouse::isCursorChanged)
        .method("setUseNativeCursor", &Mouse::setUseNativeCursor)
        .method("isUsingNativeCursor", &Mouse::isUsingNativeCursor)
        .method("isPressed", &Mouse::isPressed)
        .method("getCursorId", &Mouse::getCursorId);
}
