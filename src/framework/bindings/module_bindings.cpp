#include "framework/bindings/framework_bindings.h"

#include "framework/script/lua_binder.h"
#include "framework/script/module_manager.h"

void bindModules(LuaInterface& lua)
{
    lua.bindSingleton("g_modules", g_modules)
        .method<&ModuleManager::discoverModules>("discoverModules")
        .method<&ModuleManager::autoLoadModules>("autoLoadModules")
        .method<&ModuleManager::discoverModule>("discoverModule")
        .method<&ModuleManager::ensureModuleLoaded>("ensureModuleLoaded")
        .method<&ModuleManager::unloadModules>("unloadModules")
        .method<&ModuleManager::reloadModules>("reloadModules")
        .method<&ModuleManager::getModule>("getModule")
        .method<&ModuleManager::getModules>("getModules")
        .method<&ModuleManager::getCurrentModule>("getCurrentModule")
        .method<&ModuleManager::enableAutoReload>("enableAutoReload")
        .method<&ModuleManager::isAutoReloadEnabled>("isAutoReloadEnabled");

    lua.bindClass<Module>("Module")
        .method<&Module::load>("load")
        .method<&Module::unload>("unload")
        .method<&Module::reload>("reload")
        .method<&Module::canReload>("canReload")
        .method<&Module::canUnload>("canUnload")
        .method<&Module::isLoaded>("isLoaded")
        .method<&Module::isReloadable>("isReloadble") // Scripts use this spelling.
        .method<&Module::isSandboxed>("isSandboxed")
        .method<&Module::getDescription>("getDescription")
        .method<&Module::getName>("getName")
        .method<&Module::getAuthor>("getAuthor")
        .method<&Module::getWebsite>("getWebsite")
        .method<&Module::getVersion>("getVersion")
        .method<&Module::getSandbox>("getSandbox")
        .method<&Module::isAutoLoad>("isAutoLoad")
        .method<&Module::getAutoLoadPriority>("getAutoLoadPriority");
}
