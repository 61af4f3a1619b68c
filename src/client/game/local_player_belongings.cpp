/*
 * Answers what the character wears, carries and owns. Item counts come from the server's table
 * when it has an entry, and otherwise from adding up the worn items and the open containers. Worn
 * items sit in a fixed array indexed by slot, so the slot is checked before the array is touched.
 * Balances are kept by type, and a type without an entry reads as 0.
 */
#include "client/assets/game_version.h"
#include "client/game/container.h"
#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/things/item.h"
#include "framework/core/logger.h"
#include "framework/script/lua_events.h"

#include <algorithm>
#include <span>
#include <utility>

namespace {

/// The two resource types that are money.
constexpr uint8_t firstMoneyType = 0;
constexpr uint8_t secondMoneyType = 1;

bool isItemOf(const ItemPtr& item, uint16_t itemId, uint8_t tier)
{
    return item && item->getId() == itemId && item->getTier() == tier;
}

uint32_t countItems(std::span<const ItemPtr> items, uint16_t itemId, uint8_t tier)
{
    uint32_t count = 0;
    for (const ItemPtr& item : items) {
        if (isItemOf(item, itemId, tier))
            count += static_cast<uint32_t>(item->getCount());
    }
    return count;
}

} // namespace

void LocalPlayer::setInventoryItem(uint8_t slot, const ItemPtr& item)
{
    if (slot >= inventorySlotCount) {
        g_logger.traceError("invalid slot");
        return;
    }
    // Items are compared by pointer: setting the same object again fires no event, even if its
    // contents have changed.
    const ItemPtr oldItem = std::exchange(m_inventory[slot], item);
    if (oldItem == item)
        return;

    // An item counts as worn just in the slot it is made for. One with cloth slot 4 that lies in
    // slot 6 keeps its duration state as it was.
    const bool isWorn = item && item->getClothSlot() == slot;
    if (isWorn && hasFeature(Feature::ItemDuration) && item->getDurationTime() != 0)
        item->setDurationRunning(item->hasExpire() || item->hasClockExpire());
    callLuaField("onInventoryChange", slot, item, oldItem);
}

ItemPtr LocalPlayer::getInventoryItem(uint8_t slot) const
{
    return slot < inventorySlotCount ? m_inventory[slot] : nullptr;
}

bool LocalPlayer::hasEquippedItemId(uint16_t itemId, uint8_t tier) const
{
    return itemId != 0 &&
           std::ranges::any_of(m_inventory, [=](const auto& item) { return isItemOf(item, itemId, tier); });
}

uint32_t LocalPlayer::getInventoryCount(uint16_t itemId, uint8_t tier) const
{
    if (itemId == 0)
        return 0;
    // An entry of 0 is an answer too and ends the search; the fallback is for a pair of id and
    // tier that has no entry.
    if (const auto found = m_inventoryCounts.find({itemId, tier}); found != m_inventoryCounts.end())
        return found->second;

    uint32_t count = countItems(m_inventory, itemId, tier);
    for (const auto& [id, container] : g_game.getContainers())
        count += countItems(container->getItems(), itemId, tier);
    return count;
}

void LocalPlayer::setResourceBalance(uint8_t type, uint64_t balance)
{
    // The index operator creates a missing entry as 0, so a first balance of 0 fires no event.
    if (const uint64_t old = std::exchange(m_resourceBalances[type], balance); old != balance)
        g_lua.callGlobalField("g_game", "onResourcesBalanceChange", balance, old, type);
}

uint64_t LocalPlayer::getResourceBalance(uint8_t type) const
{
    const auto found = m_resourceBalances.find(type);
    return found != m_resourceBalances.end() ? found->second : 0;
}

uint64_t LocalPlayer::getTotalMoney() const
{
    return getResourceBalance(firstMoneyType) + getResourceBalance(secondMoneyType);
}
