/*
 * Plays an effect on the map for a limited time, or without end if it is permanent. The id must be
 * set before the position, which is ignored without one, and the start delay before onAppear(),
 * which starts the timers from it and plans the removal. From then on, draw() picks the animation
 * phase from the elapsed time and the pattern from the distance to the centre of the view.
 */
#include "client/things/effect.h"

#include "client/assets/game_config.h"
#include "client/assets/game_version.h"
#include "client/assets/thing_type_manager.h"
#include "client/map/map.h"
#include "client/things/sprite_drawing.h"
#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"
#include "framework/graphics/draw/draw_pool_manager.h"

#include <algorithm>

namespace {

/// Without animators, this one effect plays at a quarter of the pace.
constexpr uint16_t slowEffectId = 33;

} // namespace

void Effect::setId(uint32_t id)
{
    // An invalid id leaves the former one in place.
    if (g_things.isValidId(id, ThingCategory::Effect))
        m_typeId = static_cast<uint16_t>(id);
}

ThingType* Effect::getThingType() const
{
    return g_things.findThingType(m_typeId, ThingCategory::Effect);
}

void Effect::setPosition(const Position& position)
{
    if (m_typeId == 0)
        return;
    Thing::setPosition(position);

    const ThingType* type = getThingType();
    // Without a type or patterns there is nothing to wrap the position into; the position itself
    // is already stored by then.
    if (!type || type->getNumPatternX() == 0 || type->getNumPatternY() == 0) {
        g_logger.warning("Failed to send magic effect {}. No sprites declared.", m_typeId);
        return;
    }
    m_patternX = static_cast<uint8_t>(wrapPattern(position.x, type->getNumPatternX()));
    m_patternY = static_cast<uint8_t>(wrapPattern(position.y, type->getNumPatternY()));
}

void Effect::setStartDelay(int64_t delay)
{
    // Delays that do not fit are cut to the limit: 70000 becomes 65535.
    m_startDelay = stdext::saturate_cast<uint16_t>(delay);
}

int Effect::getTicksPerFrame() const
{
    return g_gameConfig.setup().effectTicksPerFrame * (m_typeId == slowEffectId ? 4 : 1);
}

void Effect::onAppear()
{
    const Animator* animator =
        hasFeature(Feature::EnhancedAnimations) ? fromType(&ThingType::getIdleAnimator) : nullptr;
    // Without an animator, eight phases of 75 ticks last 600 ms.
    m_duration = stdext::saturate_cast<uint16_t>(animator ? animator->getTotalDuration()
                                                          : int64_t{getTicksPerFrame()} * getAnimationPhases());
    if (animator && animator->isEndless())
        m_permanent = true;

    // Both timers start in the future: a delay of 200 ms puts them 200000 microseconds ahead, and
    // draw() shows nothing while the elapsed time is negative.
    m_startTimer = m_cycleTimer = Timer(g_clock.micros() + int64_t{m_startDelay} * 1000);
    if (!m_permanent) {
        // The event's shared pointer keeps the effect alive until its removal.
        g_dispatcher.scheduleEvent([self = static_self_cast<Thing>()] { g_map.removeThing(self); },
                                   m_startDelay + m_duration);
    }
}

/// The patterns of a large effect are laid out from the centre of the view, not from the origin of the map.
Point Effect::choosePattern(const ThingType& type) const
{
    const Position center = g_map.getCentralPosition();
    const int64_t dx = int64_t{m_position.x} - center.x;
    const int64_t dy = int64_t{m_position.y} - center.y;
    const int columns = type.getNumPatternX();
    const int rows = type.getNumPatternY();
    // With the rule, columns follow dx directly; without it they run the other way, so that of
    // three columns, dx 0 gives 1 and dx 1 gives 0.
    if (hasFeature(Feature::EffectPatternRule))
        return {wrapPattern(dx, columns), wrapPattern(dy, rows)};
    // The cast turns -1 into 4294967295, a multiple of 3, so for negative distances the pattern
    // can differ from signed wrapping when the count is not a power of two.
    return {wrapPattern(1 - wrapPattern(static_cast<uint32_t>(dx), columns), columns),
            wrapPattern(static_cast<uint32_t>(dy), rows)};
}

void Effect::draw(const Point& dest, bool drawSprite, LightSink* lights)
{
    ThingType* type = getThingType();
    // An effect with no phases must stop here, or the limit below would make the phase -1.
    if (!canDrawAs(type, Color::white) || isOwnerHidden() || type->getAnimationPhases() == 0 ||
        m_startTimer.elapsedMicros() < 0)
        return;

    int phase = 0;
    if (canAnimate() && hasFeature(Feature::EnhancedAnimations)) {
        const Animator* animator = type->getIdleAnimator();
        if (!animator)
            return;
        // A pass that draws no sprite, only lights, does not consult the animator and uses phase
        // 0.
        phase = drawSprite ? animator->getPhaseAt(m_cycleTimer) : 0;
    } else if (canAnimate()) {
        // Stays on the last phase once time runs over: at 75 ticks per frame, 700 ms gives 9,
        // which is limited to 7 of eight phases.
        phase = static_cast<int>(
            std::min<int64_t>(getElapsedMillis() / getTicksPerFrame(), type->getAnimationPhases() - 1));
    }

    // Opacity and shader are set for one use, so they must come right before the draw call.
    if (drawSprite) {
        if (g_drawPool.getCurrentType() == DrawPoolType::MAP)
            useOpacityOnce(g_effectOpacities.getEffectOpacity(m_source));
        useShaderOnce(m_shaderId);
    }
    const Point pattern = choosePattern(*type);
    type->draw(dest, 0, pattern.x, pattern.y, 0, phase, Color::white, drawSprite, lights);
}
