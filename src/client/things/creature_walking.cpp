/*
 * Slides a creature's picture from its old cell to the new one. walk() records the step and starts
 * its timer; nextWalkUpdate() then calls updateWalk() and plans its own next run, until a whole
 * sprite size is covered and terminateWalk() clears the step. Each update sets the walked pixels,
 * the foot phase, the offset and the tile that draws the creature, in that order, since the later
 * ones read the earlier. m_walk.updateEvent is shared by steps and the march on the spot, so only
 * one of them can run at a time.
 */
#include "client/assets/game_config.h"
#include "client/assets/game_version.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/things/creature.h"
#include "framework/core/event_dispatcher.h"

#include <algorithm>

namespace {

/// Once for each pixel of a step, but at least 60 times a second.
int updatePeriod(int stepMillis)
{
    // With 32-pixel sprites, a 320 ms step is updated every 10 ms, and an 800 ms step every 16
    // instead of 25.
    return std::clamp(stepMillis / g_gameConfig.getSpriteSize(), 1, 16);
}

/// From the new cell back towards the old one.
Point offsetBehind(Qvn::Direction direction, int pixels)
{
    // Going east with 20 pixels left, ahead is (1, 0) and the offset (-20, 0).
    const Position ahead = Position(0, 0, 0).translatedToDirection(direction);
    return Point(ahead.x, ahead.y) * -pixels;
}

/// How long one phase of the feet is shown.
int footInterval(int stepMillis, int footPhases)
{
    // Needs at least one phase. A 400 ms step shows each of two phases for 200 ms; with eight
    // phases it is 50 ms, or 80 with enhanced animations, where the divisor is 5.
    if (footPhases <= 2)
        return std::clamp(stepMillis / footPhases, 20, 205);
    if (hasFeature(Feature::EnhancedAnimations))
        return std::clamp(stepMillis / (footPhases * 2 / 3), 30, 80);
    return std::clamp(stepMillis / footPhases, 20, 80);
}

} // namespace

void Creature::walk(const Position& from, const Position& to)
{
    if (from == to)
        return;

    m_walk.direction = getDirectionFromPos(from, to);
    m_walk.from = from;
    m_walk.to = to;
    setDirection(m_walk.direction);

    m_walk.active = true;
    m_walk.timer.restart();
    // Must be reset before the first update, because updateWalk() never lets this number shrink.
    m_walk.walkedPixels = 0;
    m_walk.pendingTurn = Qvn::InvalidDirection;
    // Otherwise the previous step's end would put the feet to rest in the middle of this one.
    cancelEvent(m_walk.finishEvent);
    nextWalkUpdate();
}

void Creature::stopWalk()
{
    if (isWalking())
        terminateWalk();
}

void Creature::turn(Qvn::Direction direction)
{
    // updateWalk() takes the offset from m_direction, so turning at once would throw the picture
    // to another side of the cell. Only the latest turn is kept.
    if (!isWalking())
        setDirection(direction);
    else if (direction < Qvn::InvalidDirection)
        m_walk.pendingTurn = direction;
}

void Creature::nextWalkUpdate()
{
    CreaturePtr self = asCreature();
    // setSpeed() comes here while an update is still planned; without the cancel, two chains of
    // updates would run side by side.
    cancelEvent(m_walk.updateEvent);
    updateWalk();
    onWalking();
    // A handler of the step's end may have begun the next step, which has planned its own update.
    if (!isWalking() || m_walk.updateEvent)
        return;

    auto update = [self = std::move(self)] {
        self->m_walk.updateEvent = nullptr;
        self->nextWalkUpdate();
    };
    // The camera moves with this creature, so it is updated on the dispatcher's next turn and not
    // by a period.
    if (m_cameraFollowing)
        m_walk.updateEvent = g_dispatcher.addEvent(std::move(update));
    else
        m_walk.updateEvent = g_dispatcher.scheduleEvent(std::move(update), updatePeriod(m_walk.timing.straight));
}

void Creature::updateWalk()
{
    const int spriteSize = g_gameConfig.getSpriteSize();
    const int duration = getStepDuration(true);
    // 100 ms into a 400 ms step, 8 of 32 pixels are reached. Diagonals use the straight time too,
    // and a duration of 0 completes the step at once.
    const int64_t reached = duration > 0 ? getWalkTicksElapsed() * spriteSize / duration : spriteSize;
    // A creature slowed down in mid-step would otherwise slip back: if 400 ms become 800 after 200
    // ms, reached falls from 16 to 8, but 16 stays.
    m_walk.walkedPixels = std::max(m_walk.walkedPixels, static_cast<int>(std::min<int64_t>(reached, spriteSize)));
    updateWalkAnimation();

    const Point oldOffset = std::exchange(m_walk.offset, offsetBehind(m_direction, spriteSize - m_walk.walkedPixels));
    setWalkingTile(findWalkingTile());
    if (m_cameraFollowing && m_walk.offset != oldOffset)
        g_map.requestVisibleTilesCacheUpdate();

    if (m_walk.walkedPixels == spriteSize)
        terminateWalk();
}

