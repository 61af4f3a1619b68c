#include "framework/script/lua_object_fields.h"

#include "framework/core/logger.h"
#include "framework/core/thread_roles.h"
#include "framework/script/lua_events.h"
#include "framework/script/lua_internal.h"
#include "framework/util/hash.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

using namespace luainternal;

namespace {

constexpr uint32_t present = 0;
uint32_t generation = 1;

int fieldsMirrorSlot = LUA_NOREF;

/// Owners whose fields were dropped on another thread; their mirror entries go before the next entry is made
/// or looked up, since a new object may take the same address.
std::mutex forgottenMutex;
std::vector<const LuaObject*> forgottenOwners;
constinit std::atomic<bool> anyForgotten{false};

/// mirror[owner] = the value on top, which is popped.
void setMirrorEntry(lua_State* state, const LuaObject* owner)
{
    lua_rawgeti(state, LUA_REGISTRYINDEX, fieldsMirrorSlot);
    lua_pushlightuserdata(state, const_cast<LuaObject*>(owner));
    lua_pushvalue(state, -3);
    lua_rawset(state, -3);
    lua_pop(state, 2);
}

void forgetMirrorEntry(const LuaObject* owner)
{
    if (LuaReference::mayTouchState()) {
        lua_pushnil(g_lua.state());
        setMirrorEntry(g_lua.state(), owner);
        return;
    }
    const std::lock_guard lock(forgottenMutex);
    forgottenOwners.push_back(owner);
    anyForgotten = true;
}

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

/// The names of events are mostly 8 to 16 bytes long; two overlapping words compare them whole without a call.
bool sameText(std::string_view known, std::string_view text)
{
    const size_t size = text.size();
    if (known.size() != size)
        return false;
    if (size < 8 || size > 16)
        return known == text;
    const auto word = [](const char* at) {
        uint64_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    return word(known.data()) == word(text.data()) && word(known.data() + size - 8) == word(text.data() + size - 8);
}

} // namespace

void LuaInterface::invalidateEventCache()
{
    if (++generation == present)
        ++generation;
}

void luainternal::openFieldsMirror(lua_State* state)
{
    lua_newtable(state);
    fieldsMirrorSlot = luaL_ref(state, LUA_REGISTRYINDEX);
    const std::lock_guard lock(forgottenMutex);
    forgottenOwners.clear();
    anyForgotten = false;
}

void luainternal::pushFieldsMirror(lua_State* state)
{
    lua_rawgeti(state, LUA_REGISTRYINDEX, fieldsMirrorSlot);
}

void luainternal::dropForgottenFields(lua_State* state)
{
    if (!anyForgotten.load(std::memory_order_relaxed)) [[likely]]
        return;
    const std::lock_guard lock(forgottenMutex);
    for (const LuaObject* owner : forgottenOwners) {
        lua_pushnil(state);
        setMirrorEntry(state, owner);
    }
    forgottenOwners.clear();
    anyForgotten = false;
}

LuaObjectFields::~LuaObjectFields()
{
    if (hasTable())
        forgetMirrorEntry(m_owner);
}

void LuaObjectFields::releaseTable()
{
    if (hasTable()) {
        lua_pushnil(g_lua.state());
        setMirrorEntry(g_lua.state(), m_owner);
    }
    m_table = {};
}

LuaObjectFields& LuaObjectFields::of(LuaObject& object)
{
    if (!object.m_attachment)
        object.m_attachment = std::make_unique<LuaObjectFields>(object);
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
        lua_State* state = g_lua.state();
        dropForgottenFields(state);
        g_lua.pushTable();
        watchFieldsTable(state);
        lua_pushvalue(state, -1);
        setMirrorEntry(state, m_owner);
        m_table = LuaReference::pop();
    }
    pushTable();
}

LuaObjectFields::EventId LuaObjectFields::eventId(std::string_view event)
{
    // The nodes stay where they are, so the recent slots below may point at them.
    using Names = std::unordered_map<std::string, EventId, stdext::string_hash, std::equal_to<>>;
    static Names names;
    // Native code names its events with literals, so the same few texts come again and again from the same
    // addresses. A slot chosen by the address answers without hashing the name; it compares the name all the same,
    // since other text may stand at that address later.
    // The literals lie side by side over some kilobytes, so the slot is chosen by bits from above the first kilobyte
    // as well: with the low bits alone, names a kilobyte apart kept taking each other's slot.
    static std::array<const Names::value_type*, 256> recent{};
    const auto address = reinterpret_cast<uintptr_t>(event.data());
    const Names::value_type*& slot = recent[((address >> 3) ^ (address >> 11)) % recent.size()];
    if (slot && sameText(slot->first, event))
        return slot->second;
    auto found = names.find(event);
    if (found == names.end())
        found = names.emplace(std::string(event), static_cast<EventId>(names.size())).first;
    slot = &*found;
    return found->second;
}

bool LuaObjectFields::isKnownMissing(EventId event) const
{
    if (event < bitEvents)
        return m_missingGeneration == generation && (m_missingBits >> event & 1) != 0;
    const auto found = std::ranges::find(m_events, event, &EventRecord::event);
    return found != m_events.end() && found->generation == generation;
}

void LuaObjectFields::markMissing(EventId event)
{
    if (event < bitEvents) {
        const uint64_t bit = uint64_t{1} << event;
        if ((m_presentBits & bit) != 0)
            return;
        if (m_missingGeneration != generation)
            m_missingBits = 0;
        m_missingGeneration = generation;
        m_missingBits |= bit;
        return;
    }
    const auto found = std::ranges::find(m_events, event, &EventRecord::event);
    if (found == m_events.end())
        m_events.push_back({event, generation});
    else if (found->generation != present)
        found->generation = generation;
}

void LuaObjectFields::markPresent(EventId event)
{
    if (event < bitEvents) {
        const uint64_t bit = uint64_t{1} << event;
        m_presentBits |= bit;
        m_missingBits &= ~bit;
        return;
    }
    const auto found = std::ranges::find(m_events, event, &EventRecord::event);
    if (found == m_events.end())
        m_events.push_back({event, present});
    else
        found->generation = present;
}

void LuaObjectFields::noteAssignment(LuaObject& object, std::string_view key)
{
    if (key.starts_with("on"))
        of(object).markPresent(eventId(key));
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
