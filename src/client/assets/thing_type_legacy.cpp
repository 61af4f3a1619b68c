/*
 * Reads one thing record from a legacy binary stream: first the attribute list, then the frame
 * groups with their sprite ids. Records carry no lengths, so each method must consume exactly the
 * bytes the client version and features call for, or everything after it is misread. Attribute
 * numbers are translated to ThingAttr before their value is read, because that decides how many
 * bytes follow. The groups' ids end up in one list with one layout, padded where the groups differ
 * in size.
 */
#include "client/assets/game_version.h"
#include "client/assets/sprite_layout.h"
#include "client/assets/thing_type.h"
#include "framework/resources/file_stream.h"
#include "framework/util/exception.h"

#include <algorithm>
#include <array>

namespace {

constexpr int maxAttributes = 254;
/// From this client version on, records hold a displacement's value and a z pattern count.
constexpr int firstVersionWithDepth = 755;

enum class FrameGroupType : uint8_t { Idle, Moving };

// The numbering has an extra entry at 16, so later numbers move down by one: 17 becomes 16. The
// cases for 35 and 254 are exceptions to that shift.
ThingAttr translateSince1000(uint8_t number)
{
    switch (number) {
    case 16: return ThingAttr::NoMovementAnimation;
    case 35: return ThingAttr::DefaultAction;
    case 254: return ThingAttr::Usable;
    default: return static_cast<ThingAttr>(number > 16 ? number - 1 : number);
    }
}

// Number 8 is the inserted one here, so 9 becomes 8 while 0 to 7 stay.
ThingAttr translateSince780(uint8_t number)
{
    return number == 8 ? ThingAttr::Chargeable : static_cast<ThingAttr>(number > 8 ? number - 1 : number);
}

// The number is the index into the table, so the order of the entries matters. Light stands at
// both 16 and 21. Numbers from 29 on, past the end of the table, pass unchanged.
ThingAttr translateSince740(uint8_t number)
{
    using enum ThingAttr;
    static constexpr std::array attributes{
        Ground,       OnBottom,       OnTop,      Container,   Stackable,    MultiUse,        ForceUse,     Writable,
        WritableOnce, FluidContainer, Splash,     NotWalkable, NotMoveable,  BlockProjectile, NotPathable,  Pickupable,
        Light,        FloorChange,    FullGround, Elevation,   Displacement, Light,           MinimapColor, Rotateable,
        LyingCorpse,  Hangable,       HookSouth,  HookEast,    AnimateAlways};
    return number < attributes.size() ? attributes[number] : static_cast<ThingAttr>(number);
}

/// Client versions inserted attributes in the middle, and so renumbered the later ones.
ThingAttr translateAttribute(uint8_t number)
{
    // Versions below 740 and from 860 to 999 use the numbers as they are. From 755 to 779 only 23
    // differs.
    const int version = clientVersion();
    if (version >= 1000)
        return translateSince1000(number);
    if (version >= 780 && version < 860)
        return translateSince780(number);
    if (version >= 755 && version < 780 && number == 23)
        return ThingAttr::FloorChange;
    if (version >= 740 && version < 755)
        return translateSince740(number);
    return static_cast<ThingAttr>(number);
}

// Takes two bytes from the stream although one is kept: 260 is read whole and gives 4. Reading a
// single byte would shift all that follows.
uint8_t readLowByte(FileStream& stream)
{
    return static_cast<uint8_t>(stream.getU16());
}

Point readDisplacement(FileStream& stream)
{
    // Older records have the attribute without a value, so nothing may be read here and a fixed
    // offset is used.
    if (clientVersion() < firstVersionWithDepth)
        return {8, 8};
    const uint16_t x = stream.getU16();
    const uint16_t y = stream.getU16();
    // The same two bytes can mean different offsets: 65528 is -8 when signed.
    return hasFeature(Feature::SignedDisplacement) ? Point(static_cast<int16_t>(x), static_cast<int16_t>(y))
                                                   : Point(x, y);
}

MarketData readMarketData(FileStream& stream)
{
    MarketData market;
    market.category = readLowByte(stream);
    market.tradeAs = stream.getU16();
    market.showAs = stream.getU16();
    market.name = stream.getString();
    market.restrictVocation = stream.getU16();
    market.requiredLevel = stream.getU16();
    return market;
}

AnimationTiming readAnimationTiming(int phases, FileStream& stream)
{
    AnimationTiming timing;
    timing.async = stream.getU8() == 0;
    timing.loopCount = static_cast<int8_t>(stream.getU32());
    timing.startPhase = static_cast<int8_t>(stream.getU8());
    timing.durations.resize(phases);
    for (auto& duration : timing.durations) {
        duration.minimum = static_cast<uint16_t>(stream.getU32());
        duration.maximum = static_cast<uint16_t>(stream.getU32());
        // Keeps the shortest minimum, with 0 standing for not set yet: minimums of 300, 100 and
        // 200 leave 300, then 100, then 100.
        if (timing.minimumDuration == 0 || duration.minimum < timing.minimumDuration)
            timing.minimumDuration = duration.minimum;
    }
    return timing;
}

SpriteLayout readGroupLayout(FileStream& stream, uint8_t& realSize)
{
    SpriteLayout layout;
    layout.columns = stream.getU8();
    layout.rows = stream.getU8();
    // The stream holds this byte only for groups larger than one tile. The maximum carries over
    // from group to group, as realSize is the caller's.
    if (layout.columns > 1 || layout.rows > 1)
        realSize = std::max(realSize, stream.getU8());
    layout.layers = stream.getU8();
    layout.patternX = stream.getU8();
    layout.patternY = stream.getU8();
    layout.patternZ = clientVersion() >= firstVersionWithDepth ? stream.getU8() : 1;
    layout.phases = stream.getU8();
    return layout;
}

void readSpriteIds(FileStream& stream, uint64_t count, std::vector<uint32_t>& sprites)
{
    // Checked before reserving, so the count from the stream is tested before memory is requested
    // for it.
    checkStoredSpriteCount(sprites.size() + count);
    const bool wide = hasFeature(Feature::WideSpriteIds);
    sprites.reserve(sprites.size() + count);
    for (; count > 0; --count)
        sprites.push_back(wide ? stream.getU32() : stream.getU16());
}

/// Gives every block of tiles the rows and columns of `common`, each id keeping its tile.
std::vector<uint32_t> padGroups(std::span<const uint32_t> sprites, std::vector<SpriteLayout> groups,
                                const SpriteLayout& common)
{
    // Empty groups own no ids, and a row or column count of 0 would make blocksOf divide by zero.
    std::erase_if(groups, [](const SpriteLayout& group) { return group.spriteCount() == 0; });
    const auto blocksOf = [](const SpriteLayout& group) { return group.spriteCount() / group.rows / group.columns; };

    uint64_t count = 0;
    for (const SpriteLayout& group : groups)
        count += blocksOf(group) * common.rows * common.columns;
    checkRebuiltSpriteCount(count);

    std::vector<uint32_t> padded;
    padded.reserve(count);
    // Walks the old ids in order and writes 0 for tiles a group lacks. A block of 1 by 1 with id 7
    // in a common size of 2 by 2 becomes 7, 0, 0, 0; a 2 by 2 block is copied unchanged.
    auto next = sprites.begin();
    for (const SpriteLayout& group : groups)
        for (uint64_t block = blocksOf(group); block > 0; --block)
            for (int row = 0; row < common.rows; ++row)
                for (int column = 0; column < common.columns; ++column)
                    padded.push_back(row < group.rows && column < group.columns ? *next++ : 0);
    return padded;
}

} // namespace

