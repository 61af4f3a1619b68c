#pragma once

#include "framework/graphics/particles/particle.h"
#include "framework/graphics/particles/particle_affector.h"
#include "framework/graphics/particles/particle_emitter.h"

#include <memory>

/// A group of particles with the emitters that make them and the affectors that push them.
class ParticleSystem {
public:
    /// Emitters make no more while this many live in the systems of one effect, so that no file can exhaust the
    /// memory, however many systems it gives the effect.
    static constexpr size_t maxParticles = 32768;

    /// `effectParticles` counts the live particles of all systems of one effect.
    explicit ParticleSystem(std::shared_ptr<size_t> effectParticles = std::make_shared<size_t>(0));
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;
    ~ParticleSystem();

    /// Reads a "System" node; throws what its emitters and affectors throw.
    void load(const QVMLNodePtr& node);
    /// Runs the whole steps that the clock has advanced by; the time left over counts towards the next call.
    void update();

    void addParticle(Particle particle);
    bool isFull() const { return *m_effectParticles >= maxParticles; }
    /// An update found neither particles nor emitters.
    bool isFinished() const { return m_finished; }
    const std::vector<Particle>& getParticles() const { return m_particles; }

private:
    void step();

    std::vector<Particle> m_particles;
    std::shared_ptr<size_t> m_effectParticles;
    std::vector<ParticleEmitter> m_emitters;
    std::vector<std::unique_ptr<ParticleAffector>> m_affectors;
    int64_t m_lastUpdateMicros;
    bool m_finished = false;
};
