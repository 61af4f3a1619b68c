/*
 * Runs emitters, affectors and particles in fixed steps, however irregularly update is called. The
 * counter shared by the systems of an effect must match the particles they hold: adding raises it,
 * while erasing and the destructor lower it. A system is finished when both emitters and particles
 * are gone; affectors alone do not keep it alive.
 */
#include "framework/graphics/particles/particle_system.h"

#include "framework/core/clock.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/qvml/qvml_node.h"

#include <algorithm>

namespace {

constexpr int64_t stepMicros = 16'600;
/// About ten seconds. Catching up with all of a longer stall would only cause the next one.
constexpr int64_t maxStepsPerUpdate = 600;

std::unique_ptr<ParticleAffector> makeAffector(std::string_view tag)
{
    if (tag == "GravityAffector")
        return std::make_unique<GravityAffector>();
    if (tag == "AttractionAffector")
        return std::make_unique<AttractionAffector>();
    return nullptr;
}

} // namespace

ParticleSystem::ParticleSystem(std::shared_ptr<size_t> effectParticles)
    : m_effectParticles(std::move(effectParticles)), m_lastUpdateMicros(g_clock.micros())
{
}

ParticleSystem::~ParticleSystem()
{
    *m_effectParticles -= m_particles.size();
}

// Does not test the limit itself; the emitters ask isFull before each call.
void ParticleSystem::addParticle(Particle particle)
{
    m_particles.push_back(std::move(particle));
    ++*m_effectParticles;
}

void ParticleSystem::load(const QVMLNodePtr& node)
{
    for (const QVMLNodePtr& child : node->children()) {
        if (child->tag() == "Emitter")
            m_emitters.emplace_back().load(child);
        else if (auto affector = makeAffector(child->tag()))
            m_affectors.emplace_back(std::move(affector))->load(child);
    }
}

void ParticleSystem::update()
{
    // After 50,000 microseconds this gives 3 steps, and the remaining 200 stay for the next call.
    const int64_t steps = (g_clock.micros() - m_lastUpdateMicros) / stepMicros;
    if (steps <= 0)
        return;
    if (m_particles.empty() && m_emitters.empty()) {
        m_finished = true;
        return;
    }

    // Advances by all steps, even those above the limit. After a stall of 20 seconds, 1204 steps
    // are due, 600 are run and the rest are dropped.
    m_lastUpdateMicros += steps * stepMicros;
    for (int64_t i = 0; i < std::min(steps, maxStepsPerUpdate); ++i)
        step();
    g_drawPool.repaint(DrawPoolType::FOREGROUND);
}

void ParticleSystem::step()
{
    // Emitters come first so that new particles get their first update, and with it a valid
    // rectangle, within the same step.
    std::erase_if(m_emitters, [](const ParticleEmitter& emitter) { return emitter.isFinished(); });
    for (ParticleEmitter& emitter : m_emitters)
        emitter.update(*this);

    std::erase_if(m_affectors, [](const auto& affector) { return affector->isFinished(); });
    for (const auto& affector : m_affectors)
        affector->update();

    *m_effectParticles -= std::erase_if(m_particles, [](const Particle& particle) { return particle.isFinished(); });
    for (Particle& particle : m_particles) {
        // Affectors change the velocity before the particle moves, so a push takes effect in this
        // step.
        for (const auto& affector : m_affectors)
            affector->updateParticle(particle, particleStep);
        particle.update();
    }
}
