#pragma once

#include "framework/graphics/particles/particle_type.h"

class Particle;

/// Changes the velocity of every particle of a system, from the end of its delay for its duration.
class ParticleAffector {
public:
    virtual ~ParticleAffector() = default;

    virtual void load(const QVMLNodePtr& node);
    /// One step of its own clock.
    void update();
    virtual void updateParticle(Particle& particle, float seconds) const = 0;

    bool isActive() const { return m_active; }
    bool isFinished() const { return m_finished; }

private:
    float m_delay = 0;
    float m_duration = -1; ///< Negative for ever.
    float m_elapsed = 0;
    bool m_active = false;
    bool m_finished = false;
};

/// A constant pull in one direction, by default down the screen.
class GravityAffector final : public ParticleAffector {
public:
    void load(const QVMLNodePtr& node) override;
    void updateParticle(Particle& particle, float seconds) const override;

private:
    PointF m_pull;
};

/// A pull towards a point, or a push away from it.
class AttractionAffector final : public ParticleAffector {
public:
    void load(const QVMLNodePtr& node) override;
    void updateParticle(Particle& particle, float seconds) const override;

private:
    Point m_position;
    float m_acceleration = 32;
    float m_reductionPercent = 0; ///< Of the velocity, each second.
    bool m_repels = false;
};
