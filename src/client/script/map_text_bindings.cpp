#include "client/map/animated_text.h"
#include "client/map/static_text.h"
#include "client/script/client_bindings.h"
#include "framework/script/lua_binder.h"

void bindMapTexts(LuaInterface& lua)
{
    lua.bindClass<StaticText>("StaticText")
        .constructor<StaticText>()
        .method("addMessage", &StaticText::addMessage)
        .method("setText", &StaticText::setText)
        .method("setFont", &StaticText::setFont)
        .method("setColor", &StaticText::setColor)
        .method("getColor", &StaticText::getColor);

    lua.bindClass<AnimatedText>("AnimatedText")
        .method("getText", &AnimatedText::getText)
        .method("getOffset", &AnimatedText::getOffset)
        .method("getColor", &AnimatedText::getColor);
}
