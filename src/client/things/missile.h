#pragma once

#include "client/things/effect_source.h"
#include "client/things/thing.h"

/// A projectile between two cells. It takes itself off the map on arrival.
class Missile final : public Thing {
public:
    bool isMissile() const override { return true; }
    /// An id outside the missile table stores 0.
    void setId(uint32_t id) override;
    ThingType* getThingType() const override;

    /// Starts the flight. The missile's position stays `from`.
    void setPath(const Position& from, const Position& to);
    void setDirection(Qvn::Direction direction);
    Qvn::Direction getDirection() const { return m_direction; }
    void setSource(EffectSource source) { m_source = source; }
    EffectSource getSource() const { return m_source; }

    /// `dest` is the screen point of the cell where the flight began.
    void draw(const Point& dest, bool drawSprite = true, LightSink* lights = nullptr) override;

private:
    Timer m_flightTimer;
    /// The whole flight, in sprite pixels.
    Point m_delta;
    float m_duration = 0.0F;
    Qvn::Direction m_direction = Qvn::InvalidDirection;
    EffectSource m_source = EffectSource::None;
};
