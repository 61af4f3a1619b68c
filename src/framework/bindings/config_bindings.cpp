#include "framework/bindings/framework_bindings.h"

#include "framework/config/config_manager.h"
#include "framework/script/lua_binder.h"

void bindConfigs(LuaInterface& lua)
{
    lua.bindSingleton("g_configs", g_configs)
        .method("getSettings", &ConfigManager::getSettings)
        .method("get", &ConfigManager::get)
        .method("loadSettings", &ConfigManager::loadSettings)
        .method("load", &ConfigManager::load)
        .method("unload", &ConfigManager::unload)
        .method("create", &ConfigManager::create)
        .method("saveSettings", &ConfigManager::saveSettings);

    lua.bindClass<Config>("Config")
        .method("save", &Config::save)
        .method("setValue", &Config::setValue)
        .method("setList", &Config::setList)
        .method("getValue", &Config::getValue)
        .method("getList", &Config::getList)
        .method("exists", &Config::exists)
        .method("remove", &Config::remove)
        .method("setNode", &Config::setNode)
        .method("getNode", &Config::getNode)
        .method("getNodeSize", &Config::getNodeSize)
        .method("getOrCreateNode", &Config::getOrCreateNode)
        .method("mergeNode", &Config::mergeNode)
        .method("getFileName", &Config::getFileName)
        .method("clear", &Config::clear);
}
