/*
 * Decides when particles are born and where. Each step compares the number of bursts due by now
 * with the number already made, and adds the difference to the system that is passed in.
 */
#include "framework/graphics/particles/particle_emitter.h"

#include "framework/graphics/particles/particle_manager.h"
#include "framework/graphics/particles/particle_system.h"
#include "framework/qvml/qvml_node.h"
#include "framework/util/exception.h"

#include <cmath>

void ParticleEmitter::load(const QVMLNodePtr& node)
{
    for (const QVMLNodePtr& child : node->children()) {
        const std::string& tag = child->tag();
        if (tag == "position")
            m_position = child->value<Point>();
        else if (tag == "duration")
            m_duration = child->value<float>();
        else if (tag == "delay")
            m_delay = child->value<float>();
        else if (tag == "burst-rate")
            m_burstRate = child->value<float>();
        else if (tag == "burst-count")
            m_burstCount = child->value<int>();
        else if (tag == "particle-type")
            m_particleType = g_particles.getParticleType(child->value<std::string>());
    }
    // The name is looked up while the effect is being created, so the particle type must have been
    // imported by then.
    if (!m_particleType)
        throw stdext::exception("emitter didn't provide a valid particle type");
}

void ParticleEmitter::update(ParticleSystem& system)
{
    m_elapsed += particleStep;
    if (m_duration > 0 && m_elapsed >= m_duration + m_delay) {
        m_finished = true;
        return;
    }
    // Without the test of the count, bursts that add nothing would never fill the system, and the
    // loop below could run through a huge number of them.
    if (m_elapsed <= m_delay || m_burstCount <= 0)
        return;

    // The 1 stands for the burst at the end of the delay. With no delay and a rate of 2, 0.6
    // seconds give floor(1.2) + 1 = 2 bursts; a rate of 0 gives just one.
    const auto due = stdext::saturate_cast<int64_t>(std::floor((m_elapsed - m_delay) * m_burstRate) + 1);
    for (int64_t made = m_burstsMade; made < due && !system.isFull(); ++made)
        burst(system);
    // Bursts skipped because the system was full count as made, so they are not caught up on
    // later.
    m_burstsMade = due;
}

void ParticleEmitter::burst(ParticleSystem& system) const
{
    // Picked once, so the whole burst starts from one spot.
    const PointF offset = fromPolar(m_particleType->positionRadius.pick(), m_particleType->positionAngle.pick());
    for (int i = 0; i < m_burstCount && !system.isFull(); ++i)
        system.addParticle(Particle(m_particleType, m_position + Point(offset)));
}
