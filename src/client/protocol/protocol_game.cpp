/*
 * Drives a game connection from the connect to its end. A received message is parsed before the
 * next is asked for, so recv must be called again after each one. Callbacks can end the connection
 * or begin another login, so the handlers keep the object alive, test whether it is disconnected,
 * and compare it with the game's current protocol before they touch the session.
 */
#include "client/protocol/protocol_game.h"

#include "client/game/game.h"
#include "client/game/requests/request.h"
#include "client/protocol/reading.h"
#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/net/network_error.h"

namespace {

/// Steps over what precedes the first opcode of a connection. False when that is missing or wrong.
bool readFirstMessagePrefix(InputMessage& message)
{
    if (clientVersion() >= 1405) {
        if (message.eof())
            return false;
        message.discard(1);
    } else if (hasFeature(Feature::FirstMessageSize)) {
        if (message.getUnreadSize() < 2)
            return false;
        // The declared size leaves out its own two bytes: a prefix followed by ten bytes must say
        // 10.
        const int declaredSize = message.getU16();
        return declaredSize == message.getUnreadSize();
    }
    return true;
}

} // namespace

void ProtocolGame::onConnect()
{
    // A callback may drop the last other reference, and without this one the object could be
    // destroyed while the method still runs.
    const LuaObjectPtr keptAlive = shared_from_this();
    m_firstRecv = true;
    Protocol::onConnect();
    if (isDisconnected())
        return;

    m_localPlayer = g_game.getLocalPlayer();
    if (hasFeature(Feature::MessageChecksum))
        enableChecksum();
    // With a login challenge the packet has to wait for the server's values; without one it goes
    // out at once with zeros.
    if (!hasFeature(Feature::LoginChallenge))
        sendLoginPacket(0, 0);
    recv();
}

void ProtocolGame::onRecv(const InputMessagePtr& message)
{
    const LuaObjectPtr keptAlive = shared_from_this();
    ++m_receivedPacketCount;
    m_receivedPacketBytes += static_cast<uint32_t>(message->getMessageSize());
    if (std::exchange(m_firstRecv, false) && !readFirstMessagePrefix(*message)) {
        g_logger.traceError("invalid message size");
        onError(net::protocolError());
        return;
    }

    parseMessage(message);
    if (!isDisconnected())
        recv();
}

void ProtocolGame::onError(const std::error_code& error)
{
    const LuaObjectPtr keptAlive = shared_from_this();
    // The end of the stream raises no error event, but the session is still ended below.
    if (isSessionProtocol() && error != net::endOfFile())
        fireGameEvent("onConnectionError", error.message(), error.value());
    // The handler may have begun another login, which must go on.
    if (isSessionProtocol())
        g_game.processDisconnect();
    disconnect();
}

bool ProtocolGame::isSessionProtocol() const
{
    return g_game.getProtocolGame().get() == this;
}

void ProtocolGame::startGame()
{
    // The flag is set even when this is not the session's protocol, so a later call does nothing
    // either way.
    if (!std::exchange(m_gameInitialized, true) && isSessionProtocol())
        g_game.processGameStart();
}

void ProtocolGame::sendEnterGame()
{
    Request(static_self_cast<Protocol>(), ClientOpcode::EnterGame).send();
}

void ProtocolGame::sendLogout()
{
    Request(static_self_cast<Protocol>(), ClientOpcode::Logout).send();
}

void ProtocolGame::sendPing()
{
    Request(static_self_cast<Protocol>(), ClientOpcode::Ping).send();
}

void ProtocolGame::sendPingBack()
{
    Request(static_self_cast<Protocol>(), ClientOpcode::PingBack).send();
}

bool ProtocolGame::sendExtendedOpcode(uint8_t opcode, const std::string& buffer)
{
    if (!m_extendedOpcodesEnabled) {
        g_logger.error("Unable to send extended opcode {}, extended opcodes are not enabled", opcode);
        return false;
    }
    Request(static_self_cast<Protocol>(), ClientOpcode::ExtendedOpcode).u8(opcode).string(buffer).send();
    return true;
}

bool ProtocolGame::admitPartyAnalysis()
{
    constexpr int64_t intervalMillis = 1000;
    const int64_t now = g_clock.realMillis();
    // A refusal leaves the stored time alone, so a steady stream still gets through: after one
    // admitted at 5000, 5900 is refused and 6000 admitted.
    if (now - m_lastPartyAnalysis < intervalMillis)
        return false;
    m_lastPartyAnalysis = now;
    return true;
}
