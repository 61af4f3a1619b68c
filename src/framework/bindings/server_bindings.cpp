#include "framework/bindings/framework_bindings.h"
#include "framework/net/server.h"
#include "framework/script/lua_binder.h"

void bindServer(LuaInterface& lua)
{
    lua.bindClass<Server>("Server")
        .function("create", &Server::create)
        .method("close", &Server::close)
        .method("isOpen", &Server::isOpen)
        .method("acceptNext", &Server::acceptNext);
}
