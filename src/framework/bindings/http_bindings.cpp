/*
 * Gives scripts the shared g_http for requests, downloads and web sockets.
 */
#include "framework/bindings/framework_bindings.h"
#include "framework/net/http/http.h"
#include "framework/script/lua_binder.h"

void bindHttp(LuaInterface& lua)
{
    // The names wsClose and cancel both lead to Http::cancel, so a change there affects sockets
    // and plain requests alike. The lambda for post accepts five arguments and passes on four.
    lua.bindSingleton("g_http", g_http)
        .method<&Http::setUserAgent>("setUserAgent")
        .method<&Http::setEnableTimeOutOnReadWrite>("setEnableTimeOutOnReadWrite")
        .method<&Http::addCustomHeader>("addCustomHeader")
        .method<&Http::get>("get")
        // Scripts pass a fifth flag, which changes nothing.
        .function("post", [](const std::string& url, const std::string& data, int timeout, bool isJson,
                             bool /*unused*/) { return g_http.post(url, data, timeout, isJson); })
        .method<&Http::download>("download")
        .method<&Http::downloadSha256>("downloadSha256")
        .method<&Http::ws>("ws")
        .method<&Http::wsSend>("wsSend")
        .method<&Http::cancel>("wsClose")
        .method<&Http::cancel>("cancel");
}
