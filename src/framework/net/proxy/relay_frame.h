#pragma once

#include "framework/net/wire.h"

/// What a client and a relay proxy exchange, little-endian:
///
///     u16 bytes that follow | u32 session id | u32 packet id | u32 argument | payload
///
///     kind    session id   packet id    argument          payload
///     ping    0            0            instance id       u32 last round trip in milliseconds
///     open    id           0            game port
///     close   id           0xFFFFFFFF   0
///     data    id           from 1       acknowledgement   one frame of the game protocol
namespace relay {

constexpr size_t lengthFieldSize = 2;
constexpr size_t headerSize = 12;
constexpr size_t maxPacketSize = 65535 - lengthFieldSize - headerSize;
constexpr uint32_t pingSessionId = 0;
constexpr uint32_t closePacketId = 0xFFFFFFFF;

struct Frame {
    uint32_t sessionId = 0;
    uint32_t packetId = 0;
    uint32_t argument = 0;
    net::ByteView payload;
};

/// `body` is what follows the length field, and at least a header long.
Frame parseFrame(net::ByteView body);

net::SharedBytes makePingFrame(uint32_t instanceId, uint32_t roundTrip);
net::SharedBytes makeOpenFrame(uint32_t sessionId, uint16_t port);
net::SharedBytes makeCloseFrame(uint32_t sessionId);
net::SharedBytes makeDataFrame(uint32_t sessionId, uint32_t packetId, uint32_t acknowledgement, net::ByteView packet);

/// An id for a session or for this run of the client. Never 0.
uint32_t drawId();

} // namespace relay
