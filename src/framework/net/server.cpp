#include "framework/net/server.h"

#include "framework/core/logger.h"
#include "framework/net/connection.h"
#include "framework/script/lua_events.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

using boost::asio::ip::tcp;

struct Server::Acceptor : tcp::acceptor {
    using tcp::acceptor::acceptor;
};

ServerPtr Server::create(int port)
{
    try {
        return std::make_shared<Server>(static_cast<uint16_t>(port));
    } catch (const boost::system::system_error& error) {
        g_logger.error("Failed to initialize server: {}", error.code().message());
        return nullptr;
    }
}

Server::Server(uint16_t port)
    : m_acceptor(std::make_unique<Acceptor>(net::networkContext().get(), tcp::endpoint(tcp::v4(), port))),
      m_shutdownHook([this] { abandon(); })
{
}

Server::~Server() = default;

void Server::acceptNext()
{
    // Scripts ask for the next connection from "onAccept". While accepts fail at once, as they do on a closed
    // server, that would keep the poll from ever returning.
    constexpr int pauseAfterFailure = 10;
    if (m_lastAcceptFailed)
        net::networkContext().postAfter(pauseAfterFailure, [this, self = shared_from_this()] { startAccept(); });
    else
        startAccept();
}

void Server::startAccept()
{
    const auto connection = std::make_shared<Connection>();
    connection->beginAccept();
    m_acceptor->async_accept(
        [this, self = shared_from_this(), connection](const boost::system::error_code& result, tcp::socket socket) {
            if (m_abandoned)
                return;
            m_lastAcceptFailed = result.failed();
            if (!result)
                connection->finishAccept(socket.release());
            const std::error_code error = net::toErrorCode(result);
            callLuaField("onAccept", connection, error.message(), error.value());
        });
}

void Server::close()
{
    const auto check = [](const boost::system::error_code& error, const char* step) {
        if (error)
            throw std::system_error(net::toErrorCode(error), step);
    };
    m_open = false;
    boost::system::error_code error;
    check(m_acceptor->cancel(error), "cancel");
    check(m_acceptor->close(error), "close");
}

void Server::abandon()
{
    m_open = false;
    m_abandoned = true;
    boost::system::error_code ignored;
    m_acceptor->close(ignored);
}
