/*
 * Sends the quick loot requests: looting at a place, sending the item list and setting up loot
 * containers. The leading number of a loot or container request decides which fields follow.
 */
#include "client/assets/game_version.h"
#include "client/game/game.h"
#include "client/game/requests/request.h"
#include "client/things/item.h"

namespace {

constexpr int lootVariantsVersion = 1332;
/// The variant that names a place but no item.
constexpr uint8_t positionOnlyVariant = 2;

} // namespace

void Game::sendQuickLoot(uint8_t variant, const ItemPtr& item)
{
    // A null item is not dereferenced; it leaves the default address. A position that is not valid
    // is then replaced by 0, 0, 0.
    ThingAddress corpse = item && canPerformGameAction() ? ThingAddress::of(*item) : ThingAddress{};
    if (!corpse.position.isValid())
        corpse.position = {0, 0, 0};

    Request request(ClientOpcode::QuickLoot);
    if (clientVersion() >= lootVariantsVersion)
        request.u8(variant);
    // Variant 2 writes the five bytes of the position; any other variant adds the id and stack
    // position, eight bytes in all.
    if (variant == positionOnlyVariant)
        request.position(corpse.position);
    else
        request.thing(corpse);
    request.send();
}

void Game::requestQuickLootBlackWhiteList(uint8_t kind, uint16_t size, const std::vector<uint16_t>& itemIds)
{
    Request request(ClientOpcode::QuickLootList);
    // The count is written as the caller gives it and is not taken from itemIds.
    request.u8(kind).u16(size);
    for (const uint16_t itemId : itemIds)
        request.u16(itemId);
    request.send();
}

void Game::openContainerQuickLoot(uint8_t action, uint8_t value, const Position& position, uint16_t itemId,
                                  uint8_t stackPos, bool flag)
{
    Request request(ClientOpcode::QuickLootContainer);
    request.u8(action);
    // Actions 0 and 4 send the value and an item address, 3 only the flag, and 1, 2, 5 and 6 only
    // the value. Above 6 the action byte stands alone.
    if (action == 0 || action == 4)
        request.u8(value).thing({position, itemId, stackPos});
    else if (action == 3)
        request.flag(flag);
    else if (action <= 6)
        request.u8(value);
    request.send();
}
