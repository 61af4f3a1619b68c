/*
 * Sends walking, turning, stopping and teleport requests and tells the scripts about walking. A
 * single step goes from walk() to forceWalk(). A whole path goes through autoWalk(), which may
 * also predict the first step locally before the server answers. Directions index the opcode and
 * step tables, so the order of the entries must match the Direction values.
 */
#include "client/assets/game_version.h"
#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/game/requests/request.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/core/logger.h"
#include "framework/script/lua_events.h"

#include <array>

namespace {

// These three are indexed by direction.
constexpr std::array walkOpcodes{
    ClientOpcode::WalkNorth,     ClientOpcode::WalkEast,      ClientOpcode::WalkSouth,     ClientOpcode::WalkWest,
    ClientOpcode::WalkNorthEast, ClientOpcode::WalkSouthEast, ClientOpcode::WalkSouthWest, ClientOpcode::WalkNorthWest,
};
// Only the four straight directions have an entry; turn() ignores the diagonal ones.
constexpr std::array turnOpcodes{ClientOpcode::TurnNorth, ClientOpcode::TurnEast, ClientOpcode::TurnSouth,
                                 ClientOpcode::TurnWest};
/// A path counts its directions counter-clockwise from east.
constexpr std::array<uint8_t, 8> pathStepCodes{3, 1, 7, 5, 2, 8, 6, 4};

/// Only a path that goes on from a predicted step has its first step predicted too.
bool canPredictFirstStep(LocalPlayer& player, const Position& start, Qvn::Direction direction)
{
    const TilePtr& tile = g_map.getTile(start.translatedToDirection(direction));
    // The tile is tested first because isWalkable() is called through it, and there may be none at
    // that position.
    return tile && player.isPreWalking() && player.getPosition() == start && tile->isWalkable() &&
           !player.isWalking() && player.canWalk(true);
}

} // namespace

// The result tells that the step was accepted here, not that the server allows it. Scripts run in
// onWalk before the message is sent, and forceWalk() then tests again whether a game action is
// possible.
bool Game::walk(Qvn::Direction direction)
{
    if (!canPerformGameAction() || direction == Qvn::InvalidDirection)
        return false;
    g_lua.callGlobalField("g_game", "onWalk", direction);
    forceWalk(direction);
    return true;
}

void Game::forceWalk(Qvn::Direction direction)
{
    if (!canPerformGameAction())
        return;
    // The bound keeps the lookup inside the table of eight opcodes.
    if (direction < walkOpcodes.size())
        Request(walkOpcodes[direction]).send();
    g_lua.callGlobalField("g_game", "onForceWalk", direction);
}

void Game::autoWalk(const std::vector<Qvn::Direction>& path, const Position& start)
{
    const LocalPlayerPtr player = getLocalPlayer();
    if (!canPerformGameAction() || path.empty())
        return;
    if (path.size() > maxPathLength) {
        g_logger.error("Auto walk path too great");
        return;
    }

    if (isFollowing())
        cancelFollow();
    if (isPlaying(player) && canPredictFirstStep(*player, start, path.front()))
        player->preWalk(path.front());
    // Without a playing local player, neither the script event nor the message follows, although a
    // follow has already been cancelled by now.
    if (!isPlaying(player))
        return;
    g_lua.callGlobalField("g_game", "onAutoWalk", player, path);

    Request request(ClientOpcode::AutoWalk);
    // The count comes before the steps: north, east, south goes out as 3, then 3, 1, 7. A step
    // outside the table is written as 0, so the number of bytes still matches the count.
    request.listLength(path.size());
    for (const Qvn::Direction step : path)
        request.u8(step < pathStepCodes.size() ? pathStepCodes[step] : 0);
    request.send();
}

void Game::turn(Qvn::Direction direction)
{
    if (direction < turnOpcodes.size())
        Request(turnOpcodes[direction]).send();
}

void Game::stop()
{
    if (isFollowing())
        cancelFollow();
    Request(ClientOpcode::Stop).send();
}

void Game::sendGmTeleport(const Position& position)
{
    Request(ClientOpcode::GmTeleport).position(position).send();
}

void Game::changeMapAwareRange(uint8_t xRange, uint8_t yRange)
{
    if (hasFeature(Feature::AwareRangeRequest))
        Request(ClientOpcode::ChangeMapAwareRange).u8(xRange).u8(yRange).send();
}
