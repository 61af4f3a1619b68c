/*
 * Carries a session from login to disconnection. A login resets the old state, creates the player
 * and stores the protocol before it connects; processGameStart then marks the session online, and
 * processDisconnect undoes it all. Scripts run in the midst of these steps and may begin another
 * login, so the steps compare m_loginCount with the value they started with and leave a newer
 * session's state alone.
 */
#include "client/game/game.h"

#include "client/assets/game_version.h"
#include "client/game/container.h"
#include "client/game/local_player.h"
#include "client/map/map.h"
#include "client/protocol/protocol_game.h"
#include "framework/core/app_state.h"
#include "framework/net/client_profile.h"
#include "framework/net/packet_player.h"
#include "framework/net/packet_recorder.h"
#include "framework/script/lua_events.h"
#include "framework/sound/sound_manager.h"
#include "framework/util/exception.h"

#include <utility>

Game g_game;

namespace {

/// The screens before the game need no more.
constexpr uint16_t offlineFps = 60;

} // namespace

void Game::init()
{
    g_gameVersion.setOnlineCheck([this] { return isOnline(); });
    resetGameStates();
}

void Game::terminate()
{
    resetGameStates();
    // The member is emptied first, so whatever runs during the disconnection finds no session
    // protocol.
    if (const ProtocolGamePtr protocol = std::exchange(m_protocol, nullptr))
        protocol->disconnect();
}

void Game::loginWorld(std::string_view account, std::string_view password, std::string_view worldName,
                      std::string_view worldHost, int worldPort, std::string_view characterName,
                      std::string_view authenticatorToken, std::string_view sessionKey, std::string_view recordTo)
{
    const auto protocol = std::make_shared<ProtocolGame>();
    protocol->setCredentials({.accountName = std::string(account),
                              .accountPassword = std::string(password),
                              .authenticatorToken = std::string(authenticatorToken),
                              .sessionKey = std::string(sessionKey),
                              .characterName = std::string(characterName)});
    // Nothing is recorded or connected when a script's login has replaced this one.
    if (!beginLogin(protocol, characterName, worldName))
        return;
    if (!recordTo.empty())
        protocol->setRecorder(std::make_shared<PacketRecorder>(recordTo));
    protocol->connect(worldHost, static_cast<uint16_t>(worldPort));
}

void Game::playRecord(std::string_view file)
{
    // Checked before the recording is opened; beginSession is then called directly, without the
    // "onCreate" event that beginLogin would bring.
    checkCanLogIn();
    const auto record = std::make_shared<PacketPlayer>(file);
    const auto protocol = std::make_shared<ProtocolGame>();
    if (beginSession(protocol, "Player", "Record", false))
        protocol->playRecord(record);
}

bool Game::beginLogin(const ProtocolGamePtr& protocol, std::string_view characterName, std::string_view worldName)
{
    checkCanLogIn();
    return beginSession(protocol, characterName, worldName, true);
}

void Game::checkCanLogIn() const
{
    if (m_protocol || isOnline())
        throw stdext::exception("Unable to login into a world while already online or logging.");
    if (protocolVersion() == 0)
        throw stdext::exception("Must set a valid game protocol version before logging.");
}

bool Game::beginSession(const ProtocolGamePtr& protocol, std::string_view characterName, std::string_view worldName,
                        bool announcePlayer)
{
    // Counted before the reset, whose "onClose" events can run a login of their own. If this login
    // is number 5 and a script begins number 6, the comparison fails and this one withdraws.
    const uint64_t login = ++m_loginCount;
    resetGameStates();
    if (login != m_loginCount)
        return false;

    // The local pointer keeps the player alive if a handler of "onCreate" replaces m_state.
    const auto player = std::make_shared<LocalPlayer>();
    m_state.localPlayer = player;
    if (announcePlayer)
        player->callLuaField("onCreate");
    player->setName(characterName);
    if (login != m_loginCount)
        return false;

    // Stored only after the last check. Until then checkCanLogIn finds no protocol, which is what
    // lets a script's login through.
    m_protocol = protocol;
    // Before the connect, which over a relay sends the world's name at once.
    setNames(characterName, worldName);
    return true;
}

