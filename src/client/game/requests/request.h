#pragma once

#include "client/assets/game_feature.h"
#include "client/assets/position.h"
#include "client/game/requests/client_opcode.h"

#include <memory>
#include <string_view>
#include <type_traits>

class OutputMessage;
class Protocol;
class Thing;

/// How a request names a thing.
struct ThingAddress {
    /// Stands for "wherever the player carries one".
    static constexpr Position carried{65535, 0, 0};

    static ThingAddress of(const Thing& thing);

    Position position;
    uint32_t id = 0;
    int stackPos = 0;
};

/// Whether items of this type come in tiers, which some requests then carry.
bool isClassifiedItem(uint16_t itemId);

/// Writes one message to the game server, field by field:
///
///     Request(ClientOpcode::EditText).u32(id).string(text).send();
///
/// A number is cut to the width of its field. A message that outgrows its buffer throws and is not sent.
class Request {
public:
    /// A request of the player. It is inert, and sends nothing, unless a game action is possible right now.
    explicit Request(ClientOpcode opcode);
    /// For the few messages that need no running game; inert without a protocol.
    Request(std::shared_ptr<Protocol> protocol, ClientOpcode opcode);

    Request& u8(int64_t value);
    Request& u16(int64_t value);
    Request& u32(int64_t value);
    Request& u64(uint64_t value);
    Request& flag(bool value) { return u8(value ? 1 : 0); }
    template<class Enum>
        requires std::is_enum_v<Enum>
    Request& u8(Enum value)
    {
        return u8(static_cast<int64_t>(value));
    }
    /// 16 bits with the feature, 8 without.
    Request& u16If(Feature wide, int64_t value);
    Request& string(std::string_view text);
    Request& position(const Position& position);
    Request& thing(const ThingAddress& thing) { return position(thing.position).u16(thing.id).u8(thing.stackPos); }

    /// Writes a list's length as one byte and returns how many entries must follow: all, or the first 255.
    size_t listLength(size_t size);

    /// False when the request is inert.
    bool send();

private:
    std::shared_ptr<Protocol> m_protocol;
    std::shared_ptr<OutputMessage> m_message;
};
