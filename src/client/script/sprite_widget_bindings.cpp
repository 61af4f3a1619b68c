/*
 * Registers the sprite widget with Lua as a constructible UIWidget. Scripts choose its sprite by
 * id, tint it, clear it and ask whether it has one.
 */
#include "client/script/client_bindings.h"

#include "client/ui/sprite_widget.h"
#include "framework/script/lua_binder.h"

void bindSpriteWidget(LuaInterface& lua)
{
    lua.bindClass<UISprite, UIWidget>("UISprite")
        .constructor<UISprite>()
        .method<&UISprite::setSpriteId>("setSpriteId")
        .method<&UISprite::clearSprite>("clearSprite")
        .method<&UISprite::getSpriteId>("getSpriteId")
        .method<&UISprite::setSpriteColor>("setSpriteColor")
        .method<&UISprite::hasSprite>("hasSprite");
}