void Game::cancelLogin()
{
    // Unlike safeLogout, this does not wait for the server to hang up, and it also works before
    // the game has started.
    if (const ProtocolGamePtr protocol = m_protocol)
        protocol->sendLogout();
    processDisconnect();
}

void Game::forceLogout()
{
    if (isOnline())
        cancelLogin();
}

void Game::safeLogout()
{
    if (const ProtocolGamePtr protocol = m_protocol; protocol && isOnline())
        protocol->sendLogout();
}

void Game::processGameStart()
{
    // Comes first, so that handlers of "onGameStart" already find the game online.
    m_state.online = true;
    // Lifts the limit of 60 that leaveGame sets for the screens outside the game.
    g_appState.resetTargetFps();
    sendCombatModes();
    startWatchingConnection();
    g_lua.callGlobalField("g_game", "onGameStart");
}

void Game::processEnterGame()
{
    g_lua.callGlobalField("g_game", "onEnterGame");
}

void Game::processDisconnect()
{
    const ProtocolGamePtr protocol = m_protocol;
    if (isOnline())
        leaveGame();
    if (!protocol)
        return;
    protocol->disconnect();
    // A handler of "onGameEnd" may have disconnected and logged in again; the protocol stored now
    // would then be the new session's and must stay.
    if (m_protocol == protocol)
        m_protocol = nullptr;
}

void Game::leaveGame()
{
    const uint64_t login = m_loginCount;
    if (g_appState.getTargetFps() != offlineFps)
        g_appState.setTargetFps(offlineFps);
    g_sounds.stopAll();

    // Cleared before the event, so a handler that disconnects does not enter leaveGame a second
    // time. The player and the targets stay in m_state until the reset, so handlers can still read
    // them.
    m_state.online = false;
    g_lua.callGlobalField("g_game", "onGameEnd");
    setConnectionFailing(false);

    // A login from one of the handlers has made its own reset, and the state is now that of its session.
    if (login == m_loginCount)
        resetGameStates();
    // Tested again because the reset fires "onClose", where a script may log in; its names must
    // not be emptied.
    if (login == m_loginCount)
        setNames({}, {});
    g_map.cleanDynamicThings();
}

void Game::resetGameStates()
{
    const uint64_t login = m_loginCount;
    // The old player and targets outlive the reset, for their release can run scripts.
    const SessionState former = std::exchange(m_state, {});
    stopWatchingConnection();

    // A copy, because a login from an "onClose" handler resets in turn and clears m_containers
    // during this loop. Containers closed by that inner reset ignore the second onClose.
    const auto containers = m_containers;
    for (const auto& [id, container] : containers)
        container->onClose();
    if (login != m_loginCount)
        return;

    m_containers.clear();
    m_vips.clear();
    m_gmActions.clear();
    g_map.resetAwareRange();
}

void Game::setNames(std::string_view characterName, std::string_view worldName)
{
    m_characterName = characterName;
    m_worldName = worldName;
    net::setWorldName(m_worldName);
}

bool Game::canPerformGameAction() const
{
    // False during the login too, when a protocol exists but the game is not yet online.
    return m_state.online && m_state.localPlayer && !m_state.dead && m_protocol && m_protocol->isConnected();
}

std::string formatCreatureName(std::string name)
{
    if (!hasFeature(Feature::CapitalizedNames))
        return name;
    bool beginsWord = true;
    for (char& letter : name) {
        // Only a to z change, and only a space begins a new word: "giant spider-king" becomes
        // "Giant Spider-king".
        if (beginsWord && letter >= 'a' && letter <= 'z')
            letter = static_cast<char>(letter - 'a' + 'A');
        beginsWord = letter == ' ';
    }
    return name;
}
