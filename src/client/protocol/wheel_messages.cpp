/*
 * Decodes the wheel window message and passes it to scripts as one event. The helpers all read
 * from the same message, so each must consume exactly its own bytes or every later field shifts.
 * Parts that depend on the version or a feature are skipped, and whatever remains at the end is
 * logged and dropped.
 */
#include "client/protocol/readers.h"

#include "client/assets/game_version.h"
#include "client/protocol/wire_record.h"
#include "framework/core/logger.h"

#include <map>

namespace {

constexpr size_t wheelSlotCount = 36;

/// Servers may leave some single bytes out at the end of the message.
void skipOptionalByte(InputMessage& message, bool expected)
{
    message.discard(expected && !message.eof() ? 1 : 0);
}

uint16_t readScroll(InputMessage& message)
{
    const uint16_t id = message.getU16();
    skipOptionalByte(message, protocolVersion() >= 1500);
    return id;
}

WireRecord readGem(InputMessage& message)
{
    WireRecord gem(message);
    gem.u16("gemID").u8("locked", "gemDomain");
    const uint8_t type = message.getU8();
    // The object of a member call is evaluated before its arguments, so lesserBonus is read before
    // regularBonus. Type 0 brings neither of the last two bonuses, type 1 the regular one, type 2
    // and above both.
    return gem.set("gemType", type)
        .u8("lesserBonus")
        .set("regularBonus", readFieldIf<uint8_t>(message, type >= 1))
        .set("supremeBonus", readFieldIf<uint8_t>(message, type >= 2));
}

std::map<uint8_t, uint8_t> readUpgrades(InputMessage& message)
{
    std::map<uint8_t, uint8_t> upgrades;
    // A position that is sent twice keeps its last value.
    for (const auto& [position, value] : readList(message, message.getU8(), readTuple<uint8_t, uint8_t>))
        upgrades[position] = value;
    return upgrades;
}

void discardRest(InputMessage& message)
{
    // Taken before the loop, which reads until nothing is left to count.
    const size_t count = message.getUnreadSize();
    if (count == 0)
        return;
    std::string dump;
    while (!message.eof())
        dump += fmt::format("{:02x} ", message.getU8());
    g_logger.warning("parseOpenWheelWindow: {} unread bytes discarded.", count);
    g_logger.warning("parseOpenWheelWindow: unread bytes (hex): {}", dump);
}

} // namespace

void parseOpenWheelWindow(InputMessage& message)
{
    const auto [playerId, canView] = readTuple<uint32_t, uint8_t>(message);
    // The event fires here too, with the same thirteen arguments, so script handlers need only one
    // signature.
    if (canView == 0) {
        const std::vector<int> none;
        return fireGameEvent("onDestinyWheel", playerId, 0, 0, 0, 0, 0, none, none, none, none, none, none, 0);
    }

    const auto [changeState, vocation, points, extraPoints] = readTuple<uint8_t, uint8_t, uint16_t, uint16_t>(message);
    // No count precedes this list: it is 36 values of two bytes, 72 bytes in all.
    const auto invested = readList(message, wheelSlotCount, &InputMessage::getU16);
    const auto scrolls = readList(message, message.getU16(), readScroll);
    skipOptionalByte(message, hasFeature(Feature::Monks));
    message.discard(hasFeature(Feature::Soulseals) ? 2 : 0);
    const auto activeGems = readList(message, message.getU8(), &InputMessage::getU16);
    const auto revealedGems = readList(message, message.getU16(), readGem);
    const auto basicUpgrades = readUpgrades(message);
    const auto supremeUpgrades = readUpgrades(message);
    // Has to run before discardRest, which would otherwise report this byte as unread.
    skipOptionalByte(message, protocolVersion() >= 1510);
    discardRest(message);
    fireGameEvent("onDestinyWheel", playerId, canView, changeState, vocation, points, extraPoints, invested, scrolls,
                  activeGems, revealedGems, basicUpgrades, supremeUpgrades, 0);
}
