/*
 * Builds one message and hands it to the protocol. The constructor creates the message and writes
 * the opcode, the field methods append in the order they are called, and send() passes the result
 * on. A request without a message is inert: its field methods can still be chained but write
 * nothing, so callers need no test of their own.
 */
#include "client/game/requests/request.h"

#include "client/assets/game_version.h"
#include "client/assets/thing_type_manager.h"
#include "client/game/game.h"
#include "client/protocol/protocol_game.h"
#include "client/things/thing.h"
#include "framework/net/output_message.h"

#include <algorithm>

ThingAddress ThingAddress::of(const Thing& thing)
{
    return {thing.getPosition(), thing.getId(), thing.getStackPos()};
}

bool isClassifiedItem(uint16_t itemId)
{
    const ThingType* type = g_things.findThingType(itemId, ThingCategory::Item);
    // An id without a known type counts as unclassified.
    return type != nullptr && type->getClassification() != 0;
}

// Whether the request is inert is settled once, at construction; a later change in the game's
// state does not alter it.
Request::Request(ClientOpcode opcode)
    : Request(g_game.canPerformGameAction() ? g_game.getProtocolGame() : nullptr, opcode)
{
}

// The message depends on m_protocol, not on the parameter, which has been moved from by then. This
// relies on m_protocol being declared before m_message in the class.
Request::Request(std::shared_ptr<Protocol> protocol, ClientOpcode opcode)
    : m_protocol(std::move(protocol)), m_message(m_protocol ? OutputMessage::create() : nullptr)
{
    u8(opcode);
}

Request& Request::u8(int64_t value)
{
    if (m_message)
        m_message->addU8(static_cast<uint8_t>(value));
    return *this;
}

Request& Request::u16(int64_t value)
{
    if (m_message)
        m_message->addU16(static_cast<uint16_t>(value));
    return *this;
}

Request& Request::u32(int64_t value)
{
    if (m_message)
        m_message->addU32(static_cast<uint32_t>(value));
    return *this;
}

Request& Request::u64(uint64_t value)
{
    if (m_message)
        m_message->addU64(value);
    return *this;
}

Request& Request::u16If(Feature wide, int64_t value)
{
    return hasFeature(wide) ? u16(value) : u8(value);
}

Request& Request::string(std::string_view text)
{
    if (m_message)
        m_message->addString(text);
    return *this;
}

Request& Request::position(const Position& position)
{
    return u16(position.x).u16(position.y).u8(position.z);
}

size_t Request::listLength(size_t size)
{
    // The minimum is taken before the cast: 300 gives 255, where casting first would give 44. The
    // length is returned even when the request is inert.
    const auto length = static_cast<uint8_t>(std::min<size_t>(size, UINT8_MAX));
    u8(length);
    return length;
}

bool Request::send()
{
    if (!m_message)
        return false;
    m_protocol->send(m_message);
    return true;
}
