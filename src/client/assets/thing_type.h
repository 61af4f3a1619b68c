#pragma once

#include "client/assets/animator.h"
#include "client/assets/light.h"
#include "client/assets/thing_category.h"
#include "client/assets/thing_flags.h"
#include "client/assets/trade_data.h"
#include "framework/core/lua_object.h"
#include "framework/util/color.h"
#include "framework/util/size.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class FileStream;
class QVMLNode;
class Texture;
struct PhaseTexture;
struct PhaseRecipe;
struct SpriteLayout;

namespace quorvane::protobuf::appearances {
class Appearance;
class AppearanceFlagMarket;
class AppearanceFlags;
} // namespace quorvane::protobuf::appearances

/// What using an item does by default.
enum class PlayerAction : uint8_t { None, Look, Use, Open, AutowalkHighlight };

/// Everything known about one client id of one category: how it behaves, how it looks and what it trades for.
///
/// The logic thread fills and changes it. The drawing functions may run on every thread that records a draw pool.
class ThingType final : public LuaObject {
public:
    /// The null type: it has no flags and draws nothing.
    ThingType();
    ~ThingType() override;

    /// The loaders, each for a new type; they throw on bad data.
    void unserialize(uint16_t id, ThingCategory category, FileStream& stream);
    void unserializeAppearance(uint16_t id, ThingCategory category,
                               const quorvane::protobuf::appearances::Appearance& appearance);
    /// Only sets flags and overwrites values, so it can be laid over a loaded type.
    void unserializeAppearanceFlags(const quorvane::protobuf::appearances::AppearanceFlags& flags);
    void unserializeQvml(const QVMLNode& node);

    /// Records one frame into the current draw pool, with its bottom-right tile at `dest` less the displacement.
    /// `layer` 1 to 4 are a creature's red, green, blue and yellow masks. While the texture is not ready nothing is
    /// drawn. Without `drawFrame` only the light is added to `lights`.
    void draw(const Point& dest, int layer, int x, int y, int z, int phase, const Color& color, bool drawFrame = true,
              LightSink* lights = nullptr);

    /// The texture with all frames of a phase. The first request builds it, at once or on the thread pool; until it
    /// is ready the answer is empty.
    const std::shared_ptr<Texture>& getTexture(int phase);

    /// The edge of the square that reaches from the frame's bottom-right corner over all its pixels; 0 while the
    /// texture is not ready.
    int getExactSize(int layer = 0, int x = 0, int y = 0, int z = 0, int phase = 0);

    /// Releases all textures, to be built again on demand, when the first phase has one and none was asked for since
    /// that reading of g_clock.millis(). Only for the logic thread, while nothing is being recorded.
    void releaseTexturesUnusedSince(int64_t millis);

    /// A build of this type's textures is under way.
    bool isLoading() const { return m_loading; }
    /// False until the appearance or the first texture build says otherwise.
    bool isOpaque() const { return m_opaque == Opaque::Yes; }
    float getOpacity() const { return m_opacity; }

    bool isNull() const { return m_null; }
    uint16_t getId() const { return m_id; }
    ThingCategory getCategory() const { return m_category; }
    const std::string& getName() const { return m_name; }
    const std::string& getDescription() const { return m_description; }

    /// In tiles; (-1, -1) when unknown.
    Size getSize() const { return m_size; }
    int getWidth() const { return m_size.width(); }
    int getHeight() const { return m_size.height(); }
    Point getDisplacement() const { return m_displacement; }
    int getDisplacementX() const { return m_displacement.x; }
    int getDisplacementY() const { return m_displacement.y; }
    int getRealSize() const { return m_realSize; }
    /// The counts can be 0.
    int getLayers() const { return m_layers; }
    int getNumPatternX() const { return m_patternX; }
    int getNumPatternY() const { return m_patternY; }
    int getNumPatternZ() const { return m_patternZ; }
    const std::vector<uint32_t>& getSprites() const { return m_sprites; }

    /// The phases of the moving animator if there is one, else those of all frame groups.
    int getAnimationPhases() const;
    int getIdleAnimationPhases() const;
    /// Of the moving and of the idle frame group; null for a group without timing.
    Animator* getAnimator() const { return m_animator.get(); }
    Animator* getIdleAnimator() const { return m_idleAnimator.get(); }

