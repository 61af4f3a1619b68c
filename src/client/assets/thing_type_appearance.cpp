/*
 * Fills a ThingType from one protobuf appearance message. unserializeAppearance stores the
 * identity and texts, then turns the flags into bits and values, then merges the frame groups into
 * one sprite list with a layout and animators. Plain properties go through the flagFields table,
 * while the three apply methods read the values behind them. The name must be stored before the
 * flags, because the market entry can take it over. Groups of different shapes are padded to a
 * common one, since a sprite is found through a single set of counts.
 */
#include "client/assets/game_config.h"
#include "client/assets/game_version.h"
#include "client/assets/sprite_appearances.h"
#include "client/assets/sprite_layout.h"
#include "client/assets/thing_type.h"

#include "appearances.pb.h"

#include <algorithm>
#include <array>

namespace pb = quorvane::protobuf::appearances;

namespace {

using Flags = pb::AppearanceFlags;

// Pairs an accessor of the message with the bit it sets. A has_ accessor tests presence and a
// plain one tests the stored value; both have the same signature, so the table can mix them. With
// a plain accessor, a field sent as false sets nothing.
struct FlagField {
    bool (Flags::*isSet)() const;
    ThingFlag flag;
};

// `bottom` and `top` count whenever they are present, even as false.
constexpr auto flagFields = std::to_array<FlagField>({
    {&Flags::has_bank, ThingFlag::Ground},
    {&Flags::clip, ThingFlag::GroundBorder},
    {&Flags::has_bottom, ThingFlag::OnBottom},
    {&Flags::has_top, ThingFlag::OnTop},
    {&Flags::container, ThingFlag::Container},
    {&Flags::cumulative, ThingFlag::Stackable},
    {&Flags::usable, ThingFlag::Usable},
    {&Flags::forceuse, ThingFlag::ForceUse},
    {&Flags::multiuse, ThingFlag::MultiUse},
    {&Flags::has_write, ThingFlag::Writable},
    {&Flags::has_write_once, ThingFlag::WritableOnce},
    {&Flags::liquidpool, ThingFlag::Splash},
    {&Flags::unpass, ThingFlag::NotWalkable},
    {&Flags::unmove, ThingFlag::NotMoveable},
    {&Flags::unsight, ThingFlag::BlockProjectile},
    {&Flags::avoid, ThingFlag::NotPathable},
    {&Flags::take, ThingFlag::Pickupable},
    {&Flags::liquidcontainer, ThingFlag::FluidContainer},
    {&Flags::hang, ThingFlag::Hangable},
    {&Flags::has_light, ThingFlag::Light},
    {&Flags::rotate, ThingFlag::Rotateable},
    {&Flags::dont_hide, ThingFlag::DontHide},
    {&Flags::translucent, ThingFlag::Translucent},
    {&Flags::has_shift, ThingFlag::Displacement},
    {&Flags::has_height, ThingFlag::Elevation},
    {&Flags::lying_object, ThingFlag::LyingCorpse},
    {&Flags::animate_always, ThingFlag::AnimateAlways},
    {&Flags::has_automap, ThingFlag::MinimapColor},
    {&Flags::has_lenshelp, ThingFlag::LensHelp},
    {&Flags::fullbank, ThingFlag::FullGround},
    {&Flags::ignore_look, ThingFlag::IgnoreLook},
    {&Flags::has_clothes, ThingFlag::Cloth},
    {&Flags::has_market, ThingFlag::Market},
    {&Flags::wrap, ThingFlag::Wrapable},
    {&Flags::unwrap, ThingFlag::Unwrapable},
    {&Flags::topeffect, ThingFlag::TopEffect},
    {&Flags::ammo, ThingFlag::Ammo},
    {&Flags::show_off_socket, ThingFlag::Podium},
    {&Flags::wearout, ThingFlag::WearOut},
    {&Flags::clockexpire, ThingFlag::ClockExpire},
    {&Flags::expire, ThingFlag::Expire},
    {&Flags::expirestop, ThingFlag::ExpireStop},
    {&Flags::deco_kit, ThingFlag::DecoKit},
    {&Flags::has_skillwheel_gem, ThingFlag::SkillWheelGem},
    {&Flags::dual_wielding, ThingFlag::DualWield},
    {&Flags::has_imbueable, ThingFlag::Imbueable},
});

ThingFlag hookFlag(pb::HOOK_TYPE hook)
{
    return hook == pb::HOOK_TYPE_SOUTH ? ThingFlag::HookSouth : ThingFlag::HookEast;
}

// Several weapon types can share one category, as bow, crossbow and throw do. A type without a
// case gives 0.
uint32_t marketCategoryOf(pb::WEAPON_TYPE weapon)
{
    switch (weapon) {
    case pb::WEAPON_TYPE_SWORD: return pb::ITEM_CATEGORY_SWORDS;
    case pb::WEAPON_TYPE_AXE: return pb::ITEM_CATEGORY_AXES;
    case pb::WEAPON_TYPE_CLUB: return pb::ITEM_CATEGORY_CLUBS;
    case pb::WEAPON_TYPE_FIST: return pb::ITEM_CATEGORY_FIST_WEAPONS;
    case pb::WEAPON_TYPE_BOW:
    case pb::WEAPON_TYPE_CROSSBOW:
    case pb::WEAPON_TYPE_THROW: return pb::ITEM_CATEGORY_DISTANCE_WEAPONS;
    case pb::WEAPON_TYPE_WAND_ROD: return pb::ITEM_CATEGORY_WANDS_RODS;
    default: return 0;
    }
}

void applyMarket(const pb::AppearanceFlagMarket& source, const std::string& typeName, MarketData& market)
{
    market.category = static_cast<uint8_t>(source.category());
    market.tradeAs = static_cast<uint16_t>(source.trade_as_object_id());
    market.showAs = static_cast<uint16_t>(source.show_as_object_id());
    market.requiredLevel = static_cast<uint16_t>(source.minimum_level());

    // Outside legacy assets the thing's own name replaces the market name. With legacy assets the
    // message's name only fills a gap, so a name already present is kept.
    if (!hasFeature(Feature::LegacyAssets))
        market.name = typeName;
    else if (market.name.empty())
        market.name = source.name();

    for (const int profession : source.restrict_to_profession()) {
        // Bit 0 stands for profession 1: profession 3 sets 1 << 2, which is 4, and a list of 1 and
        // 3 gives 5. Other numbers are skipped, which also keeps the shift count from going
        // negative.
        if (profession >= 1 && profession <= 16)
            market.restrictVocation |= 1U << static_cast<unsigned>(profession - 1);
    }
}

AnimationTiming timingOf(const pb::SpriteAnimation& animation)
{
    using Duration = AnimationTiming::PhaseDuration;
    // The loop type doubles as the loop count, so a counted animation runs once. An absent one reads as the schema's
    // first value, ping-pong.
    AnimationTiming timing{.startPhase = static_cast<int8_t>(animation.default_start_phase()),
                           .loopCount = static_cast<int8_t>(animation.loop_type()),
                           .appearanceLoopCount = static_cast<int32_t>(animation.loop_count()),
                           .async = !animation.synchronized()};
    auto& durations = timing.durations;
    durations.reserve(animation.sprite_phase_size());
    for (const pb::SpritePhase& phase : animation.sprite_phase())
        durations.push_back({static_cast<uint16_t>(phase.duration_min()), static_cast<uint16_t>(phase.duration_max())});

    // A phase with an empty duration takes that of the first phase that has one, so empty, {100,
    // 200}, empty becomes {100, 200} three times. If all are empty, each gets {1, 1}. The fallback
    // is a copy because the replacement writes to the same vector.
    const auto timed = std::find_if(durations.begin(), durations.end(), [](Duration d) { return d != Duration{}; });
    const Duration fallback = timed != durations.end() ? *timed : Duration{1, 1};
    std::replace(durations.begin(), durations.end(), Duration{}, fallback);
    return timing;
}

SpriteLayout layoutOf(const pb::SpriteInfo& info)
{
    // A group without an animation has no sprite_phase entries but still counts as one phase. The
    // pattern and layer counts get no such minimum and can stay 0.
    return {.phases = std::max(info.animation().sprite_phase_size(), 1),
            .patternZ = static_cast<uint8_t>(info.pattern_depth()),
            .patternY = static_cast<uint8_t>(info.pattern_height()),
            .patternX = static_cast<uint8_t>(info.pattern_width()),
            .layers = static_cast<uint8_t>(info.layers())};
}

/// All groups' phases with the largest of their pattern and layer counts, each at least 1.
SpriteLayout commonLayout(const pb::Appearance& appearance)
{
    SpriteLayout common{.patternZ = 1, .patternY = 1, .patternX = 1, .layers = 1};
    for (const pb::FrameGroup& group : appearance.frame_group()) {
        const SpriteLayout own = layoutOf(group.sprite_info());
        // Phases are added because the groups follow one another in the sprite list, while the
        // other counts are maxima. An idle group of 1 phase, 4 x patterns and 1 layer with a
        // moving group of 8 phases, 4 x patterns and 2 layers gives 9 phases, 4 x patterns and 2
        // layers.
        common.phases += own.phases;
        common.patternZ = std::max(common.patternZ, own.patternZ);
        common.patternY = std::max(common.patternY, own.patternY);
        common.patternX = std::max(common.patternX, own.patternX);
        common.layers = std::max(common.layers, own.layers);
    }
    return common;
}

/// Appends a group's ids in the shape `target`, repeating its last pattern or layer where it has fewer.
void appendSprites(const pb::SpriteInfo& info, const SpriteLayout& target, std::vector<uint32_t>& sprites)
{
    const SpriteLayout own = layoutOf(info);
    const std::span ids(info.sprite_id().data(), own.spriteCount() > 0 ? info.sprite_id_size() : 0);
    // The loop order is the storage order: the layer changes fastest, then x, y, z and last the
    // phase. If the group has 1 x pattern and the target 4, x 0 to 3 all read the group's x 0. The
    // phase count is the group's own, as the target's is the sum over all groups.
    for (int phase = 0; phase < own.phases; ++phase)
        for (int z = 0; z < target.patternZ; ++z)
            for (int y = 0; y < target.patternY; ++y)
                for (int x = 0; x < target.patternX; ++x)
                    for (int layer = 0; layer < target.layers; ++layer)
                        sprites.push_back(own.idAt(ids, {.phase = phase,
                                                         .z = std::min(z, own.patternZ - 1),
                                                         .y = std::min(y, own.patternY - 1),
                                                         .x = std::min(x, own.patternX - 1),
                                                         .layer = std::min(layer, own.layers - 1)}));
}

} // namespace

