/*
 * Turns a stored effect definition into running particle systems, then advances and draws them
 * together. The type keeps a clone of its node, and load walks that clone to build new systems for
 * each effect. An effect counts as finished once update has dropped its last system.
 */
#include "framework/graphics/particles/particle_effect.h"

#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/particles/particle_system.h"
#include "framework/qvml/qvml_node.h"
#include "framework/util/exception.h"

void ParticleEffectType::load(const QVMLNodePtr& node)
{
    m_node = node->clone();
    for (const QVMLNodePtr& child : node->children()) {
        if (child->tag() == "name")
            m_name = child->value<std::string>();
        else if (child->tag() == "description")
            m_description = child->value<std::string>();
    }
}

void ParticleEffect::load(const ParticleEffectTypePtr& type)
{
    if (!type || !type->getNode())
        throw stdext::exception("effect type not found");
    // All systems of this effect share one counter, so the particle limit holds for their sum.
    const auto liveParticles = std::make_shared<size_t>(0);
    for (const QVMLNodePtr& child : type->getNode()->children()) {
        if (child->tag() == "System")
            m_systems.emplace_back(std::make_shared<ParticleSystem>(liveParticles))->load(child);
    }
    m_effectType = type;
}

void ParticleEffect::update()
{
    // A system that finishes during this update is dropped by the next one.
    std::erase_if(m_systems, [](const ParticleSystemPtr& system) { return system->isFinished(); });
    for (const ParticleSystemPtr& system : m_systems)
        system->update();
}

void ParticleEffect::draw(const Point& origin) const
{
    // Particle positions are relative to the effect, so the shift to the origin is undone again
    // after drawing.
    g_drawPool.pushTransformMatrix();
    g_drawPool.translate(origin);
    for (const ParticleSystemPtr& system : m_systems) {
        for (const Particle& particle : system->getParticles())
            particle.draw();
    }
    g_drawPool.popTransformMatrix();
}
