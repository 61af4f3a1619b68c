/*
 * Reads the weapon proficiency messages and fires a script event for each, and steps over the
 * other body that opcode BB can have. Nothing is stored; the market category is looked up in the
 * item data and added to the event.
 */
#include "client/protocol/readers.h"

#include "client/assets/game_version.h"
#include "client/assets/thing_type_manager.h"
#include "client/protocol/reading.h"

namespace {

uint16_t marketCategoryOf(uint16_t itemId)
{
    constexpr uint16_t anyWeapon = 32;
    // An item that is not found, or has no market name, falls back to 32.
    const ThingType* type = g_things.findThingType(itemId, ThingCategory::Item);
    return type && !type->getMarketData().name.empty() ? static_cast<uint16_t>(type->getMarketData().category)
                                                       : anyWeapon;
}

} // namespace

void parseWeaponProficiency(InputMessage& message)
{
    const auto [itemId, experience] = readTuple<uint16_t, uint32_t>(message);
    const auto perks = readList(message, message.getU8(), readTuple<uint8_t, uint8_t>);
    // The test for the end lets a message that stops after the perks pass without this list.
    const auto reshaped = readList(message, readFieldIf<uint8_t>(message, clientVersion() >= 1530 && !message.eof()),
                                   readTuple<uint8_t, uint8_t, uint16_t, uint8_t>);
    fireGameEvent("onWeaponProficiency", itemId, experience, perks, marketCategoryOf(itemId), reshaped);
}

void parseWeaponProficiencyExperience(InputMessage& message)
{
    forwardFields<uint16_t, uint32_t, bool>(message, "onWeaponProficiencyExperience");
}

void parseWeaponProficiencyReshapeOffers(InputMessage& message)
{
    const auto [itemId, level, position] = readTuple<uint16_t, uint8_t, uint8_t>(message);
    fireGameEvent("onWeaponProficiencyReshapeOffers", itemId, level, position,
                  readList(message, message.getU8(), readTuple<uint16_t, uint8_t>));
}

/// What the opcode meant before the reshape offers took it.
void skipOpcodeBB(InputMessage& message)
{
    message.discard(1);
    // The second byte picks the length. With 2 or 3 a 16-bit count of three-byte entries follows,
    // so a count of 4 skips 12 bytes. The last four bytes are skipped in every case.
    switch (message.getU8()) {
    case 0: message.discard(1); break;
    case 2:
    case 3: message.discard(message.getU16() * 3); break;
    case 4: message.discard(8); break;
    case 5: message.discard(clientVersion() >= 1285 ? 8 : 7); break;
    default: break;
    }
    message.discard(4);
}
