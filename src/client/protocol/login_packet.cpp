/*
 * Builds and sends the login packet. sendLoginPacket writes the client's identity in plain, then a
 * block with a new XTEA key and the credentials, which sealBlock pads and, with EncryptedLogin,
 * encrypts with RSA. The key lives in the protocol object and is replaced while the packet is
 * being built, so a failure on the way has to put the former one back. Checksum, XTEA and
 * sequencing are switched on around the send, and their order matters.
 */
#include "client/assets/game_version.h"
#include "client/assets/thing_type_manager.h"
#include "client/game/game.h"
#include "client/game/requests/client_opcode.h"
#include "client/protocol/protocol_game.h"
#include "framework/config/crypt.h"
#include "framework/net/output_message.h"
#include "framework/script/lua_events.h"
#include "framework/util/cast.h"
#include "framework/util/exception.h"

namespace {

void writeClientIdentity(OutputMessage& message)
{
    message.addU8(static_cast<uint8_t>(ClientOpcode::Login));
    message.addU16(g_game.getOs());
    message.addU16(static_cast<uint16_t>(protocolVersion()));
    if (hasFeature(Feature::LoginClientVersion))
        message.addU32(static_cast<uint32_t>(clientVersion()));
    // From 1281 the version goes out as text too, so with LoginClientVersion it is sent twice: as
    // a number and then as a string.
    if (clientVersion() >= 1281)
        message.addString(std::to_string(clientVersion()));
    // The hash takes precedence: from 1334 the content revision is left out even when its feature
    // is on.
    if (clientVersion() >= 1334)
        message.addString(g_things.getAppearancesHash());
    else if (hasFeature(Feature::LoginContentRevision))
        message.addU16(g_things.getContentRevision());
    if (hasFeature(Feature::LoginZeroByte))
        message.addU8(0);
}

void writeCredentials(OutputMessage& message, const LoginCredentials& credentials)
{
    message.addU8(0);
    // A session key replaces account, password and token, so the early return keeps those three
    // out of the packet.
    if (hasFeature(Feature::SessionKey)) {
        message.addString(credentials.sessionKey);
        message.addString(credentials.characterName);
        return;
    }
    if (hasFeature(Feature::AccountNames))
        message.addString(credentials.accountName);
    else
        message.addU32(stdext::cast_or_default<uint32_t>(credentials.accountName));
    message.addString(credentials.characterName);
    message.addString(credentials.accountPassword);
    if (hasFeature(Feature::AuthenticatorToken))
        message.addString(credentials.authenticatorToken);
}

/// Pads the block that ends the message to the size of the RSA key, and encrypts it.
void sealBlock(OutputMessage& message, int blockStart, bool encrypted)
{
    // Measured before the padding, so the length test further down still sees the real size of the
    // data.
    const int blockSize = message.getMessageSize() - blockStart;
    const int rsaSize = g_crypt.rsaGetSize();
    // With a key of 128 bytes, a block of 100 gets 28 more, and one of 128 or above gets none. A
    // block that stays plain is padded as well.
    if (blockSize < rsaSize)
        message.addPaddingBytes(rsaSize - blockSize);
    if (!encrypted)
        return;
    // Only the tail of a longer block would be encrypted, and the key and the password lie at its head.
    if (blockSize > rsaSize)
        throw stdext::exception("the login data does not fit the RSA block of {} bytes", rsaSize);
    message.encryptRsa();
}

} // namespace

void ProtocolGame::sendLoginPacket(uint32_t challengeTimestamp, uint8_t challengeRandom)
{
    const bool encrypted = hasFeature(Feature::EncryptedLogin);
    // A copy, so it still holds the old words after generateXteaKey has replaced them.
    const std::vector<uint32_t> formerKey = getXteaKey();
    const OutputMessagePtr message = OutputMessage::create();
    try {
        writeClientIdentity(*message);
        // What has been written so far stays outside the RSA block, because the block begins at
        // this size.
        const int blockStart = message->getMessageSize();
        if (encrypted) {
            // The leading zero keeps the block's value below the modulus.
            message->addU8(0);
            generateXteaKey();
            for (const uint32_t word : getXteaKey())
                message->addU32(word);
        }
        writeCredentials(*message, m_credentials);
        if (hasFeature(Feature::LoginChallenge)) {
            message->addU32(challengeTimestamp);
            message->addU8(challengeRandom);
        }
        if (const auto extendedData = callLuaField<std::string>("getLoginExtendedData"); !extendedData.empty())
            message->addString(extendedData);
        sealBlock(*message, blockStart, encrypted);
    } catch (...) {
        // After an earlier challenge the traffic is already encrypted with that key.
        setXteaKey(formerKey[0], formerKey[1], formerKey[2], formerKey[3]);
        throw;
    }

    // XTEA must wait until the packet is sent: the server learns the new key from this very packet
    // and could not decrypt it otherwise.
    if (hasFeature(Feature::MessageChecksum))
        enableChecksum();
    sendCredentials(message);
    // parseMessage copies this flag when a message arrives, to tell whether it came after the
    // login.
    m_loginPacketSent = true;
    if (encrypted)
        enableXteaEncryption();
    if (hasFeature(Feature::SequencedMessages))
        enabledSequencedPackets();
}
