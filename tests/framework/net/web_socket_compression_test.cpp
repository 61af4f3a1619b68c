#include "framework/net/http/web_socket.h"
#include "framework/net/network_loop.h"
#include "support/net/network_fixture.h"
#include "support/net/web_socket_frames.h"
#include "support/net/web_socket_peer.h"

#include <fmt/core.h>

#include <numeric>

namespace {

const std::vector<size_t> messageSizes = {0, 1, 125, 126, 65'535, 65'536, size_t{1} << 20};

struct Socket {
    Texts messages;
    std::string failure;
    bool open = false;
    bool ended = false;
    std::shared_ptr<WebSocket> socket;
};

class CompressedWebSockets : public NetworkTest {
protected:
    /// Opens a socket whose script offered these extensions, if any.
    void connect(const WebSocketPeer& peer, std::string_view offer)
    {
        HttpHeaders headers;
        if (!offer.empty())
            headers.push_back({"Sec-WebSocket-Extensions", std::string(offer)});
        client.socket = WebSocket::open(
            net::networkContext(),
            {.url = peer.url(), .headers = headers, .handshakeSeconds = 20, .pingMillis = 10'000, .trustedRoots = {}},
            {[this] { client.open = true; },
             [this](std::string message) { client.messages.push_back(std::move(message)); },
             [this] { client.ended = true; },
             [this](std::string reason) {
                 client.failure = std::move(reason);
                 client.ended = true;
             }});
        ASSERT_TRUE(pumpUntil([&] { return client.open || client.ended; }));
        ASSERT_TRUE(client.open) << client.failure;
    }

    Socket client;
};

TEST_F(CompressedWebSockets, MessagesOfEverySizeCrossWholeBothWaysOnTheTermsTheServerAnswered)
{
    struct Case {
        std::string serverOption; ///< The peer's perMessageDeflate, in JSON.
        std::string offer;
        std::string answer; ///< As the peer wrote it.
        bool clientCompresses;
        bool serverCompresses;
    };
    const Case cases[] = {
        {R"({"threshold": 0})", "permessage-deflate", "permessage-deflate", true, true},
        {R"({"threshold": 0, "serverMaxWindowBits": 10, "clientMaxWindowBits": 9,
             "serverNoContextTakeover": true, "clientNoContextTakeover": true})",
         "permessage-deflate; client_max_window_bits",
         "permessage-deflate; client_max_window_bits=9; server_no_context_takeover; client_no_context_takeover; "
         "server_max_window_bits=10",
         true, true},
        {R"({"threshold": 0})", "permessage-deflate; server_max_window_bits=11; client_no_context_takeover",
         "permessage-deflate; server_max_window_bits=11; client_no_context_takeover", true, true},
        // The first offer asks for a smaller window than this server allows, so it takes the second.
        {R"({"threshold": 0, "serverMaxWindowBits": 12})",
         "permessage-deflate; server_max_window_bits=9, permessage-deflate",
         "permessage-deflate; server_max_window_bits=12", true, true},
        {R"({"threshold": 0, "serverMaxWindowBits": 8})", "permessage-deflate",
         "permessage-deflate; server_max_window_bits=8", true, true},
        // The client cannot compress within 8 bits, so it sends its messages as they are, which is always allowed.
        {R"({"threshold": 0, "clientMaxWindowBits": 8})", "permessage-deflate; client_max_window_bits=12",
         "permessage-deflate; client_max_window_bits=8", false, true},
        // A server that keeps its compression to itself where it was not offered, and one that declines the offer.
        {R"({"threshold": 0})", "", "", false, false},
        {"false", "permessage-deflate", "", false, false},
    };
    std::vector<std::string> sent;
    sent.reserve(messageSizes.size());
    for (const size_t size : messageSizes)
        sent.push_back(wordsOfSize(size, static_cast<uint32_t>(size)));
    const size_t total = std::accumulate(messageSizes.begin(), messageSizes.end(), size_t{0});

    for (const auto& [serverOption, offer, answer, clientCompresses, serverCompresses] : cases) {
        SCOPED_TRACE(offer + " to " + serverOption);
        WebSocketPeer peer(serverOption);
        client = {};
        connect(peer, offer);
        for (const std::string& message : sent)
            client.socket->send(message);
        ASSERT_TRUE(pumpUntil([&] { return client.messages.size() >= 2 * sent.size() || client.ended; }))
            << client.failure;
        ASSERT_EQ(client.messages.size(), 2 * sent.size()) << client.failure;
        for (size_t i = 0; i < sent.size(); ++i) {
            // The text and then the binary echo.
            EXPECT_TRUE(client.messages[2 * i] == sent[i] && client.messages[2 * i + 1] == sent[i])
                << "message " << i << " of " << sent[i].size() << " bytes";
        }
        client.socket->close();
        const nlohmann::json report = peer.awaitReport();
        ASSERT_TRUE(pumpUntil([&] { return client.ended; }));
        EXPECT_EQ(client.failure, "");

        ASSERT_TRUE(report.is_object());
        EXPECT_EQ(report["offered"], offer);
        EXPECT_EQ(report["answered"], answer);
        ASSERT_EQ(report["received"].size(), sent.size());
        for (size_t i = 0; i < sent.size(); ++i)
            EXPECT_EQ(report["received"][i], nlohmann::json({{"size", sent[i].size()}, {"binary", false}}));
        // These words shrink to less than a quarter; sent as they are, the frames add to them.
        const auto crossed = [&](const char* count, size_t messageBytes, bool compressed) {
            const size_t bytes = report[count].get<size_t>();
            EXPECT_TRUE(compressed ? bytes < messageBytes / 4 : bytes > messageBytes)
                << count << ": " << bytes << " for " << messageBytes << " bytes of messages";
        };
        crossed("bytesRead", total, clientCompresses);
        crossed("bytesWritten", 2 * total, serverCompresses);
    }
    EXPECT_EQ(log.errors(), Texts{});
}

} // namespace
