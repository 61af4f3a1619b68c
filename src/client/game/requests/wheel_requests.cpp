/*
 * Writes the wheel requests, whose length depends on the action and on which gems are set.
 */
#include "client/game/game.h"
#include "client/game/requests/request.h"

namespace {

constexpr size_t wheelSlotCount = 36;
// Passed as a gem to say that there is none.
constexpr uint16_t noGem = 65535;

} // namespace

void Game::openWheel(uint32_t playerId)
{
    Request(ClientOpcode::OpenWheel).u32(playerId).send();
}

void Game::gemAction(uint8_t action, uint16_t parameter, uint8_t position)
{
    Request request(ClientOpcode::WheelGemAction);
    request.u8(action);
    // Actions 0, 2 and 3 take a two-byte parameter, action 1 and those from 4 on a single byte.
    // Only action 4 adds the position.
    if (action == 1 || action > 3)
        request.u8(parameter);
    else
        request.u16(parameter);
    if (action == 4)
        request.u8(position);
    request.send();
}

void Game::sendApplyWheelPoints(const std::vector<uint16_t>& points, uint16_t greenGem, uint16_t redGem,
                                uint16_t aquaGem, uint16_t purpleGem)
{
    Request request(ClientOpcode::ApplyWheelPoints);
    // The message has exactly 36 slots: missing points are filled up with 0, and of 40 values the
    // last four are ignored.
    for (size_t slot = 0; slot < wheelSlotCount; ++slot)
        request.u16(slot < points.size() ? points[slot] : 0);
    for (const uint16_t gem : {greenGem, redGem, aquaGem, purpleGem}) {
        // A missing gem leaves only its flag in the message, with no id behind it.
        request.flag(gem != noGem);
        if (gem != noGem)
            request.u16(gem);
    }
    request.u8(0).send();
}
