// The object metatables' "__index" written in script, and what tells it that a read may run a script.

#include "framework/core/logger.h"
#include "framework/script/lua_binder.h"
#include "framework/script/lua_internal.h"
#include "framework/util/flat_map.h"

#include <string>

using namespace luainternal;

namespace {

/// The object metatable's "__index" is written in script, which LuaJIT can compile. It answers what it can from
/// tables alone and leaves the rest to the native handler (`slow`), which gives every answer the same way: a key it
/// has not seen in text form, an operand that is not a known handle of its class, and a key for which a getter
/// exists. `names` maps each key to "get_" .. key; `handles`, the class's own, maps each live handle of the class to
/// its object's address, by which `fieldsOf` finds the object's fields table. A handle is listed only in the table
/// of its class, and only while it carries the metatable that the handler was made for, so finding it there needs
/// no look at its metatable.
///
/// Whatever a read can run must run under the native handler, so that an error's level, a yield and the depth of a
/// recursion come out as on the first reads. So the handler reads through the class's two chains only while each is
/// the chain of tables that the class was made with (`F1`, its metatable `FM1`, `F2`, ... for the field methods,
/// `M1`, `MM1`, ... for the methods): then an ordinary read runs no script. Its `verify` looks at every metatable
/// before a handle is listed. A table's metatable can change only through setmetatable and debug.setmetatable, which
/// on a change to a watched table take every handle off its list, so that each is verified again. The "__index" of a
/// chain's metatable can be changed only by a script that took that metatable from getmetatable or
/// debug.getmetatable, which note it in `watch.exposed`; from then on the handler reads each such "__index" on every
/// answer. A fields table is read as it stands until any fields table gets a metatable.
struct ChainShape {
    int length = 0;
    bool lastHasMetatable = false;
};

/// Each link of a chain is written out: an inner loop would keep LuaJIT from compiling a read into the caller's loop.
std::string indexHandlerSource(ChainShape fieldChain, ChainShape methodChain)
{
    std::string parameters;
    std::string readChecks;
    std::string metatableChecks;
    for (const auto& [letter, shape] : {std::pair{'F', fieldChain}, std::pair{'M', methodChain}}) {
        for (int level = 1; level <= shape.length; ++level) {
            const bool hasMetatable = level < shape.length || shape.lastHasMetatable;
            parameters += fmt::format(", {}{}", letter, level);
            if (!hasMetatable) {
                metatableChecks += fmt::format("\n            or metatableOf({}{}) ~= nil", letter, level);
                continue;
            }
            parameters += fmt::format(", {}M{}", letter, level);
            metatableChecks += fmt::format(
                "\n            or metatableOf({0}{1}) ~= {0}M{1} or metatableOf({0}M{1}) ~= nil", letter, level);
            const std::string next = level < shape.length ? fmt::format("{}{}", letter, level + 1) : "nil";
            readChecks += fmt::format("\n                or {0}M{1}.__index ~= {2}", letter, level, next);
        }
    }
    if (!readChecks.empty())
        readChecks = fmt::format("\n            or (exposed and (false{}))", readChecks);
    return fmt::format(R"(local names, fieldsOf, slow, rawget, metatableOf, watch = ...
return function(mt, handles{0})
    local exposed = true
    local function verify()
        if metatableOf(mt) ~= nil{2} then
            return false
        end
        exposed = watch.exposed
        return true
    end
    local function index(self, key)
        local name = names[key]
        if name == nil then return slow(self, key) end
        local object = handles[self]
        if object == nil or mt.fieldmethods ~= F1 or mt.methods ~= M1{1} then
            return slow(self, key)
        end
        if F1[name] ~= nil then return slow(self, key) end
        local fields = fieldsOf[object]
        if fields ~= nil then
            local value
            if watch.fieldsMetatables then
                value = rawget(fields, key)
                if value == nil and metatableOf(fields) ~= nil then return slow(self, key) end
            else
                value = fields[key]
            end
            if value ~= nil then return value end
        end
        return M1[key]
    end
    return index, verify
end)",
                       parameters, readChecks, metatableChecks);
}

/// The source of what takes the place of setmetatable: it counts changes to watched tables and then does what
/// setmetatable does, as a tail call, so that its errors and tracebacks name the caller's line as they did. The
/// arguments are passed on as they came, since a missing metatable is an error where nil is not.
constexpr std::string_view setMetatableSource = R"(
local watched, watch, setmetatable, forget = ...
return function(...)
    local table, metatable = ...
    local kind = watched[table]
    if kind == 1 or kind == 3 then
        forget()
    elseif kind == 2 and metatable ~= nil then
        watch.fieldsMetatables = true
    end
    return setmetatable(...)
end)";

