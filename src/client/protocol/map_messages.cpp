/*
 * Applies the server's map messages to g_map and reports them to Lua. The readers that move the
 * view work out the new centre and the rectangle of viewAround, hand the tiles to
 * setMapDescription or setFloorDescription, and set the central position before or after that,
 * depending on the message. The connection can end in the middle of this work, so
 * stopIfDisconnected stands between the steps. A body is read to its end even if it can't be
 * applied, because the next opcode follows directly.
 */
#include "client/assets/game_config.h"
#include "client/game/local_player.h"
#include "client/map/map.h"
#include "client/map/map_observer.h"
#include "client/protocol/protocol_game.h"
#include "client/protocol/readers.h"
#include "client/protocol/reading.h"
#include "client/protocol/thing_records.h"
#include "client/protocol/tile_area.h"
#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"
#include "framework/util/exception.h"

namespace {

/// The sizes are bytes, so that an aware range of size 0, whose left or top is 255, has no tiles.
TileArea viewAround(const Position& center)
{
    const AwareRange range = g_map.getAwareRange();
    return {.x = center.x - range.left,
            .y = center.y - range.top,
            .width = static_cast<uint8_t>(range.horizontal()),
            .height = static_cast<uint8_t>(range.vertical())};
}

Position readCenter(InputMessage& message)
{
    // Without MapMovePosition the message holds no centre and the map's own is used, so this has
    // to run before moveCenter changes it.
    return hasFeature(Feature::MapMovePosition) ? getPosition(message) : g_map.getCentralPosition();
}

void moveCenter(const ProtocolGame& protocol, const Position& center)
{
    // Checked on both sides: the tiles may have been read just before, and the caller goes on to
    // fire events just after.
    protocol.stopIfDisconnected();
    g_map.setCentralPosition(center);
    protocol.stopIfDisconnected();
}

void fireTeleport(const ProtocolGame& protocol, const Position& to, const Position& from)
{
    if (const LocalPlayerPtr& player = protocol.getLocalPlayer())
        fireGameEvent("onTeleport", player, to, from);
}

/// Centres the map for a full description, and gives where the player was.
Position beginDescription(const ProtocolGame& protocol, const Position& center)
{
    Position former;
    if (const LocalPlayerPtr& player = protocol.getLocalPlayer()) {
        // Taken before the position is set below, since onTeleport later reports it as the origin.
        // Once the map is known, the player's position is left alone here.
        former = player->getPosition();
        if (!protocol.isMapKnown())
            player->setPosition(center);
    }
    moveCenter(protocol, center);
    return former;
}

void announceDescription(ProtocolGame& protocol, const Position& center, const Position& former)
{
    protocol.stopIfDisconnected();
    if (!protocol.isMapKnown()) {
        // The two map events are queued on the dispatcher, onMapKnown ahead of onMapDescription,
        // while onTeleport is fired directly. setMapKnown keeps later descriptions from queuing
        // onMapKnown again.
        g_dispatcher.addEvent([] { fireGameEvent("onMapKnown"); });
        protocol.setMapKnown();
    }
    g_dispatcher.addEvent([] { fireGameEvent("onMapDescription"); });
    fireTeleport(protocol, center, former);
}

/// Reads the row or column that a step by (dx, dy) brings into view.
void parseMapMove(ProtocolGame& protocol, InputMessage& message, int dx, int dy)
{
    const Position center = readCenter(message).translated(dx, dy);
    const AwareRange range = g_map.getAwareRange();
    // The rectangle starts at the left and top edges, which is already right for a step west or
    // north. East and south move it to the opposite edge, and then one dimension shrinks to 1.
    // With a range of 9 to the right, a step east from x = 100 gives the centre 101 and the slice
    // x = 110, one tile wide and as high as the view.
    TileArea slice = viewAround(center);
    if (dx > 0)
        slice.x = center.x + range.right;
    if (dy > 0)
        slice.y = center.y + range.bottom;
    (dx != 0 ? slice.width : slice.height) = 1;
    setMapDescription(protocol, message, slice, center.z);
    // Unlike a full description, a step sets the new centre after its tiles have been read.
    moveCenter(protocol, center);
}

/// The centre, already on the floor that a change by `dz` leads to.
Position readFloorChange(InputMessage& message, int dz)
{
    const Position center = readCenter(message);
    // Computed as an int so that going up from floor 0 gives -1 and is refused. The exception
    // leaves the reader before a tile is read, and parseMessage gives up the rest of the message.
    const int floor = center.z + dz;
    if (floor < 0 || floor > g_gameConfig.getMaxZ())
        throw stdext::exception("ProtocolGame: a floor change leads to the invalid floor {}", floor);
    return center.translated(0, 0, dz);
}

/// The view looks down at a slant, so a change of floor shifts the centre along both axes.
void finishFloorChange(const ProtocolGame& protocol, const Position& center, int dz)
{
    // Going up (dz = -1) adds 1 to x and y, going down subtracts 1: from (100, 100, 8) up, the
    // centre ends at (101, 101, 7). The tiles were read around the unshifted centre, so this has
    // to come last.
    const Position shifted = center.translated(-dz, -dz);
    moveCenter(protocol, shifted);
    fireTeleport(protocol, shifted, center);
}

} // namespace