void ThingType::unserializeAppearance(uint16_t id, ThingCategory category, const pb::Appearance& appearance)
{
    setIdentity(id, category);
    m_name = appearance.name();
    m_description = appearance.description();
    unserializeAppearanceFlags(appearance.flags());
    applyFrameGroups(appearance);
}

void ThingType::applyFrameGroups(const pb::Appearance& appearance)
{
    const auto& groups = appearance.frame_group();
    // Without groups, sprites, size and layout keep the values they had.
    if (groups.empty())
        return;

    uint64_t storedSprites = 0;
    for (const pb::FrameGroup& group : groups) {
        const pb::SpriteInfo& info = group.sprite_info();
        storedSprites += layoutOf(info).spriteCount();
        checkStoredSpriteCount(storedSprites);

        // Opacity and size are overwritten on each pass, so the last group decides. A group
        // without ids, or whose first id has no sheet, leaves the size alone.
        m_opaque = info.is_opaque() ? Opaque::Yes : Opaque::No;
        if (!info.sprite_id().empty()) {
            // Sheet sprites of 64 by 64 pixels with a configured sprite size of 32 give a thing of
            // 2 by 2 tiles.
            if (const SpriteSheetPtr sheet =
                    g_spriteAppearances.getSheetBySpriteId(static_cast<int>(info.sprite_id(0))))
                m_size = sheet->getSpriteSize() / g_gameConfig.getSpriteSize();
        }
        // A single phase has nothing to animate. Only the moving outfit group passes true here;
        // any other group type passes false.
        if (info.animation().sprite_phase_size() > 1)
            attachAnimator(group.fixed_frame_group() == pb::FIXED_FRAME_GROUP_OUTFIT_MOVING,
                           timingOf(info.animation()));
    }

    // Frames are addressed with one set of counts, so all groups are brought to the same shape.
    const SpriteLayout layout = groups.size() > 1 ? commonLayout(appearance) : layoutOf(groups[0].sprite_info());
    // The stored total was checked above, but padding can add ids. Groups of 1 * 4 * 1 = 4 and 8 *
    // 4 * 2 = 64 ids, 68 in all, take 9 * 4 * 2 = 72 places in the common shape.
    checkRebuiltSpriteCount(layout.spriteCount());
    if (layout.spriteCount() > 0) {
        m_sprites.reserve(layout.spriteCount());
        for (const pb::FrameGroup& group : groups)
            appendSprites(group.sprite_info(), layout, m_sprites);
    }
    setLayout(layout);
}

