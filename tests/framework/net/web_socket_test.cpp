#include "framework/net/http/http.h"
#include "framework/net/http/web_socket.h"
#include "framework/net/network_loop.h"
#include "support/net/network_fixture.h"
#include "support/net/test_certificate.h"
#include "support/net/web_server.h"
#include "support/net/web_socket_frames.h"

#include <fmt/core.h>
#include <zlib.h>

#include <array>
#include <optional>
#include <tuple>
#include <utility>

namespace {

constexpr const char* closed = "onWsClose(1, 'close_code::normal')";

class WebSockets : public NetworkTest {
protected:
    WebSockets()
    {
        g_http.init(certificate.path());
        lua.record("g_http", {"onWsOpen", "onWsMessage", "onWsClose", "onWsError"});
    }

    void connect(const char* origin = "ws://127.0.0.1", int timeout = 20)
    {
        lua.run(fmt::format("g_http.ws('{}:{}/chat?room=1', {})", origin, server.port(), timeout));
        peer = server.accept();
    }

    /// `headerLines` each end in CR LF.
    WebRequest shakeHands(std::string_view headerLines = "")
    {
        WebRequest request = receiveWebRequest(peer);
        peer.send(fmt::format("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: "
                              "Upgrade\r\nSec-WebSocket-Accept: {}\r\n{}\r\n",
                              webSocketAcceptFor(request.header("Sec-WebSocket-Key").at(0)), headerLines));
        return request;
    }

    void open()
    {
        connect();
        shakeHands();
        EXPECT_EQ(awaitEvents(1), Texts{"onWsOpen(1, 'code::websocket_open')"});
    }

    /// The first byte of the client's next frame, and its unmasked payload.
    std::pair<uint8_t, std::string> receiveFrameParts()
    {
        const std::string header = peer.receive(2);
        if (header.size() < 2)
            return {};
        uint64_t size = header[1] & 0x7F;
        if (size >= 126) {
            const std::string extended = peer.receive(size == 126 ? 2 : 8);
            size = 0;
            for (const char byte : extended)
                size = size << 8 | static_cast<uint8_t>(byte);
        }
        const std::string mask = peer.receive(4);
        std::string payload = peer.receive(size);
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<char>(payload[i] ^ mask.at(i % 4));
        return {static_cast<uint8_t>(header[0]), std::move(payload)};
    }

    /// The first byte of the client's next frame and its payload, in one text.
    std::string receiveFrame()
    {
        auto [first, payload] = receiveFrameParts();
        return static_cast<char>(first) + payload;
    }

    /// The client's next data message: the first byte of its first frame, and the payloads of all its frames.
    std::pair<uint8_t, std::string> receiveMessage()
    {
        auto [first, message] = receiveFrameParts();
        for (uint8_t last = first; last != 0 && (last & 0x80) == 0;) {
            std::string payload;
            std::tie(last, payload) = receiveFrameParts();
            message += payload;
        }
        return {first, message};
    }

    void expectOnlyAnError(std::string_view reason = "")
    {
        const Texts events = awaitEvents(1);
        ASSERT_EQ(events.size(), 1U);
        EXPECT_TRUE(events[0].starts_with("onWsError(") &&
                    events[0].find(fmt::format("'close_code::error {}", reason)) != std::string::npos)
            << events[0];
    }

    /// After the handshake: socket `id` opens, and closes when the server does; or, where a failure is expected, it
    /// gets that error alone.
    void expectOpenOrOnlyAnError(int id, std::string_view failure)
    {
        if (failure.empty()) {
            EXPECT_EQ(awaitEvents(1), Texts{fmt::format("onWsOpen({}, 'code::websocket_open')", id)});
            peer.send(hexBytes("8802 03e8"));
            EXPECT_EQ(awaitEvents(1), Texts{fmt::format("onWsClose({}, 'close_code::normal')", id)});
        } else {
            expectOnlyAnError(failure);
            // The connection was never established, so no close frame is owed.
            EXPECT_EQ(peer.receiveUntilClosed(), "");
            EXPECT_EQ(lua.eval(fmt::format("g_http.wsSend({}, 'late')", id)), "false");
        }
    }

