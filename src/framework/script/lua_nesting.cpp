// Two of the interpreter's functions run scripts on our C stack without a limit, so endless recursion through
// them would overflow it and end the process:
// - A resume runs the coroutine above the resume that started the one running now. Each resume notes how deep
//   it nests and refuses to go beyond the limit that holds for native calls. A count, not the room left, bounds
//   this: a level costs the stack little but a coroutine's memory, and each level adds its place to an error.
// - string.gsub calls a replacement function with a large buffer of its own on the stack. It refuses to start
//   when less than a quarter of the stack is left.
//
// The scripts' functions stay the interpreter's own: thin script functions check and then hand over in a tail
// call, so error texts keep the place and the name of the script's call.

#include "framework/platform/stack_room.h"
#include "framework/script/lua_internal.h"

namespace {

constexpr std::string_view guardSource = R"(
local resume, wrap, gsub, type, enter, threadOf, descend = ...
coroutine.resume = function(co, ...)
    enter(co)
    return resume(co, ...)
end
coroutine.wrap = function(body)
    if type(body) ~= "function" then
        return wrap(body)
    end
    local wrapped = wrap(body)
    local co = threadOf(wrapped)
    return function(...)
        enter(co)
        return wrapped(...)
    end
end
string.gsub = function(...)
    descend()
    return gsub(...)
end
)";

int overflow(lua_State* state)
{
    lua_pushstring(state, luainternal::stackOverflow);
    return lua_error(state);
}

/// Weak keys: a coroutine's depth goes with it.
int depthTableSlot = LUA_NOREF;

/// Only these can be resumed; the depth of any other must stay as it is.
bool isSuspended(lua_State* state, lua_State* coroutine)
{
    if (coroutine == state)
        return false;
    if (lua_status(coroutine) == LUA_YIELD)
        return true;
    lua_Debug frame;
    return lua_status(coroutine) == 0 && lua_getstack(coroutine, 0, &frame) == 0 && lua_gettop(coroutine) > 0;
}

/// enter(co): co nests one deeper than the running coroutine, whose depth holds as long as it runs, since
/// all that resumed it wait for it on the stack.
int enter(lua_State* state)
{
    if (!lua_isthread(state, 1) || !isSuspended(state, lua_tothread(state, 1)))
        return 0;
    lua_rawgeti(state, LUA_REGISTRYINDEX, depthTableSlot);
    lua_pushthread(state);
    lua_rawget(state, -2);
    const int depth = static_cast<int>(lua_tointeger(state, -1)) + 1;
    if (depth > luainternal::maxNesting)
        return overflow(state);
    lua_pop(state, 1);
    lua_pushvalue(state, 1);
    lua_pushinteger(state, depth);
    lua_rawset(state, -3);
    return 0;
}

/// The coroutine that a function made by the interpreter's wrap resumes: its one upvalue.
int threadOf(lua_State* state)
{
    if (lua_getupvalue(state, 1, 1) == nullptr || !lua_isthread(state, -1))
        return luaL_error(state, "a wrapped coroutine without its thread");
    return 1;
}

int descend(lua_State* state)
{
    const StackRoom room = measureStackRoom();
    return room.left < room.size / 4 ? overflow(state) : 0;
}

} // namespace

void luainternal::openNestingGuards(lua_State* state)
{
    lua_newtable(state);
    lua_newtable(state);
    lua_pushliteral(state, "k");
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
    depthTableSlot = luaL_ref(state, LUA_REGISTRYINDEX);

    if (luaL_loadbuffer(state, guardSource.data(), guardSource.size(), "=nesting") != 0)
        lua_error(state);
    lua_getglobal(state, "coroutine");
    lua_getfield(state, -1, "resume");
    lua_getfield(state, -2, "wrap");
    lua_remove(state, -3);
    lua_getglobal(state, "string");
    lua_getfield(state, -1, "gsub");
    lua_remove(state, -2);
    lua_getglobal(state, "type");
    lua_pushcfunction(state, &enter);
    lua_pushcfunction(state, &threadOf);
    lua_pushcfunction(state, &descend);
    lua_call(state, 7, 0);
}