// A property with a value is handled in two places: Light gets its bit from the table and its
// brightness and color in applyMapValues. A new property of that kind needs both.
void ThingType::unserializeAppearanceFlags(const Flags& flags)
{
    for (const auto& [isSet, flag] : flagFields) {
        if ((flags.*isSet)())
            m_flags |= maskOf(flag);
    }
    // Protobuf returns a default instance for an absent hook message, so has_south and has_east
    // are then false and need no outer test. The bit follows the hook type stored in the field,
    // not the field's name.
    if (flags.hook().has_south())
        setFlag(hookFlag(flags.hook().south()));
    if (flags.hook().has_east())
        setFlag(hookFlag(flags.hook().east()));

    applyMapValues(flags);
    applyEquipmentValues(flags);
    applyTradeValues(flags);
}

// A value is written only if its field is present, so an absent one leaves the member as it was.
void ThingType::applyMapValues(const Flags& flags)
{
    if (flags.has_bank())
        m_groundSpeed = static_cast<uint16_t>(flags.bank().waypoints());
    if (flags.has_write())
        m_maxTextLength = static_cast<uint16_t>(flags.write().max_text_length());
    // Both kinds of text share this member. If a message has both, the write-once length wins
    // because it is read last.
    if (flags.has_write_once())
        m_maxTextLength = static_cast<uint16_t>(flags.write_once().max_text_length_once());
    if (flags.has_light())
        m_light = {static_cast<uint8_t>(flags.light().brightness()), static_cast<uint8_t>(flags.light().color())};
    if (flags.has_shift())
        m_displacement = {static_cast<int>(flags.shift().x()), static_cast<int>(flags.shift().y())};
    if (flags.has_height())
        m_elevation = static_cast<uint8_t>(flags.height().elevation());
    if (flags.has_automap())
        m_minimapColor = static_cast<uint8_t>(flags.automap().color());
    if (flags.has_lenshelp())
        m_lensHelp = static_cast<uint8_t>(flags.lenshelp().id());
    if (flags.has_default_action())
        m_defaultAction = static_cast<PlayerAction>(flags.default_action().action());
}