/// What takes the place of getmetatable and debug.getmetatable: it notes when a script gets a metatable of a class
/// chain, and otherwise does what the function does. A call with nil or without arguments is passed on as a tail
/// call, so that its error names the caller's line as it did; nil can hold only a metatable that a script had.
constexpr std::string_view getMetatableSource = R"(
local watched, watch, getmetatable, forget = ...
return function(...)
    local value = ...
    if value == nil then return getmetatable(...) end
    local metatable = getmetatable(value)
    if metatable ~= nil and watched[metatable] == 3 and not watch.exposed then
        watch.exposed = true
        forget()
    end
    return metatable
end)";

/// Kinds of watched tables: a class table whose metatable only setmetatable changes, a fields table, and the
/// metatable of a class table, whose "__index" a script may change once it holds it.
constexpr int watchedClassTable = 1;
constexpr int watchedFieldsTable = 2;
constexpr int watchedChainMetatable = 3;

/// The values that every index handler written in script starts from, in a registry table.
int handlerPartsSlot = LUA_NOREF;
constexpr int handlerPartCount = 6;
/// The table of what the watchers have seen, and the table with weak keys of the tables that they watch.
int watchSlot = LUA_NOREF;
int watchedSlot = LUA_NOREF;
/// By source: a function of the class's metatable, its known handles and its chains that gives its index handler.
stdext::flat_map<std::string, int> handlerFactorySlots;

/// watched[value at the index] = kind, and gives the kind it had (0 for none). A chain's metatable stays one when
/// it is also a class table of a chain.
lua_Integer watch(lua_State* state, int index, int kind)
{
    index = absoluteIndex(state, index);
    lua_rawgeti(state, LUA_REGISTRYINDEX, watchedSlot);
    lua_pushvalue(state, index);
    lua_rawget(state, -2);
    const lua_Integer previous = lua_tointeger(state, -1);
    lua_pop(state, 1);
    if (previous != watchedChainMetatable) {
        lua_pushvalue(state, index);
        lua_pushinteger(state, kind);
        lua_rawset(state, -3);
    }
    lua_pop(state, 1);
    return previous;
}

/// watch[flag] = true: what the watchers have seen, once seen, stays so.
void raiseWatchFlag(lua_State* state, const char* flag)
{
    lua_rawgeti(state, LUA_REGISTRYINDEX, watchSlot);
    lua_pushboolean(state, 1);
    lua_setfield(state, -2, flag);
    lua_pop(state, 1);
}

/// From now on every handler reads each link's "__index" on every answer.
void expose(lua_State* state)
{
    raiseWatchFlag(state, "exposed");
}

/// Keeps what every index handler written in script starts from: the names table and the native handler, which
/// are on top of the stack and are taken off.
void keepIndexHandlerParts(lua_State* state)
{
    const int slow = lua_gettop(state);
    const int names = slow - 1;
    lua_newtable(state);
    const int parts = lua_gettop(state);
    lua_pushvalue(state, names);
    pushFieldsMirror(state);
    lua_pushvalue(state, slow);
    // Taken before any script runs, so that what scripts put in their place never reaches a lookup. The debug
    // library's getmetatable is the one that no "__metatable" field misleads.
    lua_getglobal(state, "rawget");
    lua_getglobal(state, "debug");
    lua_getfield(state, -1, "getmetatable");
    lua_remove(state, -2);
    lua_rawgeti(state, LUA_REGISTRYINDEX, watchSlot);
    for (int part = handlerPartCount; part >= 1; --part)
        lua_rawseti(state, parts, part);
    handlerPartsSlot = luaL_ref(state, LUA_REGISTRYINDEX);
    lua_pop(state, 2);
}

/// Replaces library[name] by the function that the source makes of the watch tables, that function and
/// forgetKnownHandles.
void replaceByWatcher(lua_State* state, std::string_view source, const char* chunkName, int library, const char* name)
{
    if (luaL_loadbuffer(state, source.data(), source.size(), chunkName) != 0)
        g_logger.fatal("Unable to load {}: {}", name, g_lua.popText());
    lua_rawgeti(state, LUA_REGISTRYINDEX, watchedSlot);
    lua_rawgeti(state, LUA_REGISTRYINDEX, watchSlot);
    lua_getfield(state, library, name);
    lua_pushcfunction(state, &forgetKnownHandles);
    lua_call(state, 4, 1);
    lua_setfield(state, library, name);
}

/// Puts the script sides of setmetatable, getmetatable and debug.getmetatable in place, which keep `watch` up to
/// date. debug.setmetatable does the same from native code.
void watchMetatables(lua_State* state)
{
    replaceByWatcher(state, setMetatableSource, "=setmetatable", LUA_GLOBALSINDEX, "setmetatable");
    lua_getglobal(state, "debug");
    const int debug = lua_gettop(state);
    for (const int library : {LUA_GLOBALSINDEX, debug})
        replaceByWatcher(state, getMetatableSource, "=getmetatable", library, "getmetatable");
    lua_pop(state, 1);
}

