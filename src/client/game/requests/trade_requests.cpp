/*
 * Sends the requests for shopping with an NPC and for trading with another player. Each method
 * writes its fields in the order of the message and sends them at once, keeping no state here.
 * Those that take an item do nothing when it is null.
 */
#include "client/game/game.h"
#include "client/game/requests/request.h"
#include "client/things/creature.h"
#include "client/things/item.h"

void Game::inspectNpcTrade(const ItemPtr& item)
{
    if (item)
        Request(ClientOpcode::InspectNpcTrade).u16(item->getId()).u16If(Feature::WideCounts, item->getCount()).send();
}

void Game::buyItem(const ItemPtr& item, uint16_t amount, bool firstFlag, bool secondFlag)
{
    if (!item)
        return;
    Request request(ClientOpcode::BuyItem);
    // A purchase carries the count or subtype after the id, whereas a sale carries the plain
    // subtype.
    request.u16(item->getId()).u8(item->getCountOrSubType()).u16If(Feature::WideTradeAmounts, amount);
    request.flag(firstFlag).flag(secondFlag).send();
}

void Game::sellItem(const ItemPtr& item, uint16_t amount, bool flag)
{
    if (!item)
        return;
    Request request(ClientOpcode::SellItem);
    request.u16(item->getId()).u8(item->getSubType()).u16If(Feature::WideTradeAmounts, amount).flag(flag).send();
}

void Game::closeNpcTrade()
{
    Request(ClientOpcode::CloseNpcTrade).send();
}

void Game::requestTrade(const ItemPtr& item, const CreaturePtr& partner)
{
    // Here the item is named by its address, as one particular thing, and not by its type id as in
    // the shop requests.
    if (canPerformGameAction() && item && partner)
        Request(ClientOpcode::RequestTrade).thing(ThingAddress::of(*item)).u32(partner->getId()).send();
}

void Game::inspectTrade(bool flag, uint8_t index)
{
    Request(ClientOpcode::InspectTrade).flag(flag).u8(index).send();
}

void Game::acceptTrade()
{
    Request(ClientOpcode::AcceptTrade).send();
}

void Game::rejectTrade()
{
    Request(ClientOpcode::RejectTrade).send();
}
