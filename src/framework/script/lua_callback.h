#pragma once

#include "framework/script/lua_events.h"

#include <functional>
#include <string>

/// A script function that native code calls later. It is held weakly, so it expires unless a script
/// keeps it. A failure or an expired function is logged and never reaches the caller.
class LuaCallback {
public:
    /// Refers to the function at that stack index.
    explicit LuaCallback(int index);

    template<class... Args>
    void operator()(const Args&... args) const
    {
        call({LuaArgument(args)...});
    }

private:
    void call(LuaArguments arguments) const;
    std::string expiredFailure() const;

    double m_key;
    /// "file:line" of the function's definition, or empty for a native one. Once the function has expired its
    /// source can no longer be asked, and the error is the only way to find the call that did not hold it.
    std::string m_definedAt;
};

/// Nil gives an empty function.
template<class... Args>
struct LuaValue<std::function<void(Args...)>> {
    static bool read(int index, std::function<void(Args...)>& value)
    {
        const LuaType type = g_lua.typeAt(index);
        if (type == LuaType::Function)
            value = LuaCallback(index);
        return type == LuaType::Function || type == LuaType::Nil;
    }
};
