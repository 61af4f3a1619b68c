/*
 * Holds script values in registry slots, each stamped with the epoch of its state. A reference
 * counts only while its epoch is the current one, so a change of state empties them all without
 * visiting them. A thread that may not touch the state queues its slot, and the script side frees
 * the queue before it takes a new slot.
 */
#include "framework/script/lua_reference.h"

#include "framework/core/thread_roles.h"
#include "framework/script/lua_internal.h"

#include <mutex>
#include <thread>
#include <vector>

namespace {

/// Tells the states of one process apart; 0 while there is none.
constinit std::atomic<uint32_t> currentEpoch{0};
uint32_t lastEpoch = 0;
std::thread::id creatingThread;

/// The slots that other threads have dropped. The mutex also orders them against a change of state.
std::mutex abandonedMutex;
std::vector<int> abandonedSlots;
constinit std::atomic<bool> anyAbandoned{false};

} // namespace

/// Without a logic thread, the script-thread rule lets every thread pass, but workers still drop objects.
bool LuaReference::mayTouchState()
{
    return hasLogicThread() ? isScriptThread() : std::this_thread::get_id() == creatingThread;
}

LuaReference::LuaReference(LuaReference&& other) noexcept
    : m_slot(other.m_slot), m_epoch(std::exchange(other.m_epoch, 0))
{
}

LuaReference& LuaReference::operator=(LuaReference&& other) noexcept
{
    // The old value ends up in `taken`, whose destructor releases it; moving onto itself changes
    // nothing.
    LuaReference taken(std::move(other));
    std::swap(m_slot, taken.m_slot);
    std::swap(m_epoch, taken.m_epoch);
    return *this;
}

LuaReference::~LuaReference()
{
    if (isEmpty())
        return;
    if (mayTouchState()) {
        luaL_unref(g_lua.state(), LUA_REGISTRYINDEX, m_slot);
        return;
    }
    const std::lock_guard lock(abandonedMutex);
    // Asked again under the lock, as the state may have ended since the first test; its slot
    // number could belong to another value in the next state.
    if (!isEmpty()) {
        abandonedSlots.push_back(m_slot);
        anyAbandoned = true;
    }
}

LuaReference LuaReference::pop()
{
    releaseAbandoned();
    LuaReference reference;
    reference.m_slot = luaL_ref(g_lua.state(), LUA_REGISTRYINDEX);
    reference.m_epoch = currentEpoch;
    return reference;
}

void LuaReference::push() const
{
    if (isEmpty())
        g_lua.pushNil();
    else
        lua_rawgeti(g_lua.state(), LUA_REGISTRYINDEX, m_slot);
}

bool LuaReference::isEmpty() const
{
    // The test for 0 matters while there is no state, when both epochs would be 0 and match.
    return m_epoch == 0 || m_epoch != currentEpoch;
}

void LuaReference::releaseAbandoned()
{
    luainternal::dropForgottenFields(g_lua.state());
    // A flag seen late only delays the release until a later call.
    if (!anyAbandoned.load(std::memory_order_relaxed))
        return;
    const std::lock_guard lock(abandonedMutex);
    for (const int slot : abandonedSlots)
        luaL_unref(g_lua.state(), LUA_REGISTRYINDEX, slot);
    abandonedSlots.clear();
    anyAbandoned = false;
}

void LuaReference::stateChanged(bool exists)
{
    const std::lock_guard lock(abandonedMutex);
    abandonedSlots.clear();
    if (exists)
        creatingThread = std::this_thread::get_id();
    // Numbers go on across states: 1, then 0 while there is none, then 2, so a reference from
    // state 1 stays empty.
    currentEpoch = exists ? ++lastEpoch : 0;
}
