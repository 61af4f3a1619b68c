#include "framework/bindings/framework_bindings.h"

#include "framework/core/logger.h"
#include "framework/script/lua_binder.h"

void bindLogger(LuaInterface& lua)
{
    lua.bindSingleton("g_logger", g_logger)
        .method("log", &Logger::log)
        .method("fireOldMessages", &Logger::fireOldMessages)
        .function("setLogFile", [](std::string_view path) { g_logger.setLogFile(std::string(path)); })
        .method("setOnLog", &Logger::setOnLog)
        .function("debug", [](std::string_view text) { g_logger.debug(text); })
        .function("info", [](std::string_view text) { g_logger.info(text); })
        .function("warning", [](std::string_view text) { g_logger.warning(text); })
        .function("error", [](std::string_view text) { g_logger.error(text); })
        .function("fatal", [](std::string_view text) { g_logger.fatal(text); })
        .method("setLevel", &Logger::setLevel)
        .method("getLevel", &Logger::getLevel);
}