    uint16_t getGroundSpeed() const { return m_groundSpeed; }
    int getMaxTextLength() const { return m_maxTextLength; }
    Light getLight() const { return m_light; }
    int getMinimapColor() const { return m_minimapColor; }
    int getLensHelp() const { return m_lensHelp; }
    int getElevation() const { return m_elevation; }
    int getClothSlot() const { return m_clothSlot; }
    PlayerAction getDefaultAction() const { return m_defaultAction; }
    uint16_t getClassification() const { return m_classification; }
    uint32_t getSkillWheelGemQualityId() const { return m_gemQualityId; }
    uint32_t getSkillWheelGemVocationId() const { return m_gemVocationId; }
    uint32_t getCyclopediaType() const { return m_cyclopediaType; }
    uint32_t getProficiencyId() const { return m_proficiencyId; }
    /// A market category.
    uint32_t getWeaponType() const { return m_weaponType; }
    uint32_t getMinimumLevel() const { return m_minimumLevel; }
    uint32_t getImbueSlots() const { return m_imbueSlots; }
    const std::vector<uint32_t>& getRestrictVocation() const { return m_vocations; }
    const MarketData& getMarketData() const { return m_market; }
    const std::vector<NPCData>& getNpcSaleData() const { return m_npcSaleData; }
    /// What NPCs pay on average; the three coins are worth their face value.
    int getMeanPrice() const;

    /// The attribute's bit as a mask; 0 for a number without one.
    static uint64_t getAttrFlag(ThingAttr attribute);
    bool hasAttribute(ThingAttr attribute) const { return (m_flags & getAttrFlag(attribute)) != 0; }
    bool hasFlag(ThingFlag flag) const { return (m_flags & maskOf(flag)) != 0; }
    uint64_t getFlags() const { return m_flags; }
    /// Leaves the manager's null type alone, since every empty slot shares it.
    void setPathable(bool pathable);

    bool isGround() const { return hasFlag(ThingFlag::Ground); }
    bool isGroundBorder() const { return hasFlag(ThingFlag::GroundBorder); }
    bool isOnBottom() const { return hasFlag(ThingFlag::OnBottom); }
    bool isOnTop() const { return hasFlag(ThingFlag::OnTop); }
    bool isContainer() const { return hasFlag(ThingFlag::Container); }
    bool isStackable() const { return hasFlag(ThingFlag::Stackable); }
    bool isForceUse() const { return hasFlag(ThingFlag::ForceUse); }
    bool isMultiUse() const { return hasFlag(ThingFlag::MultiUse); }
    bool isWritable() const { return hasFlag(ThingFlag::Writable); }
    bool isChargeable() const { return hasFlag(ThingFlag::Chargeable); }
    bool isWritableOnce() const { return hasFlag(ThingFlag::WritableOnce); }
    bool isFluidContainer() const { return hasFlag(ThingFlag::FluidContainer); }
    bool isSplash() const { return hasFlag(ThingFlag::Splash); }
    bool isNotWalkable() const { return hasFlag(ThingFlag::NotWalkable); }
    bool isNotMoveable() const { return hasFlag(ThingFlag::NotMoveable); }
    bool blockProjectile() const { return hasFlag(ThingFlag::BlockProjectile); }
    bool isNotPathable() const { return hasFlag(ThingFlag::NotPathable); }
    bool isPickupable() const { return hasFlag(ThingFlag::Pickupable); }
    bool isHangable() const { return hasFlag(ThingFlag::Hangable); }
    bool isHookSouth() const { return hasFlag(ThingFlag::HookSouth); }
    bool isHookEast() const { return hasFlag(ThingFlag::HookEast); }
    bool isRotateable() const { return hasFlag(ThingFlag::Rotateable); }
    bool hasLight() const { return hasFlag(ThingFlag::Light); }
    bool isDontHide() const { return hasFlag(ThingFlag::DontHide); }
    bool isTranslucent() const { return hasFlag(ThingFlag::Translucent); }
    bool hasDisplacement() const { return hasFlag(ThingFlag::Displacement); }
    bool hasElevation() const { return hasFlag(ThingFlag::Elevation); }
    bool isLyingCorpse() const { return hasFlag(ThingFlag::LyingCorpse); }
    bool isAnimateAlways() const { return hasFlag(ThingFlag::AnimateAlways); }
    bool hasMiniMapColor() const { return hasFlag(ThingFlag::MinimapColor); }
    bool hasLensHelp() const { return hasFlag(ThingFlag::LensHelp); }
    bool isFullGround() const { return hasFlag(ThingFlag::FullGround); }
    bool isIgnoreLook() const { return hasFlag(ThingFlag::IgnoreLook); }
    bool isCloth() const { return hasFlag(ThingFlag::Cloth); }
    bool isMarketable() const { return hasFlag(ThingFlag::Market); }
    bool isUsable() const { return hasFlag(ThingFlag::Usable); }
    bool isWrapable() const { return hasFlag(ThingFlag::Wrapable); }
    bool isUnwrapable() const { return hasFlag(ThingFlag::Unwrapable); }
    bool hasWearOut() const { return hasFlag(ThingFlag::WearOut); }
    bool hasClockExpire() const { return hasFlag(ThingFlag::ClockExpire); }
    bool hasExpire() const { return hasFlag(ThingFlag::Expire); }
    bool hasExpireStop() const { return hasFlag(ThingFlag::ExpireStop); }
    bool isPodium() const { return hasFlag(ThingFlag::Podium); }
    bool isTopEffect() const { return hasFlag(ThingFlag::TopEffect); }
    bool isAmmo() const { return hasFlag(ThingFlag::Ammo); }
    bool hasFloorChange() const { return hasFlag(ThingFlag::FloorChange); }
    bool isDualWield() const { return hasFlag(ThingFlag::DualWield); }
    bool hasSkillWheelGem() const { return hasFlag(ThingFlag::SkillWheelGem); }

private:
    enum class Opaque : int8_t { Undecided = -1, No, Yes };

