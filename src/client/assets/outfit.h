#pragma once

#include "client/assets/thing_category.h"
#include "framework/util/color.h"

#include <cstdint>
#include <string>

class LuaFields;
class LuaRecord;

/// The outfit palette: 7 rows of 19 colours, greys in the first column. An index outside it counts as 0 (white).
Color getOutfitColor(int index);

/// What a creature looks like.
struct Outfit {
    /// The effect that stands for an invisible creature.
    static constexpr uint16_t invisibleEffectId = 13;

    /// The table that the outfit is drawn from: `id` names a creature type, `auxId` an item or effect type.
    ThingCategory category = ThingCategory::None;
    /// Put on by a transform effect for a while. Takes no part in comparisons.
    bool temporary = false;
    uint16_t id = 0;
    uint16_t auxId = 0;
    uint16_t mount = 0;
    uint16_t familiar = 0;
    /// Ids of attached effects.
    uint16_t wings = 0;
    uint16_t aura = 0;
    uint16_t effect = 0;
    std::string shader;
    /// Indices into the outfit palette.
    uint8_t head = 0;
    uint8_t body = 0;
    uint8_t legs = 0;
    uint8_t feet = 0;
    /// Bit 0 is the first addon, bit 1 the second.
    uint8_t addons = 0;

    bool isInvisible() const { return category == ThingCategory::Effect && auxId == invisibleEffectId; }

    bool operator==(const Outfit& other) const;
};

/// Addons, mount, familiar and the decorations cross to and from scripts only with their game features; the category
/// never does.
void describe(LuaRecord& table, const Outfit& outfit);
void readFields(const LuaFields& table, Outfit& outfit);
