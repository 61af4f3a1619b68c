#pragma once

#include <memory>
#include <string>
#include <string_view>

class LuaObject;
using LuaObjectPtr = std::shared_ptr<LuaObject>;

/// Base of every native object that scripts can hold. Such objects are owned by shared pointers.
///
/// Owning, copying and destroying one needs no script engine and is allowed on any thread. The
/// operations from getClassName() on belong to the script library and to the script thread; include
/// "framework/script/lua_events.h" to use the templates among them.
class LuaObject : public std::enable_shared_from_this<LuaObject> {
public:
    /// What the script engine attaches on first use: the fields table and the event cache.
    struct Attachment {
        virtual ~Attachment();
    };

    LuaObject() = default;
    /// A copy starts without script fields, and assignment leaves them as they are.
    LuaObject(const LuaObject& other) noexcept;
    LuaObject& operator=(const LuaObject& other) noexcept;
    virtual ~LuaObject();

    /// This object as a T, unchecked. Throws std::bad_weak_ptr while it has no owner.
    template<class T>
    std::shared_ptr<T> static_self_cast()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }

    /// Native owners and script handles together; 0 while the object has no owner.
    int getSharedOwnerCount() const;

    /// The name under which the most derived class was bound.
    std::string getClassName() const;

    /// Fires an event: calls the object's own field or its class's method with (object, args...).
    /// Result is void, bool or std::string; the last value that the handler returns decides, and a
    /// missing or failing handler gives false or "". Never throws.
    ///
    /// The void form remembers a missing handler until that field is assigned on this object or
    /// scripts call invalidateEventCache().
    template<class Result = void, class... Args>
    Result callLuaField(std::string_view field, const Args&... args);

    /// The void form of callLuaField() that looks the handler up every time.
    template<class... Args>
    void callLuaFieldUncached(std::string_view field, const Args&... args);

    /// Stores a native value as a script field. Does nothing while no script state exists.
    template<class T>
    void setField(std::string_view key, const T& value);

    /// Pops the top of the script stack into a script field.
    void setScriptField(std::string_view key);
    void clearScriptField(std::string_view key);
    /// These two look at the object's own fields only, and run no script code.
    bool hasScriptField(std::string_view key) const;
    bool scriptFieldHolds(std::string_view key, const LuaObject& object) const;

    /// Drops all script fields, and with them the cycles that keep an object alive through them.
    void releaseLuaFieldsTable();

private:
    friend class LuaObjectFields;

    std::unique_ptr<Attachment> m_attachment;
};
