#include "framework/net/proxy/proxy.h"

#include "framework/net/proxy/proxy_context.h"
#include "framework/net/proxy/session.h"
#include "framework/net/resolve.h"
#include "framework/util/steady_time.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <fmt/core.h>

#include <array>
#include <deque>
#include <utility>

namespace asio = boost::asio;
using asio::ip::tcp;
using SocketError = boost::system::error_code;

namespace {

constexpr uint32_t pingWhenLost = 5000;
constexpr int socketBufferSize = 65536;

} // namespace

struct Proxy::CheckTimer : asio::steady_timer {
    using asio::steady_timer::steady_timer;
};

/// The socket of one attempt. Its completions do nothing once the proxy has dropped it.
class Proxy::Link : public std::enable_shared_from_this<Link> {
public:
    explicit Link(Proxy& proxy)
        : m_proxy(&proxy), m_resolver(proxy.m_context.io.get()), m_socket(proxy.m_context.io.get())
    {
    }

    void connect()
    {
        net::resolveFirst(m_resolver, m_proxy->m_host, m_proxy->m_port,
                          [this, self = shared_from_this()](const SocketError& error, const tcp::endpoint& endpoint) {
                              if (proceed(error))
                                  connectTo(endpoint);
                          });
    }

    void send(net::SharedBytes frame)
    {
        m_sendQueue.push_back(std::move(frame));
        if (m_sendQueue.size() == 1)
            writeFront();
    }

    void close()
    {
        m_proxy = nullptr;
        m_resolver.cancel();
        SocketError ignored;
        m_socket.close(ignored);
    }

private:
    bool proceed(const SocketError& error)
    {
        if (m_proxy && error) {
            // An attempt that fails is no lost connection, and leaves the ping as it is.
            if (m_proxy->m_state == ProxyState::Connecting)
                m_proxy->dropLink();
            else
                m_proxy->disconnect();
        }
        return m_proxy != nullptr;
    }

    void connectTo(const tcp::endpoint& endpoint)
    {
        {
            const std::lock_guard lock(m_proxy->m_addressMutex);
            m_proxy->m_resolvedAddress = endpoint.address().to_string();
        }
        m_socket.async_connect(endpoint, [this, self = shared_from_this()](const SocketError& error) {
            if (!proceed(error))
                return;
            SocketError ignored;
            m_socket.set_option(tcp::no_delay(true), ignored);
            m_socket.set_option(tcp::socket::send_buffer_size(socketBufferSize), ignored);
            m_socket.set_option(tcp::socket::receive_buffer_size(socketBufferSize), ignored);
            readLength();
            m_proxy->onConnect();
        });
    }

    void read(size_t count, void (Link::*next)(net::ByteView))
    {
        asio::async_read(m_socket, asio::buffer(m_input, count),
                         [this, self = shared_from_this(), next](const SocketError& error, size_t size) {
                             if (!proceed(error))
                                 return;
                             m_proxy->m_inBytes += static_cast<int>(size);
                             (this->*next)({m_input.data(), size});
                         });
    }

    void readLength() { read(relay::lengthFieldSize, &Link::onLength); }

    void onLength(net::ByteView bytes)
    {
        ++m_proxy->m_inFrames;
        const auto length = stdext::read_le<uint16_t>(bytes.data());
        if (length < relay::headerSize)
            m_proxy->disconnect();
        else
            read(length, &Link::onBody);
    }

    void onBody(net::ByteView body)
    {
        m_proxy->onFrame(body);
        readLength();
    }

    void writeFront()
    {
        asio::async_write(m_socket, asio::buffer(*m_sendQueue.front()),
                          [this, self = shared_from_this()](const SocketError& error, size_t size) {
                              if (!proceed(error))
                                  return;
                              ++m_proxy->m_outFrames;
                              m_proxy->m_outBytes += static_cast<int>(size);
                              m_sendQueue.pop_front();
                              if (!m_sendQueue.empty())
                                  writeFront();
                          });
    }

    Proxy* m_proxy; ///< Null once dropped.
    tcp::resolver m_resolver;
    tcp::socket m_socket;
    std::deque<net::SharedBytes> m_sendQueue; ///< The front is being written.
    std::array<uint8_t, 65535> m_input{};
};

Proxy::Proxy(ProxyContext& context, std::string host, uint16_t port, int priority)
    : m_context(context), m_host(std::move(host)), m_port(port), m_priority(priority),
      m_timer(std::make_unique<CheckTimer>(context.io.get()))
{
}

Proxy::~Proxy() = default;

void Proxy::start()
{
    m_context.io.post([this, self = shared_from_this()] {
        m_context.runningProxies.push_back(self);
        check();
    });
}

void Proxy::stop()
{
    if (m_stopped.exchange(true))
        return;
    m_context.io.post([this, self = shared_from_this()] {
        std::erase(m_context.runningProxies, self);
        disconnect();
        m_timer->cancel();
    });
}

std::string Proxy::getDebugInfo() const
{
    const std::lock_guard lock(m_addressMutex);
    return fmt::format("P: {} RP: {} In: {} ({})  Out: {} ({}) Conns: {} Sess: {} R: {}", getScore(), getPing(),
                       m_inFrames.load(), m_inBytes.load(), m_outFrames.load(), m_outBytes.load(), m_connects.load(),
                       m_sessions.load(), m_resolvedAddress);
}

void Proxy::send(net::SharedBytes frame)
{
    if (m_state == ProxyState::Connected || m_state == ProxyState::Ready)
        m_link->send(std::move(frame));
}

void Proxy::openSession(uint32_t sessionId, uint16_t port)
{
    send(relay::makeOpenFrame(sessionId, port));
    ++m_sessions;
}

void Proxy::closeSession(uint32_t sessionId)
{
    send(relay::makeCloseFrame(sessionId));
    --m_sessions;
}

void Proxy::check()
{
    if (m_stopped)
        return;

    const RelayTimings& timings = m_context.timings;
    if (m_state == ProxyState::Disconnected)
        connect();
    else if (isReady() && !m_pingPending)
        ping();
    else if (stdext::millisSince(m_waitingSince) > (isReady() ? timings.pingLimit : timings.connectLimit))
        disconnect();

    m_timer->expires_after(std::chrono::milliseconds(timings.proxyCheckPeriod));
    m_timer->async_wait([self = shared_from_this()](const SocketError& cancelled) {
        if (!cancelled)
            self->check();
    });
}

void Proxy::connect()
{
    m_state = ProxyState::Connecting;
    m_pingPending = false;
    m_waitingSince = stdext::micros();
    ++m_connects;
    m_sessions = 0;
    m_link = std::make_shared<Link>(*this);
    m_link->connect();
}

void Proxy::onConnect()
{
    m_state = ProxyState::Connected;
    ping();
}

void Proxy::onFrame(net::ByteView body)
{
    const relay::Frame frame = relay::parseFrame(body);
    if (frame.sessionId == relay::pingSessionId) {
        m_state = ProxyState::Ready;
        m_pingPending = false;
        m_ping = static_cast<uint32_t>(stdext::millisSince(m_waitingSince));
        return;
    }

    Session::deliver(m_context, frame);
}

void Proxy::ping()
{
    m_waitingSince = stdext::micros();
    m_pingPending = true;
    send(relay::makePingFrame(m_context.instanceId, m_ping));
}

void Proxy::dropLink()
{
    m_state = ProxyState::Disconnected;
    if (const auto link = std::exchange(m_link, nullptr))
        link->close();
}

void Proxy::disconnect()
{
    dropLink();
    m_ping = pingWhenLost;
}
