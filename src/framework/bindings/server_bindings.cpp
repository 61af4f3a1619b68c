#include "framework/bindings/framework_bindings.h"
#include "framework/net/server.h"
#include "framework/script/lua_binder.h"

void bindServer(LuaInterface& lua)
{
    lua.bindClass<Server>("Server")
        .function<&Server::create>("create")
        .method<&Server::close>("close")
        .method<&Server::isOpen>("isOpen")
        .method<&Server::acceptNext>("acceptNext");
}
