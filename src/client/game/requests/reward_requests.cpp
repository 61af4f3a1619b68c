/*
 * Sends the daily reward requests: opening the wall, opening the history and claiming a reward
 * with chosen items.
 */
#include "client/game/game.h"
#include "client/game/requests/request.h"

void Game::sendOpenRewardWall()
{
    Request(ClientOpcode::OpenRewardWall).send();
}

void Game::requestOpenRewardHistory()
{
    Request(ClientOpcode::OpenRewardHistory).send();
}

void Game::requestGetRewardDaily(uint8_t value, const std::map<uint16_t, uint8_t>& items)
{
    Request request(ClientOpcode::GetDailyReward);
    request.u8(value);
    auto item = items.begin();
    // The count limits the loop as well as the length byte, so at most 255 pairs go out, in
    // ascending key order.
    for (size_t left = request.listLength(items.size()); left > 0; --left, ++item)
        request.u16(item->first).u8(item->second);
    request.send();
}
