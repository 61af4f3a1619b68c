/*
 * Measures the round trip to the server and watches for silence on the connection. Pings form a
 * chain: schedulePing sets a timer, ping sends, and processPingBack takes the answer and schedules
 * the next, so no more than one is awaited at a time. A separate repeating check compares the time
 * since the last read with a limit. Lua hears of either result only when it changes.
 */
#include "client/assets/game_version.h"
#include "client/game/game.h"
#include "client/protocol/protocol_game.h"
#include "client/things/cancel_event.h"
#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"
#include "framework/net/connection.h"
#include "framework/script/lua_events.h"

#include <utility>

namespace {

constexpr uint8_t extendedPingOpcode = 2;
constexpr int connectionCheckMillis = 1000;
/// A server that has said nothing for this long is reported as failing.
constexpr int64_t longestSilenceMillis = 5000;

} // namespace

void Game::startWatchingConnection()
{
    // Drops the events of an earlier start, so that calling this twice does not leave two checks
    // running.
    stopWatchingConnection();
    if (hasFeature(Feature::ClientPing) || hasFeature(Feature::ExtendedOpcodePing))
        schedulePing();
    m_checkConnectionEvent =
        g_dispatcher.cycleEvent([this] { setConnectionFailing(!isConnectionOk()); }, connectionCheckMillis);
}

void Game::stopWatchingConnection()
{
    cancelEvent(m_pingEvent);
    cancelEvent(m_checkConnectionEvent);
}

void Game::schedulePing()
{
    // A script's own ping is answered too, which must not start a second chain of them.
    cancelEvent(m_pingEvent);
    // The delay counts from the answer, not from the last send: with a delay of 1000 ms and a
    // round trip of 80 ms, pings leave about 1080 ms apart.
    m_pingEvent = g_dispatcher.scheduleEvent([this] { ping(); }, m_pingDelay);
}

void Game::ping()
{
    const ProtocolGamePtr protocol = m_protocol;
    if (!protocol || !protocol->isConnected() || m_state.awaitsPingAnswer)
        return;

    if (!hasFeature(Feature::ExtendedOpcodePing))
        protocol->sendPing();
    else if (!protocol->sendExtendedOpcode(extendedPingOpcode, {}))
        return;
    // Set only after a send, since processPingBack rejects an answer while this is false.
    m_state.awaitsPingAnswer = true;
    m_pingTimer.restart();
}

void Game::processPingBack()
{
    if (!std::exchange(m_state.awaitsPingAnswer, false)) {
        g_logger.error("Got an invalid ping from server");
        return;
    }

    // Ahead of the event, so that a logout from its handler cancels it.
    schedulePing();
    const auto roundTrip = static_cast<int>(m_pingTimer.elapsedMillis());
    if (std::exchange(m_state.ping, roundTrip) != roundTrip)
        g_lua.callGlobalField("g_game", "onPingBack", roundTrip);
}

bool Game::isConnectionOk() const
{
    if (!m_protocol)
        return false;
    const auto connection = m_protocol->getConnection();
    // Only an open connection can be silent for too long; one that is absent or closed counts as
    // fine here. A silence of 4999 ms passes and 5000 ms fails, which the check notices up to
    // about a second later.
    return !connection || !connection->isConnected() || connection->getMillisSinceLastRead() < longestSilenceMillis;
}

void Game::setConnectionFailing(bool failing)
{
    if (std::exchange(m_connectionFailing, failing) != failing)
        g_lua.callGlobalField("g_game", "onConnectionFailing", failing);
}

int Game::getRecivedPacketsCount() const
{
    return m_protocol ? static_cast<int>(m_protocol->getReceivedPacketCount()) : 0;
}

int Game::getRecivedPacketsSize() const
{
    return m_protocol ? static_cast<int>(m_protocol->getReceivedPacketBytes()) : 0;
}
