#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>

/// A value and its maximum: health, mana or mana shield.
struct Reserve {
    uint32_t value = 0;
    uint32_t maximum = 0;

    bool operator==(const Reserve&) const = default;
};

/// A level and the way to the next one.
struct Progress {
    uint16_t level = 0;
    uint16_t percent = 0;

    bool operator==(const Progress&) const = default;
};

struct TrainedSkill {
    Progress progress;
    /// Without bonuses.
    uint16_t baseLevel = 0;
};

/// The client only passes these on, in the order of the message; scripts and the server know what they measure.
struct DefenseInfo {
    std::array<uint16_t, 3> values{};
    std::array<double, 2> factors{};
    uint16_t lastValue = 0;

    bool operator==(const DefenseInfo&) const = default;
};

/// By combat element.
using AbsorbValues = std::map<uint8_t, double>;

/// Kept only to tell the scripts of changes.
struct CombatStats {
    uint16_t flatDamageHealing = 0;
    /// Each with its combat element.
    std::pair<uint16_t, uint8_t> attack;
    std::pair<double, uint8_t> convertedDamage;
    std::array<double, 5> imbuements{};
    DefenseInfo defense;
    AbsorbValues absorbValues;
    std::array<double, 3> forgeBonuses{};
};

/// Totals by item id and tier.
using InventoryCounts = std::map<std::pair<uint16_t, uint8_t>, uint32_t>;
