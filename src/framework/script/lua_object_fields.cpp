#include "framework/script/lua_object_fields.h"

#include "framework/core/logger.h"
#include "framework/core/thread_roles.h"
#include "framework/script/lua_events.h"
#include "framework/script/lua_internal.h"

using namespace luainternal;

namespace {

constexpr uint32_t present = 0;
uint32_t generation = 1;

bool mayStore(std::string_view key)
{
    if (!stateOpen)
        return false;
    if (isScriptThread())
        return true;
    g_logger.warning("SetField({}) is being called outside the context of the lua call.", key);
    return false;
}

/// Pops a value into a field. Scripts may have given the fields table a metatable, so this can fail.
int store(lua_State* state, LuaObject& object, std::string_view key)
{
    LuaObjectFields::of(object).pushOrCreateTable();
    g_lua.pushText(key);
    lua_pushvalue(state, -3);
    lua_settable(state, -3);
    return 0;
}

/// Pushes a field without regard to a metatable. False, with nothing pushed, when the object has no fields.
bool pushRawField(const LuaObject& object, std::string_view key)
{
    const LuaObjectFields* fields = LuaObjectFields::find(object);
    if (!stateOpen || !fields || !fields->hasTable())
        return false;
    fields->pushTable();
    g_lua.pushText(key);
    lua_rawget(g_lua.state(), -2);
    lua_remove(g_lua.state(), -2);
    return true;
}

} // namespace

void LuaInterface::invalidateEventCache()
{
    if (++generation == present)
        ++generation;
}

LuaObjectFields& LuaObjectFields::of(LuaObject& object)
{
    if (!object.m_attachment)
        object.m_attachment = std::make_unique<LuaObjectFields>();
    return *find(object);
}

void LuaObjectFields::copy(const LuaObject& from, LuaObject& to)
{
    const LuaObjectFields* source = find(from);
    if (!source || !source->hasTable())
        return;

    reportDispatch(runProtected(0, [&](lua_State* state) {
        of(to).pushOrCreateTable();
        source->pushTable();
        for (lua_pushnil(state); lua_next(state, -2) != 0;) {
            // The key stays for the next round.
            lua_pushvalue(state, -2);
            lua_insert(state, -2);
            lua_rawset(state, -5);
        }
        return 0;
    }));
}

void LuaObjectFields::pushOrCreateTable()
{
    if (!hasTable()) {
        g_lua.pushTable();
        m_table = LuaReference::pop();
    }
    pushTable();
}

bool LuaObjectFields::isKnownMissing(std::string_view event) const
{
    const auto found = m_events.find(event);
    return found != m_events.end() && found->second == generation;
}

void LuaObjectFields::markMissing(std::string_view event)
{
    const auto found = m_events.find(event);
    if (found == m_events.end())
        m_events.emplace(event, generation);
    else if (found->second != present)
        found->second = generation;
}

void LuaObjectFields::markPresent(std::string_view event)
{
    const auto found = m_events.find(event);
    if (found == m_events.end())
        m_events.emplace(event, present);
    else
        found->second = present;
}

void LuaObjectFields::noteAssignment(LuaObject& object, std::string_view key)
{
    if (key.starts_with("on"))
        of(object).markPresent(key);
}

void luaevents::setField(LuaObject& object, std::string_view key, const LuaArgument& value)
{
    if (!mayStore(key))
        return;
    LuaObjectFields::noteAssignment(object, key);
    reportDispatch(runProtected(0, [&](lua_State* state) {
        value.push();
        return store(state, object, key);
    }));
}

void LuaObject::setScriptField(std::string_view key)
{
    LuaObjectFields::noteAssignment(*this, key);
    reportDispatch(runProtected(1, [&](lua_State* state) { return store(state, *this, key); }));
}

void LuaObject::clearScriptField(std::string_view key)
{
    if (!mayStore(key))
        return;
    reportDispatch(runProtected(0, [&](lua_State* state) {
        lua_pushnil(state);
        return store(state, *this, key);
    }));
}

bool LuaObject::hasScriptField(std::string_view key) const
{
    if (!pushRawField(*this, key))
        return false;
    const bool set = g_lua.typeAt(-1) != LuaType::Nil;
    g_lua.pop();
    return set;
}

bool LuaObject::scriptFieldHolds(std::string_view key, const LuaObject& object) const
{
    if (!pushRawField(*this, key))
        return false;
    const LuaObjectPtr value = luabinder::readObject(g_lua.stackSize()).object;
    g_lua.pop();
    return value.get() == &object;
}

void LuaObject::releaseLuaFieldsTable()
{
    if (LuaObjectFields* fields = LuaObjectFields::find(*this))
        fields->releaseTable();
}
