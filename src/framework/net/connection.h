#pragma once

#include "framework/core/lua_object.h"
#include "framework/net/network_loop.h"
#include "framework/net/wire.h"

#include <string>

class Connection;
using ConnectionPtr = std::shared_ptr<Connection>;

/// One TCP connection. Everything is called on the logic thread, and the callbacks run there, inside poll.
/// The first failure or time-out reaches the error callback and closes it; no callback runs after a close.
class Connection final : public LuaObject {
public:
    using ConnectCallback = std::function<void()>;
    using ErrorCallback = std::function<void(const std::error_code&)>;
    /// The bytes are valid only during the call.
    using RecvCallback = std::function<void(net::ByteView)>;

    /// Runs the completions that are ready, of all connections and listening servers.
    static void poll();

    /// Ends every connection, listening server and protocol without a callback.
    static void terminate();

    Connection();
    ~Connection() override;

    void connect(std::string_view host, uint16_t port, ConnectCallback callback);

    /// What was written before still goes out, as far as the socket takes it at once.
    void close();

    /// All writes between two polls leave in one socket write. Dropped unless connected.
    void write(net::ByteView bytes);

    /// Reads exactly `count` bytes. Ignored unless connected, and while another read is pending.
    void read(uint16_t count, RecvCallback callback);

    void setErrorCallback(ErrorCallback callback) { m_errorCallback = std::move(callback); }

    /// The time that each later name lookup, connect, read and write may take.
    void setTimeout(int milliseconds) { m_timeoutMillis = milliseconds; }

    bool isConnected() const { return m_connected; }
    bool isConnecting() const { return m_link && !m_connected; }
    bool isReading() const { return m_recvCallback != nullptr; }

    /// Counts from the connect until a read has completed.
    int64_t getMillisSinceLastRead() const;

    /// The peer's IPv4 address with its first octet in the lowest byte, or 0 without a peer. Throws for IPv6.
    int32_t getIp() const;

private:
    friend class Server;
    class Link;

    void beginAccept();
    /// Takes over the descriptor of an accepted IPv4 socket.
    void finishAccept(int descriptor);

    /// The socket and its pending operations; none while closed.
    std::shared_ptr<Link> m_link;
    bool m_connected = false;
    int m_timeoutMillis = 30'000;
    int64_t m_lastReadMillis = 0;
    ConnectCallback m_connectCallback;
    ErrorCallback m_errorCallback;
    RecvCallback m_recvCallback;
    net::ShutdownHook m_shutdownHook;
};