void ThingType::applyEquipmentValues(const Flags& flags)
{
    if (flags.has_clothes())
        m_clothSlot = static_cast<uint8_t>(flags.clothes().slot());
    if (flags.has_upgradeclassification())
        m_classification = static_cast<uint16_t>(flags.upgradeclassification().upgrade_classification());
    // Without the feature neither the id nor the flag is set, even if the message carries a
    // proficiency.
    if (flags.has_proficiency() && hasFeature(Feature::Proficiency)) {
        m_proficiencyId = flags.proficiency().proficiency_id();
        setFlag(ThingFlag::Proficiency);
    }
    if (flags.has_skillwheel_gem()) {
        m_gemQualityId = flags.skillwheel_gem().gem_quality_id();
        m_gemVocationId = flags.skillwheel_gem().vocation_id();
    }
    if (flags.has_imbueable())
        m_imbueSlots = flags.imbueable().slot_count();
    if (flags.has_minimum_level())
        m_minimumLevel = flags.minimum_level();
    // Stores a market category, not the message's weapon type.
    if (flags.has_weapon_type())
        m_weaponType = marketCategoryOf(flags.weapon_type());
    m_vocations.insert(m_vocations.end(), flags.restrict_to_vocation().begin(), flags.restrict_to_vocation().end());
}

void ThingType::applyTradeValues(const Flags& flags)
{
    if (flags.has_market())
        applyMarket(flags.market(), m_name, m_market);
    if (flags.has_cyclopediaitem())
        m_cyclopediaType = flags.cyclopediaitem().cyclopedia_type();
    // The flag is set inside the loop, so a thing without sale records does not get it.
    for (const pb::AppearanceFlagNPC& npc : flags.npcsaledata()) {
        m_npcSaleData.push_back({npc.name(), npc.location(), npc.sale_price(), npc.buy_price(),
                                 npc.currency_object_type_id(), npc.currency_quest_flag_display_name()});
        setFlag(ThingFlag::NpcSaleData);
    }
}
