/*
 * Mirrors the containers the server has opened, keyed by their id, and hands item changes to the
 * container concerned. The process methods look an id up through getContainer, and a message for
 * an id that is not open does nothing. Inventory changes go to the local player instead. The
 * remaining methods search the open containers or look for a free id.
 */
#include "client/game/container.h"
#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/things/item.h"
#include "framework/script/lua_events.h"

#include <utility>

void Game::processOpenContainer(ContainerInfo info, std::vector<ItemPtr> items)
{
    const auto container = std::make_shared<Container>(std::move(info), std::move(items));
    // An id may be opened again while in use. The new container takes its place first, then onOpen
    // receives the old one, or null if the id was free, and only then is the old one closed.
    const ContainerPtr previous = std::exchange(m_containers[container->getId()], container);
    container->callLuaField("onOpen", previous);
    if (previous)
        previous->onClose();
}

void Game::processCloseContainer(int containerId)
{
    if (const ContainerPtr container = getContainer(containerId)) {
        // Erased before onClose, so code run from there no longer finds the container under this
        // id; the local pointer keeps it alive meanwhile.
        m_containers.erase(containerId);
        container->onClose();
    }
}

void Game::processContainerAddItem(int containerId, int slot, const ItemPtr& item)
{
    if (const ContainerPtr container = getContainer(containerId))
        container->onAddItem(item, slot);
}

void Game::processContainerUpdateItem(int containerId, int slot, const ItemPtr& item)
{
    if (const ContainerPtr container = getContainer(containerId))
        container->onUpdateItem(slot, item);
}

void Game::processContainerRemoveItem(int containerId, int slot, const ItemPtr& movedUp)
{
    if (const ContainerPtr container = getContainer(containerId))
        container->onRemoveItem(slot, movedUp);
}

void Game::processInventoryChange(uint8_t slot, const ItemPtr& item)
{
    // A null item empties the slot and has no position to set.
    if (item)
        item->setPosition({Thing::slotColumn, slot, 0});
    if (const LocalPlayerPtr player = getLocalPlayer())
        player->setInventoryItem(slot, item);
}

ContainerPtr Game::getContainer(int containerId) const
{
    const auto found = m_containers.find(containerId);
    return found != m_containers.end() ? found->second : nullptr;
}

int Game::findEmptyContainerId() const
{
    // Gives the lowest free id: with 0, 1 and 3 open, the result is 2.
    int id = 0;
    while (m_containers.contains(id))
        ++id;
    return id;
}

ItemPtr Game::findItemInContainers(uint32_t itemId, int subType, uint8_t tier) const
{
    for (const auto& [id, container] : m_containers) {
        for (const ItemPtr& item : container->getItems()) {
            // A subType of -1 matches any, but the tier has no such wildcard and must be equal.
            if (item->getId() == itemId && (subType == -1 || item->getSubType() == subType) && item->getTier() == tier)
                return item;
        }
    }
    return nullptr;
}
