#pragma once

#include "client/game/game.h"
#include "client/protocol/protocol_game.h"
#include "support/client_map/test_world.h"
#include "support/core/log_capture.h"
#include "support/script/script_engine.h"

/// A protocol that counts as connected and keeps what it is asked to send.
class KeepingProtocol final : public ProtocolGame {
public:
    bool isConnected() const override { return !isDisconnected(); }
    void send(const std::shared_ptr<OutputMessage>& message, bool raw) override;

    std::vector<std::string> sent;
};

/// The client's script tables, in an engine that outlives the world of a TestSession.
struct ClientScripts {
    ClientScripts();

    ScriptEngine lua;
};

/// An empty world with a session that is in the game without a socket. The scripts know the local player as `player`.
class TestSession : public ClientScripts, public TestWorld {
public:
    static constexpr uint32_t playerId = 0x10000001;

    explicit TestSession(const TestAssetOptions& options = {});
    ~TestSession();
    TestSession(const TestSession&) = delete;
    TestSession& operator=(const TestSession&) = delete;

    /// Ends the session, if there is one, and enters the game again with these versions and features.
    void restart(uint16_t version, const std::vector<Feature>& features = {});
    /// The first half of that: a new protocol and player, not yet in the game.
    void beginLogin();

    /// The bodies of the messages sent since the last call.
    std::vector<std::string> takeSent();
    /// Fails the test unless exactly these were sent since the last call, in the notation of wire().
    void expectSent(const std::vector<std::string>& messages);

    LogCapture log;
    std::shared_ptr<KeepingProtocol> protocol;
    LocalPlayerPtr player;

private:
    void enterGame();
};
