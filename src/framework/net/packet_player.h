#pragma once

#include "framework/core/lua_object.h"
#include "framework/net/wire.h"

#include <deque>
#include <functional>
#include <system_error>

class PacketPlayer;
class ScheduledEvent;
using PacketPlayerPtr = std::shared_ptr<PacketPlayer>;

/// Replays the received messages of a file in "records" at their recorded pace. Logic thread only.
class PacketPlayer final : public LuaObject {
public:
    using PacketCallback = std::function<void(const net::SharedBytes&)>;
    using CloseCallback = std::function<void(const std::error_code&)>;

    /// A file that cannot be read plays as an empty record; a malformed line ends it.
    explicit PacketPlayer(std::string_view name);
    ~PacketPlayer() override;

    /// The callbacks run as events of g_dispatcher. The playback ends with net::endOfFile.
    void start(PacketCallback onPacket, CloseCallback onClose);
    void stop();

    /// Takes what the client would have sent. A logout request ends the playback.
    void onOutputPacket(net::ByteView body);

private:
    struct Packet {
        int64_t time;
        net::SharedBytes body;
    };

    void scheduleStep(int64_t delay);
    void process();
    void finish();

    int64_t m_startTime = 0;
    std::shared_ptr<ScheduledEvent> m_step;
    std::deque<Packet> m_packets;
    PacketCallback m_onPacket;
    CloseCallback m_onClose;
};
