#include "framework/net/http/web_socket.h"

#include "framework/net/http/url.h"
#include "framework/net/http/web_socket_handshake.h"
#include "framework/net/http/web_socket_transport.h"
#include "framework/net/io_context.h"
#include "framework/net/network_error.h"
#include "framework/util/exception.h"
#include "framework/util/strings.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/rfc7230.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <algorithm>
#include <deque>
#include <string_view>
#include <utility>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

/// Beast calls this once the close frames have been exchanged. Nothing that could follow them matters.
template<typename Handler>
void async_teardown(beast::role_type /*role*/, WebSocketTransport& transport,
                    Handler&& handler) // NOLINT(readability-identifier-naming)
{
    transport.close();
    asio::post(transport.get_executor(),
               beast::bind_front_handler(std::forward<Handler>(handler), beast::error_code()));
}

namespace {

using Error = beast::error_code;

constexpr uint16_t plainPort = 80;
constexpr uint16_t tlsPort = 443;
constexpr std::chrono::seconds closeLimit(1);
constexpr int maxSilentPings = 2;
constexpr size_t maxMessageSize = size_t{64} << 20;

/// The values of every field of that name in the answer, in order.
std::vector<std::string_view> fieldValues(const websocket::response_type& answer, http::field name)
{
    std::vector<std::string_view> values;
    for (auto [field, end] = answer.equal_range(name); field != end; ++field)
        values.push_back(field->value());
    return values;
}

/// The compression terms that Beast takes from the answer: those of the first permessage-deflate element of the first
/// extensions field, read up to the first character that its reader cannot read. Nothing when it would not compress.
std::optional<DeflateTerms> libraryDeflateTerms(const websocket::response_type& answer)
{
    for (const auto& [name, parameters] : http::ext_list(answer[http::field::sec_websocket_extensions])) {
        if (!beast::iequals(name, "permessage-deflate"))
            continue;
        ExtensionParameters read;
        for (const auto& [parameter, value] : parameters) {
            read.emplace_back(parameter, value.empty() ? std::nullopt : std::optional<std::string>(value));
        }
        return answeredDeflateTerms(read);
    }
    return std::nullopt;
}

class BeastWebSocket final : public WebSocket, public std::enable_shared_from_this<BeastWebSocket> {
public:
    BeastWebSocket(net::IoContext& context, Options options, Events events)
        : m_context(context), m_options(std::move(options)), m_events(std::move(events)), m_stream(context.get()),
          m_timer(context.get())
    {
    }

    void start()
    {
        m_context.post([this, self = shared_from_this()] {
            try {
                connect();
            } catch (const std::exception& exception) {
                end(exception.what());
            }
        });
    }

    void send(std::string text) override
    {
        m_context.post([this, self = shared_from_this(), text = std::move(text)]() mutable {
            if (m_ended || m_closing)
                return;
            m_sendQueue.push_back(std::move(text));
            writeNext();
        });
    }

    void close() override
    {
        m_context.post([this, self = shared_from_this()] {
            if (m_ended || std::exchange(m_closing, true))
                return;
            if (!m_open) {
                end({});
                return;
            }
            setTimer(closeLimit, &BeastWebSocket::timeOut);
            writeNext();
        });
    }

private:
    using Step = void (BeastWebSocket::*)();

    /// The completion of an operation: takes the next step, unless the operation failed or the socket has ended.
    std::function<void(const Error&)> then(Step next)
    {
        return [this, self = shared_from_this(), next](const Error& error) {
            if (error == websocket::error::closed)
                end({});
            else if (error)
                end(error.message());
            else if (!m_ended)
                (this->*next)();
        };
    }

    /// Writes fail when the server closes meanwhile. Only the pending read can tell that from a broken connection,
    /// which it will notice as well, so the verdict is left to it.
    std::function<void(const Error&)> thenAfterWrite(Step next)
    {
        return [this, self = shared_from_this(), next](const Error& error) {
            if (!error && !m_ended)
                (this->*next)();
        };
    }

    void setTimer(std::chrono::milliseconds delay, Step onExpiry)
    {
        m_timer.expires_after(delay);
        m_timer.async_wait([this, self = shared_from_this(), onExpiry, id = ++m_timerId](const Error&) {
            if (id == m_timerId && !m_ended)
                (this->*onExpiry)();
        });
    }

    void connect()
    {
        const std::optional<Url> url = parseUrl(m_options.url);
        if (!url || (url->scheme != "ws" && url->scheme != "wss"))
            throw stdext::exception("not a ws or wss URL");
        m_url = *url;

        const bool secure = m_url.scheme == "wss";
        const std::string host = m_url.host.starts_with('[') ? m_url.host.substr(1, m_url.host.size() - 2) : m_url.host;
        if (m_options.channel)
            m_stream.next_layer().useChannel(m_options.channel);
        else if (secure)
            m_stream.next_layer().requireTls(host, m_options.trustedRoots);
        setTimer(std::chrono::seconds(m_options.handshakeSeconds), &BeastWebSocket::timeOut);
        m_stream.next_layer().connect(host, m_url.port.value_or(secure ? tlsPort : plainPort),
                                      then(&BeastWebSocket::shakeHands));
    }

