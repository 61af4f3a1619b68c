#include "framework/net/http/web_socket.h"

#include "framework/net/http/url.h"
#include "framework/net/http/web_socket_transport.h"
#include "framework/net/io_context.h"
#include "framework/net/network_error.h"
#include "framework/util/exception.h"
#include "framework/util/strings.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/field.hpp>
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

/// The elements of a comma-separated header list, trimmed, empty ones left out. Beast's list readers stop at the first
/// character that they cannot read, and would so miss any name behind it; here a malformed element is kept whole, and
/// so matches only a name spelt the same way. Commas inside a quoted parameter value do not separate.
std::vector<std::string_view> listElements(std::string_view value)
{
    std::vector<std::string_view> elements;
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i <= value.size(); ++i) {
        if (i == value.size() || (!quoted && value[i] == ',')) {
            if (const std::string_view element = stdext::trimmed(value.substr(start, i - start)); !element.empty())
                elements.push_back(element);
            start = i + 1;
        } else if (value[i] == '"') {
            quoted = !quoted;
        } else if (quoted && value[i] == '\\' && i + 1 < value.size()) {
            ++i;
        }
    }
    return elements;
}

/// An element of an extension list names its extension before any parameters.
std::string_view extensionName(std::string_view element)
{
    return stdext::trimmed(element.substr(0, element.find(';')));
}

/// Why an answer that has accepted the upgrade must still be refused: the server may only choose extensions that the
/// request offered, and at most one of the subprotocols that it asked for, spelt as asked. Empty when it is sound.
std::string refusalOf(const websocket::response_type& answer, const HttpHeaders& request)
{
    const std::vector<std::string_view> offered = listElements(headerValue(request, "Sec-WebSocket-Extensions"));
    for (auto [field, end] = answer.equal_range(http::field::sec_websocket_extensions); field != end; ++field) {
        for (const std::string_view element : listElements(field->value())) {
            const std::string_view name = extensionName(element);
            if (std::none_of(offered.begin(), offered.end(), [&](std::string_view offer) {
                    return stdext::equals_ignore_case(extensionName(offer), name);
                }))
                return fmt::format("the server chose the extension {}, which was not offered", name);
        }
    }

    const std::vector<std::string_view> asked = listElements(headerValue(request, "Sec-WebSocket-Protocol"));
    int chosen = 0;
    for (auto [field, end] = answer.equal_range(http::field::sec_websocket_protocol); field != end; ++field) {
        for (const std::string_view subprotocol : listElements(field->value())) {
            if (++chosen > 1)
                return "the server chose more than one subprotocol";
            if (std::find(asked.begin(), asked.end(), subprotocol) == asked.end())
                return fmt::format("the server chose the subprotocol {}, which was not asked for", subprotocol);
        }
    }
    return {};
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
        if (secure)
            m_stream.next_layer().requireTls(host, m_options.trustedRoots);
        setTimer(std::chrono::seconds(m_options.handshakeSeconds), &BeastWebSocket::timeOut);
        m_stream.next_layer().connect(host, m_url.port.value_or(secure ? tlsPort : plainPort),
                                      then(&BeastWebSocket::shakeHands));
    }

    void shakeHands()
    {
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
        const std::string refusal = refusalOf(m_answer, m_options.headers);
        m_answer = {};
        if (refusal.empty())
            onOpen();
        else
            end(refusal);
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
    websocket::stream<WebSocketTransport, false> m_stream;
    websocket::response_type m_answer; ///< The server's answer to the handshake.
    beast::flat_buffer m_input;
    std::deque<std::string> m_sendQueue; ///< The front is being written.

    /// Limits the handshake, then paces the pings, then limits the close.
    asio::steady_timer m_timer;
    uint64_t m_timerId = 0;
    uint64_t m_receivedBytesAtPing = 0;
    int m_silentPings = 0;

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
