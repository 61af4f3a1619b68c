/*
 * Decodes the VIP messages, whose layout depends on the features switched on, and hands the
 * results to g_game or, for groups, to scripts as an event. Bytes are consumed in wire order, so
 * the reads must not be rearranged.
 */
#include "client/game/game.h"
#include "client/protocol/readers.h"
#include "client/protocol/reading.h"

namespace {

/// What the two messages mean that carry no status.
constexpr uint32_t offlineStatus = 0;
constexpr uint32_t onlineStatus = 1;

} // namespace

void parseVipAdd(InputMessage& message)
{
    const uint32_t id = message.getU32();
    Vip vip;
    vip.name = formatCreatureName(message.getString());
    if (hasFeature(Feature::VipEditing)) {
        vip.description = message.getString();
        vip.iconId = message.getU32();
        vip.notifyLogin = readFlag(message);
    }
    vip.status = message.getU8();
    if (hasFeature(Feature::VipGroups))
        vip.groups = readList(message, message.getU8(), &InputMessage::getU8);
    g_game.processVipAdd(id, vip);
}

void parseVipState(InputMessage& message)
{
    const uint32_t id = message.getU32();
    // Without PendingGame no status byte is read after the id, and the message can only mean a
    // login.
    g_game.processVipStateChange(id, hasFeature(Feature::PendingGame) ? message.getU8() : onlineStatus);
}

void parseVipGroupData(InputMessage& message)
{
    // Before there were groups, this opcode told of a logout.
    if (!hasFeature(Feature::VipGroups)) {
        g_game.processVipStateChange(message.getU32(), offlineStatus);
        return;
    }
    const auto groups = readList(message, message.getU8(), [](InputMessage& in) {
        // Braces fix the order of the three reads from left to right; as function arguments they
        // could run in any order.
        return std::tuple{in.getU8(), in.getString(), readFlag(in)};
    });
    fireGameEvent("onVipGroupChange", groups, message.getU8());
}
