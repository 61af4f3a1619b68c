#include "framework/script/lua_events.h"

#include "framework/core/logger.h"
#include "framework/core/stats.h"
#include "framework/core/thread_roles.h"
#include "framework/script/lua_binder.h"
#include "framework/script/lua_exception.h"
#include "framework/script/lua_internal.h"
#include "framework/script/lua_object_fields.h"
#include "framework/util/scope_exit.h"

using namespace luainternal;

namespace {

/// What a handler returned. It is taken off the stack on every way out.
class Results {
public:
    Results() = default;
    explicit Results(int count) : m_count(count) {}
    Results(const Results&) = delete;
    Results& operator=(const Results&) = delete;

    ~Results()
    {
        if (m_count > 0)
            g_lua.pop(m_count);
    }

    bool isEmpty() const { return m_count == 0; }
    bool lastAsBoolean() const { return !isEmpty() && g_lua.booleanAt(-1); }
    std::string lastAsText() const { return isEmpty() ? std::string() : g_lua.textAt(-1); }

private:
    int m_count = 0;
};

enum class Cache : uint8_t { Use, Ignore };

/// Calls the handler at that index with the values above it and the event's arguments.
int dispatchEvent(lua_State* state, int handler, LuaArguments arguments)
{
    LuaReference::releaseAbandoned();
    for (const LuaArgument& argument : arguments)
        argument.push();
    return dispatch(state, lua_gettop(state) - handler, LuaInterface::allResults);
}

Results callGlobal(std::string_view global, std::string_view field, LuaArguments arguments)
{
    if (!stateOpen)
        return {};
    if (!isScriptThread()) {
        g_logger.warning("CallGlobalField({}, {}) is being called outside the context of the lua call.", global, field);
        return {};
    }

    const StatsTimer timer(StatsLua, [&] { return fmt::format("{}:{}", global, field); });
    return Results(reportDispatch(runProtected(0, [&](lua_State* state) {
        g_lua.pushText(global);
        lua_gettable(state, LUA_GLOBALSINDEX);
        if (lua_isnil(state, 1))
            return 0;
        g_lua.pushText(field);
        lua_gettable(state, 1);
        return lua_isnil(state, 2) ? 0 : dispatchEvent(state, 2, arguments);
    })));
}

Results callHandlerOf(LuaObject& object, std::string_view field, LuaObjectFields::EventId event, LuaArguments arguments,
                      Cache cache)
{
    // The handler may drop every other owner.
    const LuaObjectPtr owner = object.weak_from_this().lock();
    if (!owner) {
        g_logger.warning("({}):luaCallLuaField: Calling lua during object construction is not allowed.",
                         object.getClassName());
        return {};
    }

    const StatsTimer timer(StatsLua, [&] { return fmt::format("{}:{}", object.getClassName(), field); });
    // Most objects have no handler for most events. Telling that from the class tables spares the protected call, a
    // handle for the object, which the collector would have to finalise, and the native read that a new handle takes.
    bool missing = surelyLacksField(g_lua.state(), object, field, event);
    const int count = missing ? 0 : reportDispatch(runProtected(0, [&](lua_State* state) {
        g_lua.pushLuaObject(owner);
        g_lua.pushText(field);
        lua_gettable(state, 1);
        missing = lua_isnil(state, 2);
        if (missing)
            return 0;
        lua_insert(state, 1);
        return dispatchEvent(state, 1, arguments);
    }));

    if (cache == Cache::Use && missing)
        LuaObjectFields::of(object).markMissing(event);
    else if (cache == Cache::Use)
        LuaObjectFields::of(object).markPresent(event);
    return Results(count);
}

/// Whether the class's recent answer tells the miss, which the call would then find the same way, timing nothing and
/// warning of nothing; the miss is recorded as the call records it. Most widgets hear each of a dozen events once or
/// twice, so most events are the first of their kind for their widget.
bool missesByClass(LuaObject& object, LuaObjectFields::EventId event, Cache cache)
{
    if (!luaevents::answersMissesByClass || !classLacksField(object, event) || !g_stats.isPaused() ||
        object.weak_from_this().expired())
        return false;
    if (cache == Cache::Use)
        LuaObjectFields::of(object).markMissing(event);
    return true;
}

Results callObject(LuaObject& object, std::string_view field, LuaArguments arguments, Cache cache)
{
    if (!stateOpen)
        return {};
    if (!isScriptThread()) {
        g_logger.warning("LuaCallLuaField({}) is being called outside the context of the lua call.", field);
        return {};
    }
    const LuaObjectFields::EventId event = LuaObjectFields::eventId(field);
    const LuaObjectFields* fields = LuaObjectFields::find(object);
    if (cache == Cache::Use && fields && fields->isKnownMissing(event))
        return {};
    if (missesByClass(object, event, cache))
        return {};
    return callHandlerOf(object, field, event, arguments, cache);
}

/// Reports a native function's failure as a call of it from native code through scripts would: raised with a
/// traceback, which scripts may have replaced, logged by the call and then by its protected entry. Outside any catch
/// block, as the scripts that make the traceback may fail in turn.
void reportFailedCall(std::string_view failure)
{
    std::string error = g_lua.traceback(failure);
    // The call's error handler adds a traceback to an error that has none.
    if (error.find("stack traceback:") == std::string::npos)
        error = g_lua.traceback(error, 1);
    g_logger.logCallbackFailure(fmt::format("Lua exception: {}", error));
    g_logger.error("Protected lua call failed: {}", LuaException(error, LuaException::noTraceback).what());
}

} // namespace

