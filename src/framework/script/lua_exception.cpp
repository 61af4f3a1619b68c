#include "framework/script/lua_exception.h"

#include "framework/script/lua_interface.h"

namespace {

std::string composeMessage(std::string_view error, int traceLevel)
{
    if (traceLevel < 0)
        return fmt::format("LUA ERROR:\n{}", error);
    return fmt::format("LUA ERROR: {}", g_lua.traceback(error, traceLevel));
}

} // namespace

LuaException::LuaException(std::string_view error, int traceLevel) : exception(composeMessage(error, traceLevel)) {}

LuaBadValueCastException::LuaBadValueCastException(std::string_view scriptType, std::string_view nativeType)
    : LuaException(fmt::format("attempt to cast a '{}' lua value to '{}'", scriptType, nativeType))
{
}
