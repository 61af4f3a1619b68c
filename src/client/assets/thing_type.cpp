/*
 * Keeps the state of a thing type that its loaders fill in: identity, flag bits, layout and
 * animators, and derives phase counts and a mean price from it. Attributes are numbers while flags
 * are bits of one 64-bit word; a table built at compile time translates between them for
 * hasAttribute.
 */
#include "client/assets/thing_type.h"

#include "client/assets/phase_image.h"
#include "client/assets/thing_type_manager.h"
#include "framework/qvml/qvml_node.h"

#include <algorithm>
#include <array>

namespace {

// Indexed by attribute number. Numbers outside the runs below keep the mask 0, so hasAttribute
// answers false for them.
constexpr auto attributeMasks = [] {
    std::array<uint64_t, 256> masks{};
    const auto assign = [&masks](ThingAttr first, ThingAttr last, ThingFlag firstFlag) {
        uint64_t mask = maskOf(firstFlag);
        // Number and bit advance together: the third attribute of a run gets the first flag's mask
        // shifted by two. A value inserted into just one of the two enums would misalign the rest
        // of its run.
        for (auto number = static_cast<size_t>(first); number <= static_cast<size_t>(last); ++number, mask <<= 1U)
            masks[number] = mask;
    };
    // Within each run the attributes and the flags have the same order.
    assign(ThingAttr::Ground, ThingAttr::Writable, ThingFlag::Ground);
    assign(ThingAttr::WritableOnce, ThingAttr::Unwrapable, ThingFlag::WritableOnce);
    assign(ThingAttr::TopEffect, ThingAttr::TopEffect, ThingFlag::TopEffect);
    assign(ThingAttr::WearOut, ThingAttr::Podium, ThingFlag::WearOut);
    assign(ThingAttr::DecoKit, ThingAttr::DecoKit, ThingFlag::DecoKit);
    assign(ThingAttr::DefaultAction, ThingAttr::DefaultAction, ThingFlag::DefaultAction);
    assign(ThingAttr::FloorChange, ThingAttr::FloorChange, ThingFlag::FloorChange);
    assign(ThingAttr::Chargeable, ThingAttr::Chargeable, ThingFlag::Chargeable);
    return masks;
}();

struct Coin {
    uint16_t id;
    int value;
};
constexpr std::array<Coin, 3> coins{{{3031, 1}, {3035, 100}, {3043, 10000}}};

} // namespace

// Constructor and destructor are defined here because the header only declares PhaseTexture, and
// the unique_ptr in PhaseSlot needs the full type to delete it.
ThingType::ThingType() = default;
ThingType::~ThingType() = default;

void ThingType::unserializeQvml(const QVMLNode& node)
{
    for (const QVMLNodePtr& child : node.children()) {
        if (child->tag() == "opacity")
            m_opacity = child->value<float>();
        else if (child->tag() == "image")
            m_customImage = child->value<std::string>();
        else if (child->tag() == "full-ground")
            setFlag(ThingFlag::FullGround, child->value<bool>());
    }
}

int ThingType::getAnimationPhases() const
{
    return m_animator ? m_animator->getAnimationPhases() : m_phases;
}

int ThingType::getIdleAnimationPhases() const
{
    if (m_idleAnimator)
        return m_idleAnimator->getAnimationPhases();
    // m_phases covers all frame groups, so the idle share is what the moving animator leaves: 11
    // phases with 8 moving give 3. With neither animator the answer is 0.
    return m_animator ? std::max(m_phases - m_animator->getAnimationPhases(), 0) : 0;
}

int ThingType::getMeanPrice() const
{
    // Coins are matched before the NPC offers, so no offer can change their value.
    for (const Coin& coin : coins) {
        if (coin.id == m_id)
            return coin.value;
    }
    // Also keeps the division below from dividing by zero.
    if (m_npcSaleData.empty())
        return 0;

    uint64_t sum = 0;
    for (const NPCData& npc : m_npcSaleData)
        sum += npc.buyPrice;
    // The mean is rounded down, so 10 and 15 give 12, and is clamped to what an int can hold.
    return stdext::saturate_cast<int>(sum / m_npcSaleData.size());
}

uint64_t ThingType::getAttrFlag(ThingAttr attribute)
{
    return attributeMasks[static_cast<size_t>(attribute)];
}

void ThingType::setPathable(bool pathable)
{
    if (this != g_things.getNullThingType().get())
        setFlag(ThingFlag::NotPathable, !pathable);
}

void ThingType::setFlag(ThingFlag flag, bool value)
{
    m_flags = value ? m_flags | maskOf(flag) : m_flags & ~maskOf(flag);
}

void ThingType::setIdentity(uint16_t id, ThingCategory category)
{
    m_id = id;
    m_category = category;
    m_null = false;
}

// Replaces and destroys an earlier animator of the same group, so pointers from getAnimator or
// getIdleAnimator must not be kept across this call.
void ThingType::attachAnimator(bool moving, AnimationTiming timing)
{
    (moving ? m_animator : m_idleAnimator) = std::make_unique<Animator>(std::move(timing));
}

void ThingType::setLayout(const SpriteLayout& layout)
{
    m_phases = static_cast<uint8_t>(layout.phases);
    m_patternX = static_cast<uint8_t>(layout.patternX);
    m_patternY = static_cast<uint8_t>(layout.patternY);
    m_patternZ = static_cast<uint8_t>(layout.patternZ);
    m_layers = static_cast<uint8_t>(layout.layers);
    // Sized by the stored count, after its narrowing to 8 bits, so the slots match m_phases. A new
    // vector is assigned because the atomic in PhaseSlot prevents moving elements, as a resize
    // would; earlier slots are destroyed with their textures.
    m_phaseSlots = std::vector<PhaseSlot>(m_phases);
}
