#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>

#include <string>

namespace net {

/// Calls `handler(error, endpoint)` on the resolver's context with the first address of the host. A numeric
/// address is taken as it is, so it works on a machine that has no network but the loopback.
template<typename Handler>
void resolveFirst(boost::asio::ip::tcp::resolver& resolver, const std::string& host, uint16_t port, Handler handler)
{
    using boost::asio::ip::tcp;

    boost::system::error_code notNumeric;
    const tcp::endpoint numeric(boost::asio::ip::make_address(host, notNumeric), port);
    if (!notNumeric) {
        boost::asio::post(resolver.get_executor(), [handler = std::move(handler), numeric] { handler({}, numeric); });
        return;
    }
    resolver.async_resolve(host, std::to_string(port),
                           tcp::resolver::address_configured | tcp::resolver::numeric_service,
                           [handler = std::move(handler)](const boost::system::error_code& error,
                                                          const tcp::resolver::results_type& results) {
                               handler(error, error ? tcp::endpoint() : results.begin()->endpoint());
                           });
}

} // namespace net
