#include "framework/bindings/framework_bindings.h"

#include "framework/graphics/graphics.h"
#include "framework/script/lua_binder.h"

void bindGraphics(LuaInterface& lua)
{
    lua.bindSingleton("g_graphics", g_graphics)
        .method("getViewportSize", &Graphics::getViewportSize)
        .method("getVendor", &Graphics::getVendor)
        .method("getRenderer", &Graphics::getRenderer)
        .method("getVersion", &Graphics::getVersion);
}
