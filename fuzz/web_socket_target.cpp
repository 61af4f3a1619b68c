#include "targets.h"

#include "framework/net/http/web_socket.h"
#include "framework/net/http/web_socket_channel.h"
#include "framework/net/io_context.h"
#include "support/net/loopback.h"
#include "support/net/web_server.h"
#include "support/net/web_socket_frames.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace {

constexpr std::string_view headEnd = "\r\n\r\n";

/// A server that answers the handshake with the answer that it was given, the accept that the request's key calls for
/// put after its first line, then sends its frames and hangs up. It hands them over in reads of at most `step` bytes.
class ServerStandIn final : public WebSocketChannel {
public:
    ServerStandIn(std::string_view answer, std::string_view frames, size_t step)
        : m_answer(answer), m_frames(frames), m_step(step == 0 ? SIZE_MAX : step)
    {
    }

    void write(std::span<const uint8_t> bytes) override
    {
        if (m_answered)
            return;
        m_request.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (m_request.find(headEnd) == std::string::npos)
            return;
        m_answered = true;
        constexpr std::string_view keyField = "\r\nSec-WebSocket-Key: ";
        const size_t field = m_request.find(keyField);
        const size_t keyStart = field == std::string::npos ? m_request.size() : field + keyField.size();
        const std::string_view key =
            std::string_view(m_request).substr(keyStart, m_request.find('\r', keyStart) - keyStart);
        const size_t lineEnd = std::min(m_answer.find("\r\n"), m_answer.size());
        m_pending = m_answer.substr(0, lineEnd) + "\r\nSec-WebSocket-Accept: " + webSocketAcceptFor(key) +
                    m_answer.substr(lineEnd) + m_frames;
    }

    size_t read(std::span<uint8_t> buffer) override
    {
        const size_t size = std::min({buffer.size(), m_pending.size() - m_offset, m_step});
        std::memcpy(buffer.data(), m_pending.data() + m_offset, size);
        m_offset += size;
        return size;
    }

private:
    std::string m_answer;
    std::string m_frames;
    size_t m_step;
    std::string m_request;
    bool m_answered = false;
    std::string m_pending;
    size_t m_offset = 0;
};

/// A server's answer to a handshake, with these lines after the fields that every answer holds.
std::string answerWith(std::string_view lines)
{
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" + std::string(lines) +
           "\r\n";
}

std::string extensionsAnswer(std::string_view extensions)
{
    return answerWith(extensions.empty() ? "" : "Sec-WebSocket-Extensions: " + std::string(extensions) + "\r\n");
}

/// An input of the target.
std::string seed(unsigned step, std::string_view offer, std::string_view answer, std::string_view frames)
{
    return static_cast<char>(step) + std::string(offer) + '\n' + std::string(answer) + std::string(frames);
}

} // namespace

WebSocketOutcome serveWebSocket(std::string_view input)
{
    const unsigned step = takeByte(input);
    const size_t lineEnd = input.find('\n');
    const std::string_view offer = input.substr(0, lineEnd);
    input.remove_prefix(lineEnd == std::string_view::npos ? input.size() : lineEnd + 1);
    const size_t blank = input.find(headEnd);
    const std::string_view answer = input.substr(0, blank == std::string_view::npos ? blank : blank + headEnd.size());
    input.remove_prefix(answer.size());

    // What a script offers: the extensions, then after a tab the subprotocols. A script cannot send a header that
    // would break into lines.
    const size_t tab = offer.find('\t');
    const HttpHeader offered[] = {
        {"Sec-WebSocket-Extensions", std::string(offer.substr(0, tab))},
        {"Sec-WebSocket-Protocol", tab == std::string_view::npos ? "" : std::string(offer.substr(tab + 1))}};
    HttpHeaders headers;
    for (const HttpHeader& header : offered) {
        if (!header.value.empty() && isSendable(header))
            headers.push_back(header);
    }

    WebSocketOutcome outcome;
    int ends = 0;
    bool outOfTurn = false;
    net::IoContext context;
    std::shared_ptr<WebSocket> socket;
    socket = WebSocket::open(context,
                             {.url = "ws://127.0.0.1:1/chat",
                              .headers = headers,
                              .handshakeSeconds = 20,
                              .channel = std::make_shared<ServerStandIn>(answer, input, step)},
                             {[&] {
                                  outOfTurn |= outcome.opened || ends != 0;
                                  outcome.opened = true;
                                  // So that the client compresses on the answered terms, too.
                                  socket->send("sword shield sword shield sword");
                              },
                              [&](std::string message) {
                                  outOfTurn |= !outcome.opened || ends != 0;
                                  outcome.messages.push_back(std::move(message));
                              },
                              [&] { ++ends; },
                              [&](std::string reason) {
                                  ++ends;
                                  outcome.failure = reason.empty() ? "an error without a reason" : std::move(reason);
                              }});
    context.poll();
    if (ends != 1 || outOfTurn)
        throw std::logic_error("a WebSocket whose server hung up did not end with one close or error after its events");
    return outcome;
}

