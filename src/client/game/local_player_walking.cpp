/*
 * Moves the character ahead of the server and reconciles the two. preWalk() queues the end of a
 * predicted step, shows it and starts a timer; walk() then takes the matching step off the front
 * of the queue, or drops the queue and follows the server. Refusal, a blocked target or the timer
 * clears the queue too, after which getPosition() falls back to the confirmed position. Callers
 * ask canWalk() before preWalk().
 */
#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/core/event_dispatcher.h"
#include "framework/script/lua_events.h"

#include <algorithm>

namespace {

/// The server has a step's time, or a round trip, and this much more to confirm a prediction.
constexpr int confirmationSlackMillis = 100;
constexpr int longestConfirmationMillis = 1000;

} // namespace

Position LocalPlayer::getPosition() const
{
    return isPreWalking() ? m_preWalks.back() : m_position;
}

bool LocalPlayer::canWalk(bool ignoreLock)
{
    if (isDead() || (isWalkLocked() && !ignoreLock))
        return false;

    const int maxSteps = g_game.getWalkMaxSteps();
    // With a limit of 2, two unconfirmed steps still allow another and three do not. Without a
    // limit, the predicted end must equal the confirmed position first.
    if (maxSteps != 0 ? getPendingStepCount() > maxSteps : getPosition() != m_position)
        return false;

    // This must precede the next test: an auto-walk may go on during a step, while a manual one
    // waits for its prediction.
    if (isWalking() && isAutoWalking())
        return true;
    if (isWalking() && isPreWalking())
        return false;
    return getWalkTicksElapsed() >= getStepDuration();
}

void LocalPlayer::preWalk(Qvn::Direction direction)
{
    const LocalPlayerPtr keepAlive = asLocalPlayer();
    // Read before the push, since afterwards getPosition() would answer the end of this very step.
    const Position from = getPosition();
    const Position to = from.translatedToDirection(direction);
    m_preWalks.push_back(to);
    Creature::walk(from, to);
    // The base class is called by name because the override returns early while predictions are
    // queued.
    Creature::onPositionChange(Position(getLastStepToPosition()), Position(getLastStepFromPosition()));
    registerAdjustInvalidPosEvent();
}

void LocalPlayer::registerAdjustInvalidPosEvent()
{
    cancelEvent(m_adjustInvalidPosEvent);
    const int expected = std::max<int>(g_game.getPing(), getStepDuration());
    // A step of 300 ms with a ping of 60 gives 400 ms. A ping of 1500 is cut to 900 first, so the
    // wait ends at 1000.
    const int delay = std::min(expected, longestConfirmationMillis - confirmationSlackMillis) + confirmationSlackMillis;
    m_adjustInvalidPosEvent = g_dispatcher.scheduleEvent([self = asLocalPlayer()] { self->abandonPreWalks(); }, delay);
}

void LocalPlayer::abandonPreWalks()
{
    m_preWalks.clear();
    cancelEvent(m_adjustInvalidPosEvent);
}

void LocalPlayer::walk(const Position& from, const Position& to)
{
    m_autoWalk.retries = 0;
    // The step was already shown when it was predicted, so confirming it starts no new walk. With
    // A and B queued, a server step to A leaves B.
    if (isPreWalking() && to == m_preWalks.front()) {
        m_preWalks.pop_front();
        return;
    }

    // The queue must be empty before the base class walks, or onPositionChange() would ignore the
    // new position.
    abandonPreWalks();
    m_serverWalking = true;
    Creature::walk(from, to);
}

void LocalPlayer::onPositionChange(const Position& newPosition, const Position& oldPosition)
{
    if (isPreWalking())
        return;
    const LocalPlayerPtr keepAlive = asLocalPlayer();
    Creature::onPositionChange(newPosition, oldPosition);

    // At a waypoint the search starts over with a copy of the destination, because autoWalk()
    // clears the member before it reads its argument.
    if (newPosition == m_autoWalk.destination)
        stopAutoWalk();
    else if (isAutoWalking() && newPosition == m_autoWalk.waypoint)
        autoWalk(Position(m_autoWalk.destination));
    m_serverWalking = false;
}

void LocalPlayer::terminateWalk()
{
    Creature::terminateWalk();
    m_serverWalking = false;
    callLuaField("onWalkFinish");
}

void LocalPlayer::onWalking()
{
    if (!isPreWalking())
        return;
    const Position target = m_preWalks.back();
    const TilePtr& tile = g_map.getTile(target);
    const auto isInTheWay = [&](const CreaturePtr& creature) {
        // The position is compared as well, so a creature listed on the tile but placed elsewhere
        // does not block.
        return creature.get() != this && creature->getPosition() == target && !creature->isPassable();
    };
    if (!tile || std::ranges::none_of(tile->getCreatures(), isInTheWay))
        return;

    const LocalPlayerPtr keepAlive = asLocalPlayer();
    cancelWalk();
    if (const Position position = getPosition(); position.isMapPosition())
        g_map.notifyTileUpdate(position);
}

void LocalPlayer::cancelWalk(Qvn::Direction direction)
{
    const LocalPlayerPtr keepAlive = asLocalPlayer();
    // Ending the walk comes before the queue is dropped, since this test needs the predictions.
    if (isWalking() && isPreWalking())
        terminateWalk();
    g_map.requestVisibleTilesCacheUpdate();
    abandonPreWalks();
    lockWalk(walkPause);
    // A retry skips both the turn and the event, so scripts hear nothing of this refusal.
    if (retryAutoWalk())
        return;

    if (direction != Qvn::InvalidDirection)
        setDirection(direction);
    callLuaField("onCancelWalk", direction);
}

void LocalPlayer::lockWalk(uint16_t millis)
{
    m_walkLockExpiration = std::max(m_walkLockExpiration, g_clock.millis() + millis);
}

bool LocalPlayer::isWalkLocked() const
{
    return g_clock.millis() < m_walkLockExpiration;
}
