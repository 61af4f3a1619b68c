/*
 * Mirrors the page in view of an open container and reports its changes to the scripts. The
 * handlers turn a slot into an index by subtracting the first index; adding and removing then go
 * through insertItem and removeItem, which renumber the positions before they fire an event. With
 * paging, a change beyond the page only alters the total size.
 */
#include "client/game/container.h"

#include "client/things/item.h"
#include "framework/core/logger.h"
#include "framework/script/lua_events.h"

#include <algorithm>
#include <utility>

Container::Container(ContainerInfo info, std::vector<ItemPtr> items)
    : m_info(std::move(info)), m_items(std::move(items))
{
    updateItemsPositions();
}

ItemPtr Container::getItem(int index) const
{
    return holdsIndex(index) ? m_items[index] : nullptr;
}

Position Container::getSlotPosition(int index) const
{
    return {Thing::slotColumn, m_info.id | Thing::containerSlotBit, index};
}

void Container::onAddItem(const ItemPtr& item, int slot)
{
    // A script run by one of the events may drop the last other reference to this container.
    const auto keepAlive = static_self_cast<Container>();
    const int index = slot - getFirstIndex();
    if (hasPages() && (index < 0 || index >= getCapacity())) {
        changeSize(1);
        return;
    }

    // With capacity 20 and 20 items, 19 stay, so index 19 is the last that can be filled. The test
    // for emptiness keeps a capacity of 0 from counting as full, which would remove index -1.
    const bool isFull = !m_items.empty() && getItemsCount() == getCapacity();
    const int staying = getItemsCount() - (isFull ? 1 : 0);
    if (index < 0 || index > staying) {
        g_logger.traceError("slot not found");
        return;
    }
    if (isFull) {
        // The last item only leaves the page, not the container.
        const uint16_t size = m_info.size;
        removeItem(staying, nullptr);
        m_info.size = size;
    }
    insertItem(index, item);
}

void Container::onUpdateItem(int slot, const ItemPtr& item)
{
    const int index = slot - getFirstIndex();
    if (!holdsIndex(index)) {
        g_logger.traceError("slot not found");
        return;
    }
    const ItemPtr oldItem = std::exchange(m_items[index], item);
    item->setPosition(getSlotPosition(index));
    callLuaField("onUpdateItem", index, item, oldItem);
}

void Container::onRemoveItem(int slot, const ItemPtr& movedUp)
{
    const auto keepAlive = static_self_cast<Container>();
    const int index = slot - getFirstIndex();
    if (holdsIndex(index))
        removeItem(index, movedUp);
    else if (hasPages() && index >= 0)
        changeSize(-1);
    else
        g_logger.traceError("slot not found");
}

void Container::onClose()
{
    // The flag is set before the event, so a handler that closes the container again does not fire
    // it twice.
    if (!std::exchange(m_closed, true))
        callLuaField("onClose");
}

void Container::insertItem(int index, const ItemPtr& item)
{
    m_items.insert(m_items.begin() + index, item);
    updateItemsPositions();
    changeSize(1);
    callLuaField("onAddItem", index, item);
}

void Container::removeItem(int index, const ItemPtr& movedUp)
{
    const ItemPtr item = m_items[index];
    m_items.erase(m_items.begin() + index);
    if (movedUp) {
        // It was counted while it lay on the next page.
        const uint16_t size = m_info.size;
        // The erase has already shortened the list, so the item lands at its end. From a size of
        // 41 the insertion gives 42, the restored value is 41, and the removal ends at 40.
        insertItem(getItemsCount(), movedUp);
        m_info.size = size;
    }
    updateItemsPositions();
    changeSize(-1);
    callLuaField("onRemoveItem", index, item);
}

void Container::changeSize(int difference)
{
    // Without paging the size may start at 0, and a removal must not wrap it round to 65535.
    m_info.size = static_cast<uint16_t>(std::clamp(getSize() + difference, 0, int{UINT16_MAX}));
    callLuaField("onSizeChange", getSize());
}

void Container::updateItemsPositions()
{
    for (int index = 0; index < getItemsCount(); ++index)
        m_items[index]->setPosition(getSlotPosition(index));
}
