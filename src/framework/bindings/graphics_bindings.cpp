/*
 * Gives scripts a view of g_graphics through getters alone: the viewport size and the vendor,
 * renderer and version.
 */
#include "framework/bindings/framework_bindings.h"

#include "framework/graphics/graphics.h"
#include "framework/script/lua_binder.h"

void bindGraphics(LuaInterface& lua)
{
    lua.bindSingleton("g_graphics", g_graphics)
        .method<&Graphics::getViewportSize>("getViewportSize")
        .method<&Graphics::getVendor>("getVendor")
        .method<&Graphics::getRenderer>("getRenderer")
        .method<&Graphics::getVersion>("getVersion");
}
