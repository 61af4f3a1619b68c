#pragma once

// Defines LuaInterface::callGlobalField() and LuaObject's callLuaField() and setField().

#include "framework/script/lua_value.h"

#include <initializer_list>
#include <optional>

/// A borrowed native value and the way to push it. It keeps the calls themselves free of templates.
class LuaArgument {
public:
    template<class T>
    explicit LuaArgument(const T& value) : m_value(&value), m_push(&pushErased<T>)
    {
    }

    void push() const { m_push(m_value); }

private:
    template<class T>
    static void pushErased(const void* value)
    {
        LuaValue<T>::push(*static_cast<const T*>(value));
    }

    const void* m_value;
    void (*m_push)(const void*);
};

using LuaArguments = std::initializer_list<LuaArgument>;

namespace luaevents {

void notify(std::string_view global, std::string_view field, LuaArguments arguments);
bool askBoolean(std::string_view global, std::string_view field, LuaArguments arguments);
/// What `askObject(global, "create", {}, …)` gives, made without entering scripts, when the global's own "create" is
/// a constructor without parameters that the binder made and nothing that the call would run can be a script: no
/// index handler, debug hook or first push of the class. Nothing when that cannot be told; the caller then calls.
std::optional<LuaObjectPtr> createWithoutScripts(std::string_view global);
/// Whether createWithoutScripts() may answer; off, it never does, so that tests can compare both roads.
inline bool createsWithoutScripts = true;
LuaObjectPtr askObject(std::string_view global, std::string_view field, LuaArguments arguments,
                       const LuaTypeName& expected);

void notify(LuaObject& object, std::string_view field, LuaArguments arguments);
void notifyUncached(LuaObject& object, std::string_view field, LuaArguments arguments);
bool askBoolean(LuaObject& object, std::string_view field, LuaArguments arguments);
std::string askText(LuaObject& object, std::string_view field, LuaArguments arguments);

void setField(LuaObject& object, std::string_view key, const LuaArgument& value);

/// True when notify(object, field, …) would surely find no handler, with what that call records of the miss, so that
/// the caller may spare making the event's arguments. False when only the call can tell; the caller then calls.
bool lacksHandler(LuaObject& object, std::string_view field);
/// Whether lacksHandler() may answer true; off, it never does, so that tests can compare both roads.
inline bool answersMissesBeforeArguments = true;
/// Whether a miss that the class's tables answered lately is told from that answer before the call's own checks;
/// off, the call always makes them, so that tests can compare both roads.
inline bool answersMissesByClass = true;

} // namespace luaevents

template<class Result, class... Args>
Result LuaInterface::callGlobalField(std::string_view global, std::string_view field, const Args&... args)
{
    if constexpr (std::is_void_v<Result>)
        luaevents::notify(global, field, {LuaArgument(args)...});
    else if constexpr (std::is_same_v<Result, bool>)
        return luaevents::askBoolean(global, field, {LuaArgument(args)...});
    else
        return std::dynamic_pointer_cast<typename Result::element_type>(
            luaevents::askObject(global, field, {LuaArgument(args)...}, luaTypeName<Result>));
}

template<class Result, class... Args>
Result LuaObject::callLuaField(std::string_view field, const Args&... args)
{
    if constexpr (std::is_void_v<Result>)
        luaevents::notify(*this, field, {LuaArgument(args)...});
    else if constexpr (std::is_same_v<Result, bool>)
        return luaevents::askBoolean(*this, field, {LuaArgument(args)...});
    else
        return luaevents::askText(*this, field, {LuaArgument(args)...});
}

template<class... Args>
void LuaObject::callLuaFieldUncached(std::string_view field, const Args&... args)
{
    luaevents::notifyUncached(*this, field, {LuaArgument(args)...});
}

template<class T>
void LuaObject::setField(std::string_view key, const T& value)
{
    luaevents::setField(*this, key, LuaArgument(value));
}
