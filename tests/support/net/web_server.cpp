/*
 * Parses HTTP requests, formats responses, and runs a small server that lets a test script the
 * answers and look at what was asked. The server's thread polls the listener and serves one
 * connection to its end before it accepts the next. The handler runs on that thread, while a test
 * reads the recorded requests from its own, so a mutex guards the list.
 */
#include "support/net/web_server.h"

#include "framework/util/strings.h"
#include "support/net/test_certificate.h"

#include <fmt/core.h>

std::string WebRequest::target() const
{
    return stdext::split(line).at(1);
}

std::vector<std::string> WebRequest::header(std::string_view name) const
{
    std::vector<std::string> values;
    for (const std::string_view headerLine : headerLines) {
        const size_t colon = headerLine.find(':');
        if (stdext::equals_ignore_case(headerLine.substr(0, colon), name))
            values.emplace_back(stdext::trimmed(headerLine.substr(colon + 1)));
    }
    return values;
}

WebRequest receiveWebRequest(LoopbackPeer& peer)
{
    // A TLS handshake does not begin with a letter.
    const std::string first = peer.receive(1);
    // An empty result here means that nothing came or that a TLS client called; serve() then drops
    // the connection without recording it.
    if (first.empty() || !stdext::is_alpha(first.front()))
        return {};

    WebRequest request;
    request.headerLines = stdext::split(first + peer.receiveUntil("\r\n\r\n"), "\r\n");
    request.line = request.headerLines.front();
    request.headerLines.erase(request.headerLines.begin());
    // Without a Content-Length this loop does not run and the body stays empty.
    for (const std::string& length : request.header("Content-Length"))
        request.body = peer.receive(std::stoul(length));
    return request;
}

std::string webResponse(std::string_view status, std::string_view body, std::string_view headerLines)
{
    return fmt::format("HTTP/1.1 {}\r\nContent-Length: {}\r\nConnection: close\r\n{}\r\n{}", status, body.size(),
                       headerLines, body);
}

WebServer::WebServer(Handler handler, const TestCertificate* certificate)
    : m_handler(std::move(handler)), m_certificate(certificate)
{
    // Started in the body, once every member that the thread uses has been built.
    m_thread = std::thread([this] {
        while (!m_stopping) {
            if (m_listener.hasClient())
                serve(m_listener.accept());
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

WebServer::~WebServer()
{
    // The flag is read between connections, so the join waits for a request in progress to be
    // answered.
    m_stopping = true;
    m_thread.join();
}

std::string WebServer::url(std::string_view path) const
{
    return fmt::format("{}://127.0.0.1:{}{}", m_certificate ? "https" : "http", port(), path);
}

std::vector<WebRequest> WebServer::requests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

void WebServer::serve(LoopbackPeer peer)
{
    if (m_certificate && !peer.acceptTls(m_certificate->serverContext()))
        return;
    const WebRequest request = receiveWebRequest(peer);
    if (request.line.empty())
        return;
    {
        // Recorded before the answer goes out, so a client that has its response finds the request
        // in requests(). The lock ends before the handler runs, which may therefore call
        // requests() itself.
        const std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    peer.send(m_handler(request));
}
