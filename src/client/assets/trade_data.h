#pragma once

#include <cstdint>
#include <string>

class LuaRecord;

/// How the market lists an item.
struct MarketData {
    std::string name;
    uint8_t category = 0;
    uint16_t requiredLevel = 0;
    /// Profession p is bit p - 1.
    uint16_t restrictVocation = 0;
    uint16_t showAs = 0;
    uint16_t tradeAs = 0;
};

/// What one NPC pays and asks for an item.
struct NPCData {
    std::string name;
    std::string location;
    uint32_t salePrice = 0;
    uint32_t buyPrice = 0;
    uint32_t currencyObjectTypeId = 0;
    std::string currencyQuestFlagDisplayName;
};

void describe(LuaRecord& table, const MarketData& market);
void describe(LuaRecord& table, const NPCData& npc);
