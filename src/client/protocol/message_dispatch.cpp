/*
 * Takes a received message apart. parseMessage reads one opcode after another and offers it first
 * to the Lua scripts, then to the reader that findReader gives. The messages follow one another
 * without a length that the loop could use, so an unknown opcode or an exception ends the whole
 * message after a log entry. ConnectionEnded is the quiet way out when the connection closes
 * during the work.
 */
#include "client/protocol/opcode_table.h"
#include "client/protocol/protocol_game.h"
#include "client/protocol/reading.h"
#include "framework/core/logger.h"
#include "framework/core/stats.h"

#include <fmt/format.h>

#include <fstream>

namespace {

/// The opcodes up to here belong to the login. Without an enter-game message, any other starts the game.
constexpr int lastLoginOpcode = 0x32;
constexpr int noOpcode = -1;

// It derives from std::exception, so its handler must stand before the general one, or a plain
// disconnect would be logged as a failure.
class ConnectionEnded : public std::exception {};

std::string describeOpcode(int opcode)
{
    // Opcode 10 becomes "0x0A (10)". With no previous opcode, -1 shows as "0x-1 (-1)".
    return fmt::format("0x{:02X} ({:d})", opcode, opcode);
}

std::string dumpUnread(const InputMessage& message, int limit)
{
    std::string dump;
    for (const uint8_t byte : message.peekBytes(limit))
        fmt::format_to(std::back_inserter(dump), "{:02X} ", byte);
    return dump;
}

/// Its length is unknown, so nothing behind it can be read.
void reportUnhandled(const InputMessage& message, int opcode, int previousOpcode)
{
    constexpr int shownBytes = 32;
    g_logger.warning("[{}] Unhandled opcode {} with {} unread bytes; previous opcode: {}; next bytes: {}",
                     clientVersion(), describeOpcode(opcode), message.getUnreadSize(), describeOpcode(previousOpcode),
                     dumpUnread(message, shownBytes));
}

void reportFailure(const InputMessage& message, int opcode, int previousOpcode, std::string_view reason)
{
    const int unread = message.getUnreadSize();
    const size_t position = message.getReadPos();
    const std::string dump = dumpUnread(message, unread);
    g_logger.error("ProtocolGame parse message exception ({} bytes, {} unread at pos {}, last opcode: {}, "
                   "prev opcode: {}, protocol: {}): {}\nNext unread bytes: {}\n",
                   message.getMessageSize(), unread, position, describeOpcode(opcode), describeOpcode(previousOpcode),
                   protocolVersion(), reason, dump);

    std::ofstream("packet.log", std::ios::app | std::ios::binary) << fmt::format(
        "[EXCEPTION] {} unread bytes at pos: {}, protocol: {}, current: {}, prev: {}, error: {}\nBytes: {}\n", unread,
        position, protocolVersion(), describeOpcode(opcode), describeOpcode(previousOpcode), reason, dump);
}

} // namespace

void ProtocolGame::throwDisconnected()
{
    throw ConnectionEnded();
}

void ProtocolGame::parseMessage(const InputMessagePtr& message)
{
    // A reader or script may drop the last other reference to the protocol, and this one keeps it
    // alive until the loop is done.
    const LuaObjectPtr keptAlive = shared_from_this();
    // Fixed before the loop, so a login packet sent while this message is handled counts from the
    // next message on.
    m_arrivedAfterLogin = m_loginPacketSent;
    int opcode = noOpcode;
    int previousOpcode = noOpcode;
    try {
        while (!message->eof() && !isDisconnected()) {
            opcode = message->getU8();
            const StatsTimer timer(StatsPackets, [opcode] { return fmt::format("{} (0x{:02X})", opcode, opcode); });
            // For example, 0x64 starts the game if it has not been initialized, and 0x14 does not.
            // This runs before the scripts and the reader see the opcode.
            if (!m_gameInitialized && opcode > lastLoginOpcode && !hasFeature(Feature::PendingGame)) {
                startGame();
                stopIfDisconnected();
            }
            // Skips the update of previousOpcode, which therefore names the last opcode that a
            // built-in reader finished.
            if (offerToScripts(opcode, message))
                continue;

            const MessageReader reader = findReader(static_cast<uint8_t>(opcode));
            if (reader == nullptr) {
                reportUnhandled(*message, opcode, previousOpcode);
                return;
            }
            reader(*this, *message);
            previousOpcode = opcode;
        }
    } catch (const ConnectionEnded&) {
        return;
    } catch (const std::exception& failure) {
        reportFailure(*message, opcode, previousOpcode, failure.what());
    }
}

bool ProtocolGame::offerToScripts(int opcode, const InputMessagePtr& message)
{
    // The position just behind the opcode. If this is 9 and a script reads on to 12 but returns
    // false, the message goes back to 9 and the built-in reader starts there. After true, the loop
    // goes on from 12.
    const size_t body = message->getReadPos();
    const bool taken = callLuaField<bool>("onOpcode", opcode, message);
    stopIfDisconnected();
    // A handler that stepped back would be offered the same opcode for ever.
    if (!taken || message->getReadPos() < body)
        message->setReadPos(body);
    return taken;
}
