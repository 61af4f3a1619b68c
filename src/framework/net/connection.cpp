#include "framework/net/connection.h"

#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/core/stats.h"
#include "framework/net/network_error.h"
#include "framework/net/resolve.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>

#include <optional>
#include <utility>

namespace asio = boost::asio;
using asio::ip::tcp;
using SocketError = boost::system::error_code;

/// One life of a connection, from a connect or accept to the close. Completions hold the link, and with it the
/// buffers that they use; those of a link that was closed meanwhile do nothing.
class Connection::Link : public std::enable_shared_from_this<Link> {
public:
    explicit Link(Connection& owner) : m_owner(&owner) {}

    tcp::socket& getSocket() { return m_socket; }

    void connect(const std::string& host, uint16_t port)
    {
        arm(m_readDeadline);
        // A lookup cannot be interrupted, so it must not hold the connection beyond the shutdown.
        net::resolveFirst(m_resolver, host, port,
                          [link = shared_from_this()](const SocketError& error, const tcp::endpoint& endpoint) {
                              if (link->proceed(error))
                                  link->connectTo(endpoint);
                          });
    }

    void establish()
    {
        SocketError error;
        m_socket.non_blocking(true, error);
        if (!proceed(error))
            return;
        m_socket.set_option(tcp::no_delay(true), error);
        m_owner->m_connected = true;
        m_owner->m_lastReadMillis = g_clock.realMillis();
        if (const auto callback = std::exchange(m_owner->m_connectCallback, nullptr))
            callback();
    }

    void read(size_t count)
    {
        if (m_input.size() < count)
            m_input.resize(count);
        arm(m_readDeadline);
        asio::async_read(m_socket, asio::buffer(m_input.data(), count),
                         [this, held = hold()](const SocketError& error, size_t size) { finishRead(error, size); });
    }

    void write(net::ByteView bytes)
    {
        m_nextBatch.insert(m_nextBatch.end(), bytes.begin(), bytes.end());
        if (!std::exchange(m_writing, true))
            asio::post(m_socket.get_executor(), [this, held = hold()] { continueWriting({}); });
    }

    void close()
    {
        if (m_owner->m_connected && !m_failed)
            writeAvailable();
        m_owner = nullptr;
        m_resolver.cancel();
        m_readDeadline.timer.cancel();
        m_writeDeadline.timer.cancel();
        SocketError ignored;
        m_socket.shutdown(tcp::socket::shutdown_both, ignored);
        m_socket.close(ignored);
    }

private:
    using Clock = asio::steady_timer::clock_type;

    /// Moving a timer costs a system call, which would double the price of a small read. So the timer is left
    /// running, and when it fires it looks whether the current operation is really overdue.
    struct Deadline {
        asio::steady_timer timer{net::networkContext().get()};
        std::optional<Clock::time_point> due;
        bool waiting = false;
    };

    /// What a pending operation keeps alive.
    std::pair<std::shared_ptr<Link>, std::shared_ptr<LuaObject>> hold()
    {
        return {shared_from_this(), m_owner->shared_from_this()};
    }

    /// Whether an operation's completion may go on. Reports its error, if it has one.
    bool proceed(const SocketError& error)
    {
        if (m_owner && error)
            fail(net::toErrorCode(error));
        return m_owner != nullptr;
    }

    void fail(const std::error_code& error)
    {
        const auto held = hold();
        m_failed = true;
        try {
            if (const auto callback = std::exchange(m_owner->m_errorCallback, nullptr))
                callback(error);
        } catch (const std::exception& exception) {
            g_logger.error("Exception in a connection's error handler: {}", exception.what());
        }
        if (m_owner)
            m_owner->close();
    }

    void connectTo(const tcp::endpoint& endpoint)
    {
        arm(m_readDeadline);
        m_socket.async_connect(endpoint, [this, held = hold()](const SocketError& error) {
            m_readDeadline.due.reset();
            if (proceed(error))
                establish();
        });
    }

    void finishRead(const SocketError& error, size_t size)
    {
        m_readDeadline.due.reset();
        if (!proceed(error))
            return;
        m_owner->m_lastReadMillis = g_clock.realMillis();
        // The callback may start the next read, which can complete at once; that one must use another buffer.
        m_input.swap(m_delivered);
        std::exchange(m_owner->m_recvCallback, nullptr)({m_delivered.data(), size});
    }

