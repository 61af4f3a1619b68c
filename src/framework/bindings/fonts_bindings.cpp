/*
 * Gives scripts the shared g_fonts, through which fonts are imported, with or without a size,
 * checked for and cleared.
 */
#include "framework/bindings/framework_bindings.h"
#include "framework/graphics/text/font_manager.h"
#include "framework/script/lua_binder.h"

void bindFonts(LuaInterface& lua)
{
    lua.bindSingleton("g_fonts", g_fonts)
        .method<&FontManager::clearFonts>("clearFonts")
        .method<&FontManager::importFont>("importFont")
        .method<&FontManager::importFontWithSize>("importFontWithSize")
        .method<&FontManager::fontExists>("fontExists");
}
