#pragma once

#include "framework/net/proxy/relay_frame.h"

#include <atomic>
#include <functional>
#include <map>
#include <system_error>

struct ProxyContext;
class Proxy;
class Session;
using SessionPtr = std::shared_ptr<Session>;

/// One game connection carried by several relay proxies at once. Each packet goes over all of them and is kept
/// until it is acknowledged; what comes back is delivered once and in order.
class Session : public std::enable_shared_from_this<Session> {
public:
    /// Both are called on the proxy thread, which they must not block, and either may be empty. The close
    /// handler's one call is the last.
    using DataHandler = std::function<void(const net::SharedBytes&)>;
    using CloseHandler = std::function<void(const std::error_code&)>;

    // Any thread.
    Session(ProxyContext& context, uint16_t port, size_t maxProxies, DataHandler dataHandler,
            CloseHandler closeHandler);

    uint32_t getId() const { return m_sessionId; }
    void start();

    /// A packet that is empty, or too long for a relay frame, ends the session.
    void send(net::ByteView packet);
    void terminate(const std::error_code& error);

    // Proxy thread.
    /// Hands a close or data frame that a proxy read to the session it names; other sessions' frames are dropped.
    static void deliver(ProxyContext& context, const relay::Frame& frame);
    void onProxyPacket(uint32_t packetId, uint32_t acknowledgement, net::ByteView packet);

private:
    /// A proxy carries the session only on the connection over which it got the open frame.
    struct Carrier {
        std::shared_ptr<Proxy> proxy;
        uint32_t attempt;
    };

    void check();
    void dropLostCarriers();
    void selectProxies();
    void onSend(net::ByteView packet);
    void deliverInOrder();
    void hand(std::vector<uint8_t> packet);
    void close(const std::error_code& error);

    ProxyContext& m_context;
    const uint32_t m_sessionId;
    const uint16_t m_port;
    const size_t m_maxProxies;
    DataHandler m_dataHandler;
    CloseHandler m_closeHandler;
    std::atomic<bool> m_closed = false;

    std::vector<Carrier> m_carriers;
    std::map<uint32_t, std::vector<uint8_t>> m_received; ///< Packets that wait for an earlier one.
    size_t m_receivedBytes = 0;
    std::map<uint32_t, net::SharedBytes> m_unacknowledged;
    uint32_t m_nextIncomingId = 1;
    uint32_t m_nextOutgoingId = 1;
    int64_t m_lastActivity = 0; ///< Microseconds.
};