void luaevents::notify(std::string_view global, std::string_view field, LuaArguments arguments)
{
    callGlobal(global, field, arguments);
}

bool luaevents::askBoolean(std::string_view global, std::string_view field, LuaArguments arguments)
{
    return callGlobal(global, field, arguments).lastAsBoolean();
}

bool luaevents::lacksHandler(LuaObject& object, std::string_view field)
{
    // Where the call would warn, or time itself under the event's name, it is made.
    if (!answersMissesBeforeArguments || !stateOpen || !isScriptThread() || !g_stats.isPaused())
        return false;
    const LuaObjectFields::EventId event = LuaObjectFields::eventId(field);
    const LuaObjectFields* fields = LuaObjectFields::find(object);
    if ((fields && fields->isKnownMissing(event)) || missesByClass(object, event, Cache::Use))
        return true;
    if (object.weak_from_this().expired() || !surelyLacksField(g_lua.state(), object, field, event))
        return false;
    LuaObjectFields::of(object).markMissing(event);
    return true;
}

std::optional<LuaObjectPtr> luaevents::createWithoutScripts(std::string_view global)
{
    if (!createsWithoutScripts || !stateOpen || !isScriptThread() || LuaNativeCall::unusual())
        return std::nullopt;
    lua_State* state = g_lua.state();
    if (lua_gethook(state) != nullptr || lua_checkstack(state, 2) == 0)
        return std::nullopt;

    // A read that finds a value runs no index handler, so these find what the call's own reads would.
    const int top = lua_gettop(state);
    g_lua.pushText(global);
    lua_rawget(state, LUA_GLOBALSINDEX);
    lua_CFunction function = nullptr;
    if (lua_istable(state, -1)) {
        lua_pushliteral(state, "create");
        lua_rawget(state, -2);
        function = lua_tocfunction(state, -1);
    }
    lua_settop(state, top);
    const LuaBinderBase::Constructor constructor = LuaBinderBase::findConstructor(function);
    if (!constructor.make || !pushesWithoutScripts(state, *constructor.type))
        return std::nullopt;

    const StatsTimer timer(StatsLua, [&] { return fmt::format("{}:create", global); });
    LuaReference::releaseAbandoned();
    // The call would have counted as a script's call of native code, which the layout's records of script calls read.
    g_lua.noteNativeCall();
    // The call's own function and the protected entry of the call from native code.
    constexpr int callFrames = 2;
    const std::pair<int, int> outer = g_lua.leaveOutFrames(callFrames);
    const stdext::scope_exit restore([&] { g_lua.restoreLeftOutFrames(outer); });
    std::string failure;
    try {
        return constructor.make();
    } catch (const stdext::exception& exception) {
        failure = boundFailure(exception);
    } catch (const std::exception& exception) {
        failure = boundFailure(exception);
    } catch (...) {
        failure = unknownFailure;
    }
    reportFailedCall(failure);
    return LuaObjectPtr();
}

LuaObjectPtr luaevents::askObject(std::string_view global, std::string_view field, LuaArguments arguments,
                                  const LuaTypeName& expected)
{
    const Results results = callGlobal(global, field, arguments);
    if (results.isEmpty())
        return nullptr;
    LuaObjectArgument last = luabinder::readObject(-1);
    if (!last.accepted)
        luabinder::throwBadCast(-1, expected);
    return std::move(last.object);
}

void luaevents::notify(LuaObject& object, std::string_view field, LuaArguments arguments)
{
    callObject(object, field, arguments, Cache::Use);
}

void luaevents::notifyUncached(LuaObject& object, std::string_view field, LuaArguments arguments)
{
    callObject(object, field, arguments, Cache::Ignore);
}

bool luaevents::askBoolean(LuaObject& object, std::string_view field, LuaArguments arguments)
{
    return callObject(object, field, arguments, Cache::Ignore).lastAsBoolean();
}

std::string luaevents::askText(LuaObject& object, std::string_view field, LuaArguments arguments)
{
    return callObject(object, field, arguments, Cache::Ignore).lastAsText();
}
