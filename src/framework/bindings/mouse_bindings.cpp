#include "framework/bindings/framework_bindings.h"
#include "framework/script/lua_binder.h"
#include "framework/window/mouse.h"

void bindMouse(LuaInterface& lua)
{
    lua.bindSingleton("g_mouse", g_mouse)
        .method<&Mouse::loadCursors>("loadCursors")
        .method<&Mouse::addCursor>("addCursor")
        .method<&Mouse::pushCursor>("pushCursor")
        .method<&Mouse::popCursor>("popCursor")
        .method<&Mouse::isCursorChanged>("isCursorChanged")
        .method<&Mouse::setUseNativeCursor>("setUseNativeCursor")
        .method<&Mouse::isUsingNativeCursor>("isUsingNativeCursor")
        .method<&Mouse::isPressed>("isPressed")
        .method<&Mouse::getCursorId>("getCursorId");
}
