#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

class LuaRecord;
template<class T>
struct LuaValue;

struct UnjustifiedPoints {
    uint8_t killsDay = 0;
    uint8_t killsDayRemaining = 0;
    uint8_t killsWeek = 0;
    uint8_t killsWeekRemaining = 0;
    uint8_t killsMonth = 0;
    uint8_t killsMonthRemaining = 0;
    uint8_t skullTime = 0;

    bool operator==(const UnjustifiedPoints&) const = default;
};

void describe(LuaRecord& table, const UnjustifiedPoints& points);

struct Vip {
    std::string name;
    uint32_t status = 0;
    std::string description;
    uint32_t iconId = 0;
    bool notifyLogin = false;
    std::vector<uint8_t> groups;
};

/// An array of the six fields in scripts.
template<>
struct LuaValue<Vip> {
    static void push(const Vip& vip);
};

/// What the outfit window offers. Each entry reaches the scripts as an array.
struct OutfitChoices {
    /// Id and name.
    using Entry = std::tuple<uint16_t, std::string>;

    /// Look type, name, addons and state.
    std::vector<std::tuple<uint16_t, std::string, uint8_t, uint8_t>> outfits;
    /// Id, name and state.
    std::vector<std::tuple<uint16_t, std::string, uint8_t>> mounts;
    std::vector<Entry> familiars;
    std::vector<Entry> wings;
    std::vector<Entry> auras;
    std::vector<Entry> effects;
    std::vector<Entry> shaders;
};
