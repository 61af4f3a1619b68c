/*
 * Draws a creature on the map: marker squares first, then the outfit with its mount, paperdolls
 * and attached effects, and in a separate call its light. The outfit is drawn once in its own
 * colours and, if there is an overlay, once more as a silhouette in the overlay's colour; any
 * colour but white selects the silhouette throughout. The helpers pass a screen point along, which
 * the walk, the growth, the jump and the mount shift in turn, and they multiply offsets by the
 * draw pool's current scale.
 */
#include "client/assets/game_config.h"
#include "client/assets/game_version.h"
#include "client/map/map.h"
#include "client/things/creature.h"
#include "client/things/paperdoll.h"
#include "client/things/sprite_drawing.h"
#include "framework/core/event_dispatcher.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/shader/painter_shader_program.h"
#include "framework/graphics/shader/shader_manager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint16_t firstVersionHidingTheDead = 1273;
constexpr int timedSquareInset = 2;
constexpr int timedSquareSide = 28;
constexpr int squareLineWidth = 2;

/// The player's own character always sees a little in the dark.
Light withNightVision(Light light, const Position& position)
{
    constexpr uint8_t dusk = 64;
    constexpr uint8_t white = 215;
    // Both conditions must hold for the light to stay as it is: below the sea floor the map's
    // brightness does not count. Otherwise one thing changes at most: a missing light gets
    // intensity 2 and keeps its colour, while an existing one gets colour 215 if its own is 0 or
    // above 215.
    if (g_map.getLight().intensity >= dusk && position.z <= g_gameConfig.getSeaFloor())
        return light;

    if (light.intensity == 0)
        light.intensity = 2;
    else if (light.color == 0 || light.color > white)
        light.color = white;
    return light;
}

} // namespace

void Creature::setMountShader(std::string_view name)
{
    m_look.mountShaderId = findShaderId(name);
}

void Creature::addTimedSquare(uint8_t color)
{
    // Colour 0 is raised to 1. The event below holds the creature by a strong pointer, so it
    // exists at least until the square is hidden.
    m_look.timedSquare = {true, Color::from8bit(std::max<int>(color, 1))};
    g_dispatcher.scheduleEvent([self = asCreature()] { self->m_look.timedSquare.visible = false; },
                               g_gameConfig.setup().volatileSquareDuration);
}

void Creature::draw(const Point& dest, bool drawSprite, LightSink* /*lights*/)
{
    if (!drawSprite || !canBeSeen() || !canDraw())
        return;
    if (isDead() && getType() != CreatureInformation::hiddenType && clientVersion() >= firstVersionHidingTheDead)
        return;

    drawMarkerSquares(dest);

    // The creature grows about its centre.
    const float scale = g_drawPool.getScaleFactor();
    // What the creature's own scale adds to the pool's. At pool scale 2 and creature scale 1.5 the
    // growth is 0.5 and the outfit is drawn at 2.5. Moving the origin back by center * 0.5 cancels
    // what the larger scale adds at the centre, which therefore stays in place.
    const float growth = getScaleFactor() - 1.0F;
    const Point center = (getDisplacement() + Point(1, 1) * g_gameConfig.getSpriteSize()) / 2;
    const Point point = dest + m_walk.offset * scale - center * growth;

    // Set only after the squares and the point are done, as both need the scale without the
    // growth.
    const ScopedScaleFactor grown(scale + growth);
    drawOutfit(point);
    if (hasOverlay())
        drawOutfit(point, getOverlayColor());
}

void Creature::drawMarkerSquares(const Point& dest) const
{
    const auto drawSquare = [&](const MarkerSquare& square, int inset, int side) {
        if (!square.visible)
            return;
        const float scale = g_drawPool.getScaleFactor();
        const Point corner = dest + (m_walk.offset - getDisplacement()).translated(inset, inset) * scale;
        // At a small scale the product may fall to 0, so the line is kept at least 1 wide.
        const auto lineWidth = stdext::saturate_cast<uint16_t>(std::max(1, stdext::multiply(squareLineWidth, scale)));
        g_drawPool.addBoundingRect(Rect(corner, Size(side, side) * scale), square.color, lineWidth);
    };
    drawSquare(m_look.timedSquare, timedSquareInset, timedSquareSide);
    drawSquare(m_look.staticSquare, 0, g_gameConfig.getSpriteSize());
}

