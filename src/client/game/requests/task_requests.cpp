/*
 * Sends the requests of the prey page, the task board and the soulseal fight. The board methods
 * translate the scripts' action kinds into server options and build on boardRequest(), which
 * writes the opcode and option and leaves further fields and the sending to the caller. Warnings
 * about bad arguments are logged only while a game action is possible.
 */
#include "client/game/game.h"
#include "client/game/requests/request.h"
#include "framework/core/logger.h"

#include <algorithm>

namespace {

// Valid path indices are 0 to 3.
constexpr uint8_t talismanPathCount = 4;
constexpr int hardestDifficulty = 3;

/// Scripts number the actions of each page of the task board on their own; the server has one row of options.
Request boardRequest(uint8_t option)
{
    Request request(ClientOpcode::TaskBoardAction);
    request.u8(option);
    return request;
}

/// Unlike other one-byte fields, those of the task board stop at 255.
uint8_t capped(uint16_t value)
{
    // The minimum is taken while the value is still 16 bits wide: 300 becomes 255, where a plain
    // cast would give 44.
    return static_cast<uint8_t>(std::min<uint16_t>(value, UINT8_MAX));
}

/// Scripts count difficulties from 1, the server from 0.
int toServerDifficulty(uint16_t difficulty)
{
    // Difficulty 1 becomes 0 and 4 becomes 3; anything higher, such as 9, also stops at 3. The
    // test for 0 keeps the subtraction from going below zero.
    if (difficulty != 0)
        return std::min(difficulty - 1, hardestDifficulty);
    g_logger.warning("ToServerDifficulty received invalid UI difficulty 0");
    return 1;
}

} // namespace

void Game::preyRequest()
{
    Request(ClientOpcode::PreyRequest).send();
}

void Game::preyAction(uint8_t slot, uint8_t kind, uint16_t value)
{
    Request request(ClientOpcode::PreyAction);
    request.u8(slot).u8(kind);
    // Kinds 2 and 5 send the value as one byte and kind 4 as two; other kinds leave it out.
    if (kind == 2 || kind == 5)
        request.u8(value);
    else if (kind == 4)
        request.u16(value);
    request.send();
}

void Game::bountyTaskAction(uint8_t kind, uint16_t value)
{
    if (!canPerformGameAction())
        return;
    // The case is the scripts' number and the argument of boardRequest() the server's: kind 3 with
    // value 2 sends option 2 and difficulty 1.
    switch (kind) {
    case 0: boardRequest(3).send(); break;
    case 1: boardRequest(5).u8(capped(value)).send(); break;
    case 2: boardRequest(6).send(); break;
    case 3: boardRequest(2).u8(toServerDifficulty(value)).send(); break;
    case 4: boardRequest(0).send(); break;
    case 5: boardRequest(4).send(); break;
    default: g_logger.warning("Unknown bounty task action type {}", kind);
    }
}

void Game::weeklyTaskAction(uint8_t kind, uint16_t value)
{
    if (!canPerformGameAction())
        return;
    // These kinds are numbered apart from the bounty ones: kind 1 is option 8 here but option 5
    // there.
    switch (kind) {
    case 0: boardRequest(9).u8(toServerDifficulty(value)).send(); break;
    case 1: boardRequest(8).u8(capped(value)).send(); break;
    case 2: boardRequest(1).send(); break;
    default: g_logger.warning("Unknown weekly task action type {}", kind);
    }
}

void Game::taskHuntingShopRequest()
{
    boardRequest(10).send();
}

void Game::taskHuntingShopPurchase(uint8_t index)
{
    boardRequest(11).u8(index).u8(0).send();
}

void Game::bountyTalismanUpgrade(uint8_t pathIndex)
{
    // A valid index needs no test of the game, since the request is inert when no action is
    // possible; the test below only holds back the warning.
    if (pathIndex < talismanPathCount)
        boardRequest(7).u8(pathIndex).send();
    else if (canPerformGameAction())
        g_logger.warning("BountyTalismanUpgrade: invalid pathIndex {}", pathIndex);
}

void Game::bountyPreferredAction(uint8_t kind, uint16_t index, uint16_t value)
{
    struct Layout {
        uint8_t option;
        bool hasIndex;
        bool hasValue;
    };
    // The row number is the kind, so rows must keep their places. Kind 2, for example, is option
    // 15 with both an index and a value.
    static constexpr Layout layoutsByKind[] = {
        {0, false, false}, {12, true, false}, {15, true, true}, {16, true, true}, {13, true, false}, {14, true, false},
    };

    if (!canPerformGameAction())
        return;
    if (kind >= std::size(layoutsByKind)) {
        g_logger.warning("Unknown bounty preferred action type {}", kind);
        return;
    }
    const auto [option, hasIndex, hasValue] = layoutsByKind[kind];
    // A 0 in a field that the layout uses cancels the request; a field it does not use is not
    // tested.
    if ((hasIndex && index == 0) || (hasValue && value == 0))
        return;

    Request request = boardRequest(option);
    // Scripts count from 1 and the server from 0, so index 1 is sent as 0. The test above has
    // ruled out 0, which would be cut to 65535 here.
    if (hasIndex)
        request.u16(index - 1);
    if (hasValue)
        request.u16(value);
    request.send();
}

void Game::soulsealFightAction(uint16_t id)
{
    if (id != 0)
        Request(ClientOpcode::SoulsealFight).u16(id).send();
}