    void setFlag(ThingFlag flag, bool value = true);
    void setIdentity(uint16_t id, ThingCategory category);
    void attachAnimator(bool moving, AnimationTiming timing);
    /// Takes the phase, pattern and layer counts, and makes room for the phases' textures.
    void setLayout(const SpriteLayout& layout);

    void readAttributes(FileStream& stream);
    void readAttributeValue(ThingAttr attribute, FileStream& stream);
    void readFrameGroups(FileStream& stream);

    void applyFrameGroups(const quorvane::protobuf::appearances::Appearance& appearance);
    void applyMapValues(const quorvane::protobuf::appearances::AppearanceFlags& flags);
    void applyEquipmentValues(const quorvane::protobuf::appearances::AppearanceFlags& flags);
    void applyTradeValues(const quorvane::protobuf::appearances::AppearanceFlags& flags);

    /// The finished phase, or null after starting its build if none is under way.
    const PhaseTexture* requestPhase(int phase);
    const PhaseTexture* startBuild(int phase);
    PhaseRecipe makeRecipe() const;
    void loadTexture(const PhaseRecipe& recipe, int phase);
    int64_t frameIndex(int layer, int x, int y, int z) const
    {
        return ((int64_t{layer} * m_patternZ + z) * m_patternY + y) * m_patternX + x;
    }

    uint64_t m_flags = 0;
    uint16_t m_id = 0;
    ThingCategory m_category = ThingCategory::None;
    bool m_null = true;

    Size m_size{-1, -1};
    Point m_displacement;
    uint8_t m_phases = 0;
    uint8_t m_patternX = 0;
    uint8_t m_patternY = 0;
    uint8_t m_patternZ = 0;
    uint8_t m_layers = 0;
    uint8_t m_realSize = 0;
    float m_opacity = 1.0F;
    std::vector<uint32_t> m_sprites;
    std::string m_customImage;
    std::unique_ptr<Animator> m_animator;
    std::unique_ptr<Animator> m_idleAnimator;

    /// The builder fills `texture` and then publishes it through `ready`; both stay until they are released.
    struct PhaseSlot {
        std::atomic<const PhaseTexture*> ready = nullptr;
        std::unique_ptr<const PhaseTexture> texture;
    };
    std::vector<PhaseSlot> m_phaseSlots;
    std::atomic<int64_t> m_lastUseMillis = 0;
    std::atomic<bool> m_loading = false;
    std::atomic<Opaque> m_opaque = Opaque::Undecided;
    /// Only touched by the build that holds m_loading.
    bool m_customImageFailed = false;

    Light m_light;
    uint8_t m_minimapColor = 0;
    uint8_t m_clothSlot = 0;
    uint8_t m_lensHelp = 0;
    uint8_t m_elevation = 0;
    PlayerAction m_defaultAction = PlayerAction::None;
    uint16_t m_groundSpeed = 0;
    uint16_t m_maxTextLength = 0;
    uint16_t m_classification = 0;
    uint32_t m_cyclopediaType = 0;
    uint32_t m_proficiencyId = 0;
    uint32_t m_weaponType = 0;
    uint32_t m_minimumLevel = 0;
    uint32_t m_imbueSlots = 0;
    uint32_t m_gemQualityId = 0;
    uint32_t m_gemVocationId = 0;
    std::vector<uint32_t> m_vocations;
    MarketData m_market;
    std::vector<NPCData> m_npcSaleData;
    std::string m_name;
    std::string m_description;
};

using ThingTypePtr = std::shared_ptr<ThingType>;
