#pragma once

#include "client/protocol/reading.h"

#include <functional>

/// A record that the client only passes on, from the server to a script's table. Naming a field once both reads it
/// and gives it its key:
///
///     WireRecord(message).u16("id", "count").skip(1).text("name").list("tiers", message.getU8(), readTier)
///
/// Keys must be literals. A key that is set again takes the later value. Every call gives the record back as an rvalue,
/// so that a chain can be returned without a copy; a named record must therefore not be initialised from another's.
class WireRecord {
public:
    explicit WireRecord(InputMessage& message) : m_message(&message) {}

    // One field for each key, in order.
    WireRecord&& u8(auto... keys) { return read<uint8_t>({keys...}); }
    WireRecord&& u16(auto... keys) { return read<uint16_t>({keys...}); }
    WireRecord&& u32(auto... keys) { return read<uint32_t>({keys...}); }
    WireRecord&& u64(auto... keys) { return read<uint64_t>({keys...}); }
    WireRecord&& decimal(auto... keys) { return read<double>({keys...}); }
    WireRecord&& text(auto... keys) { return read<std::string>({keys...}); }

    // For keys that the scripts always get, although this message may not carry them.
    WireRecord&& zero(auto... keys) { return fill({keys...}, 0); }
    WireRecord&& emptyText(auto... keys) { return fill({keys...}, std::string()); }
    WireRecord&& emptyList(auto... keys) { return fill({keys...}, std::vector<int>()); }

    template<class ReadEntry>
    WireRecord&& list(const char* key, size_t count, ReadEntry readEntry)
    {
        return set(key, readList(*m_message, count, readEntry));
    }

    WireRecord&& skip(size_t size)
    {
        m_message->discard(size);
        return std::move(*this);
    }

    /// Any value that converts for the scripts.
    template<class Value>
    WireRecord&& set(const char* key, Value value)
    {
        m_fields.emplace_back([key, value = std::move(value)](LuaRecord& table) { table.field(key, value); });
        return std::move(*this);
    }

    friend void describe(LuaRecord& table, const WireRecord& record)
    {
        for (const auto& storeField : record.m_fields)
            storeField(table);
    }

private:
    using Keys = std::initializer_list<const char*>;

    template<class Field>
    WireRecord&& read(Keys keys)
    {
        for (const char* key : keys)
            set(key, readField<Field>(*m_message));
        return std::move(*this);
    }

    template<class Value>
    WireRecord&& fill(Keys keys, const Value& value)
    {
        for (const char* key : keys)
            set(key, value);
        return std::move(*this);
    }

    InputMessage* m_message;
    std::vector<std::function<void(LuaRecord&)>> m_fields;
};

using WireRecords = std::vector<WireRecord>;
