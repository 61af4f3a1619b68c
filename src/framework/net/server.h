#pragma once

#include "framework/core/lua_object.h"
#include "framework/net/network_loop.h"

class Server;
using ServerPtr = std::shared_ptr<Server>;

/// A TCP port, on every IPv4 address, from which scripts take one connection at a time. Logic thread only.
class Server final : public LuaObject {
public:
    /// Listens on the low 16 bits of `port`. Logs the reason and returns null when that fails.
    static ServerPtr create(int port);

    explicit Server(uint16_t port);
    ~Server() override;

    bool isOpen() const { return m_open; }

    /// Each call ends in one "onAccept", also when the accept fails or is cancelled.
    void acceptNext();

    /// Throws when the server is closed already.
    void close();

private:
    struct Acceptor;

    void startAccept();
    void abandon();

    std::unique_ptr<Acceptor> m_acceptor;
    bool m_open = true;
    bool m_lastAcceptFailed = false;
    bool m_abandoned = false;
    net::ShutdownHook m_shutdownHook;
};
