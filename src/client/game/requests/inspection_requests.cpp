/*
 * Asks the server for details on items and characters. The object inspections share one opcode and
 * are told apart by the type byte: 0 is followed by a position, while 1, 3 and 4 are followed by
 * an item id and a value.
 */
#include "client/game/game.h"
#include "client/game/requests/request.h"
#include "client/things/item.h"

namespace {

/// The type of inspection that names its object by where it lies.
constexpr uint8_t inspectByPosition = 0;

} // namespace

void Game::requestItemInfo(const ItemPtr& item, uint8_t index)
{
    if (item)
        Request(ClientOpcode::ItemInfo).u8(item->getSubType()).u16(item->getId()).u8(index).send();
}

void Game::inspectionNormalObject(const Position& position)
{
    Request(ClientOpcode::InspectObject).u8(inspectByPosition).position(position).send();
}

void Game::inspectionObject(uint8_t type, uint16_t itemId, uint8_t value)
{
    // Any other type is dropped without a message, including 0, whose layout is written by
    // inspectionNormalObject().
    if (type == 1 || type == 3 || type == 4)
        Request(ClientOpcode::InspectObject).u8(type).u16(itemId).u8(value).send();
}

void Game::inspectCharacter(uint32_t creatureId, uint8_t value)
{
    if (creatureId != 0)
        Request(ClientOpcode::InspectCharacter).u8(value).u32(creatureId).send();
}
