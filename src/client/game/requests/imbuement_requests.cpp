/*
 * Sends the requests of the imbuing window: choosing an item or a scroll, applying or clearing a
 * slot, closing the window and sending the durations flag.
 */
#include "client/assets/game_version.h"
#include "client/game/game.h"
#include "client/game/requests/request.h"

namespace {

constexpr int withoutImbuementFlagVersion = 1510;

// Sent as the first byte of a SelectImbuement message: Item is 1 and the item's address follows,
// Scroll is 2 and ends the message.
enum class ImbuementTarget : uint8_t { Item = 1, Scroll };

} // namespace

void Game::applyImbuement(uint8_t slot, uint32_t imbuementId, bool flag)
{
    Request request(ClientOpcode::ApplyImbuement);
    request.u8(slot).u32(imbuementId);
    // From version 1510 on the message ends after the imbuement id, and flag has no effect.
    if (clientVersion() < withoutImbuementFlagVersion)
        request.flag(flag);
    request.send();
}

void Game::clearImbuement(uint8_t slot)
{
    Request(ClientOpcode::ClearImbuement).u8(slot).send();
}

void Game::closeImbuingWindow()
{
    Request(ClientOpcode::CloseImbuingWindow).send();
}

void Game::selectImbuementItem(uint16_t itemId, const Position& position, uint8_t stackPos)
{
    Request(ClientOpcode::SelectImbuement).u8(ImbuementTarget::Item).thing({position, itemId, stackPos}).send();
}

void Game::selectImbuementScroll()
{
    Request(ClientOpcode::SelectImbuement).u8(ImbuementTarget::Scroll).send();
}

void Game::imbuementDurations(bool flag)
{
    Request(ClientOpcode::ImbuementDurations).flag(flag).send();
}
