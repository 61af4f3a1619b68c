/*
 * Reads map tiles from a message into g_map, floor by floor, then column by column, then row by
 * row. Empty tiles are not sent one by one: the marker that ends a tile also counts the empty ones
 * behind it. That count travels through the functions as `skip` and is handed from floor to floor,
 * so the floors must be read in exactly this order.
 */
#include "client/protocol/tile_area.h"

#include "client/assets/game_config.h"
#include "client/game/local_player.h"
#include "client/map/map.h"
#include "client/protocol/protocol_game.h"
#include "client/protocol/reading.h"
#include "client/protocol/thing_records.h"
#include "framework/core/logger.h"

#include <algorithm>

namespace {

/// In place of a thing's id, this and above end the tile; the low byte counts the empty tiles that follow.
constexpr uint16_t firstEndMarker = 0xFF00;
constexpr int maxTileEntries = 256;

} // namespace

// Below the sea floor it goes downwards through the floors around z: with seaFloor 7 and a range
// of 2, z = 8 reads 6 to 10, or to maxZ if that is less. Otherwise it reads from the sea floor up
// to 0. The offset is z - floor, so seen from 7, floor 5 is shifted by 2.
void setMapDescription(ProtocolGame& protocol, InputMessage& message, const TileArea& area, int z)
{
    const auto& setup = g_gameConfig.setup();
    int skip = 0;
    if (z > setup.seaFloor) {
        const int lowest = std::min<int>(z + setup.awareUndergroundFloorRange, setup.maxZ);
        for (int floor = z - setup.awareUndergroundFloorRange; floor <= lowest; ++floor)
            skip = setFloorDescription(protocol, message, area, floor, z - floor, skip);
    } else {
        for (int floor = setup.seaFloor; floor >= 0; --floor)
            skip = setFloorDescription(protocol, message, area, floor, z - floor, skip);
    }
}

int setFloorDescription(ProtocolGame& protocol, InputMessage& message, const TileArea& area, int z, int offset,
                        int skip)
{
    // A position keeps its floor in a byte, where one that does not exist could wrap around to one that does.
    const bool floorExists = z >= 0 && z <= g_gameConfig.getMaxZ();
    for (int column = 0; column < area.width; ++column) {
        for (int row = 0; row < area.height; ++row) {
            protocol.stopIfDisconnected();
            const Position position =
                floorExists ? Position(area.x + column + offset, area.y + row + offset, z) : Position();
            // After an end marker of 0xFF03 the next three tiles are cleaned with nothing read,
            // even if they lie on the next floor.
            if (skip == 0) {
                skip = setTileDescription(protocol, message, position);
            } else {
                g_map.cleanTile(position);
                --skip;
            }
        }
    }
    return skip;
}

int setTileDescription(ProtocolGame& protocol, InputMessage& message, const Position& position)
{
    g_map.cleanTile(position);
    const bool isOnMap = position.isMapPosition();
    for (int stackPos = 0; stackPos < maxTileEntries; ++stackPos) {
        if (message.peekU16() >= firstEndMarker)
            return message.getU16() - firstEndMarker;
        // The prefix uses up stackPos 0, so the first thing behind it goes in at 1.
        if (stackPos == 0 && hasFeature(Feature::TilePrefix)) {
            message.discard(2);
            continue;
        }
        if (stackPos > g_gameConfig.setup().maxThings)
            g_logger.traceError("ProtocolGame::setTileDescription: too many things, pos={}, stackpos={}", position,
                                stackPos);

        const ThingPtr thing = getThing(protocol, message);
        protocol.stopIfDisconnected();
        // The thing had to be read in any case to reach the next one; only placing it is left out.
        if (!thing || !isOnMap)
            continue;
        if (thing == protocol.getLocalPlayer())
            protocol.getLocalPlayer()->clearPreWalks();
        g_map.addThing(thing, position, static_cast<int16_t>(stackPos));
    }
    // Reached when maxTileEntries entries went by without an end marker.
    return 0;
}
