#pragma once

#include "framework/net/http/web_socket_channel.h"
#include "framework/net/resolve.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/stream.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

/// The byte stream under a WebSocket: TCP, with or without TLS. It erases the types of its handlers, so that the
/// WebSocket code is compiled once for both, and the TLS code once for all handlers. One thread only.
class WebSocketTransport {
public:
    using Error = boost::system::error_code;
    using Socket = boost::asio::ip::tcp::socket;
    using Completion = std::function<void(const Error&)>;

    explicit WebSocketTransport(boost::asio::io_context& context) : m_resolver(context), m_socket(context) {}

    /// Makes connect verify the server's certificate and name. Throws when TLS cannot be set up.
    void requireTls(const std::string& host, const std::string& trustedRoots);

    /// Makes connect take the channel in place of a connection; TLS is then left out.
    void useChannel(std::shared_ptr<WebSocketChannel> channel) { m_channel = std::move(channel); }

    void connect(const std::string& host, uint16_t port, Completion completion);

    /// Aborts whatever is pending.
    void close();

    uint64_t getReceivedBytes() const { return m_receivedBytes; }

    // NOLINTBEGIN(readability-identifier-naming): what Asio asks of a stream
    using executor_type = Socket::executor_type;

    executor_type get_executor() { return m_socket.get_executor(); }
    Socket& next_layer() { return m_socket; }

    template<typename Buffers, typename Handler>
    void async_read_some(const Buffers& buffers, Handler&& handler)
    {
        boost::asio::mutable_buffer first;
        const auto end = boost::asio::buffer_sequence_end(buffers);
        for (auto next = boost::asio::buffer_sequence_begin(buffers); next != end && first.size() == 0; ++next)
            first = *next;
        readSome(first, eraseType(std::forward<Handler>(handler)));
    }

    template<typename Buffers, typename Handler>
    void async_write_some(const Buffers& buffers, Handler&& handler)
    {
        // Gathered, since TLS would make a record of each piece.
        const size_t size = boost::asio::buffer_copy(boost::asio::buffer(m_output), buffers);
        writeSome(size, eraseType(std::forward<Handler>(handler)));
    }
    // NOLINTEND(readability-identifier-naming)

private:
    using TransferCompletion = std::function<void(const Error&, size_t)>;

    static constexpr size_t maxTlsRecordSize = 16384;

    template<typename Handler>
    static TransferCompletion eraseType(Handler&& handler)
    {
        auto movable = std::make_shared<std::decay_t<Handler>>(std::forward<Handler>(handler));
        return [movable](const Error& error, size_t size) { (*movable)(error, size); };
    }

    void readSome(boost::asio::mutable_buffer buffer, TransferCompletion completion);
    void writeSome(size_t size, TransferCompletion completion);

    boost::asio::ip::tcp::resolver m_resolver;
    Socket m_socket;
    std::optional<boost::asio::ssl::stream<Socket&>> m_tls;
    std::shared_ptr<WebSocketChannel> m_channel;
    std::vector<uint8_t> m_output = std::vector<uint8_t>(maxTlsRecordSize);
    uint64_t m_receivedBytes = 0;
    bool m_closed = false;
};
