#include "support/net/loopback.h"

#include "framework/core/clock.h"
#include "framework/core/event_dispatcher.h"
#include "framework/net/connection.h"
#include "support/core/running_dispatchers.h"

#include <gtest/gtest.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <thread>
#include <utility>

namespace {

// Set while globals are initialised, which happens on the main thread.
const std::thread::id mainThread = std::this_thread::get_id();

void await(const std::function<bool()>& condition)
{
    // A condition that holds already costs no turn. Other threads wait without pumping, as the
    // turns belong to the main thread. A timeout marks the test as failed, but the caller carries
    // on.
    if (condition())
        return;
    const bool reached = std::this_thread::get_id() == mainThread ? pumpUntil(condition) : waitUntil(condition);
    EXPECT_TRUE(reached) << "the loopback peer waited in vain";
}

sockaddr_in loopbackAddress(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

/// Whether a read or write that gave no bytes only has to be tried again.
bool mustRetry(SSL* tls, ssize_t result)
{
    // On a plain socket 0 means that the other side has closed, so it is no reason to retry.
    if (!tls)
        return result < 0 && errno == EAGAIN;
    // TLS may need to write in order to read and the reverse, so both wishes count.
    const int error = SSL_get_error(tls, static_cast<int>(result));
    return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
}

} // namespace

void pump()
{
    g_clock.update();
    // Polling on both sides of the dispatcher lets work posted by the first poll run in this turn,
    // and gives network work started there a poll as well.
    Connection::poll();
    g_dispatcher.poll();
    Connection::poll();
}

bool pumpUntil(const std::function<bool()>& condition)
{
    return waitUntil([&] {
        pump();
        return condition();
    });
}

std::string hexBytes(std::string_view digits)
{
    std::string compact(digits);
    std::erase(compact, ' ');
    std::string bytes;
    // Spaces are gone by now, so "0a ff" is read as the pairs 0a and ff.
    for (size_t i = 0; i < compact.size(); i += 2)
        bytes += static_cast<char>(std::stoi(compact.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string littleEndian(uint64_t value, size_t width)
{
    std::string bytes;
    // 0x1234 with a width of 4 gives 34 12 00 00; bytes beyond the width are dropped.
    for (; bytes.size() < width; value >>= 8)
        bytes += static_cast<char>(value);
    return bytes;
}

uint64_t readLittleEndian(std::string_view bytes)
{
    uint64_t value = 0;
    // Starts at the last byte, the highest one: 34 12 gives 0x12, then 0x1234. Text longer than
    // eight bytes loses its highest ones.
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte)
        value = value << 8 | static_cast<uint8_t>(*byte);
    return value;
}

LoopbackPeer LoopbackPeer::connectTo(uint16_t port)
{
    const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopbackAddress(port);
    // This connect blocks, but the kernel completes it from the listen queue before the server
    // accepts. The constructor makes the socket non-blocking afterwards.
    EXPECT_EQ(connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    return LoopbackPeer(descriptor);
}

LoopbackPeer::LoopbackPeer(int descriptor) : m_descriptor(descriptor)
{
    const int on = 1;
    ioctl(descriptor, FIONBIO, &on);
    // Without this, small sends could be held back and merged.
    setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}

// The descriptor must be -1 first, because the assignment closes whatever it finds there.
LoopbackPeer::LoopbackPeer(LoopbackPeer&& other) noexcept : m_descriptor(-1)
{
    *this = std::move(other);
}

LoopbackPeer& LoopbackPeer::operator=(LoopbackPeer&& other) noexcept
{
    close();
    m_descriptor = std::exchange(other.m_descriptor, -1);
    m_tls = std::exchange(other.m_tls, nullptr);
    m_received = std::move(other.m_received);
    return *this;
}

bool LoopbackPeer::acceptTls(SSL_CTX* context)
{
    // OpenSSL writes without MSG_NOSIGNAL.
    std::signal(SIGPIPE, SIG_IGN);
    m_tls = SSL_new(context);
    SSL_set_fd(m_tls, m_descriptor);
    int result = 0;
    // The client answers between tries. A final error ends the wait as well, without failing the
    // test, so a refusal can be what a test expects.
    await([&] {
        result = SSL_accept(m_tls);
        return result == 1 || !mustRetry(m_tls, result);
    });
    return result == 1;
}

std::string LoopbackPeer::getTlsServerName() const
{
    const char* name = m_tls ? SSL_get_servername(m_tls, TLSEXT_NAMETYPE_host_name) : nullptr;
    return name ? name : "";
}

void LoopbackPeer::send(std::string_view bytes)
{
    // What was sent is cut off the front, so a retry goes on from there. With no room after 2 ms
    // the lambda returns false, which lets await() pump. A final error drops the rest.
    await([&] {
        while (!bytes.empty()) {
            const ssize_t sent = m_tls ? SSL_write(m_tls, bytes.data(), static_cast<int>(bytes.size()))
                                       : ::send(m_descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent > 0) {
                bytes.remove_prefix(static_cast<size_t>(sent));
                continue;
            }
            if (!mustRetry(m_tls, sent))
                break;
            // A client on another thread makes room in a moment.
            pollfd entry{m_descriptor, POLLOUT, 0};
            if (poll(&entry, 1, 2) <= 0)
                return false;
        }
        return true;
    });
}

std::string LoopbackPeer::receive(size_t count)
{
    readUntil([&] { return m_received.size() >= count; });
    return take(count);
}

std::string LoopbackPeer::receiveUntil(std::string_view terminator)
{
    readUntil([&] { return m_received.find(terminator) != std::string::npos; });
    const size_t position = m_received.find(terminator);
    // Without the terminator everything is taken; adding its size to npos would wrap around.
    return take(position == std::string::npos ? position : position + terminator.size());
}

std::string LoopbackPeer::receiveUntilClosed()
{
    // No buffer reaches this size, so reading goes on until the client closes.
    return receive(std::string::npos);
}

std::string LoopbackPeer::receiveAvailable()
{
    readAvailable();
    return take(std::string::npos);
}

unsigned LoopbackPeer::countDataSegments() const
{
    tcp_info info{};
    socklen_t size = sizeof(info);
    getsockopt(m_descriptor, IPPROTO_TCP, TCP_INFO, &info, &size);
    return info.tcpi_data_segs_in;
}

void LoopbackPeer::close()
{
    // The exchanges make a second call do nothing, which the destructor and moved-from peers rely
    // on. SSL_free leaves the descriptor open, so it is closed separately.
    SSL_free(std::exchange(m_tls, nullptr));
    if (m_descriptor >= 0)
        ::close(std::exchange(m_descriptor, -1));
}

void LoopbackPeer::reset()
{
    // Lingering for zero seconds makes close() discard unsent data and send a reset.
    const linger abortive{1, 0};
    setsockopt(m_descriptor, SOL_SOCKET, SO_LINGER, &abortive, sizeof(abortive));
    close();
}

bool LoopbackPeer::readAvailable()
{
    std::array<char, 16384> buffer{};
    // Drains the socket until it has no more for now, which is true, or has ended or failed, which
    // is false.
    for (;;) {
        const ssize_t count =
            m_tls ? SSL_read(m_tls, buffer.data(), buffer.size()) : read(m_descriptor, buffer.data(), buffer.size());
        if (count <= 0)
            return mustRetry(m_tls, count);
        m_received.append(buffer.data(), static_cast<size_t>(count));
    }
}

void LoopbackPeer::readUntil(const std::function<bool()>& isEnough)
{
    // The first test spares a read when the buffer already suffices, and the last one spares
    // another turn when this read was enough.
    await([&] { return isEnough() || !readAvailable() || isEnough(); });
}

std::string LoopbackPeer::take(size_t count)
{
    std::string bytes = m_received.substr(0, count);
    m_received.erase(0, count);
    return bytes;
}

LoopbackServer::LoopbackServer() : m_descriptor(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
{
    // Port 0 lets the kernel choose a free one, which getsockname reports after the bind.
    sockaddr_in address = loopbackAddress(0);
    socklen_t size = sizeof(address);
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    EXPECT_EQ(bind(m_descriptor, generic, size), 0);
    EXPECT_EQ(listen(m_descriptor, SOMAXCONN), 0);
    getsockname(m_descriptor, generic, &size);
    m_port = ntohs(address.sin_port);
}

LoopbackServer::~LoopbackServer()
{
    ::close(m_descriptor);
}

bool LoopbackServer::hasClient() const
{
    pollfd entry{m_descriptor, POLLIN, 0};
    // A listening socket counts as readable while a connection waits in its queue.
    return poll(&entry, 1, 0) > 0;
}

LoopbackPeer LoopbackServer::accept()
{
    await([this] { return hasClient(); });
    // The listening socket does not block, so after a timeout this yields -1 and an unconnected
    // peer.
    return LoopbackPeer(accept4(m_descriptor, nullptr, nullptr, SOCK_CLOEXEC));
}
