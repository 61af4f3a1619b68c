/*
 * Reads the messages that open, close and change containers, and those that change the player's
 * inventory. The container and slot messages become calls on g_game, while the full inventory list
 * is summed per item and tier and stored on the local player. ContainerPages decides whether slots
 * and some extra fields are wide, narrow or absent, so the same feature must hold on both ends of
 * the connection for the reads to stay in step.
 */
#include "client/assets/thing_type_manager.h"
#include "client/game/container.h"
#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/protocol/readers.h"
#include "client/protocol/reading.h"
#include "client/protocol/thing_records.h"
#include "framework/core/logger.h"
#include "framework/util/math.h"

namespace {

constexpr size_t maxInventoryEntries = 10000;

struct InventoryEntry {
    uint16_t itemId = 0;
    uint8_t tier = 0;
    uint32_t count = 0;
};

void skipContainerFilters(InputMessage& message)
{
    message.discard(1);
    // Each filter is one byte and a string; both are dropped, but they must be read to reach what
    // follows the list.
    for (int count = message.getU8(); count > 0; --count) {
        message.discard(1);
        skipString(message);
    }
}

// With paging a slot can lie beyond the first 256 places, so it takes two bytes instead of one.
uint16_t readSlot(InputMessage& message)
{
    return readU16OrU8(message, hasFeature(Feature::ContainerPages));
}

/// One, two or four bytes as the first one says, the most significant first.
uint32_t readPackedCount(InputMessage& message)
{
    // The byte 25 hex alone gives 37. The bytes 41 2C give (0x41 - 0x40) << 8 | 0x2C = 300, and
    // this form reaches up to 16383. The bytes 80 01 11 70 give 0x011170 = 70000.
    const uint32_t first = message.getU8();
    if (first < 0x40)
        return first;
    if (first < 0x80)
        return (first - 0x40) << 8 | message.getU8();
    // From 0x80 up the first byte is only a marker: its own bits do not enter the count, which
    // comes from the next three bytes.
    uint32_t count = 0;
    for (int index = 0; index < 3; ++index)
        count = count << 8 | message.getU8();
    return count;
}

InventoryEntry readInventoryEntry(InputMessage& message)
{
    // The braces fix the order of the reads: id, tier, count. Written as arguments of an ordinary
    // function call, they could run in any order.
    return {message.getU16(), message.getU8(), protocolVersion() >= 1500 ? readPackedCount(message) : message.getU16()};
}

InventoryCounts sumUp(const std::vector<InventoryEntry>& entries)
{
    InventoryCounts counts;
    for (const InventoryEntry& entry : entries) {
        const ThingType* type = g_things.getThingTypeRaw(entry.itemId, ThingCategory::Item);
        // The tier counts only for item types with a classification. For others, and for ids
        // without a type, it is folded to 0, so 3 pieces at tier 0 and 4 at tier 2 end up as 7
        // under one key.
        const bool hasTiers = type != nullptr && type->getClassification() != 0;
        uint32_t& total = counts[{entry.itemId, hasTiers ? entry.tier : 0}];
        // The sum is made in 64 bits and then capped, so 4294967290 + 10 gives 4294967295 instead
        // of wrapping round to 4.
        total = stdext::saturate_cast<uint32_t>(uint64_t{total} + entry.count);
    }
    return counts;
}

} // namespace

void parseOpenContainer(InputMessage& message)
{
    ContainerInfo info;
    info.id = message.getU8();
    info.containerItem = getItem(message);
    info.name = message.getString();
    info.capacity = message.getU8();
    info.hasParent = readFlag(message);
    if (clientVersion() >= 1281)
        message.discard(1);
    if (hasFeature(Feature::ContainerPages)) {
        info.unlocked = readFlag(message);
        info.hasPages = readFlag(message);
        info.size = message.getU16();
        info.firstIndex = message.getU16();
    }
    // The count byte is taken while the arguments are evaluated, hence before the first item. The
    // list length comes from this byte and not from info.size.
    std::vector<ItemPtr> items = readList(message, message.getU8(), getItem);
    if (hasFeature(Feature::ContainerFilters))
        skipContainerFilters(message);
    if (clientVersion() >= 1340)
        message.discard(2);
    g_game.processOpenContainer(std::move(info), std::move(items));
}

void parseCloseContainer(InputMessage& message)
{
    g_game.processCloseContainer(message.getU8());
}

void parseContainerAddItem(InputMessage& message)
{
    const uint8_t containerId = message.getU8();
    // Without paging the message has no slot, and 0 is passed on.
    const uint16_t slot = hasFeature(Feature::ContainerPages) ? message.getU16() : 0;
    g_game.processContainerAddItem(containerId, slot, getItem(message));
}

void parseContainerUpdateItem(InputMessage& message)
{
    // Id and slot go into locals before the item is read, because C++ leaves the order in which
    // call arguments are evaluated open.
    const uint8_t containerId = message.getU8();
    const uint16_t slot = readSlot(message);
    g_game.processContainerUpdateItem(containerId, slot, getItem(message));
}

void parseContainerRemoveItem(InputMessage& message)
{
    const uint8_t containerId = message.getU8();
    const uint16_t slot = readSlot(message);
    // With paging, a removal may bring an item along. Its id is read here and 0 means that none
    // follows; otherwise the id is already consumed, so getItemWithId has to be given it to read
    // the rest.
    const uint16_t movedUpId = hasFeature(Feature::ContainerPages) ? message.getU16() : 0;
    g_game.processContainerRemoveItem(containerId, slot, movedUpId != 0 ? getItemWithId(message, movedUpId) : nullptr);
}

void parseAddInventoryItem(InputMessage& message)
{
    const uint8_t slot = message.getU8();
    g_game.processInventoryChange(slot, getItem(message));
}

void parseRemoveInventoryItem(InputMessage& message)
{
    g_game.processInventoryChange(message.getU8(), nullptr);
}

void parsePlayerInventory(InputMessage& message)
{
    const size_t count = message.getU16();
    if (count > maxInventoryEntries)
        g_logger.warning("[parsePlayerInventory]: inventory size {} exceeds maximum allowed {}", count,
                         maxInventoryEntries);
    // An oversized list is read all the same, so that the sub-messages after it are read in step.
    const std::vector<InventoryEntry> entries = readList(message, count, readInventoryEntry);
    const LocalPlayerPtr player = g_game.getLocalPlayer();
    if (!player || count > maxInventoryEntries)
        return;
    // The counts are stored before the event fires, so that a listener asking the player sees the
    // new ones.
    player->setInventoryCounts(sumUp(entries));
    fireGameEvent("updateInventoryItems");
}
