#pragma once

#include "framework/graphics/particles/particle_type.h"

class ParticleSystem;

/// Makes particles in bursts: the first when its delay has passed, then at its burst rate.
class ParticleEmitter {
public:
    /// Reads an "Emitter" node; throws when it names no imported particle type.
    void load(const QVMLNodePtr& node);
    /// One step.
    void update(ParticleSystem& system);

    bool isFinished() const { return m_finished; }

private:
    void burst(ParticleSystem& system) const;

    ParticleTypePtr m_particleType;
    Point m_position;
    float m_duration = -1; ///< Counted from the end of the delay; 0 or less for ever.
    float m_delay = 0;
    float m_burstRate = 1;
    int m_burstCount = 32; ///< Particles in one burst.
    /// A double, since a float stops growing by one step after a few days.
    double m_elapsed = 0;
    int64_t m_burstsMade = 0;
    bool m_finished = false;
};
