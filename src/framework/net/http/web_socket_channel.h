#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

/// Carries a WebSocket's bytes in place of a connection, as they are, without TLS: it is told what the client writes
/// and gives what the server sends. Its calls come on the socket's thread, each read after the writes before it.
class WebSocketChannel {
public:
    virtual ~WebSocketChannel() = default;

    virtual void write(std::span<const uint8_t> bytes) = 0;

    /// Fills the start of a buffer that is not empty and returns how much it filled; 0 ends the connection.
    virtual size_t read(std::span<uint8_t> buffer) = 0;
};
