/*
 * Decodes messages about the character and passes them on, mostly as script events and in part to
 * the local player object. Layouts depend on the client version or on a leading type byte, so that
 * byte is read first and picks the fields to read. Values are consumed even where nobody uses
 * them, such as when there is no local player, because the next message begins right behind them.
 */
#include "client/protocol/readers.h"

#include "client/assets/game_version.h"
#include "client/game/local_player.h"
#include "client/protocol/protocol_game.h"
#include "client/protocol/wire_record.h"
#include "framework/core/logger.h"

// What the server tells about the character besides its statistics: blessings, virtues, milestones and rankings.
namespace {

void takeScreenshot(ProtocolGame& protocol, uint8_t type)
{
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): scripts run meanwhile, and may replace it
    if (const LocalPlayerPtr player = protocol.getLocalPlayer())
        player->callLuaField("onTakeScreenshot", type);
}

// `Fields` lists the wire types of the payload in order. Scripts get the event type first, then
// these values.
template<class... Fields>
void forwardClientEvent(InputMessage& message, uint8_t type)
{
    std::apply([type](const auto&... fields) { fireGameEvent("onClientEvent", type, fields...); },
               readTuple<Fields...>(message));
}

/// Older servers send one virtue in place of the count, so only a known id marks a list.
void skipVirtues(InputMessage& message)
{
    // Ids from 274 to 276 mark the list form. With a count of 3 and 274 next, 6 bytes are dropped;
    // with any other number next, nothing more is taken.
    constexpr uint16_t firstVirtue = 274;
    constexpr uint16_t lastVirtue = 276;
    const uint8_t count = message.getU8();
    // The size is tested first, since the count byte may be the last of the message and there
    // would be nothing to peek at.
    if (message.getUnreadSize() >= 2 && message.peekU16() >= firstVirtue && message.peekU16() <= lastVirtue)
        message.discard(count * 2);
}

} // namespace

void parseBlessDialog(InputMessage& message)
{
    // Used twice: scripts get it as the total, and it is the length of the list that follows.
    const uint8_t count = message.getU8();
    WireRecord dialog(message);
    dialog.set("totalBless", count);
    dialog.list("blesses", count,
                [](InputMessage& in) { return WireRecord(in).u16("blessBitwise").u8("playerBlessCount", "store"); });
    dialog.u8("premium", "promotion", "pvpMinXpLoss", "pvpMaxXpLoss", "pveExpLoss", "equipPvpLoss", "equipPveLoss",
              "skull", "aol");
    dialog.list("logs", message.getU8(), [](InputMessage& in) {
        return WireRecord(in).u32("timestamp").u8("colorMessage").text("historyMessage");
    });
    fireGameEvent("onUpdateBlessDialog", dialog);
}

void parseRestingAreaState(InputMessage& message)
{
    forwardFields<uint8_t, uint8_t, std::string>(message, "onRestingAreaState");
}

void parseVirtueData(ProtocolGame& protocol, InputMessage& message)
{
    enum Kind : uint8_t { Harmony, Serene, Virtues };
    const uint8_t kind = message.getU8();
    if (kind == Virtues)
        return skipVirtues(message);
    // Read before the player is looked at, so the byte is gone even without one. Kinds above 2
    // read nothing and change nothing.
    const auto value = readFieldIf<uint8_t>(message, kind < Virtues);
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): scripts run meanwhile, and may replace it
    const LocalPlayerPtr player = protocol.getLocalPlayer();
    if (player && kind == Harmony)
        player->setHarmony(value);
    else if (player && kind == Serene)
        player->setSerene(value != 0);
}

void parseClientEvent(ProtocolGame& protocol, InputMessage& message)
{
    constexpr uint8_t lastScreenshotType = 8;
    const uint8_t type = message.getU8();
    // Before version 1521 the byte just read is the screenshot type itself, not an event type.
    if (clientVersion() < 1521)
        return takeScreenshot(protocol, type);

    switch (type) {
    case 1:
        // Peeked, not read, because both branches read the byte themselves. A payload of 5 becomes
        // a screenshot of type 5, while 9 goes to scripts as event 1 with value 9.
        if (message.peekU8() <= lastScreenshotType)
            return takeScreenshot(protocol, message.getU8());
        return forwardClientEvent<uint8_t>(message, type);
    case 2:
    case 3: return forwardClientEvent<std::string>(message, type);
    case 4:
    case 11:
    case 12: return forwardClientEvent<uint16_t>(message, type);
    case 5: return forwardClientEvent<uint8_t, uint16_t>(message, type);
    case 6:
    case 7: return forwardClientEvent<uint16_t, uint8_t>(message, type);
    case 8: return forwardClientEvent<std::string, uint8_t>(message, type);
    case 9: return forwardClientEvent<uint16_t, std::string, uint8_t>(message, type);
    case 10: return forwardClientEvent<uint16_t, std::string>(message, type);
    case 13: return forwardClientEvent<uint32_t>(message, type);
    // The payload of an unknown type has no known length, so it is left unread.
    default: g_logger.warning("[ProtocolGame::parseClientEvent] Unknown event type {}", type);
    }
}

void parseHighscores(InputMessage& message)
{
    // When the flag is set, nothing after it is read and no event is fired.
    if (readFlag(message))
        return;
    message.discard(1);
    const auto [server, world, worldType, protection] = readTuple<std::string, std::string, uint8_t, uint8_t>(message);

    // The first vocation stands for all of them. It is always sent and never passed on.
    auto vocations = readList(message, std::max<size_t>(message.getU8(), 1), readTuple<uint32_t, std::string>);
    // Valid because the count is raised to at least 1: even a count of 0 reads one entry, which is
    // then removed here.
    vocations.erase(vocations.begin());
    message.discard(4);
    const auto categories = readList(message, message.getU8(), readTuple<uint8_t, std::string>);
    message.discard(1);
    const auto [page, pageCount] = readTuple<uint16_t, uint16_t>(message);
    // The lists are read into variables one by one. Inside the event call the order of evaluation
    // would be open, which is why just one read, the last field, is left there.
    const auto entries =
        readList(message, message.getU8(),
                 readTuple<uint32_t, std::string, std::string, uint8_t, std::string, uint16_t, uint8_t, uint64_t>);
    message.discard(3);
    fireGameEvent("onProcessHighscores", server, world, worldType, protection, vocations, categories, page, pageCount,
                  entries, message.getU32());
}

void parseExivaOptions(InputMessage& message)
{
    // Each call reads a 16-bit count and that many names.
    const auto readNames = [&message] { return readList(message, message.getU16(), &InputMessage::getString); };
    const auto flags = readTuple<bool, bool, bool, bool, bool, bool>(message);
    // The braces matter: they evaluate the four calls from left to right, which parentheses would
    // not promise.
    const std::tuple lists{readNames(), readNames(), readNames(), readNames()};
    std::apply([](const auto&... values) { fireGameEvent("onReceiveExivaOptions", values...); },
               std::tuple_cat(flags, lists));
}
