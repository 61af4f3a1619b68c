/*
 * Opens and closes the one script state and wraps the stack calls that native code makes on it. A
 * push adds a value on top, the store functions move the top into a table below, and the reading
 * functions look at an index and leave the value there. The stack functions use m_state without
 * checking it, so init() must come first. Table writes also raise the table epoch, which tells
 * native code that earlier raw reads may be stale.
 */
#include "framework/script/lua_interface.h"

#include "framework/core/logger.h"
#include "framework/script/lua_binder.h"
#include "framework/script/lua_internal.h"
#include "framework/script/lua_reference.h"
#include "framework/util/scope_exit.h"

#include <cstdio>
#include <cstdlib>

constinit LuaInterface g_lua;
constinit std::atomic<bool> luainternal::stateOpen{false};

namespace {

int globalEnvironmentSlot = LUA_NOREF;

/// Takes the place of os.exit, which would destroy the globals that the other threads are still using.
int exitAtOnce(lua_State* state)
{
    const bool failure = lua_isboolean(state, 1) && lua_toboolean(state, 1) == 0;
    // A boolean decides the status directly: exit(true) makes failure false and so gives 0,
    // exit(false) gives 1. Otherwise a number counts, as in exit(3), and no argument means
    // EXIT_SUCCESS.
    const int status = lua_isboolean(state, 1) ? static_cast<int>(failure) : luaL_optint(state, 1, EXIT_SUCCESS);
    // _Exit need not flush open streams, so buffered output could be lost without this.
    static_cast<void>(std::fflush(nullptr));
    std::_Exit(status);
}

} // namespace

void luainternal::pushGlobalEnvironment(lua_State* state)
{
    lua_rawgeti(state, LUA_REGISTRYINDEX, globalEnvironmentSlot);
}

void LuaInterface::init()
{
    m_state = luaL_newstate();
    ++luabinder::stateGeneration;
    if (!m_state)
        g_logger.fatal("Unable to create lua state");
    luaL_openlibs(m_state);
    lua_getglobal(m_state, "os");
    lua_pushcfunction(m_state, &exitAtOnce);
    storeField("exit");
    pop();
    // Kept before any script runs, so a later change of the thread's environment does not alter
    // what pushGlobalEnvironment() gives.
    lua_pushvalue(m_state, LUA_GLOBALSINDEX);
    globalEnvironmentSlot = luaL_ref(m_state, LUA_REGISTRYINDEX);

    LuaReference::stateChanged(true);
    luainternal::openCalls(m_state);
    luainternal::openCallbacks(m_state);
    luainternal::openNestingGuards(m_state);
    luainternal::openLoaders(m_state);
    luainternal::openObjects(m_state);
    luainternal::stateOpen = true;

    g_logger.setTracebackProvider([this] { return m_nativeCallDepth > 0 ? traceback("") : std::string(); });
}

void LuaInterface::terminate()
{
    if (!m_state)
        return;
    // Goes first because lua_close() still runs finalisers, which must find the state marked
    // closed; m_state stays set until they are done.
    luainternal::stateOpen = false;
    LuaReference::stateChanged(false);
    lua_close(m_state);
    m_state = nullptr;
    luainternal::closeObjects();
}

void LuaInterface::collectGarbage()
{
    if (!m_state || m_collecting)
        return;
    // A finaliser may ask for a collection again; the flag makes that inner call return at once,
    // and leaving the scope resets it.
    const stdext::scoped_value collecting(m_collecting, true);

    // The first pass finalises objects, which release their fields for the second. A finaliser may fail.
    for (int pass = 0; pass < 2; ++pass) {
        LuaReference::releaseAbandoned();
        luainternal::reportDispatch(luainternal::runProtected(0, [](lua_State* state) {
            lua_gc(state, LUA_GCCOLLECT, 0);
            return 0;
        }));
    }
}

void LuaInterface::dropCompiledCode()
{
    // Without a compiler this does nothing.
    if (m_state)
        luaJIT_setmode(m_state, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_FLUSH);
}

int LuaInterface::stackSize() const
{
    return lua_gettop(m_state);
}

void LuaInterface::pop(int count)
{
    lua_pop(m_state, count);
}

LuaType LuaInterface::typeAt(int index) const
{
    switch (lua_type(m_state, index)) {
    case LUA_TNONE:
    case LUA_TNIL: return LuaType::Nil;
    case LUA_TBOOLEAN: return LuaType::Boolean;
    case LUA_TNUMBER: return LuaType::Number;
    case LUA_TSTRING: return LuaType::String;
    case LUA_TTABLE: return LuaType::Table;
    case LUA_TFUNCTION: return LuaType::Function;
    default: return LuaType::Other;
    }
}

std::string_view LuaInterface::luaTypeNameAt(int index) const
{
    return luaL_typename(m_state, index);
}

bool LuaInterface::booleanAt(int index) const
{
    return lua_toboolean(m_state, index) != 0;
}

std::string LuaInterface::textAt(int index)
{
    return std::string(textViewAt(index));
}

std::string_view LuaInterface::textViewAt(int index)
{
    size_t size = 0;
    const char* text = lua_tolstring(m_state, index, &size);
    return text ? std::string_view(text, size) : "";
}

std::string LuaInterface::popText()
{
    std::string text = textAt(-1);
    pop();
    return text;
}

void LuaInterface::pushNil()
{
    lua_pushnil(m_state);
}

void LuaInterface::pushBoolean(bool value)
{
    lua_pushboolean(m_state, value ? 1 : 0);
}

void LuaInterface::pushNumber(double value)
{
    lua_pushnumber(m_state, value);
}

void LuaInterface::pushText(std::string_view text)
{
    lua_pushlstring(m_state, text.empty() ? "" : text.data(), text.size());
}

void LuaInterface::pushTable(int arraySize, int fieldCount)
{
    luaL_checkstack(m_state, LUA_MINSTACK, "tables nested too deeply");
    lua_createtable(m_state, arraySize, fieldCount);
}

void LuaInterface::storeElement(int position)
{
    noteTableChange();
    lua_rawseti(m_state, -2, position);
}

void LuaInterface::storeField(std::string_view key)
{
    noteTableChange();
    // The stack goes from table, value to table, value, key; the insert makes it table, key,
    // value, the order that lua_rawset needs, and only the table remains.
    pushText(key);
    lua_insert(m_state, -2);
    lua_rawset(m_state, -3);
}

void LuaInterface::storeEntry()
{
    noteTableChange();
    // A raw write with a nil key raises a script error. Both branches take the key and the value
    // off, so the table ends up on top either way.
    if (lua_isnil(m_state, -2))
        pop(2);
    else
        lua_rawset(m_state, -3);
}
