#pragma once

#include "framework/script/lua_value.h"

/// Keeps a script value alive for native code. It may be destroyed on any thread and may outlive
/// the script state, after which it is empty. Everything else belongs to the script thread.
class LuaReference {
public:
    LuaReference() = default;
    LuaReference(LuaReference&& other) noexcept;
    LuaReference& operator=(LuaReference&& other) noexcept;
    ~LuaReference();

    /// Takes the top of the stack.
    static LuaReference pop();

    /// Pushes nil when empty.
    void push() const;
    bool isEmpty() const;

    /// Whether this thread may touch the state now; other threads leave their releases for later.
    static bool mayTouchState();
    /// Releases what other threads have dropped since the last call.
    static void releaseAbandoned();
    /// Called by the engine when a state begins or ends; empties all references.
    static void stateChanged(bool exists);

private:
    int m_slot = 0;
    /// The state that the slot belongs to; 0 for none.
    uint32_t m_epoch = 0;
};

template<>
struct LuaValue<LuaReference> {
    static void push(const LuaReference& value) { value.push(); }
};

/// For a bound function that returns a held value. Null is nil.
template<>
struct LuaValue<const LuaReference*> {
    static void push(const LuaReference* value)
    {
        if (value)
            value->push();
        else
            g_lua.pushNil();
    }
};
