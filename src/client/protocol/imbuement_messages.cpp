/*
 * Reads the imbuement windows and the tracker of imbued items, and fires their events. From client
 * version 1510 a window message starts with its type, and the entries for imbuements have another
 * layout; older clients know just the item window. The window for an item and the one for a scroll
 * end with the same two lists, which one shared template reads before it fires the event.
 */
#include "client/protocol/readers.h"

#include "client/assets/game_version.h"
#include "client/assets/thing_type_manager.h"
#include "client/protocol/thing_records.h"
#include "client/protocol/wire_record.h"
#include "client/things/item.h"
#include "framework/core/logger.h"
#include "framework/util/exception.h"

#include <map>

namespace {

enum WindowType : uint8_t { OpenWindow, ItemWindow, ScrollWindow };

bool hasWindowTypes()
{
    return clientVersion() >= 1510;
}

/// An unknown id gives an item of id 0.
ItemPtr makeItem(uint16_t id, uint16_t count)
{
    ItemPtr item = Item::create(id);
    item->setCount(count);
    return item;
}

WireRecord readSource(InputMessage& message)
{
    // The count comes after the description, so all three fields are read before the item is made.
    // The record below only stores them and reads nothing more.
    const auto [id, description, count] = readTuple<uint16_t, std::string, uint16_t>(message);
    return WireRecord(message).set("item", makeItem(id, count)).set("description", description);
}

std::string groupName(uint8_t index)
{
    // Newer servers send an index in place of the text: 1 gives Intricate, and 3 or more gives
    // Unknown.
    constexpr const char* names[] = {"Basic", "Intricate", "Powerful"};
    return index < std::size(names) ? names[index] : "Unknown";
}

WireRecord readImbuement(InputMessage& message)
{
    // One test stands for the whole older layout. It sends the group as text and adds a premium
    // flag, a success rate and a protection cost. The newer one has none of the last three, so its
    // success rate is set to 100.
    const bool canFail = !hasWindowTypes();
    return WireRecord(message)
        .u32("id")
        .text("name", "description")
        .set("group", canFail ? message.getString() : groupName(message.getU8()))
        .u16("imageId")
        .u32("duration")
        .set("premiumOnly", readFieldIf<bool>(message, canFail))
        .list("sources", message.getU8(), readSource)
        .u32("cost")
        .set("successRate", canFail ? message.getU8() : 100)
        .set("protectionCost", readFieldIf<uint32_t>(message, canFail));
}

/// What can be imbued and the items that it needs, which end both kinds of window.
template<class... Args>
void fireWithChoices(InputMessage& message, std::string_view event, const Args&... args)
{
    const auto imbuements = readList(message, message.getU16(), readImbuement);
    // Not readList: the count has 32 bits, so the list grows only with the entries that are really there.
    std::vector<ItemPtr> items;
    for (uint32_t count = message.getU32(); count > 0; --count)
        items.push_back(std::apply(makeItem, readTuple<uint16_t, uint16_t>(message)));
    fireGameEvent(event, args..., imbuements, items);
}

void parseItemWindow(InputMessage& message)
{
    message.discard(hasWindowTypes() ? 1 : 0);
    const uint16_t itemId = message.getU16();
    const ThingType* type = g_things.findThingType(itemId, ThingCategory::Item);
    // Only the layout with window types insists on a known item; with the older one the reading
    // goes on.
    if (hasWindowTypes() && (!type || type->isNull()))
        throw stdext::exception("ProtocolGame::parseImbuementWindow: unable to resolve thing type for item id {}",
                                itemId);
    const uint8_t tier = readTier(message, itemId);

    const uint8_t slotCount = message.getU8();
    // Holds only the slots in use, by their index from 0. An empty slot takes a single byte and
    // leaves a gap, so the event also gets slotCount.
    std::map<int, std::tuple<WireRecord, uint32_t, uint32_t>> slots;
    for (int slot = 0; slot < slotCount; ++slot) {
        // The braces make the reads run from left to right: the imbuement, then its two numbers.
        if (readIsOne(message))
            slots.emplace(slot, std::tuple{readImbuement(message), message.getU32(), message.getU32()});
    }
    fireWithChoices(message, "onImbuementItem", itemId, tier, slotCount, slots);
}

WireRecord readTrackedItem(InputMessage& message)
{
    WireRecord tracked(message);
    tracked.u8("slot").set("item", getItem(message));
    const uint8_t slotCount = message.getU8();
    std::map<int, WireRecord> slots; // by the index plus 1
    for (int index = 0; index < slotCount; ++index) {
        if (readFlag(message)) {
            // The key is shifted but the id is not, so the first slot has key 1 and id 0.
            slots.emplace(index + 1, WireRecord(message)
                                         .set("id", index)
                                         .text("name")
                                         .u16("iconId")
                                         .u32("duration")
                                         .set("state", readFlag(message)));
        }
    }
    return tracked.set("totalSlots", slotCount).set("slots", std::move(slots));
}

} // namespace

void parseImbuementWindow(InputMessage& message)
{
    // Without a type byte the message is treated as an item window. An unknown type is logged and
    // its fields stay unread, since their layout is not known here.
    switch (const int type = hasWindowTypes() ? message.getU8() : int{ItemWindow}) {
    case OpenWindow: message.discard(1); return forwardFields<uint16_t, uint32_t>(message, "onOpenImbuementWindow");
    case ItemWindow: return parseItemWindow(message);
    case ScrollWindow: message.discard(3); return fireWithChoices(message, "onImbuementScroll");
    default: g_logger.warning("ProtocolGame::parseImbuementWindow: unexpected windowType {}", type);
    }
}

void parseCloseImbuementWindow(InputMessage& /*message*/)
{
    fireGameEvent("onCloseImbuementWindow");
}

void parseImbuementTracker(InputMessage& message)
{
    fireGameEvent("onUpdateImbuementTracker", readList(message, message.getU8(), readTrackedItem));
}
