/*
 * Works out how long a step lasts from the creature's speed and that of the ground it steps on.
 * getStepDuration() keeps the result in m_walk.timing and asks calculateStepTiming() again when
 * either speed differs from the stored one. One speed formula serves all creatures; while it is in
 * use, setSpeed() also derives the step speed that the calculation then prefers.
 */
#include "client/assets/game_config.h"
#include "client/assets/game_version.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/things/creature.h"
#include "framework/script/lua_events.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint16_t unknownGroundSpeed = 150;
constexpr uint16_t lastVersionWithQuickDiagonals = 810;
constexpr uint16_t firstVersionWithBeatRounding = 860;
/// The followed player's steps are drawn out, so that its predictions do not run ahead of the server.
constexpr int paddingPerPendingStep = 10;

SpeedFormula speedFormula;

uint16_t groundSpeedAt(const Position& position)
{
    const TilePtr& tile = g_map.getTile(position);
    const auto speed = static_cast<uint16_t>(tile ? tile->getGroundSpeed() : 0);
    return speed != 0 ? speed : unknownGroundSpeed;
}

} // namespace

bool SpeedFormula::isInUse() const
{
    return hasFeature(Feature::SpeedFormula) && a != 0.0 && b != 0.0 && c != 0.0;
}

uint16_t SpeedFormula::toStepSpeed(uint16_t speed) const
{
    // The logarithm needs a positive argument. With a = 100, b = 100, c = -400 and speed 200 the
    // result is about 170.4, which adding 0.5 and flooring rounds to 170.
    if (speed + b <= 0.0 || 2.0 * speed <= -b)
        return 1;
    return std::max<uint16_t>(1, stdext::saturate_cast<uint16_t>(std::floor(a * std::log(speed + b) + c + 0.5)));
}

void Creature::setSpeedFormula(const SpeedFormula& formula)
{
    speedFormula = formula;
}

void Creature::setSpeed(uint16_t speed)
{
    if (speed == m_speed)
        return;

    // The new speed must be stored before nextWalkUpdate(), which re-times the running step
    // through getStepDuration().
    const uint16_t oldSpeed = std::exchange(m_speed, speed);
    if (speedFormula.isInUse())
        m_stepSpeed = speedFormula.toStepSpeed(speed);
    onSpeedChanged();
    if (isWalking())
        nextWalkUpdate();
    callLuaField("onSpeedChange", speed, oldSpeed);
}

void Creature::setBaseSpeed(uint16_t speed)
{
    if (speed == m_baseSpeed)
        return;
    const uint16_t oldSpeed = std::exchange(m_baseSpeed, speed);
    callLuaField("onBaseSpeedChange", speed, oldSpeed);
}

uint16_t Creature::getStepDuration(bool ignoreDiagonal, Qvn::Direction direction)
{
    // Guards the division in calculateStepTiming(); updateWalk() takes 0 as a step that is already
    // complete.
    if (m_speed == 0)
        return 0;

    const Position target =
        direction == Qvn::InvalidDirection ? m_walk.to : getPosition().translatedToDirection(direction);
    const uint16_t groundSpeed = groundSpeedAt(target.isValid() ? target : getPosition());
    // groundSpeedAt() never returns 0, so a fresh timing with its zeros is worked out on first
    // use.
    if (groundSpeed != m_walk.timing.groundSpeed || m_speed != m_walk.timing.speed)
        m_walk.timing = calculateStepTiming(groundSpeed);

    int64_t duration = ignoreDiagonal ? m_walk.timing.straight : m_walk.getDuration();
    // With three pending steps, 400 ms become 430; with none, the step still gets 10 ms more.
    if (m_cameraFollowing && isLocalPlayer())
        duration += int64_t{paddingPerPendingStep} * std::max(getPendingStepCount(), 1);
    return stdext::saturate_cast<uint16_t>(duration);
}

StepTiming Creature::calculateStepTiming(uint16_t groundSpeed) const
{
    const GameSetup& setup = g_gameConfig.setup();
    const uint16_t pace = speedFormula.isInUse() && m_stepSpeed != 0 ? m_stepSpeed : m_speed;
    int64_t step = int64_t{groundSpeed} * 1000 / pace;

    const int64_t beat = g_game.getServerBeat();
    // Rounds up to a whole beat: ground speed 150 at pace 400 gives 375 ms, and a beat of 50 makes
    // it 400.
    if (beat > 0 && (setup.forceNewWalkingFormula || clientVersion() >= firstVersionWithBeatRounding))
        step = (step + beat - 1) / beat * beat;

    double diagonalFactor = isPlayer() ? setup.playerDiagonalWalkSpeed : setup.creatureDiagonalWalkSpeed;
    if (!setup.forceNewWalkingFormula && clientVersion() <= lastVersionWithQuickDiagonals)
        diagonalFactor = 2.0;

    return {.speed = m_speed,
            .groundSpeed = groundSpeed,
            .straight = stdext::saturate_cast<uint16_t>(step),
            .diagonal = stdext::saturate_cast<uint16_t>(static_cast<double>(step) * diagonalFactor)};
}

float Creature::getStepProgress() const
{
    // Without a timing there is nothing to divide by, so the step counts as complete.
    if (m_walk.timing.straight == 0)
        return 1.0F;
    return static_cast<float>(getWalkTicksElapsed()) / static_cast<float>(m_walk.timing.straight);
}

float Creature::getStepTicksLeft() const
{
    return static_cast<float>(m_walk.getDuration() - getWalkTicksElapsed());
}
