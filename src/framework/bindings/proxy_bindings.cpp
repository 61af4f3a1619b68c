#include "framework/bindings/framework_bindings.h"
#include "framework/net/proxy/proxy_manager.h"
#include "framework/script/lua_binder.h"

void bindProxy(LuaInterface& lua)
{
    lua.bindSingleton("g_proxy", g_proxy)
        .method("addProxy", &ProxyManager::addProxy)
        .method("removeProxy", &ProxyManager::removeProxy)
        .method("clear", &ProxyManager::clear)
        .method("setMaxActiveProxies", &ProxyManager::setMaxActiveProxies)
        .method("getProxies", &ProxyManager::getProxies)
        .method("getProxiesDebugInfo", &ProxyManager::getProxiesDebugInfo)
        .method("getPing", &ProxyManager::getPing);
}
