#include "framework/bindings/framework_bindings.h"

#include "framework/platform/platform.h"
#include "framework/script/lua_binder.h"

void describe(LuaRecord& table, const Device& device)
{
    table.field("type", device.type).field("os", device.os);
}

void bindPlatform(LuaInterface& lua)
{
    lua.bindSingleton("g_platform", g_platform)
        .method<&Platform::spawnProcess>("spawnProcess")
        .method<&Platform::getProcessId>("getProcessId")
        .method<&Platform::isProcessRunning>("isProcessRunning")
        .method<&Platform::copyFile>("copyFile")
        .method<&Platform::fileExists>("fileExists")
        .method<&Platform::removeFile>("removeFile")
        .method<&Platform::killProcess>("killProcess")
        .method<&Platform::getTempPath>("getTempPath")
        .method<&Platform::openUrl>("openUrl")
        .method<&Platform::getCPUName>("getCPUName")
        .method<&Platform::getTotalSystemMemory>("getTotalSystemMemory")
        .method<&Platform::getMemoryUsage>("getMemoryUsage")
        .method<&Platform::getOSName>("getOSName")
        .method<&Platform::getFileModificationTime>("getFileModificationTime")
        .method<&Platform::getDevice>("getDevice")
        .method<&Platform::getDeviceShortName>("getDeviceShortName")
        .method<&Platform::getOsShortName>("getOsShortName")
        .method<&Platform::isDesktop>("isDesktop")
        .method<&Platform::isMobile>("isMobile")
        .method<&Platform::isBrowser>("isBrowser")
        .method<&Platform::isConsole>("isConsole")
        .method<&Platform::openDir>("openDir");
}
