#pragma once

#include "support/client_game/test_session.h"
#include "support/client_protocol/wire_text.h"
#include "support/util/files.h"

using Events = std::vector<std::string>;

/// One sub-message and what the scripts hear of it.
struct MessageCase {
    uint16_t version = 0;
    std::vector<Feature> features;
    /// In the notation of wire(), with the opcode.
    std::string fields;
    Events events;
};

/// A session to which the test hands the server's bytes. It records every "on..." event of g_game, and the scripts know
/// its protocol as `protocol`. The process works in a directory of its own for as long as it lives.
class ReaderSession : public TestSession {
public:
    explicit ReaderSession(const TestAssetOptions& options = {});
    ~ReaderSession();

    /// Enters the game anew, with these versions and features, another player and an empty map. The assets stay.
    void select(uint16_t version, const std::vector<Feature>& features = {});
    /// As `select`, but stops once the protocol is connected.
    void connect(uint16_t version, const std::vector<Feature>& features = {});
    /// Also records these events of the local player, from now on.
    void recordPlayer(std::vector<std::string> events);

    /// Sends one message, in the notation of wire(), through the dispatch. Gives the events that it fired.
    Events feed(std::string_view fields);

    /// As `feed` for one sub-message; fails the test unless its reader ends exactly at its last byte.
    Events read(std::string_view fields);

    /// Fails the test unless the reader refuses every proper prefix of the sub-message without an event.
    void expectCutsRefused(std::string_view fields);

    /// For each case: selects its version, expects its events from `read`, and tries its cuts.
    void expectMessages(const std::vector<MessageCase>& cases);

    /// An event as it is recorded. The arguments are script expressions, so a table's keys may come in any order.
    std::string event(std::string_view name, std::string_view arguments);

    /// The content of "packet.log".
    std::string packetLog() const;

    TempDir directory;

private:
    std::string m_formerDirectory;
    std::vector<std::string> m_playerEvents;
};

std::shared_ptr<InputMessage> messageOf(const std::string& bytes);
