#pragma once

#include "framework/script/lua_reference.h"

#include <vector>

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

    /// An event's name as a small number, the same for every object and for the life of the process. Names are
    /// never forgotten, as the records of each object keep them.
    using EventId = uint32_t;
    static EventId eventId(std::string_view event);

    bool isKnownMissing(EventId event) const;
    /// An event that was present once is never recorded as missing.
    void markMissing(EventId event);
    void markPresent(EventId event);
    /// Marks a field present whose name is that of an event, whatever its new value.
    static void noteAssignment(LuaObject& object, std::string_view key);

private:
    const LuaObject* m_owner;
    /// Also listed in the fields mirror under the owner's address, while it exists.
    LuaReference m_table;
    struct EventRecord {
        EventId event;
        uint32_t generation;
    };
    /// The events with the first ids, which go to the names first used, mostly those that native code names and every
    /// widget hears, as bits: those found missing in `m_missingGeneration`, and those present once. A record of those
    /// found missing in an earlier generation says nothing, so a new generation clears them all.
    static constexpr EventId bitEvents = 64;
    uint64_t m_missingBits = 0;
    uint64_t m_presentBits = 0;
    uint32_t m_missingGeneration = 0;
    /// The others: the generation in which each was found missing, or `present`. An object hears a few dozen events
    /// at most, so a list is quicker to search and to grow than a map of names.
    std::vector<EventRecord> m_events;
};
