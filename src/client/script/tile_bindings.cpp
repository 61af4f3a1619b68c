/*
 * Registers Tile with Lua on top of AttachableObject, so scripts can inspect and change what
 * stands on a tile. No constructor is listed, which means a script works on tiles it has been
 * given. Nearly the whole table binds methods directly; the two cover checks go through lambdas
 * that spell out their parameters.
 */
#include "client/map/tile.h"
#include "client/script/client_bindings.h"
#include "client/things/creature.h"
#include "client/things/item.h"
#include "framework/script/lua_binder.h"

void bindTile(LuaInterface& lua)
{
    // The cover checks do not share a floor type. isCovered takes a signed 8-bit floor, from -128
    // to 127, while isCompletelyCovered takes an unsigned one, from 0 to 255, so -1 can be
    // expressed for the first but not for the second. The lambda of the latter also lists reset as
    // an ordinary parameter, which makes it part of the script-side signature.
    lua.bindClass<Tile, AttachableObject>("Tile")
        .method<&Tile::clean>("clean")
        .method<&Tile::addThing>("addThing")
        .method<&Tile::getThing>("getThing")
        .method<&Tile::getThings>("getThings")
        .method<&Tile::getItems>("getItems")
        .method<&Tile::getThingStackPos>("getThingStackPos")
        .method<&Tile::getThingCount>("getThingCount")
        .method<&Tile::getTopThing>("getTopThing")
        .method<&Tile::removeThing>("removeThing")
        .method<&Tile::getTopLookThing>("getTopLookThing")
        .method<&Tile::getTopUseThing>("getTopUseThing")
        .method<&Tile::getTopCreature>("getTopCreature")
        .method<&Tile::getTopMoveThing>("getTopMoveThing")
        .method<&Tile::getTopMultiUseThing>("getTopMultiUseThing")
        .method<&Tile::getPosition>("getPosition")
        .method<&Tile::getCreatures>("getCreatures")
        .method<&Tile::getGround>("getGround")
        .method<&Tile::isWalkable>("isWalkable")
        .method<&Tile::hasElevation>("hasElevation")
        .method<&Tile::hasFloorChange>("hasFloorChange")
        .method("isCovered", [](Tile& tile, int8_t firstFloor) { return tile.isCovered(firstFloor); })
        .method("isCompletelyCovered",
                [](Tile& tile, uint8_t firstFloor, bool reset) { return tile.isCompletelyCovered(firstFloor, reset); })
        .method<&Tile::isFullGround>("isFullGround")
        .method<&Tile::isFullyOpaque>("isFullyOpaque")
        .method<&Tile::isLookPossible>("isLookPossible")
        .method<&Tile::isEmpty>("isEmpty")
        .method<&Tile::isClickable>("isClickable")
        .method<&Tile::isPathable>("isPathable")
        .method<&Tile::hasCreatures>("hasCreatures")
        .method<&Tile::select>("select")
        .method<&Tile::unselect>("unselect")
        .method<&Tile::isSelected>("isSelected")
        .method<&Tile::setText>("setText")
        .method<&Tile::getText>("getText")
        .method<&Tile::setTimer>("setTimer")
        .method<&Tile::getTimer>("getTimer")
        .method<&Tile::setFill>("setFill")
        .method<&Tile::canShoot>("canShoot");
}
