/*
 * Flies a sprite from one cell to another by time alone. setPath fixes the distance, the direction
 * pattern and the duration, starts the timer and plans the removal; each draw then derives the
 * current point from the elapsed share of the flight. The id decides only which sprite is used.
 */
#include "client/things/missile.h"

#include "client/assets/game_config.h"
#include "client/assets/thing_type_manager.h"
#include "client/map/map.h"
#include "client/things/sprite_drawing.h"
#include "framework/core/event_dispatcher.h"
#include "framework/graphics/draw/draw_pool_manager.h"

#include <cmath>

void Missile::setId(uint32_t id)
{
    m_typeId = g_things.isValidId(id, ThingCategory::Missile) ? static_cast<uint16_t>(id) : 0;
}

ThingType* Missile::getThingType() const
{
    return g_things.findThingType(m_typeId, ThingCategory::Missile);
}

void Missile::setDirection(Qvn::Direction direction)
{
    // The 3 x 3 patterns lie around the middle one as the neighbours lie around a cell.
    const Position pattern = Position(1, 1, 0).translatedToDirection(direction);
    m_direction = direction;
    m_patternX = static_cast<uint8_t>(pattern.x);
    m_patternY = static_cast<uint8_t>(pattern.y);
}

void Missile::setPath(const Position& from, const Position& to)
{
    m_position = from;
    // The closure holds the missile itself, which keeps it alive until the event has run.
    const auto remove = [self = static_self_cast<Thing>()] { g_map.removeThing(self); };
    const Point cells = Point(to.x, to.y) - Point(from.x, from.y);
    m_delta = cells * g_gameConfig.getSpriteSize();
    if (cells.isNull()) {
        // A path within one cell has no flight, so the removal is only queued, and the zero
        // distance keeps a draw before then on its cell.
        g_dispatcher.addEvent(remove);
        return;
    }

    setDirection(getDirectionFromPos(from, to));
    const float length = std::hypot(static_cast<float>(cells.x), static_cast<float>(cells.y));
    // The time grows with the root of the distance: with 50 ticks per frame, one cell takes 100 ms
    // and four cells take 200 ms.
    m_duration = std::sqrt(length) * static_cast<float>(g_gameConfig.setup().missileTicksPerFrame * 2);
    m_flightTimer.restart();
    g_dispatcher.scheduleEvent(remove, stdext::saturate_cast<int>(m_duration));
}

void Missile::draw(const Point& dest, bool drawSprite, LightSink* lights)
{
    ThingType* type = getThingType();
    if (!canDrawAs(type, Color::white) || isOwnerHidden() || type->getAnimationPhases() == 0)
        return;

    // The draw order is changed after the early returns, so each change is matched by the reset at
    // the end.
    const bool onMap = g_drawPool.getCurrentType() == DrawPoolType::MAP;
    if (onMap)
        g_drawPool.setDrawOrder(DrawOrder::FOURTH);
    if (drawSprite) {
        if (onMap)
            useOpacityOnce(g_effectOpacities.getMissileOpacity(m_source));
        useShaderOnce(m_shaderId);
    }

    // The zero check avoids a division by zero when no flight has been timed.
    const float progress = m_duration > 0.0F ? static_cast<float>(m_flightTimer.elapsedMillis()) / m_duration : 1.0F;
    // The distance is in sprite pixels and needs the pool's scale: halfway through 96 pixels at
    // scale 2, the sprite is 96 screen pixels from the start.
    const Point point = dest + m_delta * progress * g_drawPool.getScaleFactor();
    type->draw(point, 0, m_patternX, m_patternY, 0, 0, Color::white, drawSprite, lights);

    if (onMap)
        g_drawPool.resetDrawOrder();
}
