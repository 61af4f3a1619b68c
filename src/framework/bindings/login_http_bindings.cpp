#include "framework/bindings/framework_bindings.h"
#include "framework/net/http/login_http.h"
#include "framework/script/lua_binder.h"

void bindLoginHttp(LuaInterface& lua)
{
    lua.bindClass<LoginHttp>("LoginHttp").constructor<LoginHttp>().method<&LoginHttp::httpLogin>("httpLogin");
}
