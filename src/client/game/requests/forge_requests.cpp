/*
 * Sends forge actions and asks for a page of the forge history.
 */
#include "client/game/game.h"
#include "client/game/requests/request.h"

void Game::forgeRequest(uint8_t action, bool firstFlag, uint16_t itemId, uint8_t tier, uint16_t otherItemId,
                        bool secondFlag, bool thirdFlag)
{
    // Only actions 0 and 1 carry the items, tier and flags; action 2, for example, is one byte
    // after the opcode, and the other arguments are ignored.
    const bool joinsTwoItems = action <= 1;
    Request request(ClientOpcode::ForgeAction);
    request.u8(action);
    if (joinsTwoItems)
        request.flag(firstFlag).u16(itemId).u8(tier).u16(otherItemId).flag(secondFlag).flag(thirdFlag);
    request.send();
}

void Game::sendForgeBrowseHistoryRequest(uint16_t page)
{
    Request(ClientOpcode::ForgeHistory).u8(page).send();
}
