#pragma once

#include "client/assets/position.h"
#include "client/assets/thing_type.h"
#include "client/things/attachable_object.h"
#include "framework/core/census.h"
#include "framework/core/timer.h"

#include <string_view>

/// Whatever stands on a tile or lies in a slot. Always owned by a shared pointer; logic thread only.
///
/// What all things of a kind share is read from the thing type. A thing without one has no flags and draws nothing.
class Thing : public AttachableObject {
public:
    /// The order on a tile, from the bottom up.
    enum StackPriority : uint8_t {
        GroundPriority,
        GroundBorderPriority,
        OnBottomPriority,
        OnTopPriority,
        CreaturePriority,
        CommonPriority,
    };

    /// A position with this x names a slot: with `containerSlotBit` in y, slot z of a container, else inventory slot y.
    static constexpr int slotColumn = 65535;
    static constexpr int containerSlotBit = 0x40;

    bool isThing() const final { return true; }
    virtual bool isItem() const { return false; }
    virtual bool isEffect() const { return false; }
    virtual bool isMissile() const { return false; }
    virtual bool isCreature() const { return false; }
    virtual bool isNpc() const { return false; }
    virtual bool isMonster() const { return false; }
    virtual bool isPlayer() const { return false; }
    virtual bool isLocalPlayer() const { return false; }

    virtual void setId(uint32_t id) = 0;
    /// The id of the thing type; a creature answers the id that the server gave it.
    virtual uint32_t getId() const { return m_typeId; }
    /// Null for an id outside the table. Do not keep it: loading assets replaces the types.
    virtual ThingType* getThingType() const = 0;

    // Place

    virtual void setPosition(const Position& position);
    /// Where the thing is shown, which for the local player includes its predicted steps.
    virtual Position getPosition() const { return m_position; }
    /// Where the map holds it.
    const Position& getStoredPosition() const { return m_position; }
    /// The tile at the stored position.
    TilePtr getTile() const;
    ContainerPtr getParentContainer() const;
    int getStackPriority() const;
    /// The index on the tile, or an item's slot. Logs an error and gives -1 when there is neither.
    int getStackPos() const;
    /// Kept up to date by the tile; -1 while on none.
    void setStackPos(int index) { m_stackPos = static_cast<int16_t>(index); }
    /// The tile calls these after it has added or removed the thing.
    virtual void onAppear() {}
    virtual void onDisappear() {}

    // Looks

    /// Records the thing at the screen point of its cell. Without `drawSprite` only lights are added.
    virtual void draw(const Point& dest, bool drawSprite = true, LightSink* lights = nullptr) = 0;
    virtual void drawLight(const Point& /*dest*/, LightSink* /*lights*/) {}
    bool canDraw(Color color = Color::white) const { return canDrawAs(getThingType(), color); }
    void setDrawable(bool drawable) { m_drawable = drawable; }
    void setAnimate(bool animate) { m_animate = animate; }
    bool canAnimate() const { return m_animate; }
    int getPatternX() const { return m_patternX; }
    int getPatternY() const { return m_patternY; }
    int getPatternZ() const { return m_patternZ; }
    /// An empty or unknown name removes the shader.
    void setShader(std::string_view name);
    uint8_t getShaderId() const { return m_shaderId; }

    /// The blinking overlays; white switches one off. The getters give the alpha of this moment.
    void setMarked(Color color) { m_markedColor = color; }
    void setHighlight(Color color) { m_highlightColor = color; }
    bool isMarked() const { return m_markedColor != Color::white; }
    bool isHighlighted() const { return m_highlightColor != Color::white; }
    Color getMarkedColor() const;
    Color getHighlightColor() const;

    /// The factor grows from 0 to `scale` in `duration` milliseconds.
    void setScaleFactor(float scale, uint16_t duration);
    float getScaleFactor() const;

    // From the thing type

    virtual Point getDisplacement() const { return fromType(&ThingType::getDisplacement); }
    virtual int getDisplacementX() const { return getDisplacement().x; }
    virtual int getDisplacementY() const { return getDisplacement().y; }
    virtual int getExactSize(int layer = 0, int x = 0, int y = 0, int z = 0, int phase = 0);
    virtual Light getLight() const { return fromType(&ThingType::getLight); }
    virtual bool hasLight() const { return hasFlag(ThingFlag::Light); }
    int getWidth() const { return fromType(&ThingType::getWidth); }
    int getHeight() const { return fromType(&ThingType::getHeight); }
    int getElevation() const { return fromType(&ThingType::getElevation); }
    int getAnimationPhases() const { return fromType(&ThingType::getAnimationPhases); }
    MarketData getMarketData() const { return fromType(&ThingType::getMarketData); }
    std::vector<NPCData> getNpcSaleData() const { return fromType(&ThingType::getNpcSaleData); }
    int getMeanPrice() const { return fromType(&ThingType::getMeanPrice); }
    PlayerAction getDefaultAction() const { return fromType(&ThingType::getDefaultAction); }
    uint16_t getClassification() const { return fromType(&ThingType::getClassification); }
    uint32_t getCyclopediaType() const { return fromType(&ThingType::getCyclopediaType); }
    uint32_t getProficiencyId() const { return fromType(&ThingType::getProficiencyId); }

