/*
 * Draws a creature type as an extra layer around its wearer. The wearer's state picks one of two
 * placement tables, on foot or mounted, and the direction picks the entry, which gives the offset
 * and the pass to draw in. A draw call whose onTop differs from that entry does nothing, so the
 * wearer needs one call below itself and one above. Both drawing methods go through getShownType,
 * which yields nothing until resolve has succeeded.
 */
#include "client/things/paperdoll.h"

#include "client/assets/thing_type_manager.h"
#include "client/things/sprite_drawing.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/shader/shader_manager.h"
#include "framework/script/lua_object_fields.h"

#include <span>

namespace {

void setAllOffsets(std::span<Placement> placements, const Point& offset)
{
    for (Placement& placement : placements)
        placement.offset = offset;
}

} // namespace

Paperdoll::Paperdoll(uint16_t id, uint16_t thingId) : m_id(id), m_thingId(thingId)
{
    // Placements start out under the owner, so the default of lying on top has to be set here.
    setOnTop(true);
}

PaperdollPtr Paperdoll::clone() const
{
    // The copy takes over the resolved state, so a clone of a resolved template can be drawn
    // without another check.
    auto copy = std::make_shared<Paperdoll>(*this);
    LuaObjectFields::copy(*this, *copy);
    return copy;
}

bool Paperdoll::resolve()
{
    // Success is remembered, but a failure is checked again on the next call, so a type that
    // becomes valid later is still found.
    m_resolved = m_resolved || g_things.isValidId(m_thingId, ThingCategory::Creature);
    return m_resolved;
}

void Paperdoll::reset()
{
    // Colours, shader, speed, opacity, priority, direction and the two mount switches keep their
    // values.
    m_onlyAddon = false;
    m_canDrawOnUI = true;
    m_addons = 0;
    m_sizeFactor = 1.0F;
    m_onFoot.fill({.onTop = true});
    m_mounted.fill({.onTop = true});
}

void Paperdoll::setDirection(Qvn::Direction direction)
{
    // The direction indexes tables of four entries, so this check keeps getPlacement in range; a
    // diagonal leaves the last straight direction in place.
    if (direction <= Qvn::West)
        m_direction = direction;
}

void Paperdoll::setOnTop(bool onTop)
{
    for (size_t direction = 0; direction < m_onFoot.size(); ++direction)
        m_onFoot[direction].onTop = m_mounted[direction].onTop = onTop;
}

void Paperdoll::setOffset(int16_t x, int16_t y)
{
    // Only the offsets on foot change, and the onTop flags stay. setDirOffset, in contrast,
    // replaces both for its direction.
    setAllOffsets(m_onFoot, {x, y});
}

void Paperdoll::setOnTopByDir(Qvn::Direction direction, bool onTop)
{
    if (direction <= Qvn::West)
        m_onFoot[direction].onTop = onTop;
}

void Paperdoll::setDirOffset(Qvn::Direction direction, int8_t x, int8_t y, bool onTop)
{
    if (direction <= Qvn::West)
        m_onFoot[direction] = {onTop, {x, y}};
}

void Paperdoll::setMountOffset(int16_t x, int16_t y)
{
    setAllOffsets(m_mounted, {x, y});
}

void Paperdoll::setMountOnTopByDir(Qvn::Direction direction, bool onTop)
{
    if (direction <= Qvn::West)
        m_mounted[direction].onTop = onTop;
}

void Paperdoll::setMountDirOffset(Qvn::Direction direction, int8_t x, int8_t y, bool onTop)
{
    if (direction <= Qvn::West)
        m_mounted[direction] = {onTop, {x, y}};
}

void Paperdoll::setShader(std::string_view name)
{
    m_shader = g_shaders.getShader(name);
}

void Paperdoll::setColorByOutfit(const Outfit& outfit)
{
    m_head = outfit.head;
    m_body = outfit.body;
    m_legs = outfit.legs;
    m_feet = outfit.feet;
}

ThingType* Paperdoll::getShownType(bool mounted) const
{
    if (!m_resolved || (mounted && !m_showOnMount) ||
        (!m_canDrawOnUI && g_drawPool.getCurrentType() == DrawPoolType::FOREGROUND))
        return nullptr;
    return g_things.findThingType(m_thingId, ThingCategory::Creature);
}

void Paperdoll::draw(const Point& dest, int phase, bool mounted, bool onTop, Color color)
{
    ThingType* type = getShownType(mounted);
    if (!type || getPlacement(mounted).onTop != onTop)
        return;

    // The offset has to be scaled before the next line replaces the pool's factor: 8 sprite pixels
    // at scale 2 are 16 on screen, whatever m_sizeFactor is.
    const Point point = dest - getPlacement(mounted).offset * g_drawPool.getScaleFactor();
    const ScopedScaleFactor size(m_sizeFactor);
    OutfitFrame frame{.direction = m_direction, .pose = m_useMountPattern && mounted ? 1 : 0, .phase = phase};
    if (phase == 0)
        frame.phase = advanceDecorationPhase(*type, m_animationTimer, m_speed.factor());
    for (; frame.addon < type->getNumPatternY(); ++frame.addon) {
        // Pattern 0 is the body, which m_onlyAddon leaves out. With mask 2 and three patterns, the
        // body and pattern 2 are drawn and pattern 1 is skipped.
        if (frame.addon == 0 ? m_onlyAddon : !hasAddonPattern(m_addons, frame.addon))
            continue;
        if (m_shader)
            g_drawPool.setShaderProgram(m_shader, true);
        // Shader and opacity hold for a single draw, so they are set again for each pattern.
        useOpacityOnce(m_opacity.factor());
        type->draw(point, 0, frame.direction, frame.addon, frame.pose, frame.phase, color);
        drawColorMasks(*type, point, frame, {m_head, m_body, m_legs, m_feet});
    }
}

void Paperdoll::drawLight(const Point& dest, bool mounted, LightSink& lights) const
{
    ThingType* type = getShownType(mounted);
    if (!type || !type->hasLight())
        return;

    const Point point = dest - getPlacement(mounted).offset * g_drawPool.getScaleFactor();
    const ScopedScaleFactor size(m_sizeFactor);
    // The light is drawn once from the base pattern, without addons or passes, so it does not add
    // up.
    type->draw(point, 0, m_direction, 0, 0, 0, Color::white, false, &lights);
}
