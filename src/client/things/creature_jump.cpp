/*
 * Lifts a creature along a parabola and back down. jump() fills m_jump and makes the first update;
 * updateJump() samples the lift and plans itself again for when the lift passes another pixel,
 * until the duration is over.
 */
#include "client/map/map.h"
#include "client/things/creature.h"
#include "framework/core/event_dispatcher.h"

#include <algorithm>
#include <cmath>

double CreatureJump::getLiftAt(int64_t time) const
{
    const double progress = static_cast<double>(time) / duration;
    return 4.0 * height * progress * (1.0 - progress);
}

int CreatureJump::getDelayAfter(int64_t time) const
{
    // Solves getLiftAt() backwards. With height 20 and duration 1000 at time 0, share is 1 / 20,
    // reached is about 12.7 and the delay 13 ms.
    const double half = duration / 2.0;
    const auto now = static_cast<double>(time);
    const double side = now < half ? -1.0 : 1.0;
    // The next whole pixel on the way up or down, as a share of the height; the peak is the last one on the way up.
    const double share = (std::round(std::abs(getLiftAt(time))) - side) / std::abs(static_cast<double>(height));
    const double reached = half * (1.0 + side * std::sqrt(std::max(1.0 - share, 0.0)));
    // Needs a time below duration, or the upper bound falls under the lower one.
    return stdext::saturate_cast<int>(std::clamp(std::round(reached) - now, 1.0, duration - now));
}

void Creature::jump(int height, int duration)
{
    // updateEvent marks a running jump; height 0 would divide by zero in getDelayAfter().
    if (m_jump.updateEvent || height == 0)
        return;
    m_jump = {.timer = {}, .height = height, .duration = duration, .lift = 0.0F, .updateEvent = nullptr};
    updateJump();
}

void Creature::updateJump()
{
    const int64_t time = m_jump.timer.elapsedMillis();
    const bool landed = time >= m_jump.duration;
    m_jump.lift = landed ? 0.0F : static_cast<float>(m_jump.getLiftAt(time));
    m_jump.updateEvent = nullptr;
    if (m_cameraFollowing)
        g_map.requestVisibleTilesCacheUpdate();
    if (!landed) {
        m_jump.updateEvent =
            g_dispatcher.scheduleEvent([self = asCreature()] { self->updateJump(); }, m_jump.getDelayAfter(time));
    }
}
