#include "client/script/client_bindings.h"

#include "client/ui/sprite_widget.h"
#include "framework/script/lua_binder.h"

void bindSpriteWidget(LuaInterface& lua)
{
    lua.bindClass<UISprite, UIWidget>("UISprite")
        .constructor<UISprite>()
        .method("setSpriteId", &UISprite::setSpriteId)
        .method("clearSprite", &UISprite::clearSprite)
        .method("getSpriteId", &UISprite::getSpriteId)
        .method("setSpriteColor", &UISprite::setSpriteColor)
        .method("hasSprite", &UISprite::hasSprite);
}
