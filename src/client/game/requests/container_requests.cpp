/*
 * Sends the requests that open, page, refresh and close containers, browse a map field and use the
 * stash. Calls on an open container identify it by its one-byte id, and a null container sends
 * nothing. open() chooses the id itself and returns it, so the caller knows it before the server
 * answers.
 */
#include "client/assets/game_version.h"
#include "client/game/container.h"
#include "client/game/game.h"
#include "client/game/requests/request.h"
#include "client/things/item.h"

namespace {

enum StashAction : uint8_t { StowAmount = 0, Withdraw = 3 };

void sendContainerRequest(ClientOpcode opcode, const ContainerPtr& container)
{
    if (container)
        Request(opcode).u8(container->getId()).send();
}

} // namespace

// Asks for the item to open under the id of previous, or under a free id when previous is null.
// The result is -1, with nothing sent, if item is null or no game action is possible.
int Game::open(const ItemPtr& item, const ContainerPtr& previous)
{
    if (!canPerformGameAction() || !item)
        return -1;
    const int containerId = previous ? previous->getId() : findEmptyContainerId();
    Request(ClientOpcode::UseItem).thing(ThingAddress::of(*item)).u8(containerId).send();
    return containerId;
}

void Game::openParent(const ContainerPtr& container)
{
    sendContainerRequest(ClientOpcode::UpContainer, container);
}

void Game::close(const ContainerPtr& container)
{
    sendContainerRequest(ClientOpcode::CloseContainer, container);
}

void Game::refreshContainer(const ContainerPtr& container)
{
    sendContainerRequest(ClientOpcode::UpdateContainer, container);
}

void Game::seekInContainer(uint8_t containerId, uint16_t index)
{
    if (!hasFeature(Feature::ContainerPages))
        return;
    Request request(ClientOpcode::SeekInContainer);
    request.u8(containerId).u16(index);
    // The feature adds one byte to the layout, here always 0; the message must have it exactly
    // when the feature is on.
    if (hasFeature(Feature::ContainerFilters))
        request.u8(0);
    request.send();
}

void Game::browseField(const Position& position)
{
    if (hasFeature(Feature::BrowseField))
        Request(ClientOpcode::BrowseField).position(position).send();
}

void Game::stashWithdraw(uint16_t itemId, uint32_t amount, uint8_t index)
{
    Request(ClientOpcode::StashAction).u8(Withdraw).u16(itemId).u32(amount).u8(index).send();
}

void Game::stashStowItem(const Position& position, uint16_t itemId, uint32_t amount, uint8_t index, uint8_t action)
{
    Request request(ClientOpcode::StashAction);
    request.u8(action).thing({position, itemId, index});
    // Action 0 takes 13 bytes after the opcode: the action, eight for the address and four for the
    // amount. Any other action stops after nine, and amount is ignored.
    if (action == StowAmount)
        request.u32(amount);
    request.send();
}