void Creature::drawOutfit(const Point& dest, Color color)
{
    const float scale = g_drawPool.getScaleFactor();
    Point point = dest;
    // A jump takes precedence over the bounce; the two are never added. Only point is lifted,
    // while dest stays on the ground, and the attached effects receive both.
    if (m_jump.lift != 0.0F)
        point -= Point(1, 1) * stdext::saturate_cast<int>(std::round(m_jump.lift * scale));
    else if (m_look.bounce.isActive())
        point -= Point(1, 1) * m_look.bounce.getValue(scale);

    // A silhouette leaves out effects and particles, since the pass in white has drawn them
    // already and they would appear twice.
    const bool silhouette = color != Color::white;
    if (silhouette)
        useSilhouetteShader(false);
    else
        drawAttachedEffect(dest, point, nullptr, false);

    // A hidden owner loses its body, mount and paperdolls, but its attached effects are still
    // drawn.
    if (ThingType* type = getThingType(); type && !isOwnerHidden()) {
        const int phase = getCurrentAnimationPhase();
        drawPaperdolls(point, phase, false, color);
        if (m_look.outfit.category == ThingCategory::Creature) {
            // From here on point is the rider's place, so the body and the upper paperdolls move
            // with the mount, whereas the lower paperdolls were drawn at the place before it.
            point = drawMount(point, color);
            drawBody(*type, point, phase, color);
            drawPaperdolls(point, phase, true, color);
        } else {
            drawAsObject(*type, point, color);
        }
    }

    if (silhouette) {
        g_drawPool.resetShaderProgram();
    } else {
        drawAttachedEffect(dest, point, nullptr, true);
        drawAttachedParticlesEffect(dest);
    }
}

void Creature::drawPaperdolls(const Point& dest, int phase, bool onTop, Color color) const
{
    // The list is sorted by priority, so a higher priority is painted over a lower one. It is
    // walked twice for each outfit, with onTop telling the two passes apart.
    for (const CreatureAttachments::WornPaperdoll& worn : m_worn.paperdolls)
        worn.paperdoll->draw(dest, phase, m_look.outfit.mount != 0, onTop, color);
}

/// Returns where the rider sits.
Point Creature::drawMount(const Point& dest, Color color) const
{
    ThingType* mount = getMountType();
    if (!mount)
        return dest;

    const float scale = g_drawPool.getScaleFactor();
    const Point point = dest - mount->getDisplacement() * scale;
    if (color == Color::white && !mount->isNull())
        useShaderOnce(m_look.mountShaderId);
    mount->draw(point, 0, m_patternX, 0, 0, getCurrentAnimationPhase(true), color);
    // The mount's displacement is taken off and the rider's own added. At scale 2, with 4 for the
    // mount and 8 for the rider, the mount is drawn at dest - 8 and the rider at dest + 8.
    return point + getDisplacement() * scale;
}

void Creature::drawBody(ThingType& type, const Point& dest, int phase, Color color) const
{
    const uint8_t shaderId = color == Color::white ? m_shaderId : 0;
    const PainterShaderProgramPtr shader = shaderId != 0 ? g_shaders.getShaderById(shaderId) : nullptr;
    if (!shader || !shader->useFrameBuffer()) {
        drawBodyLayers(type, dest, phase, color, shaderId);
        return;
    }

    // Such a shader works on the finished outfit, with room around it.
    const int side = stdext::multiply(std::max(type.getWidth() * type.getHeight(), 2) * g_gameConfig.getSpriteSize(),
                                      g_drawPool.getScaleFactor());
    // For a type of one cell, 32 pixels in sprite and exact size, at scale 1, side is 64 and the
    // margin 16. The body is drawn 16 pixels into the buffer and the buffer is placed 16 pixels
    // before dest, so the body still lands on dest.
    const Point margin = Point(1, 1) * (stdext::wrapping_sub(side, type.getExactSize()) / 2);
    g_drawPool.setShaderProgram(shader, true);
    g_drawPool.bindFrameBuffer({side, side});
    // Shader 0 is passed because the shader is to act on the whole buffer, not on each layer as
    // well.
    drawBodyLayers(type, margin, phase, color, 0);
    g_drawPool.releaseFrameBuffer(Rect(dest - margin, side, side));
    g_drawPool.resetShaderProgram();
}

