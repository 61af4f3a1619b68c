/*
 * Turns what the player does to a thing (look, move, rotate, use, equip) into a request to the
 * server. Most public methods check canPerformGameAction() and their pointers, describe the thing
 * as a ThingAddress and hand that to a Request, which goes out with the final send(). Use and
 * use-with share helpers that also call the scripts' handler on g_game, but only after send() has
 * reported success.
 */
#include "client/assets/game_version.h"
#include "client/assets/thing_type_manager.h"
#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/game/requests/request.h"
#include "client/things/item.h"
#include "framework/script/lua_events.h"

#include <algorithm>

namespace {

/// The thing id by which a look or a move names any creature.
constexpr uint32_t anyCreatureId = 99;
/// The z of a move's target that stands for the container above.
constexpr int parentContainerSlot = 254;
// From this client version on, a look from the battle list names the creature by its id instead of
// by its address.
constexpr int lookAtCreatureVersion = 961;
/// From this client version on, the server finds a carried item by its id.
constexpr int serverFindsItemsVersion = 780;

ThingAddress addressAsThing(const Thing& thing)
{
    // Only the id is swapped for a creature; position and stack position stay as ThingAddress::of
    // gave them.
    ThingAddress address = ThingAddress::of(thing);
    if (thing.isCreature())
        address.id = anyCreatureId;
    return address;
}

/// A thing that lies nowhere is one that a script made to stand for a carried item.
ThingAddress addressForUse(const Thing& thing)
{
    ThingAddress address = ThingAddress::of(thing);
    if (!address.position.isValid())
        address.position = ThingAddress::carried;
    return address;
}

void sendUse(const ThingAddress& thing, int containerId)
{
    // The handler gets the address in pieces, and only for a request that was really sent.
    if (Request(ClientOpcode::UseItem).thing(thing).u8(containerId).send())
        g_lua.callGlobalField("g_game", "onUse", thing.position, thing.id, thing.stackPos, 0);
}

void sendUseWith(const ThingAddress& item, const ThingPtr& target)
{
    // A creature as target is named by its id alone, anything else by its full address. The
    // scripts get the target object itself in both cases.
    const bool sent = target->isCreature()
                          ? Request(ClientOpcode::UseOnCreature).thing(item).u32(target->getId()).send()
                          : Request(ClientOpcode::UseItemWith).thing(item).thing(ThingAddress::of(*target)).send();
    if (sent)
        g_lua.callGlobalField("g_game", "onUseWith", item.position, item.id, target, item.stackPos);
}

// Worn items come before those in containers, and the first match wins. The caller must cope with
// a null result.
ItemPtr findCarriedItem(const LocalPlayer& player, uint16_t itemId)
{
    // Slots are counted from 1, so slot 0 is not asked.
    for (uint8_t slot = 1; slot < LocalPlayer::inventorySlotCount; ++slot) {
        if (ItemPtr item = player.getInventoryItem(slot); item && item->getId() == itemId)
            return item;
    }
    return g_game.findItemInContainers(itemId, -1, 0);
}

void sendEquip(uint16_t itemId, uint8_t tier, int countOrSubType)
{
    Request request(ClientOpcode::EquipItem);
    request.u16(itemId);
    // The value after the id has two meanings: the tier for a classified item where tiers are
    // supported, otherwise the count or subtype, written according to WideCounts.
    if (hasFeature(Feature::ItemTiers) && isClassifiedItem(itemId))
        request.u8(tier);
    else
        request.u16If(Feature::WideCounts, countOrSubType);
    request.send();
}

} // namespace

void Game::look(const ThingPtr& thing, bool isBattleList)
{
    if (!canPerformGameAction() || !thing)
        return;
    // Outside the battle list, or with an older client version, a creature is looked at by its
    // place, under the shared creature id.
    if (thing->isCreature() && isBattleList && protocolVersion() >= lookAtCreatureVersion)
        Request(ClientOpcode::LookCreature).u32(thing->getId()).send();
    else
        Request(ClientOpcode::Look).thing(addressAsThing(*thing)).send();
}

void Game::move(const ThingPtr& thing, const Position& to, int count)
{
    // A move to the place where the thing already lies is dropped without a request.
    if (!canPerformGameAction() || !thing || thing->getPosition() == to)
        return;
    // A count below 1 goes out as 1, so both 0 and -3 ask for a single piece.
    Request(ClientOpcode::Move)
        .thing(addressAsThing(*thing))
        .position(to)
        .u16If(Feature::WideCounts, std::max(count, 1))
        .send();
}

void Game::moveToParentContainer(const ThingPtr& thing, int count)
{
    // Checked here because move() would raise a count of 0 to 1 and send it.
    if (!thing || count <= 0)
        return;
    // The target keeps x and y of the thing's own position and changes only z: from {100, 64, 3}
    // it becomes {100, 64, 254}. Then move() makes the remaining checks.
    const Position from = thing->getPosition();
    move(thing, {from.x, from.y, parentContainerSlot}, count);
}

void Game::rotate(const ThingPtr& thing)
{
    if (canPerformGameAction() && thing)
        Request(ClientOpcode::RotateItem).thing(ThingAddress::of(*thing)).send();
}

void Game::wrap(const ThingPtr& thing)
{
    if (canPerformGameAction() && thing)
        Request(ClientOpcode::WrapItem).thing(ThingAddress::of(*thing)).send();
}

void Game::use(const ThingPtr& thing)
{
    if (canPerformGameAction() && thing)
        sendUse(addressForUse(*thing), findEmptyContainerId());
}

void Game::useInventoryItem(uint16_t itemId)
{
    // With no thing at hand, the id is checked against the known item types instead. The address
    // names no slot, only the carried position and the id.
    if (g_things.isValidId(itemId, ThingCategory::Item))
        sendUse({ThingAddress::carried, itemId, 0}, 0);
}

void Game::useWith(const ItemPtr& item, const ThingPtr& target)
{
    if (canPerformGameAction() && item && target)
        sendUseWith(addressForUse(*item), target);
}

void Game::useInventoryItemWith(uint16_t itemId, const ThingPtr& target)
{
    if (!canPerformGameAction() || !target)
        return;
    // Version 772, for instance, searches for the item here, while 780 skips the search. If the
    // search finds nothing, the request falls back to the address that newer versions send, made
    // of the carried position and the id.
    const ItemPtr item =
        clientVersion() < serverFindsItemsVersion ? findCarriedItem(*getLocalPlayer(), itemId) : nullptr;
    sendUseWith(item ? addressForUse(*item) : ThingAddress{ThingAddress::carried, itemId, 0}, target);
}

void Game::equipItem(const ItemPtr& item)
{
    // Hands over both the tier and the count, as sendEquip() decides which of them is written.
    if (item)
        sendEquip(static_cast<uint16_t>(item->getId()), item->getTier(), item->getCountOrSubType());
}

void Game::equipItemId(uint16_t itemId, uint8_t tier)
{
    sendEquip(itemId, tier, tier);
}
