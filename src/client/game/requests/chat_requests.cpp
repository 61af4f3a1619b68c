/*
 * Turns the player's chat and channel operations into requests to the game server. The talk
 * methods all end in sendTalk(), which checks the text and picks the addressing field by message
 * mode. The channel methods that take a name go through sendName(), which drops empty names, and
 * the rest write a fixed opcode with at most one field. No state is kept between calls.
 */
#include "client/game/game.h"
#include "client/game/requests/request.h"
#include "client/protocol/message_mode.h"
#include "framework/core/logger.h"

#include <algorithm>
#include <span>

namespace {

// Counted in bytes, not in characters; a text of exactly 255 bytes still goes out.
constexpr size_t longestTalk = 255;

/// What a line is addressed to depends on its mode as the scripts number it, not on the server's byte.
constexpr uint8_t modesWithReceiver[] = {5, 15, 48};
constexpr uint8_t modesWithChannel[] = {6, 7, 8, 13};

bool isAmong(Qvn::MessageMode mode, std::span<const uint8_t> modes)
{
    return std::ranges::find(modes, static_cast<uint8_t>(mode)) != modes.end();
}

// Callers pass both a channel id and a receiver, but at most one is written: mode 5 writes the
// receiver, mode 7 the channel id, and a mode in neither list, such as 1, only the text.
void sendTalk(Qvn::MessageMode mode, uint16_t channelId, std::string_view receiver, std::string_view text)
{
    // Tested before the length, so an overlong text is logged only while a game action is
    // possible.
    if (!g_game.canPerformGameAction() || text.empty())
        return;
    if (text.size() > longestTalk) {
        g_logger.traceError("message too large");
        return;
    }

    Request request(ClientOpcode::Talk);
    request.u8(translateMessageModeToServer(mode));
    if (isAmong(mode, modesWithReceiver))
        request.string(receiver);
    else if (isAmong(mode, modesWithChannel))
        request.u16(channelId);
    request.string(text).send();
}

void sendName(ClientOpcode opcode, std::string_view name)
{
    if (!name.empty())
        Request(opcode).string(name).send();
}

} // namespace

void Game::talk(std::string_view text)
{
    sendTalk(Qvn::MessageMode::Say, 0, {}, text);
}

void Game::talkChannel(Qvn::MessageMode mode, uint16_t channelId, std::string_view text)
{
    sendTalk(mode, channelId, {}, text);
}

void Game::talkPrivate(Qvn::MessageMode mode, std::string_view receiver, std::string_view text)
{
    // Without a receiver nothing is sent, even for a mode that would not have written one.
    if (!receiver.empty())
        sendTalk(mode, 0, receiver, text);
}

void Game::sendTyping(bool typing)
{
    Request(ClientOpcode::Typing).flag(typing).send();
}

void Game::requestChannels()
{
    Request(ClientOpcode::RequestChannels).send();
}

void Game::joinChannel(uint16_t channelId)
{
    Request(ClientOpcode::JoinChannel).u16(channelId).send();
}

void Game::leaveChannel(uint16_t channelId)
{
    Request(ClientOpcode::LeaveChannel).u16(channelId).send();
}

void Game::openPrivateChannel(std::string_view receiver)
{
    sendName(ClientOpcode::OpenPrivateChannel, receiver);
}

void Game::closeNpcChannel()
{
    Request(ClientOpcode::CloseNpcChannel).send();
}

void Game::openOwnChannel()
{
    Request(ClientOpcode::OpenOwnChannel).send();
}

void Game::inviteToOwnChannel(std::string_view name)
{
    sendName(ClientOpcode::InviteToOwnChannel, name);
}

void Game::excludeFromOwnChannel(std::string_view name)
{
    sendName(ClientOpcode::ExcludeFromOwnChannel, name);
}
