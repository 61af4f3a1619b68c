#include "framework/script/lua_binder.h"

#include "framework/script/lua_internal.h"
#include "framework/util/flat_map.h"

#include <cstdlib>

using luabinder::Binding;

namespace {

/// The upvalue of a function that was bound to a closure.
struct ClosureHolder {
    Binding binding;
    std::shared_ptr<void> closure;
};

int callBinding(lua_State* state)
{
    g_lua.noteNativeCall();
    const auto& binding = *static_cast<const Binding*>(lua_touserdata(state, lua_upvalueindex(1)));
    if (binding.arity != Binding::anyArity)
        lua_settop(state, binding.arity);
    return binding.thunk(binding);
}

int boundFunctionGarbageHandler(lua_State* state)
{
    const LuaNativeCall call(state);
    // A script's finaliser may still call the function afterwards.
    *static_cast<ClosureHolder*>(lua_touserdata(state, 1)) = {.binding = {.thunk = [](const Binding&) { return 0; }}};
    return 0;
}

stdext::flat_set<lua_CFunction> boundFunctions;
stdext::flat_map<lua_CFunction, LuaBinderBase::Constructor> boundConstructors;
/// The text of the exception that a bound function threw.
std::string failure;

/// Stores the script function on top in the named global table.
void storeFunction(lua_State* state, const std::string& tableName, std::string_view name)
{
    if (tableName.empty())
        lua_pushvalue(state, LUA_GLOBALSINDEX);
    else
        lua_getglobal(state, tableName.c_str());
    lua_insert(state, -2);
    g_lua.storeField(name);
    lua_pop(state, 1);
}

/// Makes a script function of the upvalue on top and stores it in the named global table.
void storeBoundFunction(lua_State* state, const std::string& tableName, std::string_view name)
{
    lua_pushcclosure(state, &luainternal::native<callBinding>, 1);
    storeFunction(state, tableName, name);
}

template<class T>
void pushUserdata(lua_State* state, T value)
{
    std::construct_at(static_cast<T*>(lua_newuserdata(state, sizeof(T))), std::move(value));
}

} // namespace

bool LuaBinderBase::isBoundFunction(lua_CFunction function)
{
    return boundFunctions.contains(function);
}

void LuaBinderBase::add(std::string_view name, lua_CFunction function)
{
    boundFunctions.insert(function);
    lua_pushcfunction(g_lua.state(), function);
    storeFunction(g_lua.state(), m_tableName, name);
}

void LuaBinderBase::addConstructor(lua_CFunction function, Constructor constructor)
{
    boundConstructors[function] = constructor;
}

LuaBinderBase::Constructor LuaBinderBase::findConstructor(lua_CFunction function)
{
    const auto found = boundConstructors.find(function);
    return found == boundConstructors.end() ? Constructor{} : found->second;
}

void LuaBinderBase::addClosure(std::string_view name, Thunk thunk, int arity, std::shared_ptr<void> closure)
{
    lua_State* state = g_lua.state();
    const Binding binding{.thunk = thunk, .arity = arity, .object = closure.get()};
    pushUserdata(state, ClosureHolder{binding, std::move(closure)});
    lua_newtable(state);
    lua_pushcfunction(state, &boundFunctionGarbageHandler);
    lua_setfield(state, -2, "__gc");
    lua_setmetatable(state, -2);
    storeBoundFunction(state, m_tableName, name);
}

void LuaBinderBase::addRaw(std::string_view name, LuaCppFunction function)
{
    const Thunk thunk = [](const Binding& binding) { return (*static_cast<LuaCppFunction*>(binding.object))(&g_lua); };
    addClosure(name, thunk, Binding::anyArity, std::make_shared<LuaCppFunction>(std::move(function)));
}

LuaTableBinder LuaInterface::bindTable(std::string_view name)
{
    const std::string global(name);
    lua_getglobal(m_state, global.c_str());
    if (!lua_istable(m_state, -1)) {
        lua_newtable(m_state);
        lua_setglobal(m_state, global.c_str());
    }
    pop();
    // The globals' index handlers, which scripts may have written, may have run.
    noteTableChange();
    return LuaTableBinder(name);
}

LuaTableBinder LuaInterface::bindGlobals()
{
    return LuaTableBinder("");
}

int luabinder::guardedEntry(lua_State* state, lua_CFunction body)
{
    g_lua.noteNativeCall();
    return luainternal::runNative(state, body, luainternal::ErrorStyle::Bound);
}

void luabinder::noteFailure(const stdext::exception& exception)
{
    failure = luainternal::boundFailure(exception);
}

void luabinder::noteFailure(const std::exception& exception)
{
    failure = luainternal::boundFailure(exception);
}

void luabinder::noteUnknownFailure()
{
    failure = luainternal::unknownFailure;
}

void luabinder::raiseFailure(lua_State* state)
{
    // The traceback may run scripts that fail in turn, so the text is taken first.
    const std::string text = std::exchange(failure, {});
    lua_settop(state, 0);
    g_lua.pushText(g_lua.traceback(text));
    lua_error(state);
    std::abort();
}