    bool hasFlag(ThingFlag flag) const
    {
        const ThingType* type = getThingType();
        return type != nullptr && type->hasFlag(flag);
    }

    // A creature keeps its place in the stack even when it looks like an item.
    bool isGround() const { return !isCreature() && hasFlag(ThingFlag::Ground); }
    bool isGroundBorder() const { return !isCreature() && hasFlag(ThingFlag::GroundBorder); }
    bool isOnBottom() const { return !isCreature() && hasFlag(ThingFlag::OnBottom); }
    bool isOnTop() const { return !isCreature() && hasFlag(ThingFlag::OnTop); }
    /// Neither a creature nor any of the four above.
    bool isCommonItem() const;
    /// Of one cell.
    bool isSingleGround() const { return isGround() && getWidth() == 1 && getHeight() == 1; }
    bool isSingleGroundBorder() const { return isGroundBorder() && getWidth() == 1 && getHeight() == 1; }

    bool isContainer() const { return hasFlag(ThingFlag::Container); }
    bool isStackable() const { return hasFlag(ThingFlag::Stackable); }
    bool isForceUse() const { return hasFlag(ThingFlag::ForceUse); }
    bool isMultiUse() const { return hasFlag(ThingFlag::MultiUse); }
    bool isFluidContainer() const { return hasFlag(ThingFlag::FluidContainer); }
    bool isSplash() const { return hasFlag(ThingFlag::Splash); }
    bool isNotMoveable() const { return hasFlag(ThingFlag::NotMoveable); }
    bool isPickupable() const { return hasFlag(ThingFlag::Pickupable); }
    bool isHookSouth() const { return hasFlag(ThingFlag::HookSouth); }
    bool isRotateable() const { return hasFlag(ThingFlag::Rotateable); }
    bool isTranslucent() const { return hasFlag(ThingFlag::Translucent); }
    bool isLyingCorpse() const { return hasFlag(ThingFlag::LyingCorpse); }
    bool isFullGround() const { return hasFlag(ThingFlag::FullGround); }
    bool isIgnoreLook() const { return hasFlag(ThingFlag::IgnoreLook); }
    bool isUsable() const { return hasFlag(ThingFlag::Usable); }
    bool isWrapable() const { return hasFlag(ThingFlag::Wrapable); }
    bool isUnwrapable() const { return hasFlag(ThingFlag::Unwrapable); }
    bool isTopEffect() const { return hasFlag(ThingFlag::TopEffect); }
    bool isAmmo() const { return hasFlag(ThingFlag::Ammo); }
    bool isDualWield() const { return hasFlag(ThingFlag::DualWield); }
    bool isMarketable() const { return hasFlag(ThingFlag::Market); }
    bool hasWearOut() const { return hasFlag(ThingFlag::WearOut); }
    bool hasExpireStop() const { return hasFlag(ThingFlag::ExpireStop); }

protected:
    virtual void onPositionChange(const Position& /*newPosition*/, const Position& /*oldPosition*/) {}

    bool canDrawAs(const ThingType* type, Color color) const
    {
        constexpr float faintestOpacity = 0.003F;
        return type != nullptr && m_drawable && m_typeId != 0 && color.a() > 0 && type->getOpacity() > faintestOpacity;
    }
    bool hasOverlay() const { return isMarked() || isHighlighted(); }
    /// The mark hides the highlight.
    Color getOverlayColor() const { return isMarked() ? getMarkedColor() : getHighlightColor(); }

    /// The getter's value, or a zero or empty one without a type.
    template<class Result>
    std::remove_cvref_t<Result> fromType(Result (ThingType::*getter)() const) const
    {
        const ThingType* type = getThingType();
        return type != nullptr ? (type->*getter)() : std::remove_cvref_t<Result>{};
    }

    Position m_position;
    uint16_t m_typeId = 0;
    uint8_t m_patternX = 0;
    uint8_t m_patternY = 0;
    uint8_t m_patternZ = 0;
    uint8_t m_shaderId = 0;

private:
    bool m_drawable = true;
    bool m_animate = true;
    int16_t m_stackPos = -1;
    uint16_t m_scalePercent = 100;
    uint16_t m_scaleDuration = 0;
    Color m_markedColor;
    Color m_highlightColor;
    Timer m_scaleTimer{0};
    [[no_unique_address]] CensusToken<CensusKind::Thing> m_census;
};