void ThingType::unserialize(uint16_t id, ThingCategory category, FileStream& stream)
{
    setIdentity(id, category);
    readAttributes(stream);
    readFrameGroups(stream);
}

void ThingType::readAttributes(FileStream& stream)
{
    for (int count = 1;; ++count) {
        const uint8_t number = stream.getU8();
        // The end marker is compared before translation, as it is not renumbered between versions.
        if (number == static_cast<uint8_t>(ThingAttr::EndOfList))
            return;

        const ThingAttr attribute = translateAttribute(number);
        m_flags |= getAttrFlag(attribute);
        readAttributeValue(attribute, stream);
        // A list of 254 attributes passes; a 255th one without an end marker before it throws.
        // This ends the loop on data that never sends the marker.
        if (count > maxAttributes) {
            throw stdext::exception("corrupt data (id: {}, category: {}, count: {}, lastAttr: {})", m_id,
                                    static_cast<int>(m_category), count, static_cast<int>(attribute));
        }
    }
}

// Attributes without a case have no value in the stream. One that does have a value needs a case
// here, or its bytes would be taken for the next attribute number.
void ThingType::readAttributeValue(ThingAttr attribute, FileStream& stream)
{
    switch (attribute) {
    case ThingAttr::Ground: m_groundSpeed = stream.getU16(); break;
    case ThingAttr::Writable:
    case ThingAttr::WritableOnce: m_maxTextLength = stream.getU16(); break;
    case ThingAttr::Light:
        m_light.intensity = readLowByte(stream);
        m_light.color = readLowByte(stream);
        break;
    case ThingAttr::Displacement: m_displacement = readDisplacement(stream); break;
    case ThingAttr::Elevation: m_elevation = readLowByte(stream); break;
    case ThingAttr::MinimapColor: m_minimapColor = readLowByte(stream); break;
    case ThingAttr::LensHelp: m_lensHelp = readLowByte(stream); break;
    case ThingAttr::Cloth: m_clothSlot = readLowByte(stream); break;
    case ThingAttr::Market: m_market = readMarketData(stream); break;
    case ThingAttr::DefaultAction: m_defaultAction = static_cast<PlayerAction>(readLowByte(stream)); break;
    default: break;
    }
}