void Creature::drawBodyLayers(ThingType& type, const Point& dest, int phase, Color color, uint8_t shaderId) const
{
    const Outfit& outfit = m_look.outfit;
    for (OutfitFrame frame{m_patternX, 0, m_patternZ, phase}; frame.addon < type.getNumPatternY(); ++frame.addon) {
        // Pattern 0 is the bare outfit and is drawn regardless; the higher ones are addons, drawn
        // only if the outfit has them.
        if (frame.addon > 0 && !hasAddonPattern(outfit.addons, frame.addon))
            continue;
        useShaderOnce(shaderId);
        type.draw(dest, 0, frame.direction, frame.addon, frame.pose, frame.phase, color);
        if (color == Color::white && m_look.drawOutfitColor)
            drawColorMasks(type, dest, frame, {outfit.head, outfit.body, outfit.legs, outfit.feet});
    }
}

/// A creature that looks like an item or an effect.
void Creature::drawAsObject(ThingType& type, const Point& dest, Color color) const
{
    const GameSetup& setup = g_gameConfig.setup();
    const int phases = type.getAnimationPhases();
    if (phases == 0)
        return;

    int phase = 0;
    if (m_look.outfit.category == ThingCategory::Effect) // Its first and last phase only fade it in and out.
        phase = 1 + getClockPhase(phases - 2, setup.invisibleTicksPerFrame);
    else if (Animator* animator = type.getIdleAnimator())
        phase = animator->getPhase();
    else
        phase = getClockPhase(phases, setup.itemTicksPerFrame);

    if (color == Color::white)
        useShaderOnce(m_shaderId);
    type.draw(dest - getDisplacement() * g_drawPool.getScaleFactor(), 0, 0, 0, 0, phase, color);
}

int Creature::getCurrentAnimationPhase(bool mount) const
{
    const ThingType* type = mount ? getMountType() : getThingType();
    if (!type || !canAnimate())
        return 0;

    // The phases of walking follow the idle ones.
    const int feet = m_walkAnimation.phase;
    // With 4 idle phases, 0 to 3, the first walking phase 1 becomes 1 + 4 - 1 = 4, right behind
    // them. Standing still shows the idle animator's own phase.
    if (Animator* idle = type->getIdleAnimator())
        return feet != 0 ? feet + idle->getAnimationPhases() - 1 : idle->getPhase();
    if (!type->isAnimateAlways())
        return isDisabledWalkAnimation() ? 0 : feet;
    if (Animator* moving = type->getAnimator())
        return moving->getPhase() + type->getIdleAnimationPhases();

    const int phases = type->getAnimationPhases();
    // One full cycle takes about 1000 ticks whatever the count: 8 phases last 125 each. The test
    // for 0 guards the division, and the minimum of 1 guards against a duration rounded to 0.
    return phases > 0 ? getClockPhase(phases, std::max<int64_t>(std::lround(1000.0 / phases), 1)) : 0;
}

void Creature::drawLight(const Point& dest, LightSink* lights)
{
    if (!lights)
        return;

    const float scale = g_drawPool.getScaleFactor();
    const Light light = isLocalPlayer() ? withNightVision(getLight(), getPosition()) : getLight();
    if (light.intensity > 0) {
        const int half = g_gameConfig.getSpriteSize() / 2;
        lights->addLightSource(dest + m_walk.offset.translated(half, half) * scale, light);
    }

    drawAttachedLightEffect(dest + m_walk.offset * scale, lights);
    for (const CreatureAttachments::WornPaperdoll& worn : m_worn.paperdolls)
        worn.paperdoll->drawLight(dest, m_look.outfit.mount != 0, *lights);
}