void parseMapDescription(ProtocolGame& protocol, InputMessage& message)
{
    const Position center = getPosition(message);
    // The centre is set before the tiles are read, and the events follow after them.
    const Position former = beginDescription(protocol, center);
    setMapDescription(protocol, message, viewAround(center), center.z);
    announceDescription(protocol, center, former);
}

void parseFloorDescription(ProtocolGame& protocol, InputMessage& message)
{
    const Position center = getPosition(message);
    const int floor = message.getU8();
    // The floor of the centre stands for the whole description: it alone moves the map and fires
    // the events, here before its own tiles are read. Other floors just add tiles, shifted by
    // their distance from the centre, so floor 5 seen from floor 7 has the offset 2.
    if (floor == center.z)
        announceDescription(protocol, center, beginDescription(protocol, center));
    setFloorDescription(protocol, message, viewAround(center), floor, center.z - floor);
}

void parseMapMoveNorth(ProtocolGame& protocol, InputMessage& message)
{
    parseMapMove(protocol, message, 0, -1);
}

void parseMapMoveEast(ProtocolGame& protocol, InputMessage& message)
{
    parseMapMove(protocol, message, 1, 0);
}

void parseMapMoveSouth(ProtocolGame& protocol, InputMessage& message)
{
    parseMapMove(protocol, message, 0, 1);
}

void parseMapMoveWest(ProtocolGame& protocol, InputMessage& message)
{
    parseMapMove(protocol, message, -1, 0);
}

// Servers compute the offsets of the two floor changes for the standard floors, whatever our configuration says.

void parseFloorChangeUp(ProtocolGame& protocol, InputMessage& message)
{
    const Position center = readFloorChange(message, -1);
    const TileArea view = viewAround(center);
    const auto& setup = g_gameConfig.setup();
    // With a sea floor of 7 and a range of 2, arriving on floor 7 reads the floors 5 down to 0.
    // Arriving on floor 9 reads floor 7 alone, and arriving above the sea floor reads no tiles.
    const int farthest = center.z - setup.awareUndergroundFloorRange;
    if (center.z == setup.seaFloor) {
        // What one call returns goes into the next, so the floors must be read in this order. The
        // offset counts from floor 8, the one just left: floor 5 gets 3 and floor 0 gets 8.
        for (int floor = farthest, skip = 0; floor >= 0; --floor)
            skip = setFloorDescription(protocol, message, view, floor, 8 - floor, skip);
    } else if (center.z > setup.seaFloor) {
        // The offset is the floor just left minus the one read: from 10 up to 9 with a range of 2,
        // floor 7 is read and 10 - 7 = 3.
        setFloorDescription(protocol, message, view, farthest, 3);
    }
    finishFloorChange(protocol, center, -1);
}

void parseFloorChangeDown(ProtocolGame& protocol, InputMessage& message)
{
    const Position center = readFloorChange(message, 1);
    const TileArea view = viewAround(center);
    const auto& setup = g_gameConfig.setup();
    const int farthest = center.z + setup.awareUndergroundFloorRange;
    if (center.z == setup.undergroundFloor) {
        // With an underground floor of 8 and a range of 2, this reads the floors 8, 9 and 10 with
        // the offsets -1, -2 and -3, again carrying the skip from one to the next.
        for (int floor = center.z, skip = 0; floor <= farthest; ++floor)
            skip = setFloorDescription(protocol, message, view, floor, center.z - floor - 1, skip);
    } else if (center.z > setup.undergroundFloor && center.z < setup.maxZ - 1) {
        // One more floor comes into view at the bottom. With a maxZ of 15 and a range of 2,
        // arriving on 13 reads floor 15, while arriving on 14 would need floor 16, so the
        // condition leaves it out.
        setFloorDescription(protocol, message, view, farthest, -3);
    }
    finishFloorChange(protocol, center, 1);
}

