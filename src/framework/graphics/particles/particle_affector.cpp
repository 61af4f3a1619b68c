/*
 * Steers particles by rewriting their velocity. Each affector runs its own clock through update,
 * which decides whether it is active, and updateParticle then applies the push to one particle at
 * a time. The clock has to be advanced before the particles are visited, or they would see the
 * state of the previous step.
 */
#include "framework/graphics/particles/particle_affector.h"

#include "framework/graphics/particles/particle.h"
#include "framework/qvml/qvml_node.h"

#include <cmath>

void ParticleAffector::load(const QVMLNodePtr& node)
{
    // The defaults mean no delay and no end. Ranges are needed only while reading: one delay and
    // one duration are picked here and kept.
    RandomRange delay{0, 0};
    RandomRange duration{-1, -1};
    for (const QVMLNodePtr& child : node->children()) {
        delay.read(*child, "delay");
        duration.read(*child, "duration");
    }
    m_delay = delay.pick();
    m_duration = duration.pick();
}

void ParticleAffector::update()
{
    // The step that sets the flag leaves m_active as it was, so an affector that was pushing still
    // pushes in that step.
    if (m_duration >= 0 && m_elapsed >= m_delay + m_duration) {
        m_finished = true;
        return;
    }
    m_active = m_elapsed > m_delay;
    m_elapsed += particleStep;
}

void GravityAffector::load(const QVMLNodePtr& node)
{
    ParticleAffector::load(node);
    float degrees = 270;
    float gravity = 9.8f;
    for (const QVMLNodePtr& child : node->children()) {
        if (child->tag() == "angle")
            degrees = child->value<float>();
        else if (child->tag() == "gravity")
            gravity = child->value<float>();
    }
    // The default of 270 degrees gives (0, -9.8), which points down the screen because the y of a
    // velocity points up.
    m_pull = fromPolar(gravity, degrees * radiansPerDegree);
}

void GravityAffector::updateParticle(Particle& particle, float seconds) const
{
    if (isActive())
        particle.setVelocity(particle.getVelocity() + m_pull * seconds);
}

void AttractionAffector::load(const QVMLNodePtr& node)
{
    ParticleAffector::load(node);
    for (const QVMLNodePtr& child : node->children()) {
        const std::string& tag = child->tag();
        if (tag == "position")
            m_position = child->value<Point>();
        else if (tag == "acceleration")
            m_acceleration = child->value<float>();
        else if (tag == "velocity-reduction-percent")
            m_reductionPercent = child->value<float>();
        else if (tag == "repelish")
            m_repels = child->value<bool>();
    }
}

void AttractionAffector::updateParticle(Particle& particle, float seconds) const
{
    if (!isActive())
        return;
    const PointF onScreen = PointF(m_position) - particle.getPosition();
    const float distance = std::hypot(onScreen.x, onScreen.y);
    // A particle exactly on the point has no direction to go, and dividing by the distance would
    // spoil its velocity.
    if (distance == 0)
        return;

    // Dividing by the distance leaves a length of 1, so the pull is equally strong near and far.
    // The y is turned from screen to velocity direction.
    const PointF direction = PointF(onScreen.x, -onScreen.y) / distance;
    const PointF velocity = particle.getVelocity() + direction * (m_acceleration * (m_repels ? -seconds : seconds));
    // The reduction also covers the pull just added. At 50 percent and a step of 0.02 seconds, the
    // particle loses 1 percent of its velocity.
    particle.setVelocity(velocity - velocity * (m_reductionPercent * seconds * 0.01f));
}
