#pragma once

#include "framework/net/wire.h"

#include <atomic>
#include <mutex>
#include <string>

struct ProxyContext;
class Proxy;
using ProxyPtr = std::shared_ptr<Proxy>;

enum class ProxyState : uint8_t {
    Disconnected,
    Connecting,
    Connected, ///< The first ping has not been answered yet.
    Ready,
};

/// The connection to one relay proxy: keeps it up, measures its round trip and hands its frames to the sessions.
/// Failures are not reported; the sessions notice them by the state.
class Proxy : public std::enable_shared_from_this<Proxy> {
public:
    // Any thread.
    Proxy(ProxyContext& context, std::string host, uint16_t port, int priority);
    ~Proxy();

    void start();
    void stop();

    /// 0 until it has been measured, and 5000 from a lost connection until it has been measured again.
    uint32_t getPing() const { return m_ping; }

    /// Lower is better. It is unsigned, so a negative sum is the worst of all.
    uint32_t getScore() const { return static_cast<uint32_t>(m_priority) + m_ping; }

    std::string getDebugInfo() const;

    // Proxy thread.
    bool isReady() const { return m_state == ProxyState::Ready; }

    /// Tells this connection from the earlier ones, whose sessions the relay has forgotten.
    uint32_t getAttempt() const { return m_connects; }

    /// Dropped while there is no connection.
    void send(net::SharedBytes frame);
    void openSession(uint32_t sessionId, uint16_t port);
    void closeSession(uint32_t sessionId);

private:
    class Link;
    struct CheckTimer;

    void check();
    void connect();
    void onConnect();
    void onFrame(net::ByteView body);
    void ping();
    void dropLink();
    void disconnect();

    ProxyContext& m_context;
    const std::string m_host;
    const uint16_t m_port;
    const int m_priority;

    std::unique_ptr<CheckTimer> m_timer;
    std::shared_ptr<Link> m_link; ///< None while disconnected.
    ProxyState m_state = ProxyState::Disconnected;
    bool m_pingPending = false;
    int64_t m_waitingSince = 0; ///< When the attempt began or the last ping left, in microseconds.

    std::atomic<bool> m_stopped = false;
    std::atomic<uint32_t> m_ping = 0;
    std::atomic<uint32_t> m_connects = 0;
    std::atomic<int> m_inFrames = 0;
    std::atomic<int> m_inBytes = 0;
    std::atomic<int> m_outFrames = 0;
    std::atomic<int> m_outBytes = 0;
    std::atomic<int> m_sessions = 0;

    mutable std::mutex m_addressMutex;
    std::string m_resolvedAddress;
};
