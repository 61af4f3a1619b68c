// Both directions across the border: scripts calling native functions, and native code calling scripts.

#include "framework/core/logger.h"
#include "framework/script/lua_exception.h"
#include "framework/script/lua_internal.h"
#include "framework/util/scope_exit.h"

using namespace luainternal;

namespace {

constexpr int failed = -1;
constexpr std::string_view wrongResultCount = "function call didn't return the expected number of results";

// Work with its type erased. The pointers lead to locals of runProtected and its caller, so a task
// is valid only during that call.
struct ProtectedTask {
    int (*work)(const void*, lua_State*);
    const void* context;
    ProtectedOutcome* outcome;
};

int tracebackHandlerSlot = LUA_NOREF;
int protectedEntrySlot = LUA_NOREF;
const ProtectedTask* pendingTask = nullptr;
bool makingTraceback = false;

int pcall(lua_State* state, int numArgs, int handlerIndex)
{
    // Inside a catch block std::current_exception() is already set, so it can't serve to recognise
    // a script error. runNative reads this flag to choose its way of catching.
    const stdext::scoped_value inside(LuaNativeCall::insideCatchBlock, std::current_exception() != nullptr);
    const int status = lua_pcall(state, numArgs, LUA_MULTRET, handlerIndex);
    // What the script changed in tables is seen from here on.
    g_lua.noteTableChange();
    return status;
}

int protectedEntry(lua_State* state)
{
    // The task is taken out at once, so a further call of this function finds null and does
    // nothing instead of running stale work.
    const ProtectedTask* task = std::exchange(pendingTask, nullptr);
    if (!task)
        return 0;
    try {
        return task->work(task->context, state);
    } catch (const std::exception& exception) {
        // To Lua this is a normal return without results; runProtected's caller learns of the
        // failure from the outcome. Script errors are not handled here but end the surrounding
        // pcall.
        task->outcome->error = exception.what();
        return 0;
    }
}

int tracebackHandler(lua_State* state)
{
    const LuaNativeCall call(state);
    const std::string_view text = g_lua.textViewAt(-1);
    // An error passing through nested calls meets this handler again, and keeps the traceback it
    // got first.
    if (text.find("stack traceback:") == std::string_view::npos)
        g_lua.pushText(g_lua.traceback(text, 1));
    return 1;
}

int catchStandardExceptions(lua_State* state, lua_CFunction body, ErrorStyle style, std::string& error)
{
    try {
        // Endless recursion between scripts and native code becomes an ordinary error here.
        if (LuaNativeCall::depth() > maxNesting)
            throw stdext::exception(stackOverflow);
        return body(state);
    } catch (const stdext::exception& exception) {
        error = style == ErrorStyle::Bare ? exception.what() : boundFailure(exception);
    } catch (const std::exception& exception) {
        error = boundFailure(exception);
    }
    return failed;
}

int catchAllExceptions(lua_State* state, lua_CFunction body, ErrorStyle style, std::string& error)
{
    try {
        return catchStandardExceptions(state, body, style, error);
    } catch (...) {
        // A script error is a foreign exception, of which the runtime knows nothing. It passes unchanged.
        if (!std::current_exception())
            throw;
        // Reached by a thrown value that is no std::exception, such as an int.
        error = unknownFailure;
    }
    return failed;
}

/// Pads with nil or drops the last ones.
int adjustResults(lua_State* state, int count, int wanted)
{
    if (wanted == LuaInterface::allResults)
        return count;
    // With a top of 5 and 3 results, wanting 1 sets the top to 3 and keeps the first. With 1
    // result, wanting 3 sets it to 7 and adds two nils.
    lua_settop(state, lua_gettop(state) - count + wanted);
    return wanted;
}

/// Calls the functions of the table with the arguments above it until one returns true.
bool callHandlers(lua_State* state, int table, int numArgs)
{
    luaL_checkstack(state, numArgs + LUA_MINSTACK, "too many arguments");
    lua_pushnil(state);
    while (lua_next(state, table) != 0) {
        if (!lua_isfunction(state, -1))
            throw LuaException("attempt to call a non function");
        // Each handler gets copies, since a call consumes its arguments and the next handler needs
        // them again.
        for (int argument = 1; argument <= numArgs; ++argument)
            lua_pushvalue(state, table + argument);

        const int count = g_lua.protectedCall(numArgs);
        if (count > 1)
            throw LuaException(wrongResultCount);
        // The key and the result stay on the stack; dispatch() clears them.
        if (count == 1 && lua_toboolean(state, -1) != 0)
            return true;
        // Leaves the key on top, from which lua_next continues.
        lua_pop(state, count);
    }
    return false;
}

} // namespace

std::string luainternal::boundFailure(const stdext::exception& exception)
{
    return fmt::format("C++ call failed: {}", exception.what());
}

std::string luainternal::boundFailure(const std::exception& exception)
{
    return fmt::format("C++ std::exception: {}", exception.what());
}

void luainternal::openCalls(lua_State* state)
{
    // Pushing a native function allocates a closure, so these two are made once.
    lua_pushcfunction(state, &tracebackHandler);
    tracebackHandlerSlot = luaL_ref(state, LUA_REGISTRYINDEX);
    lua_pushcfunction(state, &protectedEntry);
    protectedEntrySlot = luaL_ref(state, LUA_REGISTRYINDEX);
}

