#include "framework/bindings/framework_bindings.h"
#include "framework/net/proxy/proxy_manager.h"
#include "framework/script/lua_binder.h"

void bindProxy(LuaInterface& lua)
{
    lua.bindSingleton("g_proxy", g_proxy)
        .method<&ProxyManager::addProxy>("addProxy")
        .method<&ProxyManager::removeProxy>("removeProxy")
        .method<&ProxyManager::clear>("clear")
        .method<&ProxyManager::setMaxActiveProxies>("setMaxActiveProxies")
        .method<&ProxyManager::getProxies>("getProxies")
        .method<&ProxyManager::getProxiesDebugInfo>("getProxiesDebugInfo")
        .method<&ProxyManager::getPing>("getPing");
}
