#include "client/script/client_bindings.h"

#include "client/things/missile.h"
#include "framework/script/lua_binder.h"

void bindMissile(LuaInterface& lua)
{
    lua.bindClass<Missile, Thing>("Missile")
        .constructor<Missile>()
        .method("setId", &Missile::setId)
        .method("setPath", &Missile::setPath);
}
