/*
 * Keeps the imported definitions by name and the list of running effects. Importing fills the two
 * maps, createEffect builds an effect from them, and poll advances whatever is still in use.
 * Emitters come back here for their particle type while an effect loads, so definitions have to be
 * imported before an effect that needs them is created.
 */
#include "framework/graphics/particles/particle_manager.h"

#include "framework/core/logger.h"
#include "framework/graphics/particles/particle_effect.h"
#include "framework/graphics/particles/particle_type.h"
#include "framework/qvml/qvml_document.h"
#include "framework/resources/resource_manager.h"

ParticleManager g_particles;

bool ParticleManager::importParticle(const std::string& file)
{
    try {
        const auto document = QVMLDocument::parse(g_resources.guessFilePath(file, "qvps"));
        for (const QVMLNodePtr& node : document->children()) {
            if (node->tag() == "Effect") {
                const auto type = std::make_shared<ParticleEffectType>();
                type->load(node);
                // Stored only after loading has succeeded, so a broken node does not replace an
                // earlier definition. A later one of the same name does; effects already running
                // keep the particle types they hold.
                m_effectTypes[type->getName()] = type;
            } else if (node->tag() == "Particle") {
                const auto type = std::make_shared<ParticleType>();
                type->load(node);
                m_particleTypes[type->name] = type;
            }
        }
        return true;
    } catch (const std::exception& error) {
        g_logger.error("Could not load particles file {}: {}", file, error.what());
        return false;
    }
}

ParticleEffectPtr ParticleManager::createEffect(const std::string& name)
{
    try {
        const auto type = m_effectTypes.find(name);
        auto effect = std::make_shared<ParticleEffect>();
        // An unknown name is passed on as null, which makes load throw, so both kinds of failure
        // end in the same log message.
        effect->load(type == m_effectTypes.end() ? nullptr : type->second);
        // Added after loading, so a half-built effect never gets into the list.
        m_effects.push_back(effect);
        return effect;
    } catch (const std::exception& error) {
        g_logger.error("Failed to create effect '{}': {}", name, error.what());
        return nullptr;
    }
}

// The caller's pointer stays valid and the effect can still be drawn, but it no longer moves.
void ParticleManager::removeEffect(const ParticleEffectPtr& effect)
{
    // By address, since the argument may be an element of the list.
    std::erase_if(m_effects,
                  [removed = effect.get()](const ParticleEffectPtr& running) { return running.get() == removed; });
}

void ParticleManager::poll()
{
    // Nobody can draw an effect that only we hold, and an endless one would ask for repaints for ever.
    std::erase_if(m_effects,
                  [](const ParticleEffectPtr& effect) { return effect->isFinished() || effect.use_count() == 1; });
    // An effect that finishes here stays in the list until the next poll.
    for (const ParticleEffectPtr& effect : m_effects)
        effect->update();
}

// The manager is a global, so without this call its contents would live on until static
// destruction.
void ParticleManager::terminate()
{
    m_effects.clear();
    m_effectTypes.clear();
    m_particleTypes.clear();
}

ParticleTypePtr ParticleManager::getParticleType(const std::string& name) const
{
    const auto type = m_particleTypes.find(name);
    return type == m_particleTypes.end() ? nullptr : type->second;
}
