/*
 * Reads NPC chat windows, NPC shops and trades between players, and fires an event for each
 * message. Nothing is kept between messages, so scripts get all they need with the event. Field
 * widths and some whole fields depend on the client version or a feature, and the list readers
 * rely on braced initialisation to read from left to right.
 */
#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/protocol/protocol_game.h"
#include "client/protocol/readers.h"
#include "client/protocol/reading.h"
#include "client/protocol/thing_records.h"
#include "client/things/item.h"

namespace {

struct NpcChatButton {
    uint8_t id = 0;
    std::string text;
};

struct NpcChatWindow {
    std::vector<uint32_t> npcIds;
    std::vector<NpcChatButton> buttons;
};

// Scripts find the values under these names, so renaming a key breaks them.
void describe(LuaRecord& table, const NpcChatButton& button)
{
    table.field("id", button.id).field("text", button.text);
}

void describe(LuaRecord& table, const NpcChatWindow& window)
{
    table.field("npcIds", window.npcIds).field("buttons", window.buttons);
}

// The highest value marks an item that is not traded in that direction; scripts see 0 instead.
uint32_t readPrice(InputMessage& message)
{
    constexpr uint32_t notTraded = 0xFFFFFFFF;
    const uint32_t price = message.getU32();
    return price == notTraded ? 0 : price;
}

/// The item, its name, its weight and its two prices.
auto readNpcOffer(InputMessage& message)
{
    // The count byte belongs directly behind the id, so both are read before the tuple takes name,
    // weight and the two prices in turn.
    const ItemPtr item = Item::create(message.getU16());
    item->setCount(message.getU8());
    return std::tuple{item, message.getString(), message.getU32(), readPrice(message), readPrice(message)};
}

/// The item and how many of it the player has.
auto readPlayerGood(InputMessage& message)
{
    return std::tuple{Item::create(message.getU16()), readU16OrU8(message, hasFeature(Feature::WideTradeAmounts))};
}

// Both sides of a trade have the same layout; only the event name tells them apart.
void readTradeOffer(InputMessage& message, std::string_view event)
{
    const std::string name = formatCreatureName(message.getString());
    fireGameEvent(event, name, readList(message, message.getU8(), getItem));
}

} // namespace

void parseNpcChatWindow(InputMessage& message)
{
    // A set flag means close, and nothing more is read.
    if (readFlag(message)) {
        fireGameEvent("onNpcChatWindowClose");
        return;
    }
    NpcChatWindow window;
    window.npcIds = readList(message, message.getU8(), &InputMessage::getU32);
    window.buttons = readList(message, message.getU8(), [](InputMessage& in) {
        return NpcChatButton{in.getU8(), in.getString()};
    });
    fireGameEvent("onNpcChatWindow", window);
}

void parseOpenNpcTrade(InputMessage& message)
{
    // The name is not used, but it must be stepped over to reach the fields behind it.
    if (hasFeature(Feature::NpcTradeName))
        skipString(message);
    if (clientVersion() >= 1281) {
        message.discard(2);
        skipString(message);
    }
    // The count is one byte before version 900 and two from then on.
    fireGameEvent("onOpenNpcTrade", readList(message, readU16OrU8(message, clientVersion() >= 900), readNpcOffer));
}

void parsePlayerGoods(ProtocolGame& protocol, InputMessage& message)
{
    // Older versions send the money ahead of the goods. From 1281 it is not in the message and
    // comes from the local player, or stays 0 when there is none.
    uint64_t money = 0;
    if (clientVersion() < 1281)
        money = readU64OrU32(message, hasFeature(Feature::WideTradeMoney));
    else if (const LocalPlayerPtr& player = protocol.getLocalPlayer())
        money = player->getTotalMoney();
    const auto goods = readList(message, readU16OrU8(message, clientVersion() >= 1334), readPlayerGood);
    fireGameEvent("onPlayerGoods", money, goods);
}

void parseCloseNpcTrade(InputMessage& /*message*/)
{
    fireGameEvent("onCloseNpcTrade");
}

void parseOwnTrade(InputMessage& message)
{
    readTradeOffer(message, "onOwnTrade");
}

void parseCounterTrade(InputMessage& message)
{
    readTradeOffer(message, "onCounterTrade");
}

void parseCloseTrade(InputMessage& /*message*/)
{
    fireGameEvent("onCloseTrade");
}