/// A byte that limits the server's reads (0 for none), the extensions that the script offers (and after a tab its
/// subprotocols) on a line, the server's answer to the handshake up to its blank line, then its frames.
FuzzTarget makeWebSocketTarget()
{
    FuzzTarget target{[](std::string_view input) { serveWebSocket(input); }, {}};

    // From the client's tests: a text in two fragments with a ping between them, a binary message and a close with a
    // reason; then "Hello" compressed, again with the window of the first, in two fragments, and as it is, a message
    // compressed to nothing, and a close.
    const std::string plain = hexBytes("0102 6865  8901 70  8003 6c6c6f  8202 6869  8805 03e9 627965");
    const std::string compressed = hexBytes(
        "c107 f248cdc9c90700  c105 f200110000  4103 f248cd 8004 c9c90700  8105 48656c6c6f  c101 00  8802 03e8");
    const std::string close = hexBytes("8802 03e8");
    for (const unsigned step : {0, 1, 5}) {
        target.seeds.push_back(seed(step, "", extensionsAnswer(""), plain));
        target.seeds.push_back(seed(step, "permessage-deflate", extensionsAnswer("permessage-deflate"), compressed));
    }
    target.seeds.push_back(seed(0, "", extensionsAnswer(""), compressed));
    target.seeds.push_back(seed(0, "", webResponse("403 Forbidden", ""), ""));
    // A server that dies in the middle of a compressed message.
    const std::string zeros = serverFrame(0xC2, MessageDeflater().compress(std::string(size_t{1} << 20, '\0')));
    target.seeds.push_back(
        seed(0, "permessage-deflate", extensionsAnswer("permessage-deflate"), zeros.substr(0, zeros.size() / 2)));

    // Answers that the tests judge, whether they open the socket or not.
    const std::pair<std::string_view, std::string_view> judged[] = {
        {"", "Sec-WebSocket-Extensions: permessage-deflate\r\n"},
        {"", "Sec-WebSocket-Extensions: \r\nSec-WebSocket-Extensions: permessage-deflate; client_max_window_bits\r\n"},
        {"", "Sec-WebSocket-Protocol: \"chat\"\r\n"},
        {"", "Sec-WebSocket-Extensions: @, permessage-deflate\r\n"},
        {"x-offered\tchat, superchat", "Sec-WebSocket-Protocol: chat\r\n"},
        {"x-offered\tchat, superchat",
         "Sec-WebSocket-Protocol: superchat\r\nSec-WebSocket-Extensions: x-offered; level=1\r\n"},
        {"x-offered\tchat, superchat", "Sec-WebSocket-Protocol: chat, superchat\r\n"},
        {"x-offered\tchat, superchat", "Sec-WebSocket-Extensions: x-offered; note=\"a, b\"\r\n"},
        {"x-offered, permessage-deflate",
         "Sec-WebSocket-Extensions: x-offered\r\nSec-WebSocket-Extensions: permessage-deflate\r\n"},
    };
    for (const auto& [offer, lines] : judged)
        target.seeds.push_back(seed(0, offer, answerWith(lines), plain));
    const std::pair<std::string_view, std::string_view> deflateTerms[] = {
        {"permessage-deflate; server_max_window_bits=10", "PerMessage-Deflate; Server_Max_Window_Bits=10"},
        {"x-offered, permessage-deflate; server_max_window_bits=9, permessage-deflate",
         "permessage-deflate; server_max_window_bits=12"},
        {"permessage-deflate", R"(permessage-deflate; server_max_window_bits="10")"},
        {"permessage-deflate", "permessage-deflate; level=9"},
        {"permessage-deflate", "permessage-deflate; server_max_window_bits=16"},
        {"permessage-deflate", "permessage-deflate; server_max_window_bits"},
        {"permessage-deflate", "permessage-deflate; server_no_context_takeover=1"},
        {"permessage-deflate", "permessage-deflate; client_no_context_takeover; CLIENT_NO_CONTEXT_TAKEOVER"},
        {"permessage-deflate", "permessage-deflate, permessage-deflate"},
        {"permessage-deflate; client_max_window_bits=10", "permessage-deflate; client_max_window_bits=11"},
        {"permessage-deflate; server_no_context_takeover", "permessage-deflate"},
        {"permessage-deflate; level=9", "permessage-deflate"},
        {"x-offered, permessage-deflate", "x-offered; =, permessage-deflate"},
    };
    for (const auto& [offer, answer] : deflateTerms)
        target.seeds.push_back(seed(0, offer, extensionsAnswer(answer), compressed));

    // What the node peer answers and sends back in the compression tests: each message as text and as binary,
    // compressed within the server's window, then a close.
    struct Peer {
        std::string_view offer;
        std::string_view answer;
        int windowBits;
        bool keepsContext;
    };
    const Peer peers[] = {
        {"permessage-deflate", "permessage-deflate", 15, true},
        {"permessage-deflate; client_max_window_bits",
         "permessage-deflate; client_max_window_bits=9; server_no_context_takeover; client_no_context_takeover; "
         "server_max_window_bits=10",
         10, false},
        {"permessage-deflate; server_max_window_bits=11; client_no_context_takeover",
         "permessage-deflate; server_max_window_bits=11; client_no_context_takeover", 11, true},
        // zlib compresses within no less than 9 bits.
        {"permessage-deflate", "permessage-deflate; server_max_window_bits=8", 9, true},
        {"permessage-deflate; client_max_window_bits=12", "permessage-deflate; client_max_window_bits=8", 15, true},
        {"", "", 0, false},
    };
    for (const auto& [offer, answer, windowBits, keepsContext] : peers) {
        std::optional<MessageDeflater> deflater;
        if (windowBits != 0)
            deflater.emplace(windowBits, keepsContext);
        std::string frames;
        for (const size_t size : {0, 1, 125, 126, 1000}) {
            const std::string message = wordsOfSize(size, static_cast<uint32_t>(size));
            for (const uint8_t opcode : {0x01, 0x02}) {
                frames += deflater ? serverFrame(0xC0 | opcode, deflater->compress(message))
                                   : serverFrame(0x80 | opcode, message);
            }
        }
        target.seeds.push_back(seed(0, offer, extensionsAnswer(answer), frames + close));
    }
    return target;
}
