/*
 * Hands server messages, written in the notation of wire(), to the client's protocol and gives
 * back the script events they fire. feed() goes through the protocol's own dispatch, while read()
 * looks up one reader and calls it directly to check where it stops. Both offer their message to
 * the fuzzer's seeds first. select() builds on connect(), which gives each case a fresh protocol
 * and player.
 */
#include "support/client_protocol/reader_session.h"

#include "client/game/local_player.h"
#include "client/protocol/opcode_table.h"
#include "framework/net/connection.h"
#include "framework/net/input_message.h"
#include "framework/util/exception.h"
#include "support/client_protocol/message_seeds.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

/// Offers a message to the fuzzer's seeds with the version and the features that it is read with.
void offerSeed(std::string_view bytes)
{
    std::vector<Feature> features;
    for (size_t number = 0; number < Qvn::gameFeatureCount; ++number) {
        // Asks the current game version, so the seed holds the features in force and not just
        // those that the test named.
        if (g_gameVersion.getFeature(static_cast<Feature>(number)))
            features.push_back(static_cast<Feature>(number));
    }
    keepMessageSeed(static_cast<uint16_t>(g_gameVersion.getClientVersion()), features, bytes);
}

} // namespace

InputMessagePtr messageOf(const std::string& bytes)
{
    InputMessagePtr message = InputMessage::create();
    message->setBuffer(bytes);
    return message;
}

ReaderSession::ReaderSession(const TestAssetOptions& options)
    : TestSession(options), m_formerDirectory(std::filesystem::current_path())
{
    // The former directory was noted in the initialiser list, before this change.
    std::filesystem::current_path(directory.path());
    lua.record("g_game");
    select(options.version, options.features);
}

ReaderSession::~ReaderSession()
{
    Connection::terminate();
    // Members are destroyed after this body, so the process has left the directory by the time
    // that its TempDir goes.
    std::filesystem::current_path(m_formerDirectory);
}

void ReaderSession::connect(uint16_t version, const std::vector<Feature>& features)
{
    g_game.cancelLogin();
    selectVersion(version, features);
    beginLogin();
    lua.set("protocol", protocol);
    // beginLogin() has replaced the player, so the events chosen earlier are recorded again for
    // the new one.
    recordPlayer(m_playerEvents);
    protocol->onConnect();
    lua.takeEvents();
    log.clear();
}

void ReaderSession::select(uint16_t version, const std::vector<Feature>& features)
{
    connect(version, features);
    protocol->startGame();
    // What starting the game sent and fired is no part of a test's result.
    takeSent();
    lua.takeEvents();
}

void ReaderSession::recordPlayer(std::vector<std::string> events)
{
    // The parameter is a copy, so connect() can pass m_playerEvents itself.
    m_playerEvents = std::move(events);
    if (!m_playerEvents.empty())
        lua.record("player", m_playerEvents);
}

Events ReaderSession::feed(std::string_view fields)
{
    offerSeed(wire(fields));
    protocol->parseMessage(messageOf(wire(fields)));
    return lua.takeEvents();
}

Events ReaderSession::read(std::string_view fields)
{
    offerSeed(wire(fields));
    const InputMessagePtr message = messageOf(wire(fields));
    // Taking the opcode here leaves the message at the start of the body, where a reader begins.
    const MessageReader reader = findReader(message->getU8());
    if (reader == nullptr) {
        ADD_FAILURE() << "no reader for " << fields;
        return {};
    }
    try {
        reader(*protocol, *message);
        EXPECT_EQ(message->getUnreadSize(), 0) << fields;
    } catch (const std::exception& failure) {
        // An exception fails the test but does not end it; events fired before it are still
        // returned.
        ADD_FAILURE() << failure.what() << " in " << fields;
    }
    return lua.takeEvents();
}

void ReaderSession::expectCutsRefused(std::string_view fields)
{
    const std::string bytes = wire(fields);
    // The fields must hold at least the opcode.
    const MessageReader reader = findReader(static_cast<uint8_t>(bytes.front()));
    ASSERT_NE(reader, nullptr) << fields;
    const InputMessagePtr message = InputMessage::create();
    // Four bytes are an opcode and a body of three, so bodies of 0, 1 and 2 bytes are tried. An
    // opcode alone has no cuts.
    for (size_t size = 0; size + 1 < bytes.size(); ++size) {
        message->setBuffer(bytes.substr(1, size));
        ASSERT_THROW(reader(*protocol, *message), stdext::exception) << size << " bytes of the body of " << fields;
    }
    EXPECT_EQ(lua.takeEvents(), Events{}) << "from a cut of " << fields;
}

void ReaderSession::expectMessages(const std::vector<MessageCase>& cases)
{
    for (const MessageCase& test : cases) {
        SCOPED_TRACE(fmt::format("version {}: {}", test.version, test.fields));
        select(test.version, test.features);
        EXPECT_EQ(read(test.fields), test.events);
        // Runs after read(), in the state that the whole message left. A failed assertion in there
        // ends that call, not this loop.
        expectCutsRefused(test.fields);
    }
}

std::string ReaderSession::event(std::string_view name, std::string_view arguments)
{
    return fmt::format("{}({})", name, lua.eval(arguments));
}

std::string ReaderSession::packetLog() const
{
    return directory.exists("packet.log") ? directory.read("packet.log") : "";
}
