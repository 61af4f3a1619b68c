/*
 * Registers Missile with Lua as a constructible Thing whose id and path scripts can set.
 */
#include "client/script/client_bindings.h"

#include "client/things/missile.h"
#include "framework/script/lua_binder.h"

void bindMissile(LuaInterface& lua)
{
    lua.bindClass<Missile, Thing>("Missile")
        .constructor<Missile>()
        .method<&Missile::setId>("setId")
        .method<&Missile::setPath>("setPath");
}
