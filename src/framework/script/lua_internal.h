#pragma once

// What the sources of the script library share. No other folder includes this.

#include "framework/script/lua_interface.h"
#include "framework/util/exception.h"

#include <lua.hpp>

#include <atomic>
#include <optional>
#include <string>

namespace luainternal {

/// Beyond this depth native calls and resumes fail with `stackOverflow`.
constexpr int maxNesting = LuaNativeCall::maxNesting;
constexpr const char* stackOverflow = "C stack overflow";

/// False before init() and from the start of terminate() on, when only finalisers still run.
extern constinit std::atomic<bool> stateOpen;

// Each topic's share of creating and closing the state.
void openCalls(lua_State* state);
void openCallbacks(lua_State* state);
void openNestingGuards(lua_State* state);
void openLoaders(lua_State* state);
void openObjects(lua_State* state);
void closeObjects();

/// The object metatables' "__index" written in script. Takes the table of getter names and the native handler,
/// which answers what those leave to it, from the top of the stack; replaces setmetatable, getmetatable and
/// debug.getmetatable by functions that watch the class tables.
void openIndexHandlers(lua_State* state);
/// Replaces the class's table of known handles on top by its index handler, for the object metatable at the index
/// whose class tables are complete. Gives the registry slot of the function that tells, with a boolean result,
/// whether the class's tables are still the ones that the handler reads through.
int pushIndexHandler(lua_State* state, int metatable);
/// True when an ordinary read of the field on the object would give nil without running any script: no getter, no
/// field of its own and no method along chains of plain tables. False when it would find something, or when telling
/// would take a read that may run a script; the caller then reads through a handle as usual. Pushes nothing, and
/// needs no protected call: past the first use of a field's name it allocates nothing in the engine. `event` is the
/// field's LuaObjectFields::eventId().
bool surelyLacksField(lua_State* state, const LuaObject& object, std::string_view field, uint32_t event);
/// surelyLacksField() as far as the answer that its class's tables gave lately tells: true only when the object has
/// no fields of its own and the class's tables, unchanged since, were found to lack the field. False says nothing.
/// Reads nothing of the engine.
bool classLacksField(const LuaObject& object, uint32_t event);
/// True when pushing a new object of the class runs no script: the class's objects have settled on a metatable, which
/// is a table.
bool pushesWithoutScripts(lua_State* state, const std::type_info& type);
/// Takes every handle off its class's table of known handles and counts its lookups afresh (a lua_CFunction).
int forgetKnownHandles(lua_State* state);
/// Lets the index handlers written in script know when the fields table on top gets a metatable.
void watchFieldsTable(lua_State* state);
/// What debug.setmetatable must tell them, with its table and metatable at stack indexes 1 and 2.
void countMetatableChange(lua_State* state);
void closeIndexHandlers();

/// The strong table from an object's address (a light userdata) to its fields table, which the index handler
/// written in script reads. It holds an entry exactly while the object has a fields table.
void openFieldsMirror(lua_State* state);
void pushFieldsMirror(lua_State* state);
/// Removes the entries of objects that died on another thread. Runs before the mirror is read from an unknown
/// handle or written, because a new object may have taken such an address.
void dropForgottenFields(lua_State* state);

/// The main thread's environment as it was at start-up, whatever sandbox is in force now.
void pushGlobalEnvironment(lua_State* state);

inline int absoluteIndex(lua_State* state, int index)
{
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(state) + 1 + index : index;
}

enum class ErrorStyle : uint8_t {
    /// "C++ call failed: ..." and the like, with a traceback.
    Bound,
    /// The exception's text alone.
    Bare,
};

/// What a script error says of an exception that a bound function threw.
std::string boundFailure(const stdext::exception& exception);
std::string boundFailure(const std::exception& exception);
constexpr const char* unknownFailure = "Unknown C++ exception";

/// Runs a native function that a script called, and turns its exceptions into script errors.
int runNative(lua_State* state, lua_CFunction body, ErrorStyle style);

template<lua_CFunction Body, ErrorStyle Style = ErrorStyle::Bound>
int native(lua_State* state)
{
    return runNative(state, Body, Style);
}

struct ProtectedOutcome {
    int resultCount = 0;
    /// The text of the script error or the standard exception that ended the work.
    std::optional<std::string> error;
};

ProtectedOutcome runProtected(int numArgs, int (*work)(const void* context, lua_State* state), const void* context);

/// Runs work(state) in a frame of its own that holds the topmost numArgs values, so that it may raise
/// script errors and throw. They are replaced by the results that it counts, or by nothing on failure.
template<class Work>
ProtectedOutcome runProtected(int numArgs, const Work& work)
{
    return runProtected(
        numArgs, [](const void* context, lua_State* state) { return (*static_cast<const Work*>(context))(state); },
        &work);
}

/// The body of LuaInterface::dispatchCall(), for use within runProtected(): it throws instead of logging.
int dispatch(lua_State* state, int numArgs, int numResults);

/// Logs the failure, if any, of an event call or a dispatch, and gives the number of results.
int reportDispatch(const ProtectedOutcome& outcome);

} // namespace luainternal