/// Pushes the factory of index handlers for chains of these shapes, made on first use.
void pushIndexHandlerFactory(lua_State* state, ChainShape fieldChain, ChainShape methodChain)
{
    std::string source = indexHandlerSource(fieldChain, methodChain);
    const auto found = handlerFactorySlots.find(source);
    if (found != handlerFactorySlots.end()) {
        lua_rawgeti(state, LUA_REGISTRYINDEX, found->second);
        return;
    }
    if (luaL_loadbuffer(state, source.data(), source.size(), "=index") != 0)
        g_logger.fatal("Unable to load the index handler: {}", g_lua.popText());
    lua_rawgeti(state, LUA_REGISTRYINDEX, handlerPartsSlot);
    for (int part = 1; part <= handlerPartCount; ++part)
        lua_rawgeti(state, -part, part);
    lua_remove(state, -handlerPartCount - 1);
    lua_call(state, handlerPartCount, 1);
    lua_pushvalue(state, -1);
    handlerFactorySlots.emplace(std::move(source), luaL_ref(state, LUA_REGISTRYINDEX));
}

/// Pushes the table at the index, its metatable, the table that the metatable's "__index" leads to, its metatable
/// and so on, and watches each. A chain as long as the engine allows ends early; its handler then always hands over.
///
/// Beyond the class's own tables and their new metatables, a chain holds those made for its base classes, which
/// scripts can reach only through the watched functions. A class registered after scripts ran may find other tables
/// there, which a script may hold and change unseen, or an "__index" that runs a script; every handler then reads
/// each link's "__index" on every answer.
ChainShape pushChain(lua_State* state, int table)
{
    constexpr int longest = 100;
    luaL_checkstack(state, 2 * longest + LUA_MINSTACK, "class chain too long");
    lua_pushvalue(state, table);
    ChainShape shape{.length = 1};
    while (true) {
        const bool baseLink = shape.length > 1;
        if (watch(state, -1, watchedClassTable) != watchedClassTable && baseLink)
            expose(state);
        if (lua_getmetatable(state, -1) == 0)
            return shape;
        if (watch(state, -1, watchedChainMetatable) != watchedChainMetatable && baseLink)
            expose(state);
        lua_pushliteral(state, "__index");
        lua_rawget(state, -2);
        if (!lua_istable(state, -1) || shape.length == longest) {
            if (!lua_isnil(state, -1))
                expose(state);
            lua_pop(state, 1);
            shape.lastHasMetatable = true;
            return shape;
        }
        ++shape.length;
    }
}

} // namespace

void luainternal::openIndexHandlers(lua_State* state)
{
    LuaRecord().field("fieldsMetatables", false).field("exposed", false);
    watchSlot = luaL_ref(state, LUA_REGISTRYINDEX);
    lua_newtable(state);
    LuaRecord().field("__mode", "k");
    lua_setmetatable(state, -2);
    watchedSlot = luaL_ref(state, LUA_REGISTRYINDEX);
    keepIndexHandlerParts(state);
    watchMetatables(state);
}

int luainternal::pushIndexHandler(lua_State* state, int metatable)
{
    metatable = absoluteIndex(state, metatable);
    const int handles = lua_gettop(state);
    watch(state, metatable, watchedClassTable);
    lua_pushnil(state);
    lua_pushvalue(state, metatable);
    lua_pushvalue(state, handles);
    int arguments = 2;
    ChainShape shapes[2];
    for (int chain = 0; chain < 2; ++chain) {
        lua_getfield(state, metatable, chain == 0 ? "fieldmethods" : "methods");
        const int start = lua_gettop(state);
        shapes[chain] = pushChain(state, start);
        lua_remove(state, start);
        arguments += 2 * shapes[chain].length - (shapes[chain].lastHasMetatable ? 0 : 1);
    }
    pushIndexHandlerFactory(state, shapes[0], shapes[1]);
    lua_replace(state, handles + 1);
    lua_call(state, arguments, 2);
    const int verifier = luaL_ref(state, LUA_REGISTRYINDEX);
    lua_remove(state, handles);
    return verifier;
}

void luainternal::countMetatableChange(lua_State* state)
{
    lua_rawgeti(state, LUA_REGISTRYINDEX, watchedSlot);
    lua_pushvalue(state, 1);
    lua_rawget(state, -2);
    const lua_Integer kind = lua_tointeger(state, -1);
    lua_pop(state, 2);
    if (kind == watchedClassTable || kind == watchedChainMetatable) {
        forgetKnownHandles(state);
    } else if (kind == watchedFieldsTable && !lua_isnil(state, 2)) {
        raiseWatchFlag(state, "fieldsMetatables");
    }
}

void luainternal::watchFieldsTable(lua_State* state)
{
    watch(state, -1, watchedFieldsTable);
}

void luainternal::closeIndexHandlers()
{
    handlerFactorySlots.clear();
}
