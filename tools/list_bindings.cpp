// Prints every bound function for scripts/script-reference: its table, the table's base class, its name, and the
// distance of its C function or thunk from main, by which the script finds its symbol and so the function's signature.
#include "client/client.h"
#include "framework/script/lua_binder.h"
#include "support/app/running_application.h"

#include <lua.hpp>

#include <cstdio>

int main();

namespace {

intptr_t distanceFromMain(const void* code)
{
    return reinterpret_cast<intptr_t>(code) - reinterpret_cast<intptr_t>(&main);
}

int thunkDistance(lua_State* state)
{
    if (!lua_iscfunction(state, 1))
        return 0;
    if (const lua_CFunction function = lua_tocfunction(state, 1); LuaBinderBase::isBoundFunction(function)) {
        lua_pushnumber(state, static_cast<double>(distanceFromMain(reinterpret_cast<const void*>(function))));
        return 1;
    }
    if (!lua_getupvalue(state, 1, 1) || lua_type(state, -1) != LUA_TUSERDATA)
        return 0;
    const auto& binding = *static_cast<const luabinder::Binding*>(lua_touserdata(state, -1));
    lua_pushnumber(state, static_cast<double>(distanceFromMain(reinterpret_cast<const void*>(binding.thunk))));
    return 1;
}

} // namespace

int main()
{
    RunningApplication app({.client = &g_client});
    lua_register(g_lua.state(), "thunkDistance", &thunkDistance);
    app.lua().run(R"(
        local names = {}
        for name, value in pairs(_G) do names[value] = name end
        for owner, functions in pairs(_G) do
            if type(functions) == 'table' and (owner == '_G' or owner:find('^g_') or _G[owner .. '_mt']) then
                local base = (getmetatable(functions) or {}).__index
                print('table', owner, names[base] or '')
                for name, value in pairs(functions) do
                    local distance = thunkDistance(value)
                    if distance then print('function', owner, name, distance) end
                end
            end
        end
    )");
}
