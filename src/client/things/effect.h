#pragma once

#include "client/things/effect_source.h"
#include "client/things/thing.h"

/// A short animation on one cell. It takes itself off the map when its time is over.
class Effect final : public Thing {
public:
    bool isEffect() const override { return true; }
    /// An id outside the effect table is refused.
    void setId(uint32_t id) override;
    ThingType* getThingType() const override;
    /// Ignored until the effect has an id.
    void setPosition(const Position& position) override;

    /// Starts the animation and, unless the effect is permanent, plans its removal.
    void onAppear() override;
    void draw(const Point& dest, bool drawSprite = true, LightSink* lights = nullptr) override;

    void setSource(EffectSource source) { m_source = source; }
    EffectSource getSource() const { return m_source; }
    void setPermanent(bool permanent) { m_permanent = permanent; }
    bool isPermanent() const { return m_permanent; }

    /// Milliseconds between the appearance and the first phase; set it before the effect appears.
    void setStartDelay(int64_t delay);
    /// Since the first phase; negative while the effect still waits for it.
    int64_t getElapsedMillis() const { return m_startTimer.elapsedMillis(); }
    /// Known once the effect has appeared.
    uint16_t getDuration() const { return m_duration; }

private:
    int getTicksPerFrame() const;
    Point choosePattern(const ThingType& type) const;

    Timer m_startTimer;
    /// Starts over with each cycle; the pass for lights leaves it alone.
    Timer m_cycleTimer;
    uint16_t m_duration = 0;
    uint16_t m_startDelay = 0;
    EffectSource m_source = EffectSource::None;
    bool m_permanent = false;
};
