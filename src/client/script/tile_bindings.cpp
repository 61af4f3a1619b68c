#include "client/map/tile.h"
#include "client/script/client_bindings.h"
#include "client/things/creature.h"
#include "client/things/item.h"
#include "framework/script/lua_binder.h"

void bindTile(LuaInterface& lua)
{
    lua.bindClass<Tile, AttachableObject>("Tile")
        .method("clean", &Tile::clean)
        .method("addThing", &Tile::addThing)
        .method("getThing", &Tile::getThing)
        .method("getThings", &Tile::getThings)
        .method("getItems", &Tile::getItems)
        .method("getThingStackPos", &Tile::getThingStackPos)
        .method("getThingCount", &Tile::getThingCount)
        .method("getTopThing", &Tile::getTopThing)
        .method("removeThing", &Tile::removeThing)
        .method("getTopLookThing", &Tile::getTopLookThing)
        .method("getTopUseThing", &Tile::getTopUseThing)
        .method("getTopCreature", &Tile::getTopCreature)
        .method("getTopMoveThing", &Tile::getTopMoveThing)
        .method("getTopMultiUseThing", &Tile::getTopMultiUseThing)
        .method("getPosition", &Tile::getPosition)
        .method("getCreatures", &Tile::getCreatures)
        .method("getGround", &Tile::getGround)
        .method("isWalkable", &Tile::isWalkable)
        .method("hasElevation", &Tile::hasElevation)
        .method("hasFloorChange", &Tile::hasFloorChange)
        .method("isCovered", [](Tile& tile, int8_t firstFloor) { return tile.isCovered(firstFloor); })
        .method("isCompletelyCovered",
                [](Tile& tile, uint8_t firstFloor, bool reset) { return tile.isCompletelyCovered(firstFloor, reset); })
        .method("isFullGround", &Tile::isFullGround)
        .method("isFullyOpaque", &Tile::isFullyOpaque)
        .method("isLookPossible", &Tile::isLookPossible)
        .method("isEmpty", &Tile::isEmpty)
        .method("isClickable", &Tile::isClickable)
        .method("isPathable", &Tile::isPathable)
        .method("hasCreatures", &Tile::hasCreatures)
        .method("select", &Tile::select)
        .method("unselect", &Tile::unselect)
        .method("isSelected", &Tile::isSelected)
        .method("setText", &Tile::setText)
        .method("getText", &Tile::getText)
        .method("setTimer", &Tile::setTimer)
        .method("getTimer", &Tile::getTimer)
        .method("setFill", &Tile::setFill)
        .method("canShoot", &Tile::canShoot);
}
