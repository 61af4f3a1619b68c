#include "framework/bindings/framework_bindings.h"

#include "framework/script/lua_binder.h"
#include "framework/script/module_manager.h"

void bindModules(LuaInterface& lua)
{
    lua.bindSingleton("g_modules", g_modules)
        .method("discoverModules", &ModuleManager::discoverModules)
        .method("autoLoadModules", &ModuleManager::autoLoadModules)
        .method("discoverModule", &ModuleManager::discoverModule)
        .method("ensureModuleLoaded", &ModuleManager::ensureModuleLoaded)
        .method("unloadModules", &ModuleManager::unloadModules)
        .method("reloadModules", &ModuleManager::reloadModules)
        .method("getModule", &ModuleManager::getModule)
        .method("getModules", &ModuleManager::getModules)
        .method("getCurrentModule", &ModuleManager::getCurrentModule)
        .method("enableAutoReload", &ModuleManager::enableAutoReload)
        .method("isAutoReloadEnabled", &ModuleManager::isAutoReloadEnabled);

    lua.bindClass<Module>("Module")
        .method("load", &Module::load)
        .method("unload", &Module::unload)
        .method("reload", &Module::reload)
        .method("canReload", &Module::canReload)
        .method("canUnload", &Module::canUnload)
        .method("isLoaded", &Module::isLoaded)
        .method("isReloadble", &Module::isReloadable) // Scripts use this spelling.
        .method("isSandboxed", &Module::isSandboxed)
        .method("getDescription", &Module::getDescription)
        .method("getName", &Module::getName)
        .method("getAuthor", &Module::getAuthor)
        .method("getWebsite", &Module::getWebsite)
        .method("getVersion", &Module::getVersion)
        .method("getSandbox", &Module::getSandbox)
        .method("isAutoLoad", &Module::isAutoLoad)
        .method("getAutoLoadPriority", &Module::getAutoLoadPriority);
}
