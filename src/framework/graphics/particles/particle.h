#pragma once

#include "framework/graphics/particles/particle_type.h"
#include "framework/util/rect.h"

/// One rectangle or sprite of an effect. Positions are pixels from the effect's origin with y pointing down,
/// while the y of velocity and acceleration points up.
class Particle {
public:
    /// Picks its motion, size and life time from the ranges of the type.
    Particle(ParticleTypePtr type, Point position);

    /// One step of its life.
    void update();
    /// Records it into the calling thread's draw pool.
    void draw() const;

    bool isFinished() const { return m_finished; }
    /// Invalid until the first step.
    const Rect& getRect() const { return m_rect; }
    Color getColor() const { return m_color; }
    PointF getPosition() const { return m_position; }
    PointF getVelocity() const { return m_velocity; }
    void setVelocity(PointF velocity) { m_velocity = velocity; }

private:
    bool isEndless() const { return m_duration < 0; }
    void updateColor();
    Size currentSize() const;

    ParticleTypePtr m_type;
    PointF m_position;
    PointF m_velocity;
    PointF m_acceleration;
    Size m_startSize;
    Size m_finalSize;
    float m_duration = 0;
    float m_elapsed = 0;
    /// The colour of the type whose stop was passed last.
    size_t m_colorIndex = 0;
    Color m_color;
    Rect m_rect;
    bool m_finished = false;
};

/// The vector of that length, turned from the x axis towards the y axis.
PointF fromPolar(float length, float radians);
