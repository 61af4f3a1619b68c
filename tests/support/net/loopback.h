#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct ssl_ctx_st;
struct ssl_st;

/// One logic turn: the clock, the network poll and g_dispatcher.
void pump();

/// Pumps until the condition holds. False after 20 seconds.
bool pumpUntil(const std::function<bool()>& condition);

/// The bytes of a text such as "0a ff 10".
std::string hexBytes(std::string_view digits);

/// A number as `width` little-endian bytes.
std::string littleEndian(uint64_t value, size_t width);
uint64_t readLittleEndian(std::string_view bytes);

/// The far end of a TCP connection, driven by the test. On the main thread it pumps while it waits, so that the
/// client and its server need no second thread. A wait that lasts 20 seconds fails the test.
class LoopbackPeer {
public:
    /// Connects to a port of 127.0.0.1.
    static LoopbackPeer connectTo(uint16_t port);

    explicit LoopbackPeer(int descriptor = -1);
    LoopbackPeer(LoopbackPeer&& other) noexcept;
    LoopbackPeer& operator=(LoopbackPeer&& other) noexcept;
    ~LoopbackPeer() { close(); }

    /// Shakes hands as a TLS server. False when the client refuses.
    bool acceptTls(ssl_ctx_st* context);
    /// The name that the client asked for in that handshake.
    std::string getTlsServerName() const;

    void send(std::string_view bytes);

    /// These return less when the client closes first.
    std::string receive(size_t count);
    std::string receiveUntil(std::string_view terminator);
    std::string receiveUntilClosed();

    /// What has arrived by now, without waiting or pumping.
    std::string receiveAvailable();

    /// How many TCP segments with data have arrived.
    unsigned countDataSegments() const;

    void close();
    /// Ends the connection with a reset.
    void reset();

private:
    /// False once the client has closed.
    bool readAvailable();
    void readUntil(const std::function<bool()>& isEnough);
    std::string take(size_t count);

    int m_descriptor;
    ssl_st* m_tls = nullptr;
    std::string m_received;
};

/// Listens on a free port of 127.0.0.1.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// A port on which nothing listened a moment ago.
    static uint16_t unusedPort() { return LoopbackServer().port(); }

    uint16_t port() const { return m_port; }
    bool hasClient() const;

    /// Waits for the next client, as a LoopbackPeer does.
    LoopbackPeer accept();

private:
    int m_descriptor;
    uint16_t m_port = 0;
};
