/*
 * Sends the weapon proficiency requests, which share one opcode and are told apart by the action
 * byte. Applying is action 3 and carries a list of byte pairs, the shape method accepts actions 4
 * to 9, and the plain method writes an action with at most one value.
 */
#include "client/game/game.h"
#include "client/game/requests/request.h"

#include <algorithm>

namespace {

constexpr uint8_t applyAction = 3;
constexpr uint8_t firstShapeAction = 4;
constexpr uint8_t lastShapeAction = 9;

} // namespace

void Game::sendWeaponProficiencyAction(uint8_t action, uint16_t value)
{
    Request request(ClientOpcode::WeaponProficiency);
    request.u8(action);
    // For other actions value is ignored.
    if (action == 0 || action == 2)
        request.u16(value);
    request.send();
}

void Game::sendWeaponProficiencyApply(uint16_t itemId, const std::vector<uint8_t>& first,
                                      const std::vector<uint8_t>& second)
{
    Request request(ClientOpcode::WeaponProficiency);
    request.u8(applyAction).u16(itemId);
    // Each pair takes one byte from both lists, so the shorter one sets the count: 3 and 5 entries
    // give 3 pairs. With the cap of 255 from listLength(), the loop stays inside both vectors.
    const size_t pairCount = request.listLength(std::min(first.size(), second.size()));
    for (size_t index = 0; index < pairCount; ++index)
        request.u8(first[index]).u8(second[index]);
    request.send();
}

void Game::sendWeaponProficiencyShape(uint8_t action, uint16_t itemId, uint8_t firstValue, uint8_t secondValue,
                                      uint8_t thirdValue)
{
    if (action < firstShapeAction || action > lastShapeAction)
        return;
    Request request(ClientOpcode::WeaponProficiency);
    request.u8(action).u16(itemId).u8(firstValue).u8(secondValue);
    // The third value belongs to action 8 alone.
    if (action == 8)
        request.u8(thirdValue);
    request.send();
}
