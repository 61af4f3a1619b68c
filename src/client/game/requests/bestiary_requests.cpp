/*
 * Builds the client's bestiary, charm and boss requests. Each function writes an opcode, then its
 * fields in the order the message expects, and sends it at once; no state is kept and no reply is
 * awaited here.
 */
#include "client/game/game.h"
#include "client/game/requests/request.h"

void Game::requestBestiary()
{
    Request(ClientOpcode::Bestiary).send();
}

void Game::requestBestiaryOverview(std::string_view text, bool byIds, const std::vector<uint16_t>& ids)
{
    Request request(ClientOpcode::BestiaryOverview);
    request.flag(byIds);
    // The flag tells which form follows, so the unused argument is ignored. For ids 5 and 7 the
    // fields are true, 2, 5, 7; an empty list sends a count of 0.
    if (byIds) {
        request.u16(std::ssize(ids));
        for (const uint16_t id : ids)
            request.u16(id);
    } else {
        request.string(text);
    }
    request.send();
}

void Game::requestBestiarySearch(uint16_t id)
{
    Request(ClientOpcode::BestiarySearch).u16(id).send();
}

void Game::sendStatusTrackerBestiary(uint16_t id, bool flag)
{
    Request(ClientOpcode::BestiaryTracker).u16(id).flag(flag).send();
}

void Game::buyCharmRune(uint8_t firstValue, uint8_t secondValue, uint16_t thirdValue)
{
    Request(ClientOpcode::BuyCharmRune).u8(firstValue).u8(secondValue).u16(thirdValue).send();
}

void Game::requestBosstiaryInfo()
{
    Request(ClientOpcode::BosstiaryInfo).send();
}

void Game::requestBossSlootInfo()
{
    Request(ClientOpcode::BossSlotInfo).send();
}

void Game::requestBossSlotAction(uint8_t firstValue, uint32_t secondValue)
{
    Request(ClientOpcode::BossSlotAction).u8(firstValue).u32(secondValue).send();
}