void ThingType::readFrameGroups(FileStream& stream)
{
    // Only creatures with the feature have a group count and a type byte per group. Any other
    // record is a single group without either, treated as idle.
    const bool grouped = m_category == ThingCategory::Creature && hasFeature(Feature::FrameGroups);
    std::vector<SpriteLayout> groups(grouped ? stream.getU8() : 1);
    if (groups.empty())
        return;

    for (SpriteLayout& group : groups) {
        const auto type = grouped ? static_cast<FrameGroupType>(stream.getU8()) : FrameGroupType::Idle;
        group = readGroupLayout(stream, m_realSize);
        if (group.phases > 1 && hasFeature(Feature::EnhancedAnimations)) {
            // The timing is read before the type is tested, because its bytes must be consumed
            // even for a group type that gets no animator.
            AnimationTiming timing = readAnimationTiming(group.phases, stream);
            if (type == FrameGroupType::Idle || type == FrameGroupType::Moving)
                attachAnimator(type == FrameGroupType::Moving, std::move(timing));
        }
        readSpriteIds(stream, group.spriteCount(), m_sprites);
    }

    // The type has the last group's patterns and layers, the largest size and the phases of all groups.
    SpriteLayout common = groups.back();
    common.phases = 0;
    bool sameSize = true;
    for (const SpriteLayout& group : groups) {
        common.phases = static_cast<uint8_t>(common.phases + group.phases);
        common.rows = std::max(common.rows, group.rows);
        common.columns = std::max(common.columns, group.columns);
        sameSize = sameSize && group.rows == groups[0].rows && group.columns == groups[0].columns;
    }
    // An idle group of 1 phase at 1 by 1 and a moving one of 8 phases at 2 by 2, with single
    // patterns and layers, store 1 + 32 = 33 ids. The common layout of 9 phases at 2 by 2 needs
    // 36, so the idle frame is padded to 4.
    if (!sameSize && m_sprites.size() != common.spriteCount())
        m_sprites = padGroups(m_sprites, std::move(groups), common);
    m_size = {common.columns, common.rows};
    setLayout(common);
}
