#pragma once

// What every reader needs. Function arguments are evaluated in no fixed order, so read fields into locals or into a
// braced list, never straight into a call.

#include "client/assets/game_version.h"
#include "client/assets/position.h"
#include "framework/net/input_message.h"
#include "framework/script/lua_events.h"

#include <functional>
#include <tuple>
#include <vector>

/// Any byte but 0 is true.
inline bool readFlag(InputMessage& message)
{
    return message.getU8() != 0;
}

// Fields that a version or a feature has widened.

inline uint16_t readU16OrU8(InputMessage& message, bool wide)
{
    return wide ? message.getU16() : message.getU8();
}

inline uint32_t readU32OrU16(InputMessage& message, bool wide)
{
    return wide ? message.getU32() : message.getU16();
}

inline uint64_t readU64OrU32(InputMessage& message, bool wide)
{
    return wide ? message.getU64() : message.getU32();
}

/// For the few flags of which only the value 1 is true.
inline bool readIsOne(InputMessage& message)
{
    return message.getU8() == 1;
}

template<class Field>
Field readField(InputMessage& message)
{
    if constexpr (std::is_same_v<Field, std::string>)
        return message.getString();
    else if constexpr (std::is_same_v<Field, double>)
        return message.getDouble();
    else if constexpr (std::is_same_v<Field, bool>)
        return readFlag(message);
    else if constexpr (sizeof(Field) <= 2)
        return static_cast<Field>(readU16OrU8(message, sizeof(Field) == 2));
    else
        return static_cast<Field>(readU64OrU32(message, sizeof(Field) == 8));
}

/// A field that only some messages carry; the others give 0, false or the empty text.
template<class Field>
Field readFieldIf(InputMessage& message, bool present)
{
    return present ? readField<Field>(message) : Field();
}

/// Scripts get it as an array of the fields.
template<class... Fields>
std::tuple<Fields...> readTuple(InputMessage& message)
{
    return {readField<Fields>(message)...};
}

inline void skipString(InputMessage& message)
{
    message.discard(message.getU16());
}

inline Position getPosition(InputMessage& message)
{
    return {message.getU16(), message.getU16(), message.getU8()};
}

/// Scripts get it as an array of the two.
inline std::tuple<uint16_t, std::string> readIdAndName(InputMessage& message)
{
    return {message.getU16(), message.getString()};
}

/// Reads `count` entries with `readEntry(message)`, which may also be a member such as &InputMessage::getU16.
/// Every entry takes at least a byte, so a count that the message cannot hold throws before anything is allocated.
template<class ReadEntry>
auto readList(InputMessage& message, size_t count, ReadEntry readEntry)
{
    message.checkRead(count);
    std::vector<std::invoke_result_t<ReadEntry&, InputMessage&>> entries;
    entries.reserve(count);
    for (size_t index = 0; index < count; ++index)
        entries.push_back(std::invoke(readEntry, message));
    return entries;
}

/// Calls the scripts' `g_game.<event>`.
template<class... Args>
void fireGameEvent(std::string_view event, const Args&... args)
{
    g_lua.callGlobalField("g_game", event, args...);
}

/// Reads these fields and fires the event with them as its arguments.
template<class... Fields>
void forwardFields(InputMessage& message, std::string_view event)
{
    std::apply([event](const auto&... fields) { fireGameEvent(event, fields...); }, readTuple<Fields...>(message));
}
