#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class ParticleEffect;
class ParticleEffectType;
struct ParticleType;
using ParticleEffectPtr = std::shared_ptr<ParticleEffect>;
using ParticleEffectTypePtr = std::shared_ptr<ParticleEffectType>;
using ParticleTypePtr = std::shared_ptr<ParticleType>;

/// The imported particle definitions and the running effects. Script thread only.
class ParticleManager {
public:
    /// Reads a definition file (default extension "qvps"). A failure is logged; what was read before it stays.
    bool importParticle(const std::string& file);
    /// Starts an effect, which runs until it finishes or the caller lets go of it. Null after logging.
    ParticleEffectPtr createEffect(const std::string& name);
    /// Stops advancing an effect.
    void removeEffect(const ParticleEffectPtr& effect);
    void poll();
    /// Forgets every running effect and every definition.
    void terminate();

    const std::map<std::string, ParticleEffectTypePtr>& getEffectsTypes() const { return m_effectTypes; }
    /// Null for an unknown name.
    ParticleTypePtr getParticleType(const std::string& name) const;
    const std::vector<ParticleEffectPtr>& getRunningEffects() const { return m_effects; }

private:
    std::map<std::string, ParticleEffectTypePtr> m_effectTypes;
    std::map<std::string, ParticleTypePtr> m_particleTypes;
    std::vector<ParticleEffectPtr> m_effects;
};

extern ParticleManager g_particles;
