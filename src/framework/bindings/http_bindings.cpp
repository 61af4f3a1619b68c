#include "framework/bindings/framework_bindings.h"
#include "framework/net/http/http.h"
#include "framework/script/lua_binder.h"

void bindHttp(LuaInterface& lua)
{
    lua.bindSingleton("g_http", g_http)
        .method("setUserAgent", &Http::setUserAgent)
        .method("setEnableTimeOutOnReadWrite", &Http::setEnableTimeOutOnReadWrite)
        .method("addCustomHeader", &Http::addCustomHeader)
        .method("get", &Http::get)
        // Scripts pass a fifth flag, which changes nothing.
        .function("post", [](const std::string& url, const std::string& data, int timeout, bool isJson,
                             bool /*unused*/) { return g_http.post(url, data, timeout, isJson); })
        .method("download", &Http::download)
        .method("downloadSha256", &Http::downloadSha256)
        .method("ws", &Http::ws)
        .method("wsSend", &Http::wsSend)
        .method("wsClose", &Http::cancel)
        .method("cancel", &Http::cancel);
}
