/*
 * Starts a node process and reads its standing output as a list of JSON objects, parsed afresh at
 * each look. The first object gives the port and each later one is a report. A counter of the
 * reports handed out lets successive calls return them in order.
 */
#include "support/net/web_socket_peer.h"

#include "support/core/running_dispatchers.h"
#include "support/net/loopback.h"
#include "support/util/project_paths.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <sstream>

WebSocketPeer::WebSocketPeer(std::string_view deflateOption)
    : m_run(sourcePath("tests/support/net/web_socket_peer"), "node", {"peer.js", std::string(deflateOption)})
{
    // The first line names the port; node's own warnings may come before it.
    const bool listening = waitUntil([&] { return !lines().empty(); });
    EXPECT_TRUE(listening) << "the node peer did not start (run scripts/setup): " << m_run.output();
    if (listening)
        m_port = lines().front().at("port").get<uint16_t>();
}

std::string WebSocketPeer::url() const
{
    return fmt::format("ws://127.0.0.1:{}/", m_port);
}

nlohmann::json WebSocketPeer::awaitReport()
{
    std::vector<nlohmann::json> printed;
    // Index 0 holds the port line, so the first call waits for two lines and returns printed[1].
    // After a timeout the counter is unchanged, and the next call waits for the same report.
    if (!pumpUntil([&] { return (printed = lines()).size() > m_reports + 1; }))
        return nullptr;
    return printed[++m_reports];
}

std::vector<nlohmann::json> WebSocketPeer::lines() const
{
    std::string output = m_run.output();
    // The last line may still be half written.
    output.erase(output.find_last_of('\n') + 1);
    std::vector<nlohmann::json> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);) {
        // With exceptions off, a line that is not JSON gives a discarded value, which is no object
        // and is skipped.
        if (nlohmann::json value = nlohmann::json::parse(line, nullptr, false); value.is_object())
            lines.push_back(std::move(value));
    }
    return lines;
}