    void expectNothingMore()
    {
        EXPECT_EQ(lua.eval("g_http.wsSend(1, 'late'), g_http.wsClose(1)"), "false, true");
        g_http.terminate();
        pump();
        EXPECT_EQ(lua.takeEvents(), Texts{});
    }

    TestCertificate certificate{"IP:127.0.0.1"};
    LoopbackServer server;
    LoopbackPeer peer;
};

TEST_F(WebSockets, MessagesFlowBothWaysOverTls)
{
    lua.run(R"(g_http.setUserAgent('Korvu') g_http.addCustomHeader('X-Key', 'a\r\nX-Smuggled: 1'))");
    connect("wss://127.0.0.1");
    EXPECT_EQ(lua.eval("g_http.wsSend(1, 'first'), g_http.wsSend(1, 'second')"), "true, true");
    ASSERT_TRUE(peer.acceptTls(certificate.serverContext()));
    const WebRequest request = shakeHands();
    EXPECT_EQ(request.line, "GET /chat?room=1 HTTP/1.1");
    EXPECT_EQ(request.header("Host"), Texts{fmt::format("127.0.0.1:{}", server.port())});
    EXPECT_EQ(request.header("User-Agent"), Texts{"Korvu"});
    EXPECT_EQ(request.header("X-Smuggled"), Texts{});
    EXPECT_EQ(receiveFrame(), hexBytes("81") + "first");
    EXPECT_EQ(receiveFrame(), hexBytes("81") + "second");

    // A text in two fragments with a ping between them, then a binary message.
    peer.send(hexBytes("0102 6865  8901 70  8003 6c6c6f  8202 6869"));
    EXPECT_EQ(receiveFrame(), hexBytes("8a 70"));
    peer.send(hexBytes("8805 03e9 627965"));
    EXPECT_EQ(awaitEvents(4), (Texts{"onWsOpen(1, 'code::websocket_open')", "onWsMessage(1, 'hello')",
                                     "onWsMessage(1, 'hi')", closed}));
    expectNothingMore();
}

TEST_F(WebSockets, ACloseFollowsWhatWasSentAndNeedsNoAnswer)
{
    open();
    lua.run("g_http.wsSend(1, 'last') g_http.wsClose(1) g_http.wsClose(1)");
    EXPECT_EQ(receiveFrame(), hexBytes("81") + "last");
    EXPECT_EQ(receiveFrame(), hexBytes("88 03e8") + "Normal closure");
    EXPECT_EQ(awaitEvents(1), Texts{closed});
    expectNothingMore();
}

TEST_F(WebSockets, TextThatIsNotUtf8IsRefusedAndTheSocketStaysOpen)
{
    open();
    EXPECT_EQ(lua.eval(R"(g_http.wsSend(1, 'caf\233'), g_http.wsSend(1, '\255'), g_http.wsSend(1, 'caf\195\169'))"),
              "false, false, true");
    EXPECT_EQ(log.errors(), Texts(2, "Http::wsSend refused a text for socket 1 that is not UTF-8"));
    EXPECT_EQ(receiveFrame(), hexBytes("81 636166c3a9"));
    peer.send(hexBytes("8102 6f6b"));
    EXPECT_EQ(awaitEvents(1), Texts{"onWsMessage(1, 'ok')"});
}

TEST_F(WebSockets, ClosingWhileConnectingIsAClose)
{
    connect();
    lua.run("g_http.cancel(1)");
    EXPECT_EQ(awaitEvents(1), Texts{closed});
    expectNothingMore();
}

TEST_F(WebSockets, EveryFailureIsOneError)
{
    open();
    peer.reset();
    expectOnlyAnError();

    connect();
    receiveWebRequest(peer);
    peer.send(webResponse("403 Forbidden", ""));
    expectOnlyAnError();

    connect("ws://127.0.0.1", 1);
    expectOnlyAnError("Connection timed out");

    g_http.ws(fmt::format("ws://127.0.0.1:{}", LoopbackServer::unusedPort()), 20);
    expectOnlyAnError("Connection refused");
    g_http.ws("http://127.0.0.1/", 20);
    expectOnlyAnError();
    expectNothingMore();
}

TEST_F(WebSockets, AServerMayOnlyChooseAnExtensionOrSubprotocolThatWasOffered)
{
    struct Case {
        bool offers; ///< Whether the request offers "chat, superchat" and the extension "x-offered".
        std::string answerLines;
        std::string failure; ///< Empty where the socket opens.
    };
    // The cases that offer nothing come first, since a custom header cannot be taken back.
    const Case cases[] = {
        {false, "", ""},
        {false, "Sec-WebSocket-Extensions: permessage-deflate\r\n",
         "the server chose the extension permessage-deflate, which was not offered"},
        {false,
         "Sec-WebSocket-Extensions: \r\nSec-WebSocket-Extensions: permessage-deflate; client_max_window_bits\r\n",
         "the server chose the extension permessage-deflate, which was not offered"},
        {false, "Sec-WebSocket-Protocol: chat\r\n", "the server chose the subprotocol chat, which was not asked for"},
        // Names behind what a lenient list reader would stop at.
        {false, "Sec-WebSocket-Protocol: \"chat\"\r\n",
         "the server chose the subprotocol \"chat\", which was not asked for"},
        {false, "Sec-WebSocket-Extensions: @, permessage-deflate\r\n",
         "the server chose the extension @, which was not offered"},
        {true, "Sec-WebSocket-Protocol: chat\r\n", ""},
        {true, "Sec-WebSocket-Protocol: superchat\r\nSec-WebSocket-Extensions: x-offered; level=1\r\n", ""},
        {true, "", ""},
        {true, "Sec-WebSocket-Protocol: Chat\r\n", "the server chose the subprotocol Chat, which was not asked for"},
        {true, "Sec-WebSocket-Protocol: chat, superchat\r\n", "the server chose more than one subprotocol"},
        {true, "Sec-WebSocket-Extensions: x-offered, permessage-deflate\r\n",
         "the server chose the extension permessage-deflate, which was not offered"},
        {true, "Sec-WebSocket-Protocol: chat x\r\n",
         "the server chose the subprotocol chat x, which was not asked for"},
        {true, "Sec-WebSocket-Extensions: x-offered; =, permessage-deflate\r\n",
         "the server chose the extension permessage-deflate, which was not offered"},
        {true, "Sec-WebSocket-Extensions: x-offered; note=\"a, b\"\r\n", ""},
    };
    for (int id = 1; const auto& [offers, answerLines, failure] : cases) {
        SCOPED_TRACE(answerLines);
        if (offers) {
            lua.run("g_http.addCustomHeader('Sec-WebSocket-Protocol', 'chat, superchat') "
                    "g_http.addCustomHeader('Sec-WebSocket-Extensions', 'x-offered')");
        }
        connect();
        const WebRequest request = shakeHands(answerLines);
        EXPECT_EQ(request.header("Sec-WebSocket-Protocol"), offers ? Texts{"chat, superchat"} : Texts{});
        expectOpenOrOnlyAnError(id++, failure);
    }
    pump();
    EXPECT_EQ(lua.takeEvents(), Texts{});
    EXPECT_EQ(log.errors(), Texts{});
}

TEST_F(WebSockets, APermessageDeflateAnswerMustKeepToAnOfferAndBeReadableAsWritten)
{
    struct Case {
        std::string offer;
        std::string answerLines;
        std::string failure; ///< Empty where the socket opens.
    };
    constexpr std::string_view answered = "the server answered permessage-deflate with ";
    const auto refused = [&](std::string_view why) { return fmt::format("{}{}", answered, why); };
    const Case cases[] = {
        {"permessage-deflate", "", ""},
        {"permessage-deflate", "permessage-deflate", ""},
        {"permessage-deflate; client_max_window_bits",
         "permessage-deflate; client_max_window_bits=9; server_max_window_bits=8; server_no_context_takeover; "
         "client_no_context_takeover",
         ""},
        {"permessage-deflate; server_max_window_bits=10", "PerMessage-Deflate; Server_Max_Window_Bits=10", ""},
        {"x-offered, permessage-deflate; server_max_window_bits=9, permessage-deflate",
         "permessage-deflate; server_max_window_bits=12", ""},
        {"permessage-deflate; server_no_context_takeover", "permessage-deflate; server_no_context_takeover", ""},
        {"permessage-deflate", R"(permessage-deflate; server_max_window_bits="10")", ""},

        // Parameters that break the grammar.
        {"permessage-deflate", "permessage-deflate; level=9", refused("the unknown parameter level")},
        {"permessage-deflate", "permessage-deflate; server_max_window_bits=16",
         refused("server_max_window_bits=16, which is not a window size from 8 to 15")},
        {"permessage-deflate", "permessage-deflate; server_max_window_bits=7",
         refused("server_max_window_bits=7, which is not a window size from 8 to 15")},
        {"permessage-deflate", "permessage-deflate; server_max_window_bits=010",
         refused("server_max_window_bits=010, which is not a window size from 8 to 15")},
        {"permessage-deflate", "permessage-deflate; server_max_window_bits",
         refused("server_max_window_bits without a window size")},
        {"permessage-deflate; client_max_window_bits", "permessage-deflate; client_max_window_bits",
         refused("client_max_window_bits without a window size")},
        {"permessage-deflate", "permessage-deflate; server_no_context_takeover=1",
         refused("server_no_context_takeover=1, which takes no value")},
        {"permessage-deflate", "permessage-deflate; client_no_context_takeover; CLIENT_NO_CONTEXT_TAKEOVER",
         refused("the parameter CLIENT_NO_CONTEXT_TAKEOVER twice")},
        {"permessage-deflate", "permessage-deflate, permessage-deflate",
         "the server chose permessage-deflate more than once"},

        // Terms that no offer allows.
        {"permessage-deflate", "permessage-deflate; client_max_window_bits=10",
         refused("client_max_window_bits, which was not offered")},
        {"permessage-deflate; client_max_window_bits=10", "permessage-deflate; client_max_window_bits=11",
         refused("client_max_window_bits=11, above the 10 offered")},
        {"permessage-deflate; server_max_window_bits=10", "permessage-deflate",
         refused("no server_max_window_bits, where 10 was offered")},
        {"permessage-deflate; server_max_window_bits=10", "permessage-deflate; server_max_window_bits=11",
         refused("server_max_window_bits=11, above the 10 offered")},
        {"permessage-deflate; server_no_context_takeover", "permessage-deflate",
         refused("no server_no_context_takeover, which was offered")},
        {"permessage-deflate; server_max_window_bits=9, permessage-deflate",
         "permessage-deflate; client_max_window_bits=9", refused("client_max_window_bits, which was not offered")},
        {"permessage-deflate; level=9", "permessage-deflate",
         "the server chose permessage-deflate, offered with the unknown parameter level"},

        // Sound answers that Beast would read otherwise, so that it would not inflate what the server compresses.
        {"x-offered, permessage-deflate", "x-offered; =, permessage-deflate",
         "the server answered permessage-deflate in a form that cannot be used"},
    };
    for (int id = 1; const auto& [offer, answer, failure] : cases) {
        SCOPED_TRACE(offer + " answered with " + answer);
        lua.run(fmt::format("g_http.addCustomHeader('Sec-WebSocket-Extensions', '{}')", offer));
        connect();
        const WebRequest request = shakeHands(answer.empty() ? "" : "Sec-WebSocket-Extensions: " + answer + "\r\n");
        EXPECT_EQ(request.header("Sec-WebSocket-Extensions"), Texts{offer});
        expectOpenOrOnlyAnError(id++, failure);
    }

    // The same for a choice in a second extensions field, which Beast does not read.
    lua.run("g_http.addCustomHeader('Sec-WebSocket-Extensions', 'x-offered, permessage-deflate')");
    connect();
    shakeHands("Sec-WebSocket-Extensions: x-offered\r\nSec-WebSocket-Extensions: permessage-deflate\r\n");
    expectOnlyAnError("the server answered permessage-deflate in a form that cannot be used");
    EXPECT_EQ(log.errors(), Texts{});
}

TEST_F(WebSockets, CompressedMessagesAreInflatedOnlyWhereCompressionWasAgreed)
{
    // Frames of RFC 7692: "Hello" compressed, again with the window of the first, in two fragments, and as it is;
    // then a message compressed to nothing.
    const std::string frames = hexBytes("c107 f248cdc9c90700  c105 f200110000  4103 f248cd 8004 c9c90700  "
                                        "8105 48656c6c6f  c101 00");
    lua.run("g_http.addCustomHeader('Sec-WebSocket-Extensions', 'permessage-deflate')");
    connect();
    shakeHands("Sec-WebSocket-Extensions: permessage-deflate\r\n");
    peer.send(frames);
    EXPECT_EQ(awaitEvents(6),
              (Texts{"onWsOpen(1, 'code::websocket_open')", "onWsMessage(1, 'Hello')", "onWsMessage(1, 'Hello')",
                     "onWsMessage(1, 'Hello')", "onWsMessage(1, 'Hello')", "onWsMessage(1, '')"}));
    peer.send(hexBytes("8802 03e8"));
    EXPECT_EQ(awaitEvents(1), Texts{closed});

    // A server that compresses although the client offered nothing has broken the protocol.
    lua.run("g_http.addCustomHeader('Sec-WebSocket-Extensions', '')");
    connect();
    shakeHands();
    EXPECT_EQ(awaitEvents(1), Texts{"onWsOpen(2, 'code::websocket_open')"});
    peer.send(frames);
    const Texts events = awaitEvents(1);
    ASSERT_EQ(events.size(), 1U);
    EXPECT_TRUE(events[0].starts_with("onWsError(2, 'close_code::error ")) << events[0];
}

/// A server's inflater of a client's messages, holding no more history than `windowBits` allow. Its output is drawn in
/// small steps, so that a reference further back than that window fails rather than reaching into the same output.
class BoundedInflater {
public:
    explicit BoundedInflater(int windowBits) { m_ready = inflateInit2(&m_stream, -windowBits) == Z_OK; }
    ~BoundedInflater() { inflateEnd(&m_stream); }
    BoundedInflater(const BoundedInflater&) = delete;
    BoundedInflater& operator=(const BoundedInflater&) = delete;

