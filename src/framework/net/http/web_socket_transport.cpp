/*
 * Carries a WebSocket's bytes over a TCP socket, over TLS on top of that socket, or through a
 * channel in place of both. connect, readSome and writeSome try the channel first, then m_tls, so
 * requireTls has to come before connect. close sets m_closed, which handlers already queued check
 * when they run. The handlers capture a plain this, so the completions they carry must keep the
 * transport alive.
 */
#include "framework/net/http/web_socket_transport.h"

#include "framework/util/exception.h"

namespace asio = boost::asio;
namespace ssl = asio::ssl;
using asio::ip::tcp;

void WebSocketTransport::requireTls(const std::string& host, const std::string& trustedRoots)
{
    // The stream takes a reference of its own to OpenSSL's context.
    ssl::context context(ssl::context::tls_client);
    if (trustedRoots.empty())
        context.set_default_verify_paths();
    else
        context.load_verify_file(trustedRoots);
    context.set_verify_mode(ssl::verify_peer);
    SSL* tls = m_tls.emplace(m_socket, context).native_handle();

    // An address is matched against the certificate's addresses, and is never sent as the server's name.
    const bool isAddress = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls), host.c_str()) == 1;
    // verify_peer alone accepts any certificate that chains to a trusted root; SSL_set1_host also
    // ties it to this host.
    if (!isAddress && (SSL_set1_host(tls, host.c_str()) != 1 || SSL_set_tlsext_host_name(tls, host.c_str()) != 1))
        throw stdext::exception("the host name cannot be verified");
}

void WebSocketTransport::connect(const std::string& host, uint16_t port, Completion completion)
{
    if (m_channel) {
        asio::post(m_socket.get_executor(), [this, completion = std::move(completion)] {
            completion(m_closed ? asio::error::operation_aborted : Error());
        });
        return;
    }
    // Copies the completion, since the resolver's handler needs its own for the cases where no
    // connect starts.
    const auto onConnect = [this, completion](const Error& error) {
        Error ignored;
        m_socket.set_option(tcp::no_delay(true), ignored);
        if (error || !m_tls)
            completion(error);
        else
            m_tls->async_handshake(ssl::stream_base::client, completion);
    };
    net::resolveFirst(
        m_resolver, host, port,
        [this, onConnect, completion = std::move(completion)](const Error& error, const tcp::endpoint& endpoint) {
            // Cancelling the resolver cannot recall a result already queued, and async_connect
            // would open the closed socket again.
            if (m_closed)
                completion(asio::error::operation_aborted);
            else if (error)
                completion(error);
            else
                m_socket.async_connect(endpoint, onConnect);
        });
}

void WebSocketTransport::close()
{
    m_closed = true;
    m_resolver.cancel();
    Error ignored;
    m_socket.close(ignored);
}

void WebSocketTransport::readSome(asio::mutable_buffer buffer, TransferCompletion completion)
{
    // Counts bytes before any message is complete, so the ping check sees a server that is still
    // sending a long one as alive.
    TransferCompletion counted = [this, completion = std::move(completion)](const Error& error, size_t size) {
        m_receivedBytes += size;
        completion(error, size);
    };
    if (m_channel) {
        // Completed later, as a socket's reads are, so that the caller has settled before its handler runs.
        asio::post(m_socket.get_executor(), [this, buffer, counted = std::move(counted)] {
            // A channel read of 0 means the end, so an empty buffer succeeds here without asking
            // the channel.
            if (m_closed || buffer.size() == 0) {
                counted(m_closed ? asio::error::operation_aborted : Error(), 0);
                return;
            }
            const size_t size = m_channel->read({static_cast<uint8_t*>(buffer.data()), buffer.size()});
            counted(size == 0 ? asio::error::eof : Error(), size);
        });
    } else if (m_tls) {
        m_tls->async_read_some(buffer, std::move(counted));
    } else {
        m_socket.async_read_some(buffer, std::move(counted));
    }
}

void WebSocketTransport::writeSome(size_t size, TransferCompletion completion)
{
    // The bytes are not copied, so m_output must stay unchanged until the completion runs.
    const asio::const_buffer buffer(m_output.data(), size);
    if (m_channel) {
        asio::post(m_socket.get_executor(), [this, size, completion = std::move(completion)] {
            if (!m_closed)
                m_channel->write({m_output.data(), size});
            completion(m_closed ? asio::error::operation_aborted : Error(), m_closed ? 0 : size);
        });
    } else if (m_tls) {
        // A stream may take fewer than size bytes and reports how many; the channel takes them
        // all.
        m_tls->async_write_some(buffer, std::move(completion));
    } else {
        m_socket.async_write_some(buffer, std::move(completion));
    }
}
