#pragma once

#include "client/assets/position.h"
#include "client/things/declarations.h"
#include "framework/core/lua_object.h"

#include <string>
#include <vector>

/// What the server says of a container when it opens it.
struct ContainerInfo {
    uint8_t id = 0;
    ItemPtr containerItem = {};
    std::string name = {};
    /// The slots of one page.
    uint8_t capacity = 0;
    bool hasParent = false;
    bool unlocked = true;
    bool hasPages = false;
    /// The items of all pages; 0 from a server without paging, whatever the container holds.
    uint16_t size = 0;
    /// The slot of the first item in view.
    uint16_t firstIndex = 0;
};

/// An open container with the items of the page in view. A slot counts over all pages, an index within this one.
/// Always owned by a shared pointer; logic thread only.
class Container final : public LuaObject {
public:
    /// No item may be null, here or below.
    Container(ContainerInfo info, std::vector<ItemPtr> items);

    int getId() const { return m_info.id; }
    const std::string& getName() const { return m_info.name; }
    const ItemPtr& getContainerItem() const { return m_info.containerItem; }
    int getCapacity() const { return m_info.capacity; }
    bool hasParent() const { return m_info.hasParent; }
    bool isUnlocked() const { return m_info.unlocked; }
    bool hasPages() const { return m_info.hasPages; }
    int getSize() const { return m_info.size; }
    int getFirstIndex() const { return m_info.firstIndex; }
    bool isClosed() const { return m_closed; }

    const std::vector<ItemPtr>& getItems() const { return m_items; }
    int getItemsCount() const { return static_cast<int>(m_items.size()); }
    /// Null outside the page's items.
    ItemPtr getItem(int index) const;
    /// The position off the map by which requests name an item of this page.
    Position getSlotPosition(int index) const;

    /// A full page passes its last item on to the next one.
    void onAddItem(const ItemPtr& item, int slot);
    void onUpdateItem(int slot, const ItemPtr& item);
    /// `movedUp` is the first item of the next page, or null.
    void onRemoveItem(int slot, const ItemPtr& movedUp);
    /// Fires "onClose", once.
    void onClose();

private:
    bool holdsIndex(int index) const { return index >= 0 && index < getItemsCount(); }
    void insertItem(int index, const ItemPtr& item);
    void removeItem(int index, const ItemPtr& movedUp);
    void changeSize(int difference);
    void updateItemsPositions();

    ContainerInfo m_info;
    std::vector<ItemPtr> m_items;
    bool m_closed = false;
};
