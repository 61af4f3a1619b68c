#pragma once

#include "framework/net/protocol.h"

#include <string>

class InputMessage;
class LocalPlayer;
class ProtocolGame;
using ProtocolGamePtr = std::shared_ptr<ProtocolGame>;

/// What the login packet says about the player. None of it may reach a log line, an error text or a record.
struct LoginCredentials {
    std::string accountName;
    std::string accountPassword;
    std::string authenticatorToken;
    std::string sessionKey;
    std::string characterName;
};

/// The connection to the game server, one for each login. It hands every sub-message to the reader that
/// opcode_table.cpp names. Logic thread only.
class ProtocolGame : public Protocol {
public:
    void setCredentials(LoginCredentials credentials) { m_credentials = std::move(credentials); }

    uint32_t getReceivedPacketCount() const { return m_receivedPacketCount; }
    uint32_t getReceivedPacketBytes() const { return m_receivedPacketBytes; }

    /// Throws, with nothing sent and no switch changed, when the packet cannot be built or encrypted whole.
    void sendLoginPacket(uint32_t challengeTimestamp, uint8_t challengeRandom);
    void sendEnterGame();
    void sendLogout();
    void sendPing();
    void sendPingBack();
    /// Logs an error and gives false until the server has announced extended opcodes.
    bool sendExtendedOpcode(uint8_t opcode, const std::string& buffer);

    // For the network layer.

    void onConnect() override;
    void onRecv(const std::shared_ptr<InputMessage>& message) override;
    void onError(const std::error_code& error) override;

    /// Handles one sub-message after another. One that fails is logged and costs the rest of this message only.
    void parseMessage(const std::shared_ptr<InputMessage>& message);

    // For the readers.

    /// The session's player as of the connect; null on a protocol that a script made without a session.
    const std::shared_ptr<LocalPlayer>& getLocalPlayer() const { return m_localPlayer; }
    /// True at most once a second: the scripts get no more party analyses than that.
    bool admitPartyAnalysis();
    void enableExtendedOpcodes() { m_extendedOpcodesEnabled = true; }
    /// Whether the message being read arrived after the login packet went out. What shares a message with the
    /// challenge did not, and so is not protected by the session's key.
    bool arrivedAfterLogin() const { return m_arrivedAfterLogin; }
    bool isMapKnown() const { return m_mapKnown; }
    void setMapKnown() { m_mapKnown = true; }
    /// Starts the game, once for a connection.
    void startGame();
    /// Leaves the reader, and silently drops the rest of the message, if a callback has ended the connection. For
    /// readers that go on changing the world after a callback.
    void stopIfDisconnected() const
    {
        if (isDisconnected())
            throwDisconnected();
    }

private:
    [[noreturn]] static void throwDisconnected();
    bool isSessionProtocol() const;
    bool offerToScripts(int opcode, const std::shared_ptr<InputMessage>& message);

    LoginCredentials m_credentials;
    std::shared_ptr<LocalPlayer> m_localPlayer;
    uint32_t m_receivedPacketCount = 0;
    uint32_t m_receivedPacketBytes = 0;
    bool m_extendedOpcodesEnabled = false;
    bool m_loginPacketSent = false;
    bool m_arrivedAfterLogin = false;
    bool m_gameInitialized = false;
    bool m_mapKnown = false;
    bool m_firstRecv = true;
    int64_t m_lastPartyAnalysis = 0;
};