void Creature::updateWalkAnimation()
{
    if (m_look.outfit.category != ThingCategory::Creature)
        return;
    const ThingType* mount = getMountType();
    const int phases = mount ? mount->getAnimationPhases() : getAnimationPhases();
    // Without animators, the first of three or more phases is the standing one.
    const int footPhases = hasFeature(Feature::EnhancedAnimations) || phases < 3 ? phases : phases - 1;
    // footInterval() divides by this count.
    if (footPhases == 0)
        return;

    WalkAnimation& feet = m_walkAnimation;
    // A diagonal step is drawn as fast as a straight one, and the creature stands for the rest of its time.
    if (m_walk.walkedPixels == g_gameConfig.getSpriteSize() && getWalkTicksElapsed() < getStepDuration()) {
        feet.phase = 0;
        return;
    }

    const int stepMillis = feet.staticInterval != 0 ? feet.staticInterval : m_walk.getDuration();
    // Phase 0 is skipped while the feet move: two foot phases run 0, 1, 2, 1, 2.
    if (feet.phaseTimer.restartAfter(footInterval(stepMillis, footPhases)))
        feet.phase = feet.phase >= footPhases ? 1 : feet.phase + 1;
}

/// The tile under the picture's bottom-right pixel, which is drawn after all the others that the picture covers.
TilePtr Creature::findWalkingTile() const
{
    const int spriteSize = g_gameConfig.getSpriteSize();
    const Position position = getPosition();
    // For the first half of these two diagonals the drawing tile is fixed: north-west keeps the
    // tile in use, and south-east takes the cell up and to the left.
    if (m_walk.walkedPixels < spriteSize / 2) {
        if (m_direction == Qvn::NorthWest)
            return m_walk.tile.expired() ? g_map.getTile(position) : m_walk.tile.lock();
        if (m_direction == Qvn::SouthEast)
            return g_map.getTile(position.translated(-1, -1));
    }

    // Counted from the corner of the 3 x 3 cells around the creature.
    const Point pixel = Point(1, 1) * (2 * spriteSize - 1) + m_walk.offset - getPlacementDisplacement();
    // Walking west with 10 of 32 pixels left and no displacement, the pixel is (73, 63), in the
    // cell to the right of the creature's own. Negative values must be stopped here, as division
    // rounds them towards zero, into the wrong cell.
    if (!Rect(0, 0, 3 * spriteSize, 3 * spriteSize).contains(pixel))
        return nullptr;
    return g_map.getOrCreateTile(position.translated(pixel.x / spriteSize - 1, pixel.y / spriteSize - 1));
}

void Creature::setWalkingTile(const TilePtr& tile)
{
    const TilePtr oldTile = m_walk.tile.lock();
    if (tile == oldTile)
        return;

    // The old tile may hold the last pointer to the creature, and removal would release it.
    const CreaturePtr self = asCreature();
    m_walk.tile = tile;
    if (oldTile)
        oldTile->removeWalkingCreature(self);
    if (!tile)
        return;
    tile->addWalkingCreature(self);
    if (m_cameraFollowing)
        g_map.notifyTileUpdate(tile->getPosition());
}

void Creature::terminateWalk()
{
    const CreaturePtr self = asCreature();
    cancelEvent(m_walk.updateEvent);
    // Without a waiting turn, this passes InvalidDirection on to setDirection().
    setDirection(std::exchange(m_walk.pendingTurn, Qvn::InvalidDirection));
    setWalkingTile(nullptr);
    m_walk.walkedPixels = 0;
    m_walk.offset = {};
    m_walk.active = false;

    cancelEvent(m_walk.finishEvent);
    // The feet rest one server beat later, which gives walk() time to cancel this, so that they
    // keep moving from step to step.
    m_walk.finishEvent = g_dispatcher.scheduleEvent(
        [self] {
            self->m_walkAnimation.phase = 0;
            self->m_walk.finishEvent = nullptr;
        },
        g_game.getServerBeat());
}

int Creature::getDrawElevation() const
{
    const TilePtr crossed = m_walk.tile.lock();
    if (!crossed) {
        const TilePtr& tile = g_map.getTile(getPosition());
        return tile ? tile->getDrawElevation() : 0;
    }

    if (hasFeature(Feature::SmoothWalkElevation)) {
        const TilePtr& from = g_map.getTile(m_walk.from);
        const TilePtr& to = g_map.getTile(m_walk.to);
        // Between elevations 0 and 24, a quarter of the step's time gives 6. The clamp holds the
        // end value if the step runs late.
        if (from && to && from->getDrawElevation() != to->getDrawElevation()) {
            const auto duration = static_cast<float>(m_walk.getDuration());
            const float progress = duration > 0.0F ? static_cast<float>(getWalkTicksElapsed()) / duration : 1.0F;
            const auto start = static_cast<float>(from->getDrawElevation());
            const auto end = static_cast<float>(to->getDrawElevation());
            return static_cast<int>(start + (end - start) * std::clamp(progress, 0.0F, 1.0F));
        }
    }
    return crossed->getDrawElevation();
}

void Creature::setStaticWalking(uint16_t interval)
{
    if (!canDraw())
        return;
    m_walkAnimation.staticInterval = interval;
    // During a step, updateEvent belongs to the step; the stored interval then only sets the pace
    // of the feet.
    if (isWalking())
        return;

    cancelEvent(m_walk.updateEvent);
    if (interval == 0)
        return;
    // The cycle never ends by itself, so it must not keep the creature alive.
    m_walk.updateEvent = g_dispatcher.cycleEvent(
        [marching = std::weak_ptr(asCreature())] {
            if (const CreaturePtr self = marching.lock())
                self->updateWalkAnimation();
        },
        updatePeriod(interval));
}

void Creature::setDisableWalkAnimation(bool disable)
{
    // Holds are counted, so two callers can overlap: after two disables and one enable, one hold
    // remains. A surplus enable is ignored and cannot wrap the unsigned count.
    if (disable)
        ++m_walkAnimation.holds;
    else if (m_walkAnimation.holds > 0)
        --m_walkAnimation.holds;
}
