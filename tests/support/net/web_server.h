#pragma once

#include "support/net/loopback.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class TestCertificate;

struct WebRequest {
    std::string line; ///< Such as "GET /path HTTP/1.1".
    std::vector<std::string> headerLines;
    std::string body;

    std::string target() const;
    /// The value of every header of that name, whatever its case.
    std::vector<std::string> header(std::string_view name) const;
};

/// Waits for a request; its line is empty when none came.
WebRequest receiveWebRequest(LoopbackPeer& peer);

/// `headerLines` each end in CR LF.
std::string webResponse(std::string_view status, std::string_view body, std::string_view headerLines = "");

/// Answers one request per connection, on a thread of its own.
class WebServer {
public:
    /// Returns the bytes to send back.
    using Handler = std::function<std::string(const WebRequest&)>;

    /// Speaks HTTPS with a certificate. Without one it speaks HTTP, and hangs up on a TLS client.
    explicit WebServer(Handler handler, const TestCertificate* certificate = nullptr);
    ~WebServer();

    uint16_t port() const { return m_listener.port(); }
    std::string url(std::string_view path) const;
    std::vector<WebRequest> requests() const;

private:
    void serve(LoopbackPeer peer);

    Handler m_handler;
    const TestCertificate* m_certificate;
    LoopbackServer m_listener;
    mutable std::mutex m_mutex;
    std::vector<WebRequest> m_requests;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};
