#include "framework/bindings/framework_bindings.h"

#include "framework/core/logger.h"
#include "framework/script/lua_binder.h"

void bindLogger(LuaInterface& lua)
{
    lua.bindSingleton("g_logger", g_logger)
        .method<&Logger::log>("log")
        .method<&Logger::fireOldMessages>("fireOldMessages")
        .function("setLogFile", [](std::string_view path) { g_logger.setLogFile(std::string(path)); })
        .method<&Logger::setOnLog>("setOnLog")
        .function("debug", [](std::string_view text) { g_logger.debug(text); })
        .function("info", [](std::string_view text) { g_logger.info(text); })
        .function("warning", [](std::string_view text) { g_logger.warning(text); })
        .function("error", [](std::string_view text) { g_logger.error(text); })
        .function("fatal", [](std::string_view text) { g_logger.fatal(text); })
        .method<&Logger::setLevel>("setLevel")
        .method<&Logger::getLevel>("getLevel");
}
