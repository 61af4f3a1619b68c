#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/protocol/protocol_game.h"
#include "client/protocol/readers.h"
#include "client/protocol/reading.h"

namespace {

/// The extended opcodes that never reach the scripts.
constexpr uint8_t extendedOpcodesOn = 0;
constexpr uint8_t extendedPingBack = 2;

} // namespace

void parseLogin(ProtocolGame& protocol, InputMessage& message)
{
    const uint32_t playerId = message.getU32();
    const uint16_t serverBeat = message.getU16();
    if (hasFeature(Feature::SpeedFormula))
        Creature::setSpeedFormula({message.getDouble(), message.getDouble(), message.getDouble()});
    const bool canReportBugs = !hasFeature(Feature::LoginWithoutBugReports) && readFlag(message);
    if (clientVersion() >= 1054)
        message.discard(1);
    if (clientVersion() >= 1058)
        message.discard(1);
    if (hasFeature(Feature::LoginStoreInfo)) {
        const std::string storeUrl = message.getString();
        const uint16_t coinPackageSize = message.getU16();
        fireGameEvent("onStoreInit", storeUrl, coinPackageSize);
        protocol.stopIfDisconnected();
    }
    if (clientVersion() >= 1281) {
        g_game.setCanExivaOptions(readFlag(message));
        if (hasFeature(Feature::FourthCoinBalance))
            message.discard(1);
    }

    const LocalPlayerPtr& player = protocol.getLocalPlayer();
    if (!player)
        return;
    player->setId(playerId);
    g_game.setServerBeat(serverBeat);
    g_game.setCanReportBugs(canReportBugs);
    fireGameEvent("onLogin");
}

void parsePendingGame(ProtocolGame& protocol, InputMessage& /*message*/)
{
    fireGameEvent("onPendingGame");
    protocol.sendEnterGame();
}

void parseEnterGame(ProtocolGame& protocol, InputMessage& /*message*/)
{
    g_game.processEnterGame();
    protocol.startGame();
}

void parseUpdateNeeded(InputMessage& message)
{
    fireGameEvent("onUpdateNeeded", message.getString());
}

void parseLoginError(InputMessage& message)
{
    const std::string error = message.getString();
    if (clientVersion() >= 1523 && !message.eof())
        message.discard(1);
    fireGameEvent("onLoginError", error);
}

void parseLoginAdvice(InputMessage& message)
{
    fireGameEvent("onLoginAdvice", message.getString());
}

void parseLoginWait(InputMessage& message)
{
    const std::string text = message.getString();
    const uint8_t seconds = message.getU8();
    fireGameEvent("onLoginWait", text, seconds);
}

void parseSessionEnd(InputMessage& message)
{
    fireGameEvent("onSessionEnd", message.getU8());
}

void parsePing(ProtocolGame& protocol, InputMessage& /*message*/)
{
    fireGameEvent("onPing");
    protocol.sendPingBack();
}

void parsePingBack(InputMessage& /*message*/)
{
    g_game.processPingBack();
}

void parseChallenge(ProtocolGame& protocol, InputMessage& message)
{
    const uint32_t timestamp = message.getU32();
    const uint8_t random = message.getU8();
    // The login does not depend on this byte, so a server may leave it out.
    if (clientVersion() >= 1405 && !message.eof())
        message.discard(1);
    protocol.sendLoginPacket(timestamp, random);
}

void parseDeath(ProtocolGame& protocol, InputMessage& message)
{
    constexpr uint8_t fullPenalty = 100;
    const uint8_t deathType = hasFeature(Feature::DeathType) ? message.getU8() : 0;
    const uint8_t penalty = hasFeature(Feature::DeathPenalty) && deathType == 0 ? message.getU8() : fullPenalty;
    if (clientVersion() >= 1281)
        message.discard(1);

    const LocalPlayerPtr player = g_game.getLocalPlayer();
    if (!player)
        return;
    g_game.setDead(true);
    player->stopWalk();
    protocol.stopIfDisconnected();
    fireGameEvent("onDeath", deathType, penalty);
}

void parseExtendedOpcode(ProtocolGame& protocol, InputMessage& message)
{
    const uint8_t opcode = message.getU8();
    const std::string buffer = message.getString();
    if (opcode == extendedOpcodesOn)
        protocol.enableExtendedOpcodes();
    else if (opcode == extendedPingBack)
        g_game.processPingBack();
    else
        protocol.callLuaField("onExtendedOpcode", opcode, buffer);
}

void parseFeatures(ProtocolGame& protocol, InputMessage& message)
{
    for (int count = message.getU16(); count > 0; --count) {
        const auto feature = static_cast<Feature>(message.getU8());
        const bool enabled = readFlag(message);
        // Any peer could otherwise obtain the password in the clear, without holding the server's key.
        if (feature == Feature::EncryptedLogin && !enabled && !protocol.arrivedAfterLogin())
            continue;
        g_gameVersion.setFeature(feature, enabled);
    }
}

void parseCanReportBugs(InputMessage& message)
{
    g_game.setCanReportBugs(readFlag(message));
}

void parseGMActions(InputMessage& message)
{
    if (clientVersion() >= 1200) {
        skipString(message);
        return;
    }
    size_t count = 32;
    if (clientVersion() >= 840)
        count = clientVersion() >= 850 ? 20 : 23;
    const std::vector<uint8_t> actions = readList(message, count, &InputMessage::getU8);
    g_game.setGMActions(actions);
    fireGameEvent("onGMActions", actions);
}
