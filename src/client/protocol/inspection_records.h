/*
 * Carries the results of item and character inspections on their way to Lua, as plain structs with
 * describe overloads that take a Lua record. InspectedItem is the shared core: the record of a
 * single item and the record of an inventory slot both wrap it, and it has no overload of its own
 * here.
 */
#pragma once

#include "client/assets/outfit.h"
#include "client/things/declarations.h"

#include <string>
#include <vector>

class InputMessage;
class LuaRecord;

struct InspectionDescription {
    std::string key;
    std::string value;
};

/// What an inspection tells about one item.
struct InspectedItem {
    std::string name;
    ItemPtr item;
    std::vector<uint16_t> imbuements;
    std::vector<InspectionDescription> descriptions;
};

// Here the type is a field, unlike the constant in CharacterInspectionData, so whoever fills the
// record has to set it; otherwise it stays 0.
struct ItemDetailData {
    uint8_t inspectionType = 0;
    uint32_t creatureId = 0;
    InspectedItem details;
};

struct InspectionItem {
    uint8_t slot = 0;
    InspectedItem details;
};

struct CharacterInspectionData {
    /// The same for every character, whatever the message says.
    static constexpr uint8_t inspectionType = 3;

    uint32_t creatureId = 0;
    std::vector<InspectionItem> inventoryItems;
    std::string playerName;
    Outfit outfit;
    std::vector<InspectionDescription> playerDescriptions;
};

/// Begins with the count of the items.
CharacterInspectionData getCharacterInspection(InputMessage& message, uint32_t creatureId);

void describe(LuaRecord& table, const InspectionDescription& description);
void describe(LuaRecord& table, const ItemDetailData& detail);
void describe(LuaRecord& table, const InspectionItem& item);
void describe(LuaRecord& table, const CharacterInspectionData& inspection);
