#pragma once

#include "client/things/thing.h"

/// Ground, a wall, equipment: anything that lies on a tile, sits in a container or is worn.
class Item final : public Thing {
public:
    /// An id outside the item table gives an item of id 0, which is never drawn.
    static ItemPtr create(int id);
    /// With script fields of its own and without the attached widgets.
    ItemPtr clone() const;

    bool isItem() const override { return true; }
    void setId(uint32_t id) override;
    ThingType* getThingType() const override;

    void draw(const Point& dest, bool drawSprite = true, LightSink* lights = nullptr) override;
    /// As `draw`, in another colour than the item's own.
    void drawTinted(const Point& dest, Color color, bool drawSprite = true, LightSink* lights = nullptr);
    void drawLight(const Point& dest, LightSink* lights) override;
    /// Of the item's own patterns and current phase; only `layer` counts.
    int getExactSize(int layer = 0, int x = 0, int y = 0, int z = 0, int phase = 0) override;
    /// Chooses the sprite by count, fluid, wall hook or position. Setting the count or the position does it too.
    void updatePatterns();
    int calculateAnimationPhase() const;
    void setColor(Color color) { m_color = color; }
    Color getColor() const { return m_color; }

    /// One number serves as a stack's count and as a fluid's subtype.
    void setCount(int countOrSubType);
    int getCountOrSubType() const { return m_countOrSubType; }
    int getCount() const { return isStackable() ? m_countOrSubType : 1; }
    int getSubType() const;

    /// Seconds; they only pass while the clock runs.
    void setDurationTime(uint32_t seconds);
    uint32_t getDurationTime() const;
    /// Stopping rounds the time left up to whole seconds.
    void setDurationRunning(bool running);

    void setCharges(uint32_t charges) { m_charges = charges; }
    uint32_t getCharges() const { return m_charges; }
    void setAmmoCount(uint32_t count) { m_ammoCount = count; }
    uint32_t getAmmoCount() const { return m_ammoCount; }
    void setTier(uint8_t tier) { m_tier = tier; }
    uint8_t getTier() const { return m_tier; }
    void setTooltip(std::string tooltip) { m_tooltip = std::move(tooltip); }
    const std::string& getTooltip() const { return m_tooltip; }

    int getClothSlot() const { return fromType(&ThingType::getClothSlot); }
    uint32_t getWeaponType() const { return fromType(&ThingType::getWeaponType); }
    uint32_t getMinimumLevel() const { return fromType(&ThingType::getMinimumLevel); }
    uint32_t getImbueSlots() const { return fromType(&ThingType::getImbueSlots); }
    std::vector<uint32_t> getRestrictVocation() const { return fromType(&ThingType::getRestrictVocation); }
    bool hasClockExpire() const { return hasFlag(ThingFlag::ClockExpire); }
    bool hasExpire() const { return hasFlag(ThingFlag::Expire); }

private:
    void onPositionChange(const Position& newPosition, const Position& oldPosition) override;
    Point choosePattern(const ThingType& type) const;
    int animationPhaseOf(const ThingType& type) const;
    void drawDecorated(ThingType& type, const Point& dest, int phase, Color color, bool drawSprite, LightSink* lights);

    Color m_color;
    uint16_t m_countOrSubType = 0;
    uint8_t m_tier = 0;
    bool m_durationRunning = false;
    uint32_t m_durationSeconds = 0;
    uint32_t m_charges = 0;
    uint32_t m_ammoCount = 0;
    /// In clock milliseconds, while the clock runs.
    int64_t m_durationExpire = 0;
    std::string m_tooltip;
};
