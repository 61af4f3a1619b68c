#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/map/map.h"
#include "framework/core/event_dispatcher.h"
#include "framework/script/lua_events.h"

namespace {

/// The highest count of refused steps that still earns another try.
constexpr int lastRetry = 3;
constexpr int retryMillis = 200;
/// A search that fails during a retry waits this much longer for each refused step.
constexpr int searchBackOffMillis = 100;

} // namespace

bool LocalPlayer::autoWalk(const Position& destination, bool retry)
{
    stopAutoWalk();
    if (!retry)
        m_autoWalk.retries = 0;
    if (destination == m_position)
        return true;

    m_autoWalk.destination = destination;
    g_map.findPathAsync(m_position, destination,
                        [self = asLocalPlayer()](const PathFindResultPtr& result) { self->onPathFound(*result); });
    if (!retry)
        lockWalk(walkPause);
    return true;
}

void LocalPlayer::stopAutoWalk()
{
    m_autoWalk.destination = {};
    m_autoWalk.waypoint = {};
    cancelEvent(m_autoWalk.continueEvent);
}

void LocalPlayer::onPathFound(const PathFindResult& result)
{
    if (result.destination != m_autoWalk.destination)
        return;
    // The path of a player whose session is over must not move the next one, nor be searched again for ever.
    if (g_game.getLocalPlayer().get() != this) {
        stopAutoWalk();
        return;
    }
    if (result.status != Qvn::PathFindResultOk || result.path.empty()) {
        failAutoWalk(result);
        return;
    }

    std::vector<Qvn::Direction> path = result.path;
    path.resize(std::min(path.size(), Game::maxPathLength));
    Position end = result.start;
    for (const Qvn::Direction step : path)
        end = end.translatedToDirection(step);
    if (end != result.destination)
        m_autoWalk.waypoint = end;
    g_game.autoWalk(path, result.start);
}

void LocalPlayer::failAutoWalk(const PathFindResult& result)
{
    const int retries = m_autoWalk.retries;
    if (result.status != Qvn::PathFindResultOk && retries > 0 && retries <= lastRetry) {
        continueAutoWalkAfter(retryMillis + retries * searchBackOffMillis);
        return;
    }
    stopAutoWalk();
    callLuaField("onAutoWalkFail", result.status);
}

bool LocalPlayer::retryAutoWalk()
{
    if (!isAutoWalking())
        return false;
    g_game.stop();
    if (m_autoWalk.retries > lastRetry)
        stopAutoWalk();
    // Stopping also ends a follow, and with that the auto-walk.
    if (!isAutoWalking())
        return false;

    continueAutoWalkAfter(retryMillis);
    ++m_autoWalk.retries;
    return true;
}

void LocalPlayer::continueAutoWalkAfter(int millis)
{
    cancelEvent(m_autoWalk.continueEvent);
    m_autoWalk.continueEvent = g_dispatcher.scheduleEvent(
        [self = asLocalPlayer(), destination = m_autoWalk.destination] { self->autoWalk(destination, true); }, millis);
}
