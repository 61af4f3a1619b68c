#pragma once

#include "client/protocol/protocol_game.h"
#include "support/client_assets/test_assets.h"
#include "support/client_protocol/wire_text.h"
#include "support/core/log_capture.h"
#include "support/core/running_dispatchers.h"
#include "support/script/script_engine.h"

#include <filesystem>

using Events = std::vector<std::string>;

/// One sub-message and what the scripts hear of it.
struct MessageCase {
    uint16_t version = 0;
    std::vector<Feature> features;
    /// In the notation of wire(), with the opcode.
    std::string fields;
    Events events;
};

/// The client's world and script tables with the test assets, offline. It records every "on..." event of g_game, and
/// the process works in a directory of its own for as long as it lives.
class OfflineClient {
public:
    explicit OfflineClient(const TestAssetOptions& options = {});
    ~OfflineClient();

    OfflineClient(const OfflineClient&) = delete;
    OfflineClient& operator=(const OfflineClient&) = delete;

    /// The content of "packet.log".
    std::string packetLog() const;

    LogCapture log;
    RunningDispatchers dispatchers;
    TestAssets assets;
    ScriptEngine lua;

private:
    std::filesystem::path m_formerDirectory;
    std::filesystem::path m_directory;
};

/// A session that is in the game and has no socket: the test hands it the server's bytes. The scripts know its local
/// player as `player` and its protocol as `protocol`.
class ReaderSession : public OfflineClient {
public:
    static constexpr uint32_t playerId = 0x10000001;

    explicit ReaderSession(const TestAssetOptions& options = {});

    /// Changes the versions and features, although the session is online. The assets stay.
    void select(uint16_t version, const std::vector<Feature>& features = {});

    /// Sends one message, in the notation of wire(), through the dispatch. Gives the events that it fired.
    Events feed(std::string_view fields);

    /// As `feed` for one sub-message; fails the test unless its reader ends exactly at its last byte.
    Events read(std::string_view fields);

    /// Fails the test unless the reader refuses every proper prefix of the sub-message without an event of g_game.
    void expectCutsRefused(std::string_view fields);

    /// For each case: selects its version, expects its events from `read`, and tries its cuts.
    void expectMessages(const std::vector<MessageCase>& cases);

    ProtocolGamePtr protocol;
};
