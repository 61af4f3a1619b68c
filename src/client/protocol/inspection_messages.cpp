/*
 * Reads descriptions of inspected items and characters and turns them into tables for scripts. The
 * read functions fill plain structs, and the describe overloads set out which fields of each
 * struct a table gets. The character part is a function of its own that takes the creature id from
 * its caller, because the cyclopedia's inspection page uses it too.
 */
#include "client/protocol/inspection_records.h"
#include "client/protocol/readers.h"
#include "client/protocol/reading.h"
#include "client/protocol/thing_records.h"
#include "client/things/item.h"

namespace {

std::vector<InspectionDescription> getInspectionDescriptions(InputMessage& message)
{
    return readList(message, message.getU8(), [](InputMessage& in) {
        // The order inside the braces is guaranteed, so the first string is the key and the second
        // the value. Function arguments in parentheses would give no such guarantee.
        return InspectionDescription{in.getString(), in.getString()};
    });
}

InspectedItem readInspectedItem(InputMessage& message)
{
    InspectedItem details;
    details.name = message.getString();
    details.item = getItem(message);
    details.imbuements = readList(message, message.getU8(), &InputMessage::getU16);
    details.descriptions = getInspectionDescriptions(message);
    return details;
}

// Writes into the caller's table, so the item's fields stand beside slot or inspectionType and not
// in a table of their own.
void addFields(LuaRecord& table, const InspectedItem& details)
{
    table.field("name", details.name)
        .field("item", details.item)
        .field("imbuements", details.imbuements)
        .field("descriptions", details.descriptions);
}

/// The item and its description.
auto readItemInfo(InputMessage& message)
{
    const ItemPtr item = Item::create(message.getU16());
    // The width of the count depends on the feature. It must be read before the text that follows
    // it.
    item->setCount(readU16OrU8(message, hasFeature(Feature::WideCounts)));
    return std::tuple{item, message.getString()};
}

} // namespace

void describe(LuaRecord& table, const InspectionDescription& description)
{
    table.field("key", description.key).field("value", description.value);
}

void describe(LuaRecord& table, const ItemDetailData& detail)
{
    table.field("inspectionType", detail.inspectionType).field("creatureId", detail.creatureId);
    addFields(table, detail.details);
}

void describe(LuaRecord& table, const InspectionItem& item)
{
    table.field("slot", item.slot);
    addFields(table, item.details);
}

void describe(LuaRecord& table, const CharacterInspectionData& inspection)
{
    // The type is a constant of the struct and not a value from the message.
    table.field("inspectionType", CharacterInspectionData::inspectionType)
        .field("creatureId", inspection.creatureId)
        .field("inventoryItems", inspection.inventoryItems)
        .field("playerName", inspection.playerName)
        .field("outfit", inspection.outfit)
        .field("playerDescriptions", inspection.playerDescriptions);
}

// Both callers have already consumed their own headers, so the message must stand at the count of
// the inventory items. The id is only stored.
CharacterInspectionData getCharacterInspection(InputMessage& message, uint32_t creatureId)
{
    CharacterInspectionData inspection;
    inspection.creatureId = creatureId;
    inspection.inventoryItems = readList(message, message.getU8(), [](InputMessage& in) {
        // The slot byte comes first, and the braces ensure that it is read before the item.
        return InspectionItem{in.getU8(), readInspectedItem(in)};
    });
    inspection.playerName = message.getString();
    inspection.outfit = getOutfit(message, false);
    // The decorations directly follow the outfit on the wire and are read into the same object, so
    // this has to come before the descriptions.
    readOutfitDecorations(message, inspection.outfit);
    inspection.playerDescriptions = getInspectionDescriptions(message);
    return inspection;
}

void parseInspection(InputMessage& message)
{
    // Just the value 1 means a character; any other is read as an item.
    const bool isCharacter = message.getU8() == 1;
    // Read for both kinds to keep the position right, but only the item's event uses it.
    const uint8_t inspectionType = message.getU8();
    const uint32_t creatureId = message.getU32();
    if (isCharacter) {
        fireGameEvent("onParseCharacterInspection", getCharacterInspection(message, creatureId));
        return;
    }
    // The item form has one more byte before the item, which the character form lacks.
    message.discard(1);
    fireGameEvent("onParseItemDetail", ItemDetailData{inspectionType, creatureId, readInspectedItem(message)});
}

void parseInspectionState(InputMessage& message)
{
    const uint32_t value = message.getU32();
    const uint8_t state = message.getU8();
    fireGameEvent("onInspectionState", value, state);
}

void parseItemInfo(InputMessage& message)
{
    fireGameEvent("onItemInfo", readList(message, message.getU8(), readItemInfo));
}
