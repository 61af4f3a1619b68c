#pragma once

#include "framework/net/http/http_headers.h"

#include <functional>
#include <memory>

namespace net {
class IoContext;
}
class WebSocketChannel;

/// The client end of a ws or wss connection. Any thread may call it; its work and its events run on the thread of
/// its context. It keeps itself alive until it ends, which it does with exactly one onClose or onError.
class WebSocket {
public:
    struct Options {
        std::string url;
        HttpHeaders headers;
        /// For everything up to the server's acceptance.
        int handshakeSeconds = 0;
        /// A server that stays silent for two of these periods has failed.
        int pingMillis = 10'000;
        /// A PEM file of the certificates to trust; the system's roots when empty.
        std::string trustedRoots;
        /// Carries the bytes in place of a connection to the URL's host, when given.
        std::shared_ptr<WebSocketChannel> channel;
    };

    struct Events {
        std::function<void()> onOpen;
        std::function<void(std::string message)> onMessage;
        std::function<void()> onClose;
        std::function<void(std::string reason)> onError;
    };

    static std::shared_ptr<WebSocket> open(net::IoContext& context, Options options, Events events);

    virtual ~WebSocket() = default;

    /// Sends a text message, after the earlier ones and after the handshake.
    virtual void send(std::string text) = 0;

    /// Sends what is queued and closes; a server that does not answer gets a second. Ends in onClose.
    virtual void close() = 0;
};
