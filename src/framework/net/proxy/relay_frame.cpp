#include "framework/net/proxy/relay_frame.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace relay {

namespace {

net::SharedBytes encode(const Frame& frame)
{
    std::vector<uint8_t> bytes(lengthFieldSize + headerSize + frame.payload.size());
    stdext::write_le(bytes.data(), static_cast<uint16_t>(bytes.size() - lengthFieldSize));
    uint8_t* target = bytes.data() + lengthFieldSize;
    for (const uint32_t word : {frame.sessionId, frame.packetId, frame.argument}) {
        stdext::write_le(target, word);
        target += sizeof(word);
    }
    std::copy(frame.payload.begin(), frame.payload.end(), target);
    return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

} // namespace

Frame parseFrame(net::ByteView body)
{
    const auto word = [&](size_t index) { return stdext::read_le<uint32_t>(body.data() + index * sizeof(uint32_t)); };
    return {word(0), word(1), word(2), body.subspan(headerSize)};
}

net::SharedBytes makePingFrame(uint32_t instanceId, uint32_t roundTrip)
{
    std::array<uint8_t, sizeof(roundTrip)> payload{};
    stdext::write_le(payload.data(), roundTrip);
    return encode({pingSessionId, 0, instanceId, payload});
}

net::SharedBytes makeOpenFrame(uint32_t sessionId, uint16_t port)
{
    return encode({sessionId, 0, port, {}});
}

net::SharedBytes makeCloseFrame(uint32_t sessionId)
{
    return encode({sessionId, closePacketId, 0, {}});
}

net::SharedBytes makeDataFrame(uint32_t sessionId, uint32_t packetId, uint32_t acknowledgement, net::ByteView packet)
{
    return encode({sessionId, packetId, acknowledgement, packet});
}

uint32_t drawId()
{
    const std::chrono::nanoseconds now = std::chrono::steady_clock::now().time_since_epoch();
    return std::max<uint32_t>(static_cast<uint32_t>(now.count()), 1);
}

} // namespace relay
