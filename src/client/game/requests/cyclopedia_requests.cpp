/*
 * Sends the requests for character information, house auctions and highscores. For the first two,
 * a type byte tells the server which fields follow it, while a highscore request has a fixed
 * layout.
 */
#include "client/game/game.h"
#include "client/game/requests/request.h"

void Game::requestCharacterInfo(uint32_t playerId, uint8_t type, uint16_t firstValue, uint16_t secondValue)
{
    Request request(ClientOpcode::CharacterInfo);
    request.u32(playerId).u8(type);
    // For other types the two values are ignored and the message ends after the type.
    if (type == 3 || type == 4)
        request.u16(firstValue).u16(secondValue);
    request.send();
}

void Game::sendCyclopediaHouseAuction(uint8_t type, uint32_t firstValue, uint32_t secondValue, uint64_t amount,
                                      std::string_view text)
{
    Request request(ClientOpcode::HouseAuction);
    request.u8(type);
    // Arguments that the type does not use are dropped: type 1 sends firstValue and amount, types
    // 4 to 7 only firstValue, and a type above 7 nothing beyond the type byte.
    if (type == 0)
        request.string(text);
    else if (type == 1)
        request.u32(firstValue).u64(amount);
    else if (type == 2)
        request.u32(firstValue).u32(secondValue);
    else if (type == 3)
        request.u32(firstValue).u32(secondValue).string(text).u64(amount);
    else if (type <= 7)
        request.u32(firstValue);
    request.send();
}

void Game::requestHighscore(uint8_t value1, uint8_t value2, uint32_t value3, std::string_view text, uint8_t value4,
                            uint8_t value5, uint16_t value6, uint8_t value7)
{
    Request request(ClientOpcode::Highscores);
    request.u8(value1).u8(value2).u32(value3).string(text).u8(value4).u8(value5).u16(value6).u8(value7).send();
}
