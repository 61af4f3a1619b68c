/*
 * Puts a session into the game without a socket and compares what the client sends with what a
 * test expects. Construction and restart() both end in enterGame(), which runs beginLogin() and
 * processGameStart() and then drops the messages, script events and log lines of the login. A test
 * therefore sees just what it causes itself.
 */
#include "support/client_game/test_session.h"

#include "client/client.h"
#include "client/game/local_player.h"
#include "framework/net/output_message.h"
#include "framework/script/lua_binder.h"
#include "support/client_protocol/wire_text.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

std::string toHex(std::string_view bytes)
{
    std::string text;
    for (const char byte : bytes)
        text += fmt::format("{:02x} ", static_cast<uint8_t>(byte));
    return text;
}

} // namespace

void KeepingProtocol::send(const OutputMessagePtr& message, bool /*raw*/)
{
    sent.emplace_back(message->getBuffer());
}

ClientScripts::ClientScripts()
{
    Client::registerLuaFunctions();
    g_lua.bindClass<KeepingProtocol, ProtocolGame>("KeepingProtocol");
}

TestSession::TestSession(const TestAssetOptions& options) : TestWorld(options)
{
    g_game.init();
    enterGame();
}

TestSession::~TestSession()
{
    g_game.terminate();
}

void TestSession::restart(uint16_t version, const std::vector<Feature>& features)
{
    g_game.cancelLogin();
    selectVersion(version, features);
    enterGame();
}

void TestSession::beginLogin()
{
    protocol = std::make_shared<KeepingProtocol>();
    g_game.beginLogin(protocol, "Tester", "Testland");
    player = g_game.getLocalPlayer();
    // Each login gives a new local player, so the fixed id and the script variable are set again
    // here.
    player->setId(playerId);
    lua.set("player", player);
}

void TestSession::enterGame()
{
    beginLogin();
    g_game.processGameStart();
    takeSent();
    lua.takeEvents();
    log.clear();
}

std::vector<std::string> TestSession::takeSent()
{
    // Leaves an empty list behind, so the next call gives later messages only.
    return std::exchange(protocol->sent, {});
}

void TestSession::expectSent(const std::vector<std::string>& messages)
{
    std::vector<std::string> actual;
    for (const std::string& body : takeSent())
        actual.push_back(toHex(body));
    std::vector<std::string> expected;
    // Both sides become hex text, so a failure prints readable bytes; order and number of messages
    // count too.
    for (const std::string& fields : messages)
        expected.push_back(toHex(wire(fields)));
    EXPECT_EQ(actual, expected);
}
