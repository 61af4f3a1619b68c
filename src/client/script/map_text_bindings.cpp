/*
 * Registers two map text types with Lua. StaticText can be built and filled in by scripts, while
 * AnimatedText is listed without a constructor and with getters alone, so this table lets scripts
 * read one but not make or change it.
 */
#include "client/map/animated_text.h"
#include "client/map/static_text.h"
#include "client/script/client_bindings.h"
#include "framework/script/lua_binder.h"

void bindMapTexts(LuaInterface& lua)
{
    lua.bindClass<StaticText>("StaticText")
        .constructor<StaticText>()
        .method<&StaticText::addMessage>("addMessage")
        .method<&StaticText::setText>("setText")
        .method<&StaticText::setFont>("setFont")
        .method<&StaticText::setColor>("setColor")
        .method<&StaticText::getColor>("getColor");

    lua.bindClass<AnimatedText>("AnimatedText")
        .method<&AnimatedText::getText>("getText")
        .method<&AnimatedText::getOffset>("getOffset")
        .method<&AnimatedText::getColor>("getColor");
}
