#pragma once

#include "client/assets/light.h"
#include "client/assets/position.h"
#include "client/assets/thing_category.h"
#include "client/things/declarations.h"
#include "client/things/hundredths.h"
#include "client/things/oscillation.h"
#include "client/things/placement.h"
#include "framework/core/lua_object.h"
#include "framework/graphics/draw/draw_pool_type.h"
#include "framework/graphics/texture/animated_texture.h"

#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

class ThingType;

/// A thing type or an image that is drawn with a thing or a tile. Logic thread only.
class AttachedEffect final : public LuaObject {
public:
    AttachedEffect(uint16_t id, std::string name, uint16_t thingId, ThingCategory category);
    /// Only copies load the image.
    AttachedEffect(uint16_t id, std::string name, std::string imagePath, bool smooth);
    AttachedEffect(const AttachedEffect&) = default;
    AttachedEffect& operator=(const AttachedEffect&) = delete;
    /// Releases a long line of children without recursing once per level.
    ~AttachedEffect() override;

    /// A copy whose animation and motions start now. It shares the children.
    AttachedEffectPtr clone() const;

    uint16_t getId() const { return m_id; }
    uint16_t getThingId() const { return m_thingId; }
    /// Null for an image, and for an id outside its table.
    ThingType* getThingType() const;

    // Lifetime

    /// Milliseconds from attachment, 0 for no limit; also the length of a move.
    void setDuration(uint16_t duration) { m_duration = duration; }
    uint16_t getDuration() const { return m_duration; }
    /// The animation cycles to show; negative for no limit.
    void setLoop(int8_t count) { m_loopsLeft = count; }
    bool hasRunOut() const { return m_loopsLeft == 0; }
    /// A permanent effect stays when the server describes its owner anew.
    void setPermanent(bool permanent) { m_permanent = permanent; }
    bool isPermanent() const { return m_permanent; }

    // What it does to its owner

    void setHideOwner(bool hide) { m_hideOwner = hide; }
    bool isHidingOwner() const { return m_hideOwner; }
    /// A creature wears the thing type as its outfit; the effect itself is not drawn.
    void setTransform(bool transform) { m_transform = transform; }
    bool isTransform() const { return m_transform; }
    void setDisableWalkAnimation(bool disable) { m_disableWalkAnimation = disable; }
    bool isDisablingWalkAnimation() const { return m_disableWalkAnimation; }

    // Place

    /// Values above 7 count as 7.
    void setDirection(Qvn::Direction direction);
    Qvn::Direction getDirection() const { return m_direction; }
    /// Turns an outfit or a missile; other effects have no directions to show.
    void turnWithOwner(Qvn::Direction direction);
    void setOnTop(bool onTop);
    void setOffset(int16_t x, int16_t y);
    /// These two ignore what is none of the eight directions.
    void setOnTopByDir(Qvn::Direction direction, bool onTop);
    void setDirOffset(Qvn::Direction direction, int8_t x, int8_t y, bool onTop);
    void setFollowOwner(bool follow) { m_followOwner = follow; }
    bool isFollowingOwner() const { return m_followOwner; }
    /// Slides by the distance between two cells, starting now.
    void move(const Position& from, const Position& to);

    // Looks

    void setSpeed(float factor) { m_speed = Hundredths(factor); }
    float getSpeed() const { return m_speed.factor(); }
    void setOpacity(float opacity) { m_opacity = Hundredths(opacity); }
    /// Of an image; (-1, -1) is its own size.
    void setSize(const Size& size) { m_size = size; }
    void setLight(const Light& light) { m_light = light; }
    void setDrawOrder(DrawOrder order);
    void setShader(std::string_view name);
    void setCanDrawOnUI(bool canDraw) { m_canDrawOnUI = canDraw; }
    bool canDrawOnUI() const { return m_canDrawOnUI; }
    void setBounce(uint8_t minimum, uint8_t height, uint16_t speed) { m_bounce = {minimum, height, speed}; }
    void setPulse(uint8_t minimum, uint8_t height, uint16_t speed) { m_pulse = {minimum, height, speed}; }
    void setFade(uint8_t minimum, uint8_t height, uint16_t speed) { m_fade = {minimum, height, speed}; }
    /// Adds a child, unless it is or contains this effect or would make the effects too deep to draw (warned).
    void attachEffect(const AttachedEffectPtr& child);

    /// One pass, children included. It advances the animation and counts the loops.
    void draw(const Point& dest, bool onTop, LightSink* lights);
    /// Only the lights, children included. It changes nothing.
    void drawLight(const Point& dest, LightSink& lights) const;

private:
    class TreeWalk;
    using KnownLevels = std::unordered_map<const AttachedEffect*, int>;

    /// This effect's levels, counting itself, if they fit in `room`; else a negative reason.
    int measureLevels(const AttachedEffect& parent, int room, KnownLevels& known) const;
    void drawTree(const Point& dest, bool onTop, LightSink* lights, TreeWalk& walk);
    void drawLightTree(const Point& dest, LightSink& lights, TreeWalk& walk) const;

    /// What one draw shows: a phase of a thing type, or an image.
    struct Frame {
        ThingType* type = nullptr;
        int phase = 0;
        TexturePtr image{};
    };

    bool isShownInCurrentPool() const;
    /// Empty when the last cycle has just ended.
    std::optional<Frame> advanceAnimation(ThingType* type);
    bool countLoop(int phase);
    Point getDrawPoint(const Point& dest) const;
    void drawFrame(const Frame& frame, const Point& dest, LightSink* lights) const;
    void drawImage(const TexturePtr& image, const Point& point) const;

    uint16_t m_id = 0;
    uint16_t m_thingId = 0;
    ThingCategory m_category = ThingCategory::None;
    std::string m_name;
    std::string m_imagePath;
    TexturePtr m_texture;
    Size m_size{-1, -1};
    bool m_smooth = true;

    uint16_t m_duration = 0;
    int8_t m_loopsLeft = -1;
    bool m_permanent = false;
    bool m_hideOwner = false;
    bool m_transform = false;
    bool m_disableWalkAnimation = false;
    bool m_followOwner = false;
    bool m_canDrawOnUI = true;

    Qvn::Direction m_direction = Qvn::North;
    std::array<Placement, Qvn::InvalidDirection> m_placements;
    Point m_move;
    /// Apart from the animation timer, which starts over with every cycle.
    Timer m_moveTimer;
    Oscillation m_bounce;
    Oscillation m_pulse;
    Oscillation m_fade;

    Timer m_animationTimer;
    AnimationCursor m_imageCursor;
    int m_lastPhase = 0;
    Hundredths m_speed;
    Hundredths m_opacity;
    DrawOrder m_drawOrder = DrawOrder::THIRD;
    Light m_light;
    PainterShaderProgramPtr m_shader;
    std::vector<AttachedEffectPtr> m_children;
    /// Whether a walk from this effect has already warned that it left children out.
    mutable bool m_reportedCut = false;
};
