#pragma once

#include "framework/script/lua_reference.h"
#include "framework/util/flat_map.h"

/// The script side of one LuaObject: its fields table, and what is known of its event handlers.
/// Script thread only, but it may be destroyed on any thread.
class LuaObjectFields : public LuaObject::Attachment {
public:
    explicit LuaObjectFields(const LuaObject& owner) : m_owner(&owner) {}
    ~LuaObjectFields() override;
    LuaObjectFields(const LuaObjectFields&) = delete;
    LuaObjectFields& operator=(const LuaObjectFields&) = delete;

    /// Null until the first use, so that the many objects that scripts never touch stay small.
    static LuaObjectFields* find(const LuaObject& object)
    {
        return static_cast<LuaObjectFields*>(object.m_attachment.get());
    }
    static LuaObjectFields& of(LuaObject& object);
    /// Gives a new object a table of its own with the entries of another's.
    static void copy(const LuaObject& from, LuaObject& to);

    /// Pushes nil while there is no table.
    void pushTable() const { m_table.push(); }
    bool hasTable() const { return !m_table.isEmpty(); }
    void pushOrCreateTable();
    void releaseTable();

    bool isKnownMissing(std::string_view event) const;
    /// An event that was present once is never recorded as missing.
    void markMissing(std::string_view event);
    void markPresent(std::string_view event);
    /// Marks a field present whose name is that of an event, whatever its new value.
    static void noteAssignment(LuaObject& object, std::string_view key);

private:
    const LuaObject* m_owner;
    /// Also listed in the fields mirror under the owner's address, while it exists.
    LuaReference m_table;
    /// The generation in which each event was found missing, or `present`.
    stdext::flat_map<std::string, uint32_t> m_events;
};
