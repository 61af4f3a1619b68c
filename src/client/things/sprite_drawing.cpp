/*
 * Shared helpers for drawing things. One group sets state on the draw pool, such as shader,
 * opacity or scale, and so has to run before the draw it is meant for. The other works out
 * animation phases, either from the common clock or from a timer that belongs to the decoration.
 */
#include "client/things/sprite_drawing.h"

#include "client/assets/game_config.h"
#include "client/assets/outfit.h"
#include "client/assets/thing_type.h"
#include "framework/core/timer.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/gl/painter.h"
#include "framework/graphics/shader/painter_shader_program.h"
#include "framework/graphics/shader/shader_manager.h"

#include <algorithm>
#include <cmath>

uint8_t findShaderId(std::string_view name)
{
    const PainterShaderProgramPtr shader = name.empty() ? nullptr : g_shaders.getShader(name);
    // 0 stands for no shader, and useShaderOnce skips it; an empty and an unknown name both end
    // there.
    return shader ? shader->getId() : 0;
}

void useShaderOnce(uint8_t shaderId)
{
    if (shaderId == 0)
        return;
    if (const PainterShaderProgramPtr shader = g_shaders.getShaderById(shaderId))
        g_drawPool.setShaderProgram(shader, true);
}

void useOpacityOnce(float opacity)
{
    // Full opacity sets nothing, so the pool's current opacity stays in force.
    if (opacity < 1.0F)
        g_drawPool.setOpacity(opacity, true);
}

void useSilhouetteShader(bool onlyOnce)
{
    if (g_painter)
        g_drawPool.setShaderProgram(g_painter->getReplaceColorShader(), onlyOnce);
}

ScopedScaleFactor::ScopedScaleFactor(float factor) : m_previous(g_drawPool.getScaleFactor())
{
    // The factor replaces the previous one and is not multiplied with it; nested scopes restore in
    // reverse order.
    g_drawPool.setScaleFactor(factor);
}

ScopedScaleFactor::~ScopedScaleFactor()
{
    g_drawPool.setScaleFactor(m_previous);
}

void drawColorMasks(ThingType& type, const Point& dest, const OutfitFrame& frame, const OutfitColors& colors)
{
    if (type.getLayers() <= 1)
        return;

    const std::pair<int, uint8_t> masks[] = {{4, colors.head}, {1, colors.body}, {2, colors.legs}, {3, colors.feet}};
    // The masks are multiplied onto the sprite below, so the caller must draw layer 0 first. The
    // mode has to go back to normal, or later draws would be multiplied too.
    g_drawPool.setCompositionMode(CompositionMode::MULTIPLY);
    for (const auto& [layer, color] : masks)
        type.draw(dest, layer, frame.direction, frame.addon, frame.pose, frame.phase, getOutfitColor(color));
    g_drawPool.setCompositionMode(CompositionMode::NORMAL);
}

int getClockPhase(int phases, int64_t frameMillis)
{
    // With 4 phases of 250 ms, a clock of 1300 gives frame 5 and so phase 1.
    return phases > 1 && frameMillis > 0 ? static_cast<int>(g_clock.millis() / frameMillis % phases) : 0;
}

int advanceDecorationPhase(const ThingType& type, Timer& timer, float speed)
{
    const Animator* idle = type.getIdleAnimator();
    // The moving animator comes first, even if the type has an idle one too.
    if (const Animator* moving = type.getAnimator())
        return moving->getPhaseAt(timer, speed);
    if (idle && type.isAnimateAlways())
        return idle->getPhaseAt(timer, speed);

    const int phases = idle ? idle->getAnimationPhases() : type.getAnimationPhases();
    if (phases <= 0 || speed <= 0.0F)
        return 0;

    if (type.getCategory() == ThingCategory::Effect) {
        // A higher speed shortens the frame, 100 ms at speed 2 becoming 50; the minimum of 1
        // prevents a division by zero below.
        const int frameMillis = std::max(1, stdext::divide(int{g_gameConfig.setup().effectTicksPerFrame}, speed));
        // A late call stops at the last phase instead of wrapping. Reaching that phase restarts
        // the timer, so the next cycle begins at 0.
        const auto phase = static_cast<int>(std::min<int64_t>(phases - 1, timer.elapsedMillis() / frameMillis));
        if (phase == phases - 1)
            timer.restart();
        return phase;
    }
    // One cycle takes a second at speed 1, so 8 phases last 125 ms each. The common clock is used
    // here and the timer is left alone.
    if (type.getCategory() == ThingCategory::Creature && type.isAnimateAlways())
        return getClockPhase(phases, std::max(1L, std::lround(1000.0F / (static_cast<float>(phases) * speed))));
    return 0;
}