    void shakeHands()
    {
        // The script's own header is what is offered, since the decorator replaces Beast's; the answer then decides
        // the terms, which Beast reads from it.
        websocket::permessage_deflate deflate;
        deflate.client_enable = m_offersDeflate = offersDeflate(m_options.headers);
        m_stream.set_option(deflate);
        m_stream.read_message_max(maxMessageSize);
        m_stream.auto_fragment(false);
        m_stream.set_option(
            websocket::stream_base::decorator([headers = m_options.headers](websocket::request_type& request) {
                for (const auto& [name, value] : headers)
                    request.set(name, value);
            }));
        const std::string authority = m_url.port ? fmt::format("{}:{}", m_url.host, *m_url.port) : m_url.host;
        try {
            m_stream.async_handshake(m_answer, authority, m_url.target, then(&BeastWebSocket::checkAnswer));
        } catch (const std::exception& exception) {
            // Beast throws on a header that is too long.
            end(exception.what());
        }
    }

    /// The connection is not established yet, so a refusal owes the server no close frame.
    void checkAnswer()
    {
        const HandshakeVerdict verdict =
            judgeHandshakeAnswer(m_options.headers, fieldValues(m_answer, http::field::sec_websocket_extensions),
                                 fieldValues(m_answer, http::field::sec_websocket_protocol));
        std::string refusal = verdict.refusal;
        if (refusal.empty() && m_offersDeflate && libraryDeflateTerms(m_answer) != verdict.deflate) {
            // Beast would inflate otherwise than the server compresses, or not at all.
            refusal = "the server answered permessage-deflate in a form that cannot be used";
        }
        m_answer = {};
        if (!refusal.empty()) {
            end(refusal);
            return;
        }
        if (verdict.deflate) {
            // Beast compresses within the window that the answer gives, widened from 8 bits to 9, and keeps its
            // context unless the answer, rather than the offer alone, says otherwise. Where that would break what the
            // answer or the offer promised, messages go uncompressed, which is always allowed.
            const DeflateTerms& terms = *verdict.deflate;
            const int allowedWindowBits = std::min(terms.clientMaxWindowBits, verdict.promisedClientMaxWindowBits);
            m_stream.compress(std::max(terms.clientMaxWindowBits, 9) <= allowedWindowBits &&
                              (terms.clientNoContextTakeover || !verdict.promisedNoContextTakeover));
        }
        onOpen();
    }

    void onOpen()
    {
        m_open = true;
        m_events.onOpen();
        setTimer(std::chrono::milliseconds(m_options.pingMillis), &BeastWebSocket::ping);
        readNext();
        writeNext();
    }

    void readNext()
    {
        m_stream.async_read(m_input,
                            [next = then(&BeastWebSocket::onMessage)](const Error& error, size_t) { next(error); });
    }

    void onMessage()
    {
        m_events.onMessage(std::string(static_cast<const char*>(m_input.data().data()), m_input.size()));
        m_input.clear();
        readNext();
    }

    void writeNext()
    {
        if (!m_open || m_writing || (m_sendQueue.empty() && !m_closing))
            return;
        m_writing = true;
        if (m_sendQueue.empty()) {
            m_stream.async_close({websocket::close_code::normal, "Normal closure"}, then(&BeastWebSocket::onClosed));
        } else {
            m_stream.async_write(asio::buffer(m_sendQueue.front()), [next = thenAfterWrite(&BeastWebSocket::onWritten)](
                                                                        const Error& error, size_t) { next(error); });
        }
    }

    void onWritten()
    {
        m_sendQueue.pop_front();
        m_writing = false;
        writeNext();
    }

    void ping()
    {
        const uint64_t receivedBytes = m_stream.next_layer().getReceivedBytes();
        if (std::exchange(m_receivedBytesAtPing, receivedBytes) != receivedBytes)
            m_silentPings = 0;
        if (m_silentPings++ == maxSilentPings) {
            timeOut();
            return;
        }
        if (!std::exchange(m_pinging, true))
            m_stream.async_ping({}, thenAfterWrite(&BeastWebSocket::onPinged));
        setTimer(std::chrono::milliseconds(m_options.pingMillis), &BeastWebSocket::ping);
    }

    void onPinged() { m_pinging = false; }
    void onClosed() { end({}); }
    void timeOut() { end(net::timedOut().message()); }

    /// A socket that was asked to close has closed, however that went.
    void end(const std::string& failure)
    {
        if (std::exchange(m_ended, true))
            return;
        m_timer.cancel();
        m_stream.next_layer().close();
        if (failure.empty() || m_closing)
            m_events.onClose();
        else
            m_events.onError(failure);
    }

    net::IoContext& m_context;
    Options m_options;
    Events m_events;
    Url m_url;
    websocket::stream<WebSocketTransport> m_stream;
    websocket::response_type m_answer; ///< The server's answer to the handshake.
    beast::flat_buffer m_input;
    std::deque<std::string> m_sendQueue; ///< The front is being written.

    /// Limits the handshake, then paces the pings, then limits the close.
    asio::steady_timer m_timer;
    uint64_t m_timerId = 0;
    uint64_t m_receivedBytesAtPing = 0;
    int m_silentPings = 0;

    bool m_offersDeflate = false;
    bool m_open = false;
    bool m_writing = false;
    bool m_pinging = false;
    bool m_closing = false;
    bool m_ended = false;
};

} // namespace

std::shared_ptr<WebSocket> WebSocket::open(net::IoContext& context, Options options, Events events)
{
    const auto socket = std::make_shared<BeastWebSocket>(context, std::move(options), std::move(events));
    socket->start();
    return socket;
}
