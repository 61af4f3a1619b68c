/*
 * Sends the market requests for browsing, creating, cancelling and accepting offers, and for
 * leaving. A tier is written only for items that isClassifiedItem() accepts, and an existing offer
 * is named by a key and a subkey.
 */
#include "client/assets/game_version.h"
#include "client/game/game.h"
#include "client/game/requests/request.h"
#include "framework/script/lua_events.h"

namespace {

constexpr int browseKindsVersion = 1251;
/// The kind of browsing that asks for the offers of one item.
constexpr uint8_t browseItemKind = 3;

} // namespace

void Game::leaveMarket()
{
    // The script event depends on the result of send(): when the request is inert, the scripts are
    // not told.
    if (Request(ClientOpcode::MarketLeave).send())
        g_lua.callGlobalField("g_game", "onMarketLeave");
}

void Game::browseMarket(uint8_t kind, uint16_t itemId, uint8_t tier)
{
    Request request(ClientOpcode::MarketBrowse);
    // Before version 1251 the item id is the whole message; kind and tier are ignored.
    if (clientVersion() < browseKindsVersion) {
        request.u16(itemId).send();
        return;
    }
    request.u8(kind);
    // An item id of 0 leaves the kind byte alone. Kind 3 with a classified item takes four bytes,
    // for kind, id and tier, and with an unclassified one three.
    if (itemId != 0)
        request.u16(itemId);
    if (itemId != 0 && kind == browseItemKind && isClassifiedItem(itemId))
        request.u8(tier);
    request.send();
}

void Game::createMarketOffer(uint8_t kind, uint16_t itemId, uint8_t tier, uint16_t amount, uint64_t value, uint8_t flag)
{
    Request request(ClientOpcode::MarketCreateOffer);
    request.u8(kind).u16(itemId);
    if (isClassifiedItem(itemId))
        request.u8(tier);
    request.u16(amount).u64(value).u8(flag).send();
}

void Game::cancelMarketOffer(uint32_t offerKey, uint16_t offerSubkey)
{
    Request(ClientOpcode::MarketCancelOffer).u32(offerKey).u16(offerSubkey).send();
}

void Game::acceptMarketOffer(uint32_t offerKey, uint16_t offerSubkey, uint16_t amount)
{
    Request(ClientOpcode::MarketAcceptOffer).u32(offerKey).u16(offerSubkey).u16(amount).send();
}
