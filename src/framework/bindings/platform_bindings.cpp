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
        .method("spawnProcess", &Platform::spawnProcess)
        .method("getProcessId", &Platform::getProcessId)
        .method("isProcessRunning", &Platform::isProcessRunning)
        .method("copyFile", &Platform::copyFile)
        .method("fileExists", &Platform::fileExists)
        .method("removeFile", &Platform::removeFile)
        .method("killProcess", &Platform::killProcess)
        .method("getTempPath", &Platform::getTempPath)
        .method("openUrl", &Platform::openUrl)
        .method("getCPUName", &Platform::getCPUName)
        .method("getTotalSystemMemory", &Platform::getTotalSystemMemory)
        .method("getMemoryUsage", &Platform::getMemoryUsage)
        .method("getOSName", &Platform::getOSName)
        .method("getFileModificationTime", &Platform::getFileModificationTime)
        .method("getDevice", &Platform::getDevice)
        .method("getDeviceShortName", &Platform::getDeviceShortName)
        .method("getOsShortName", &Platform::getOsShortName)
        .method("isDesktop", &Platform::isDesktop)
        .method("isMobile", &Platform::isMobile)
        .method("isBrowser", &Platform::isBrowser)
        .method("isConsole", &Platform::isConsole)
        .method("openDir", &Platform::openDir);
}
