/*
 * Moves one particle through its life in fixed steps and draws it. The constructor makes the
 * random choices once. After that, update derives colour, position and rectangle from the elapsed
 * time, and draw only reads what the last update left. When the time is up, update just raises the
 * finished flag, and the owner has to remove the particle.
 */
#include "framework/graphics/particles/particle.h"

#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/texture/animated_texture.h"

#include <algorithm>
#include <cmath>

namespace {

Color mix(Color from, Color to, float fraction)
{
    const auto channel = [fraction](float a, float b) { return stdext::saturate_cast<int>(a + (b - a) * fraction); };
    return {channel(from.r(), to.r()), channel(from.g(), to.g()), channel(from.b(), to.b()), channel(from.a(), to.a())};
}

} // namespace

PointF fromPolar(float length, float radians)
{
    return {std::cos(radians) * length, std::sin(radians) * length};
}

// The initialisers read m_type because the argument has been moved from by then; this relies on
// m_type being declared first.
Particle::Particle(ParticleTypePtr type, Point position)
    : m_type(std::move(type)), m_position(position),
      m_velocity(fromPolar(m_type->velocity.pick(), m_type->velocityAngle.pick())),
      m_acceleration(fromPolar(m_type->acceleration.pick(), m_type->accelerationAngle.pick())),
      m_duration(m_type->duration.pick())
{
    const float sizeFactor = m_type->randomSizeMultiplier.pick();
    m_startSize = m_type->startSize * sizeFactor;
    m_finalSize = m_type->finalSize * sizeFactor;
}

void Particle::update()
{
    // Tested before anything divides by the duration, so a duration of 0 ends here on the first
    // step.
    if (!isEndless() && m_elapsed >= m_duration) {
        m_finished = true;
        return;
    }
    if (m_type->animatedTexture)
        m_type->animatedTexture->update();
    updateColor();

    // Past this age the particle stands still, though its colour and size go on changing. A
    // negative limit means that it moves all its life.
    if (m_type->ignorePhysicsAfter < 0 || m_elapsed < m_type->ignorePhysicsAfter) {
        m_position += PointF(m_velocity.x, -m_velocity.y) * particleStep;
        m_velocity += m_acceleration * particleStep;
    }

    const Size size = currentSize();
    m_rect = Rect(Point(m_position) - size.toPoint() / 2, size);
    m_elapsed += particleStep;
}

void Particle::updateColor()
{
    const std::vector<Color>& colors = m_type->colors;
    if (isEndless() || m_colorIndex + 1 == colors.size()) {
        m_color = colors[m_colorIndex];
        return;
    }

    const float life = m_elapsed / m_duration;
    const float from = m_type->colorsStops[m_colorIndex];
    const float to = m_type->colorsStops[m_colorIndex + 1];
    // Moves on by one stop at most in a step, and this step keeps the colour of the one before.
    if (life >= to) {
        ++m_colorIndex;
        return;
    }
    // With stops 0 and 0.5, a duration of 4 and 1 second elapsed, life is 0.25 and the fraction
    // 0.5. The clamp holds the first colour while life is still below the first stop.
    const float fraction = from == to ? 0 : std::clamp((life - from) / (to - from), 0.0f, 1.0f);
    m_color = mix(colors[m_colorIndex], colors[m_colorIndex + 1], fraction);
}

// Growing from 10 to 15 pixels in 2 seconds gives a rate of 2, so the size after one second is 12.
Size Particle::currentSize() const
{
    if (isEndless())
        return m_startSize;
    // The rate is cut to whole pixels a second; existing effects are tuned to that.
    const Size rate = (m_finalSize - m_startSize) / m_duration;
    return m_startSize + rate * m_elapsed;
}

void Particle::draw() const
{
    if (!m_rect.isValid())
        return;
    if (!m_type->texture) {
        g_drawPool.addFilledRect(m_rect, m_color);
        return;
    }
    const TexturePtr texture = m_type->animatedTexture ? m_type->animatedTexture->getCurrentFrame() : m_type->texture;
    if (!texture)
        return;
    g_drawPool.setCompositionMode(m_type->compositionMode, true);
    g_drawPool.addTexturedRect(m_rect, texture, m_color);
}