void parseUpdateTile(ProtocolGame& protocol, InputMessage& message)
{
    setTileDescription(protocol, message, getPosition(message));
}

void parseTileAddThing(ProtocolGame& protocol, InputMessage& message)
{
    const Position position = getPosition(message);
    // Without the feature the byte is not in the message, and -1 tells addThing that no position
    // was given.
    const int stackPos = hasFeature(Feature::AddThingStackPosition) ? message.getU8() : -1;
    const ThingPtr thing = getThing(protocol, message);
    protocol.stopIfDisconnected();
    g_map.addThing(thing, position, static_cast<int16_t>(stackPos));
}

void parseTileTransformThing(ProtocolGame& protocol, InputMessage& message)
{
    const ThingPtr thing = getMappedThing(message);
    // Read before the first thing is checked, so that the message stands at the next opcode even
    // when there is nothing to replace.
    const ThingPtr replacement = getThing(protocol, message);
    protocol.stopIfDisconnected();
    if (!thing) {
        g_logger.traceError("ProtocolGame::parseTileTransformThing: no thing");
        return;
    }

    // Both are noted while the thing is still on the map, so that the replacement can take the
    // same place in the stack.
    const Position position = thing->getStoredPosition();
    const int stackPos = thing->getStackPos();
    if (!g_map.removeThing(thing)) {
        g_logger.traceError("ProtocolGame::parseTileTransformThing: unable to remove thing");
        return;
    }
    protocol.stopIfDisconnected();
    g_map.addThing(replacement, position, static_cast<int16_t>(stackPos));
}

void parseTileRemoveThing(InputMessage& message)
{
    const ThingPtr thing = getMappedThing(message);
    if (!thing)
        g_logger.traceError("ProtocolGame::parseTileRemoveThing: no thing");
    else if (!g_map.removeThing(thing))
        g_logger.traceError("ProtocolGame::parseTileRemoveThing: unable to remove thing");
}

void parseCreatureMove(ProtocolGame& protocol, InputMessage& message)
{
    const ThingPtr thing = getMappedThing(message);
    // Read ahead of the checks, so that a failed move still leaves the message at the next opcode.
    const Position destination = getPosition(message);
    if (!thing || !thing->isCreature()) {
        g_logger.traceError("ProtocolGame::parseCreatureMove: no creature found to move");
        return;
    }
    if (!g_map.removeThing(thing)) {
        g_logger.traceError("ProtocolGame::parseCreatureMove: unable to remove creature");
        return;
    }
    protocol.stopIfDisconnected();
    // The creature is told before it is put on its new tile, because addThing is what makes it
    // appear there. The cast relies on the isCreature check above.
    std::static_pointer_cast<Creature>(thing)->allowAppearWalk();
    g_map.addThing(thing, destination);
}

void parseChangeMapAwareRange(InputMessage& message)
{
    const uint8_t width = message.getU8();
    const uint8_t height = message.getU8();
    // An even size has its extra column on the right and its extra row at the bottom.
    const auto before = [](int size) { return static_cast<uint8_t>(size - size / 2 - 1); };
    const auto after = [](int size) { return static_cast<uint8_t>(size / 2); };
    // Together with the centre's own column the two sides add up to the size: a width of 18 gives
    // 8 left and 9 right, a width of 15 gives 7 and 7. A size of 0 gives -1, which wraps to 255,
    // and 0.
    g_map.setAwareRange({.left = before(width), .top = before(height), .right = after(width), .bottom = after(height)});
    fireGameEvent("onMapChangeAwareRange", width, height);
}

void parseMapShader(InputMessage& message)
{
    const std::string shader = message.getString();
    // The first view alone gets the shader; with no view the name is read and dropped.
    if (!g_map.getMapViews().empty())
        g_map.getMapViews().front()->onMapShaderChange(shader);
}

void parseWorldLight(InputMessage& message)
{
    const Light former = g_map.getLight();
    // The braces fix the order of the two reads, which the arguments of an ordinary call would
    // not.
    const Light light{message.getU8(), message.getU8()};
    g_map.setLight(light);
    // The views are told even if the light is the same; the Lua event waits for a real change.
    for (MapObserver* view : g_map.getMapViews())
        view->onWorldLightChange();
    if (light != former)
        fireGameEvent("onWorldLightChange", light, former);
}

void parseWorldTime(InputMessage& message)
{
    // Read into variables first, since the order in which a call evaluates its arguments is not
    // fixed.
    const uint8_t first = message.getU8();
    const uint8_t second = message.getU8();
    fireGameEvent("onChangeWorldTime", first, second);
}