    void continueWriting(const SocketError& waitError)
    {
        if (!proceed(waitError))
            return;
        const SocketError error = writeAvailable();
        if (error == asio::error::would_block) {
            if (!m_writeDeadline.due)
                arm(m_writeDeadline);
            m_socket.async_wait(tcp::socket::wait_write,
                                [this, held = hold()](const SocketError& result) { continueWriting(result); });
        } else if (proceed(error)) {
            m_writing = false;
        }
    }

    /// Hands the socket as much as it takes without waiting. Writing here, rather than in an asynchronous
    /// operation, means that a close always knows which bytes are still to go.
    SocketError writeAvailable()
    {
        SocketError error;
        while (!error) {
            if (m_batchSent == m_batch.size()) {
                m_batch.clear();
                m_batch.swap(m_nextBatch);
                m_batchSent = 0;
                m_writeDeadline.due.reset();
                if (m_batch.empty())
                    break;
            }
            m_batchSent += m_socket.write_some(asio::buffer(m_batch) + m_batchSent, error);
        }
        return error;
    }

    void arm(Deadline& deadline)
    {
        deadline.due = Clock::now() + std::chrono::milliseconds(m_owner->m_timeoutMillis);
        if (!deadline.waiting || *deadline.due < deadline.timer.expiry())
            wait(deadline);
    }

    void wait(Deadline& deadline)
    {
        deadline.waiting = true;
        deadline.timer.expires_at(*deadline.due);
        deadline.timer.async_wait([this, link = shared_from_this(), &deadline](const SocketError& cancelled) {
            if (cancelled || !m_owner)
                return;
            deadline.waiting = false;
            if (deadline.due && *deadline.due <= Clock::now())
                fail(net::timedOut());
            else if (deadline.due)
                wait(deadline);
        });
    }

    Connection* m_owner; ///< Null once closed.
    tcp::resolver m_resolver{net::networkContext().get()};
    tcp::socket m_socket{net::networkContext().get()};
    Deadline m_readDeadline;
    Deadline m_writeDeadline;
    bool m_failed = false;
    bool m_writing = false;

    // The buffers of each pair change places and keep their capacity.
    std::vector<uint8_t> m_input;
    std::vector<uint8_t> m_delivered;
    std::vector<uint8_t> m_batch;
    std::vector<uint8_t> m_nextBatch;
    size_t m_batchSent = 0;
};

void Connection::poll()
{
    const StatsTimer timer(StatsMain, "PollConnection");
    net::networkContext().poll();
}

void Connection::terminate()
{
    net::ShutdownHook::runAll();
    // The aborted operations complete, and so let go of their objects.
    net::networkContext().poll();
}

Connection::Connection() : m_shutdownHook([this] { close(); }) {}

Connection::~Connection()
{
    close();
}

void Connection::connect(std::string_view host, uint16_t port, ConnectCallback callback)
{
    ErrorCallback errorCallback = std::exchange(m_errorCallback, nullptr);
    close();
    m_errorCallback = std::move(errorCallback);
    m_connectCallback = std::move(callback);
    m_link = std::make_shared<Link>(*this);
    m_link->connect(std::string(host), port);
}

void Connection::close()
{
    if (!m_link)
        return;
    std::exchange(m_link, nullptr)->close();
    m_connected = false;

    // A callback may hold the last owner of this connection, so they die only on the way out.
    const auto connectCallback = std::exchange(m_connectCallback, nullptr);
    const auto errorCallback = std::exchange(m_errorCallback, nullptr);
    const auto recvCallback = std::exchange(m_recvCallback, nullptr);
}

void Connection::write(net::ByteView bytes)
{
    if (m_connected)
        m_link->write(bytes);
}

void Connection::read(uint16_t count, RecvCallback callback)
{
    if (!m_connected || isReading() || !callback)
        return;
    m_recvCallback = std::move(callback);
    m_link->read(count);
}

int64_t Connection::getMillisSinceLastRead() const
{
    return g_clock.realMillis() - m_lastReadMillis;
}

int32_t Connection::getIp() const
{
    SocketError error = asio::error::not_connected;
    const tcp::endpoint peer = m_link ? m_link->getSocket().remote_endpoint(error) : tcp::endpoint();
    if (error) {
        g_logger.error("Getting remote ip");
        return 0;
    }
    return stdext::read_le<int32_t>(peer.address().to_v4().to_bytes().data());
}

void Connection::beginAccept()
{
    m_link = std::make_shared<Link>(*this);
}

void Connection::finishAccept(int descriptor)
{
    const std::shared_ptr<Link> link = m_link;
    link->getSocket().assign(tcp::v4(), descriptor);
    link->establish();
}
