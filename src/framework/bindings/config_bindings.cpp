/*
 * Gives scripts the shared g_configs and the Config class. The singleton covers loading, creating
 * and unloading, while values, lists and nodes are read and changed through the methods of a
 * Config.
 */
#include "framework/bindings/framework_bindings.h"

#include "framework/config/config_manager.h"
#include "framework/script/lua_binder.h"

void bindConfigs(LuaInterface& lua)
{
    lua.bindSingleton("g_configs", g_configs)
        .method<&ConfigManager::getSettings>("getSettings")
        .method<&ConfigManager::get>("get")
        .method<&ConfigManager::loadSettings>("loadSettings")
        .method<&ConfigManager::load>("load")
        .method<&ConfigManager::unload>("unload")
        .method<&ConfigManager::create>("create")
        .method<&ConfigManager::saveSettings>("saveSettings");

    // No constructor is bound, unlike for InputMessage, so a script cannot make a Config by itself
    // and depends on C++ code to hand it one.
    lua.bindClass<Config>("Config")
        .method<&Config::save>("save")
        .method<&Config::setValue>("setValue")
        .method<&Config::setList>("setList")
        .method<&Config::getValue>("getValue")
        .method<&Config::getList>("getList")
        .method<&Config::exists>("exists")
        .method<&Config::remove>("remove")
        .method<&Config::setNode>("setNode")
        .method<&Config::getNode>("getNode")
        .method<&Config::getNodeSize>("getNodeSize")
        .method<&Config::getOrCreateNode>("getOrCreateNode")
        .method<&Config::mergeNode>("mergeNode")
        .method<&Config::getFileName>("getFileName")
        .method<&Config::clear>("clear");
}
