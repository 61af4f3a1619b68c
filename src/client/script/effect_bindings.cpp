/*
 * Lets scripts create an Effect, a kind of Thing, choose its id and mark it as permanent.
 */
#include "client/script/client_bindings.h"

#include "client/things/effect.h"
#include "framework/script/lua_binder.h"

void bindEffect(LuaInterface& lua)
{
    lua.bindClass<Effect, Thing>("Effect")
        .constructor<Effect>()
        .method<&Effect::setId>("setId")
        .method<&Effect::setPermanent>("setPermanent")
        .method<&Effect::isPermanent>("isPermanent");
}
