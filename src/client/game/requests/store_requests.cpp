/*
 * Sends the store requests: opening it, listing and buying offers, transferring coins and reading
 * the transaction history. The listings share one opcode and start from listingRequest(), which
 * writes the listing byte and returns the unsent request for the caller to complete and send.
 * Elsewhere the layout can depend on a feature, the client version or the kind of offer.
 */
#include "client/assets/game_version.h"
#include "client/game/game.h"
#include "client/game/requests/request.h"

namespace {

/// From this client version on, the two numbers of a history request have other widths.
constexpr int longHistoryVersion = 1097;

// The position in this list is the byte sent, from 0 for Home to 5 for Search, so reordering it
// would ask for other listings.
enum class Listing : uint8_t { Home, PremiumBoost, Offers, UsefulThings, OfferById, Search };

Request listingRequest(Listing listing)
{
    Request request(ClientOpcode::StoreOffers);
    request.u8(listing);
    return request;
}

} // namespace

void Game::openStore(uint8_t kind, std::string_view text)
{
    Request request(ClientOpcode::OpenStore);
    // Without the feature the message is the opcode alone, and both arguments are ignored.
    if (hasFeature(Feature::StoreOpenKind))
        request.u8(kind).string(text);
    request.send();
}

void Game::sendRequestStoreHome()
{
    listingRequest(Listing::Home).send();
}

void Game::sendRequestStorePremiumBoost()
{
    listingRequest(Listing::PremiumBoost).u8(1).send();
}

void Game::requestStoreOffers(std::string_view firstText, std::string_view secondText, uint8_t firstValue,
                              uint8_t secondValue)
{
    listingRequest(Listing::Offers).string(firstText).string(secondText).u8(firstValue).u8(secondValue).send();
}

void Game::sendRequestUsefulThings(uint8_t value)
{
    listingRequest(Listing::UsefulThings).u8(value).send();
}

void Game::sendRequestStoreOfferById(uint32_t offerId, uint8_t firstValue, uint8_t secondValue)
{
    listingRequest(Listing::OfferById).u32(offerId).u8(firstValue).u8(secondValue).send();
}

void Game::sendRequestStoreSearch(std::string_view text, uint8_t firstValue, uint8_t secondValue)
{
    listingRequest(Listing::Search).string(text).u8(firstValue).u8(secondValue).send();
}

void Game::buyStoreOffer(uint32_t offerId, uint8_t kind, std::string_view text, uint8_t value,
                         std::string_view secondText)
{
    Request request(ClientOpcode::BuyStoreOffer);
    request.u32(offerId).u8(kind);
    // The three tests below build up one layout in a fixed order. Kind 1 adds the text, kind 3 the
    // text and value, and kind 5 the text, value and secondText; kind 0 or one above 5 ends after
    // the kind byte.
    if (kind >= 1 && kind <= 5)
        request.string(text);
    if (kind == 3 || kind == 5)
        request.u8(value);
    if (kind == 5)
        request.string(secondText);
    request.send();
}

void Game::transferCoins(std::string_view recipient, uint16_t amount)
{
    // The parameter holds at most 65535, but its field is 32 bits wide.
    Request(ClientOpcode::TransferCoins).string(recipient).u32(amount).send();
}

void Game::openTransactionHistory(uint8_t value)
{
    Request(ClientOpcode::OpenTransactionHistory).u8(value).send();
}

void Game::requestTransactionHistory(uint32_t firstValue, uint32_t secondValue)
{
    // The order of the two numbers stays the same and only the widths differ: four and one bytes
    // from version 1097 on, two and four before it.
    if (clientVersion() >= longHistoryVersion)
        Request(ClientOpcode::TransactionHistory).u32(firstValue).u8(secondValue).send();
    else
        Request(ClientOpcode::TransactionHistory).u16(firstValue).u32(secondValue).send();
}
