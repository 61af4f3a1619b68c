#pragma once

#include "client/assets/direction.h"
#include "client/assets/outfit.h"
#include "client/things/declarations.h"
#include "client/things/hundredths.h"
#include "client/things/placement.h"
#include "framework/core/lua_object.h"
#include "framework/core/timer.h"
#include "framework/graphics/declarations.h"

#include <array>

class ThingType;

/// A creature-shaped layer that a creature wears over or under its outfit. Logic thread only.
class Paperdoll final : public LuaObject {
public:
    Paperdoll(uint16_t id, uint16_t thingId);

    PaperdollPtr clone() const;

    uint16_t getId() const { return m_id; }
    uint16_t getThingId() const { return m_thingId; }
    /// Whether the creature type exists. A paperdoll draws nothing until this has succeeded once.
    bool resolve();
    /// Lower ones are drawn first.
    void setPriority(uint8_t priority) { m_priority = priority; }
    uint8_t getPriority() const { return m_priority; }
    /// Takes back the addons, the size, the placements and the two switches for addons and the interface.
    void reset();

    // Place. Only the four straight directions count; the setters ignore any other.

    void setDirection(Qvn::Direction direction);
    void setOnTop(bool onTop);
    void setOffset(int16_t x, int16_t y);
    void setOnTopByDir(Qvn::Direction direction, bool onTop);
    void setDirOffset(Qvn::Direction direction, int8_t x, int8_t y, bool onTop);
    void setMountOffset(int16_t x, int16_t y);
    void setMountOnTopByDir(Qvn::Direction direction, bool onTop);
    void setMountDirOffset(Qvn::Direction direction, int8_t x, int8_t y, bool onTop);
    void setUseMountPattern(bool use) { m_useMountPattern = use; }
    void setShowOnMount(bool show) { m_showOnMount = show; }

    // Looks

    void setSpeed(float factor) { m_speed = Hundredths(factor); }
    float getSpeed() const { return m_speed.factor(); }
    void setOpacity(float opacity) { m_opacity = Hundredths(opacity); }
    void setSizeFactor(float factor) { m_sizeFactor = factor; }
    void setShader(std::string_view name);
    void setCanDrawOnUI(bool canDraw) { m_canDrawOnUI = canDraw; }
    bool canDrawOnUI() const { return m_canDrawOnUI; }

    /// Bit n - 1 of the mask shows the y pattern n.
    void setAddons(uint32_t mask) { m_addons = mask; }
    void setAddon(uint32_t mask) { m_addons |= mask; }
    void removeAddon(uint32_t mask) { m_addons &= ~mask; }
    /// 1 or 0, as scripts expect.
    uint32_t hasAddon(uint32_t mask) const { return (m_addons & mask) == mask ? 1 : 0; }
    void setOnlyAddon(bool only) { m_onlyAddon = only; }

    /// Indices into the outfit palette.
    void setColor(uint8_t index) { m_head = m_body = m_legs = m_feet = index; }
    void setColorByOutfit(const Outfit& outfit);
    void setHeadColor(uint8_t index) { m_head = index; }
    void setBodyColor(uint8_t index) { m_body = index; }
    void setLegsColor(uint8_t index) { m_legs = index; }
    void setFeetColor(uint8_t index) { m_feet = index; }
    uint8_t getHeadColor() const { return m_head; }
    uint8_t getBodyColor() const { return m_body; }
    uint8_t getLegsColor() const { return m_legs; }
    uint8_t getFeetColor() const { return m_feet; }

    /// One pass of the wearer. With the wearer's `phase` 0 the paperdoll runs its own animation. Any `color` but white
    /// is the wearer's silhouette.
    void draw(const Point& dest, int phase, bool mounted, bool onTop, Color color);
    void drawLight(const Point& dest, bool mounted, LightSink& lights) const;

private:
    using Placements = std::array<Placement, 4>;

    /// Null when nothing is to be drawn into the current pool.
    ThingType* getShownType(bool mounted) const;
    const Placement& getPlacement(bool mounted) const { return (mounted ? m_mounted : m_onFoot)[m_direction]; }

    uint16_t m_id;
    uint16_t m_thingId;
    bool m_resolved = false;
    uint8_t m_priority = 1;
    uint8_t m_head = 0;
    uint8_t m_body = 0;
    uint8_t m_legs = 0;
    uint8_t m_feet = 0;
    Hundredths m_speed;
    Hundredths m_opacity;
    uint32_t m_addons = 0;
    bool m_onlyAddon = false;
    bool m_canDrawOnUI = true;
    bool m_useMountPattern = false;
    bool m_showOnMount = true;
    float m_sizeFactor = 1.0F;
    Qvn::Direction m_direction = Qvn::North;
    Placements m_onFoot;
    Placements m_mounted;
    Timer m_animationTimer;
    PainterShaderProgramPtr m_shader;
};
