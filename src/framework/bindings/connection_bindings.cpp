/*
 * Binds Connection for scripts with a single method, the one for its IP.
 */
#include "framework/bindings/framework_bindings.h"
#include "framework/net/connection.h"
#include "framework/script/lua_binder.h"

void bindConnection(LuaInterface& lua)
{
    lua.bindClass<Connection>("Connection").method<&Connection::getIp>("getIp");
}
