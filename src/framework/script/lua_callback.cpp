/*
 * Gives script functions numeric keys, so that native code can refer to one without keeping it
 * alive. openCallbacks makes the weak table and has to run before a LuaCallback is constructed.
 * The constructor finds or assigns the key, and call() uses it to fetch the function again inside
 * a protected frame, where a collected function shows up as a missing entry.
 */
#include "framework/script/lua_callback.h"

#include "framework/core/logger.h"
#include "framework/core/thread_roles.h"
#include "framework/script/lua_exception.h"
#include "framework/script/lua_internal.h"

using namespace luainternal;

namespace {

/// A table that is weak in keys and values, and maps each function to its key and back. So a function
/// keeps one key however often it is converted, and both entries go when it is collected.
int weakTableSlot = LUA_NOREF;
/// Keys are never reused, not even by a later state.
double lastKey = 0;

} // namespace

void luainternal::openCallbacks(lua_State* state)
{
    lua_newtable(state);
    LuaRecord().field("__mode", "kv");
    lua_setmetatable(state, -2);
    weakTableSlot = luaL_ref(state, LUA_REGISTRYINDEX);
}

LuaCallback::LuaCallback(int index)
{
    lua_State* state = g_lua.state();
    // A relative index such as -1 would mean another value after the first push.
    const int function = absoluteIndex(state, index);
    lua_Debug source{};
    lua_pushvalue(state, function);
    if (lua_getinfo(state, ">S", &source) != 0 && source.linedefined >= 0)
        m_definedAt = fmt::format("{}:{}", source.short_src, source.linedefined);
    lua_rawgeti(state, LUA_REGISTRYINDEX, weakTableSlot);
    lua_pushvalue(state, function);
    lua_rawget(state, -2);
    // A function without an entry reads as nil, which converts to 0. No key is 0, because lastKey
    // is raised before it is used.
    m_key = lua_tonumber(state, -1);
    lua_pop(state, 1);

    if (m_key == 0) {
        m_key = ++lastKey;
        lua_pushvalue(state, function);
        lua_pushnumber(state, m_key);
        lua_rawset(state, -3);
        lua_pushnumber(state, m_key);
        lua_pushvalue(state, function);
        lua_rawset(state, -3);
    }
    lua_pop(state, 1);
}

std::string LuaCallback::expiredFailure() const
{
    std::string text = "attempt to call an expired lua function from C++,"
                       "did you forget to hold a reference for that function?";
    if (!m_definedAt.empty())
        text += fmt::format(" It was defined at {}", m_definedAt);
    return text;
}

void LuaCallback::call(LuaArguments arguments) const
{
    if (!stateOpen)
        return;
    if (!isScriptThread()) {
        g_logger.warning("A lua function callback is being called outside the context of the lua call.");
        return;
    }

    const ProtectedOutcome outcome = runProtected(0, [&](lua_State* state) {
        lua_rawgeti(state, LUA_REGISTRYINDEX, weakTableSlot);
        lua_pushnumber(state, m_key);
        lua_rawget(state, 1);
        if (!lua_isfunction(state, 2))
            throw LuaException(expiredFailure());
        for (const LuaArgument& argument : arguments)
            argument.push();
        // The frame starts empty, so the weak table is at 1 and the function at 2; a top of 4
        // means two arguments.
        return g_lua.protectedCall(lua_gettop(state) - 2, 0);
    });
    if (outcome.error)
        g_logger.logCallbackFailure(fmt::format("Lua function callback failed: {}", *outcome.error));
}