    /// The message of one compressed payload; nothing when it does not inflate within the window.
    std::optional<std::string> inflate(std::string payload)
    {
        if (!m_ready)
            return std::nullopt;
        payload += hexBytes("0000ffff");
        m_stream.next_in = reinterpret_cast<Bytef*>(payload.data());
        m_stream.avail_in = static_cast<uInt>(payload.size());
        std::string message;
        std::array<char, 64> step{};
        // A full step may leave output behind, even once all the input has been read.
        do {
            m_stream.next_out = reinterpret_cast<Bytef*>(step.data());
            m_stream.avail_out = step.size();
            const int result = ::inflate(&m_stream, Z_SYNC_FLUSH);
            if (result != Z_OK && result != Z_BUF_ERROR)
                return std::nullopt;
            message.append(step.data(), step.size() - m_stream.avail_out);
        } while (m_stream.avail_in > 0 || m_stream.avail_out == 0);
        return message;
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

TEST_F(WebSockets, WhatTheClientCompressesAServerCanInflateWithinTheTermsOfferedAndAnswered)
{
    struct Case {
        std::string offer;
        std::string answer;
        int windowBits;         ///< The largest window that the offer and the answer allow the client.
        bool noContextTakeover; ///< Whether the offer or the answer keeps the client from using earlier messages.
    };
    const Case cases[] = {
        {"permessage-deflate", "permessage-deflate", 15, false},
        {"permessage-deflate; client_max_window_bits", "permessage-deflate; client_max_window_bits=10", 10, false},
        {"permessage-deflate; client_max_window_bits", "permessage-deflate; client_max_window_bits=8", 8, false},
        // A window or a fresh start that the offer promised holds where the answer leaves it out.
        {"permessage-deflate; client_max_window_bits=10", "permessage-deflate", 10, false},
        {"permessage-deflate; client_max_window_bits=11", "permessage-deflate; client_max_window_bits=9", 9, false},
        {"permessage-deflate; client_no_context_takeover", "permessage-deflate", 15, true},
        {"permessage-deflate", "permessage-deflate; client_no_context_takeover", 15, true},
        // The answer does not say which of two offers that it keeps to it took, so the promises of both hold.
        {"permessage-deflate, permessage-deflate; client_max_window_bits=10", "permessage-deflate", 10, false},
        {"permessage-deflate, permessage-deflate; client_no_context_takeover", "permessage-deflate", 15, true},
    };
    // Letters repeated at a distance of 3,000 bytes, beyond a window of 11 bits, and again in the next message.
    std::string letters;
    for (uint32_t seed = 1; letters.size() < 3'000; seed = seed * 1664525 + 1013904223)
        letters += static_cast<char>('a' + (seed >> 24) % 26);
    const std::string message = letters + letters;

    for (int id = 1; const auto& [offer, answer, windowBits, noContextTakeover] : cases) {
        SCOPED_TRACE(offer + " answered with " + answer);
        lua.run(fmt::format("g_http.addCustomHeader('Sec-WebSocket-Extensions', '{}')", offer));
        connect();
        shakeHands("Sec-WebSocket-Extensions: " + answer + "\r\n");
        EXPECT_EQ(awaitEvents(1), Texts{fmt::format("onWsOpen({}, 'code::websocket_open')", id)});
        g_http.wsSend(id, message);
        g_http.wsSend(id, message);

        std::optional<BoundedInflater> inflater;
        for (int i = 0; i < 2; ++i) {
            const auto [first, payload] = receiveMessage();
            ASSERT_EQ(first & 0x3F, 0x01) << "a text message";
            if ((first & 0x40) == 0) {
                EXPECT_TRUE(payload == message) << "message " << i << " arrived otherwise than sent";
                continue;
            }
            if (!inflater || noContextTakeover)
                inflater.emplace(windowBits);
            EXPECT_TRUE(inflater->inflate(payload) == message) << "message " << i << " does not inflate";
        }
        peer.send(hexBytes("8802 03e8"));
        EXPECT_EQ(awaitEvents(1), Texts{fmt::format("onWsClose({}, 'close_code::normal')", id++)});
    }
}

/// `size` zeros, compressed as a message.
std::string compressedZeros(size_t size)
{
    return MessageDeflater().compress(std::string(size, '\0'));
}

TEST_F(WebSockets, AMessageThatInflatesPastTheLimitIsAnError)
{
    // 65 MiB of zeros compress to about 64 KiB: once in one frame, and once in a run of small frames whose every one
    // stays far below the limit.
    const std::string compressed = compressedZeros(size_t{65} << 20);
    std::string fragments = serverFrame(0x42, compressed.substr(0, 64));
    for (size_t offset = 64; offset < compressed.size(); offset += 64)
        fragments += serverFrame(offset + 64 < compressed.size() ? 0x00 : 0x80, compressed.substr(offset, 64));

    lua.run("g_http.addCustomHeader('Sec-WebSocket-Extensions', 'permessage-deflate')");
    for (int id = 1; const std::string& frames : {serverFrame(0xC2, compressed), fragments}) {
        SCOPED_TRACE(id);
        connect();
        shakeHands("Sec-WebSocket-Extensions: permessage-deflate\r\n");
        EXPECT_EQ(awaitEvents(1), Texts{fmt::format("onWsOpen({}, 'code::websocket_open')", id++)});
        peer.send(frames);
        expectOnlyAnError("The WebSocket message exceeded the locally configured limit");
    }
}

TEST_F(WebSockets, AServerThatDiesInTheMiddleOfACompressedMessageIsOneError)
{
    const std::string compressed = compressedZeros(size_t{1} << 20);
    lua.run("g_http.addCustomHeader('Sec-WebSocket-Extensions', 'permessage-deflate')");

    // Once while a message arrives, once while one is sent.
    for (int id = 1; id <= 2; ++id) {
        connect();
        shakeHands("Sec-WebSocket-Extensions: permessage-deflate\r\n");
        EXPECT_EQ(awaitEvents(1), Texts{fmt::format("onWsOpen({}, 'code::websocket_open')", id)});
        if (id == 1) {
            const std::string frame = serverFrame(0xC2, compressed);
            peer.send(std::string_view(frame).substr(0, frame.size() / 2));
        } else {
            std::string words;
            for (uint32_t seed = 1; words.size() < 8 << 20; seed = seed * 1664525 + 1013904223)
                words += static_cast<char>('a' + (seed >> 24) % 26);
            g_http.wsSend(id, words);
            peer.receive(1000);
        }
        peer.reset();
        expectOnlyAnError();
        EXPECT_EQ(lua.eval(fmt::format("g_http.wsSend({}, 'late')", id)), "false");
    }
    pump();
    EXPECT_EQ(lua.takeEvents(), Texts{});
    EXPECT_EQ(log.errors(), Texts{});
}

TEST_F(WebSockets, AStrangeCertificateOrAnotherNameIsRefused)
{
    const TestCertificate stranger;
    connect("wss://127.0.0.1");
    EXPECT_FALSE(peer.acceptTls(stranger.serverContext()));
    expectOnlyAnError("certificate verify failed");

    const TestCertificate ofAnotherHost("DNS:example.invalid,IP:127.0.0.2");
    g_http.terminate();
    g_http.init(ofAnotherHost.path());
    connect("wss://127.0.0.1");
    EXPECT_FALSE(peer.acceptTls(ofAnotherHost.serverContext()));
    expectOnlyAnError("certificate verify failed");
}

TEST_F(WebSockets, AServerThatIgnoresPingsHasFailed)
{
    std::string failure;
    WebSocket::open(net::networkContext(),
                    {.url = fmt::format("ws://127.0.0.1:{}", server.port()),
                     .headers = {},
                     .handshakeSeconds = 20,
                     .pingMillis = 10,
                     .trustedRoots = {}},
                    {[] {}, [](const std::string&) {}, [] {}, [&](const std::string& reason) { failure = reason; }});
    peer = server.accept();
    shakeHands();
    EXPECT_EQ(receiveFrame(), hexBytes("89"));
    pumpUntil([&] { return !failure.empty(); });
    EXPECT_EQ(failure, "Connection timed out");
}

TEST_F(WebSockets, ShutdownDoesNotWaitForAStalledServer)
{
    open();
    g_http.wsSend(1, std::string(32 << 20, 'x'));
    g_http.terminate();
    EXPECT_EQ(awaitEvents(1), Texts{closed});
}

} // namespace