int luainternal::runNative(lua_State* state, lua_CFunction body, ErrorStyle style)
{
    const LuaNativeCall call(state);
    std::string error;
    // In a catch block only standard exceptions are caught, because catchAllExceptions could take
    // a script error for an unknown native one.
    const int count = LuaNativeCall::insideCatchBlock ? catchStandardExceptions(state, body, style, error)
                                                      : catchAllExceptions(state, body, style, error);
    if (count != failed) [[likely]]
        return count;

    lua_settop(state, 0);
    g_lua.pushText(style == ErrorStyle::Bound ? g_lua.traceback(error) : error);
    return lua_error(state);
}

ProtectedOutcome luainternal::runProtected(int numArgs, int (*work)(const void*, lua_State*), const void* context)
{
    lua_State* state = g_lua.state();
    // The height below the arguments. With a base of 4 and two arguments, the entry function goes
    // to 5 and the arguments move to 6 and 7.
    const int base = lua_gettop(state) - numArgs;
    lua_rawgeti(state, LUA_REGISTRYINDEX, protectedEntrySlot);
    if (numArgs > 0)
        lua_insert(state, base + 1);

    ProtectedOutcome outcome;
    const ProtectedTask task{work, context, &outcome};
    const stdext::scoped_value pending(pendingTask, &task);
    if (pcall(state, numArgs, 0) != 0)
        outcome.error = g_lua.popText();
    // After a script error popText has taken the message off, so the count is 0, as it is after an
    // exception in the work.
    outcome.resultCount = lua_gettop(state) - base;
    return outcome;
}

// Throws on misuse, so it runs as the work of runProtected, which turns the exception into an
// outcome.
int luainternal::dispatch(lua_State* state, int numArgs, int numResults)
{
    const int callee = lua_gettop(state) - numArgs;
    switch (lua_type(state, callee)) {
    case LUA_TFUNCTION: {
        const int count = g_lua.protectedCall(numArgs);
        if (numResults != LuaInterface::allResults && count != numResults)
            throw LuaException(wrongResultCount);
        return count;
    }
    case LUA_TTABLE: {
        const bool handled = callHandlers(state, callee, numArgs);
        lua_settop(state, callee - 1);
        // A table yields a single boolean, so a caller that wants another number gets none here,
        // and dispatchCall pads with nils.
        if (numResults != LuaInterface::allResults && numResults != 1)
            return 0;
        g_lua.pushBoolean(handled);
        return 1;
    }
    // Calling nil is no error: it gives no results and logs nothing.
    case LUA_TNIL: lua_settop(state, callee - 1); return 0;
    default: throw LuaException("attempt to call a non function value");
    }
}

int luainternal::reportDispatch(const ProtectedOutcome& outcome)
{
    if (outcome.error)
        g_logger.error("Protected lua call failed: {}", *outcome.error);
    return outcome.resultCount;
}

int LuaInterface::protectedCall(int numArgs, int numResults)
{
    // The slot of the function itself. The handler is inserted there and must lie below the
    // function; once it is removed, the results start at this same index.
    const int handler = lua_gettop(m_state) - numArgs;
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, tracebackHandlerSlot);
    lua_insert(m_state, handler);
    const int status = pcall(m_state, numArgs, handler);
    lua_remove(m_state, handler);

    if (status != 0) {
        // The handler has already put a traceback into the text, so the new exception is told not
        // to add one.
        const std::string error = popText();
        g_logger.logCallbackFailure(fmt::format("Lua exception: {}", error));
        throw LuaException(error, LuaException::noTraceback);
    }
    return adjustResults(m_state, lua_gettop(m_state) - handler + 1, numResults);
}

int LuaInterface::dispatchCall(int numArgs, int numResults)
{
    // One more than numArgs, because the callee moves into the protected frame along with its
    // arguments.
    const int count = reportDispatch(
        runProtected(numArgs + 1, [=](lua_State* state) { return dispatch(state, numArgs, numResults); }));
    return adjustResults(m_state, count, numResults);
}

std::string LuaInterface::traceback(std::string_view text, int level)
{
    std::string result(text);
    // Scripts may replace debug.traceback, also by something that fails and so asks for a traceback.
    if (!m_state || makingTraceback)
        return result;
    const stdext::scoped_value making(makingTraceback, true);

    // Looked up in a frame of its own, since scripts may have put metamethods on the tables; then called from the
    // caller's frame, so that the level counts the caller's frames alone, as it would for a direct call.
    const ProtectedOutcome lookup = runProtected(0, [](lua_State* state) {
        lua_getglobal(state, "debug");
        lua_getfield(state, -1, "traceback");
        return 1;
    });
    // The lookup failed and left nothing on the stack, so the plain text has to do.
    if (lookup.resultCount == 0)
        return result;
    const int function = lua_gettop(m_state);
    pushText(text);
    lua_pushinteger(m_state, level);
    // The first result takes the function's slot. A replaced debug.traceback may return nothing or
    // something other than text, and then the original text stands.
    if (pcall(m_state, 2, 0) == 0 && lua_gettop(m_state) >= function && lua_isstring(m_state, function) != 0)
        result = textAt(function);
    // Drops the results or the error message, so the caller's stack is as it was.
    lua_settop(m_state, function - 1);
    return result;
}
