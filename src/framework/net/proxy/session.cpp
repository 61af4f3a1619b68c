#include "framework/net/proxy/session.h"

#include "framework/net/network_error.h"
#include "framework/net/proxy/proxy.h"
#include "framework/net/proxy/proxy_context.h"
#include "framework/net/proxy/proxy_selection.h"
#include "framework/util/steady_time.h"

#include <algorithm>
#include <tuple>

namespace {

/// A relay that never fills a gap must not be able to fill the memory instead.
constexpr size_t maxReceivedBytes = size_t{64} << 20;

size_t memoryOf(const std::vector<uint8_t>& packet)
{
    constexpr size_t bookkeeping = 128;
    return packet.size() + bookkeeping;
}

} // namespace

Session::Session(ProxyContext& context, uint16_t port, size_t maxProxies, DataHandler dataHandler,
                 CloseHandler closeHandler)
    : m_context(context), m_sessionId(relay::drawId()), m_port(port), m_maxProxies(maxProxies),
      m_dataHandler(std::move(dataHandler)), m_closeHandler(std::move(closeHandler))
{
}

void Session::start()
{
    m_context.io.post([this, self = shared_from_this()] {
        m_context.sessionsById[m_sessionId] = self;
        m_lastActivity = stdext::micros();
        check();
    });
}

void Session::send(net::ByteView packet)
{
    if (packet.empty() || packet.size() > relay::maxPacketSize)
        terminate(net::endOfFile());
    else
        m_context.io.post(
            [self = shared_from_this(), copy = std::vector(packet.begin(), packet.end())] { self->onSend(copy); });
}

void Session::terminate(const std::error_code& error)
{
    if (!m_closed.exchange(true))
        m_context.io.post([self = shared_from_this(), error] { self->close(error); });
}

void Session::check()
{
    if (m_closed)
        return;
    if (stdext::millisSince(m_lastActivity) > m_context.timings.sessionIdleLimit) {
        terminate(net::timedOut());
        return;
    }
    selectProxies();
    m_context.io.postAfter(m_context.timings.selectionPeriod, [self = shared_from_this()] { self->check(); });
}

void Session::dropLostCarriers()
{
    std::erase_if(m_carriers, [](const Carrier& carrier) {
        return !carrier.proxy->isReady() || carrier.proxy->getAttempt() != carrier.attempt;
    });
}

void Session::selectProxies()
{
    dropLostCarriers();
    const auto findCarrier = [this](const ProxyPtr& proxy) {
        return std::find_if(m_carriers.begin(), m_carriers.end(),
                            [&](const Carrier& carrier) { return carrier.proxy == proxy; });
    };

    std::vector<ProxyPtr> ready;
    std::vector<ProxyStanding> standings;
    for (const ProxyPtr& proxy : m_context.runningProxies) {
        if (proxy->isReady()) {
            ready.push_back(proxy);
            standings.push_back({proxy->getScore(), findCarrier(proxy) != m_carriers.end()});
        }
    }

    const ProxySelection selection = chooseProxies(standings, m_maxProxies);
    if (selection.join) {
        const ProxyPtr& proxy = ready[*selection.join];
        proxy->openSession(m_sessionId, m_port);
        for (const auto& [packetId, frame] : m_unacknowledged)
            proxy->send(frame);
        m_carriers.push_back({proxy, proxy->getAttempt()});
    }
    if (selection.leave) {
        const ProxyPtr& proxy = ready[*selection.leave];
        proxy->closeSession(m_sessionId);
        m_carriers.erase(findCarrier(proxy));
    }
}

void Session::onSend(net::ByteView packet)
{
    const uint32_t packetId = m_nextOutgoingId++;
    const net::SharedBytes frame = relay::makeDataFrame(m_sessionId, packetId, m_nextIncomingId - 1, packet);
    m_unacknowledged[packetId] = frame;
    dropLostCarriers();
    for (const Carrier& carrier : m_carriers)
        carrier.proxy->send(frame);
}

void Session::deliver(ProxyContext& context, const relay::Frame& frame)
{
    const auto entry = context.sessionsById.find(frame.sessionId);
    const SessionPtr session = entry != context.sessionsById.end() ? entry->second.lock() : nullptr;
    if (!session)
        return;
    if (frame.packetId == relay::closePacketId)
        session->terminate(net::endOfFile());
    else
        session->onProxyPacket(frame.packetId, frame.argument, frame.payload);
}

void Session::onProxyPacket(uint32_t packetId, uint32_t acknowledgement, net::ByteView packet)
{
    if (packetId < m_nextIncomingId)
        return;
    m_unacknowledged.erase(m_unacknowledged.begin(), m_unacknowledged.upper_bound(acknowledgement));
    m_lastActivity = stdext::micros();

    // The packet that is due never waits: nothing that is waiting can have its id.
    if (packetId == m_nextIncomingId) {
        ++m_nextIncomingId;
        hand(std::vector(packet.begin(), packet.end()));
        deliverInOrder();
        return;
    }

    // Early packets come mostly in order behind a gap, or in reverse order: either end of the map takes them
    // without a search.
    auto hint = m_received.end();
    if (!m_received.empty() && packetId <= m_received.rbegin()->first) {
        hint = packetId < m_received.begin()->first ? m_received.begin() : m_received.lower_bound(packetId);
        if (hint->first == packetId)
            return;
    }
    const auto entry = m_received.emplace_hint(hint, std::piecewise_construct, std::forward_as_tuple(packetId),
                                               std::forward_as_tuple(packet.begin(), packet.end()));
    m_receivedBytes += memoryOf(entry->second);
    if (m_receivedBytes > maxReceivedBytes)
        terminate(net::protocolError());
}

void Session::deliverInOrder()
{
    while (!m_received.empty() && m_received.begin()->first == m_nextIncomingId) {
        auto entry = m_received.extract(m_received.begin());
        m_receivedBytes -= memoryOf(entry.mapped());
        ++m_nextIncomingId;
        hand(std::move(entry.mapped()));
    }
}

void Session::hand(std::vector<uint8_t> packet)
{
    if (m_dataHandler)
        m_dataHandler(std::make_shared<const std::vector<uint8_t>>(std::move(packet)));
}

void Session::close(const std::error_code& error)
{
    m_context.sessionsById.erase(m_sessionId);
    if (m_closeHandler)
        m_closeHandler(error);
    dropLostCarriers();
    for (const Carrier& carrier : m_carriers)
        carrier.proxy->closeSession(m_sessionId);
    m_carriers.clear();
}
