#pragma once

#include "client/assets/outfit.h"

#include <cstdint>
#include <string>

/// A monster or boss of the static data. The default stands for an unknown race.
struct RaceType {
    uint32_t raceId = 0;
    int32_t category = 0;
    std::string name;
    Outfit outfit;
    bool hasCategory = false;
    bool boss = false;
};

void describe(LuaRecord& table, const RaceType& race);
