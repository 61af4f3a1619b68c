#pragma once

#include "support/app/program_run.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

/// The node WebSocket server of web_socket_peer/peer.js on a port of 127.0.0.1 that it picks. It sends each message
/// back twice, as text and as binary, and reports each connection that ends. It is killed when this object ends.
class WebSocketPeer {
public:
    /// `deflateOption` is the JSON of the server's perMessageDeflate option, or "false".
    explicit WebSocketPeer(std::string_view deflateOption);

    std::string url() const;

    /// The report of the next connection to end, pumping while it waits: "offered" and "answered" (the extension
    /// headers of the handshake), "received" (the size of each message), "bytesRead" and "bytesWritten" (on the wire).
    /// Null after 20 seconds.
    nlohmann::json awaitReport();

private:
    /// The JSON lines that the peer has printed.
    std::vector<nlohmann::json> lines() const;

    ProgramRun m_run;
    uint16_t m_port = 0;
    size_t m_reports = 0;
};
