#include "client/map/animated_text.h"
#include "client/map/map.h"
#include "client/map/static_text.h"
#include "client/map/tile.h"
#include "client/script/client_bindings.h"
#include "client/things/creature.h"
#include "client/things/item.h"
#include "framework/script/lua_binder.h"

void bindMap(LuaInterface& lua)
{
    lua.bindSingleton("g_map", g_map)
        .method("isLookPossible", &Map::isLookPossible)
        .method("addThing", &Map::addThing)
        .method("addStaticText", &Map::addStaticText)
        .method("addAnimatedText", &Map::addAnimatedText)
        .method("getThing", &Map::getThing)
        .method("removeThingByPos", &Map::removeThingByPos)
        .method("removeThing", &Map::removeThing)
        .method("removeThingColor", &Map::removeThingColor)
        .method("colorizeThing", &Map::colorizeThing)
        .method("clean", &Map::clean)
        .method("cleanTile", &Map::cleanTile)
        .method("cleanTexts", &Map::cleanTexts)
        .method("getTile", &Map::getTile)
        .method("getTiles", &Map::getTiles)
        .method("setCentralPosition", &Map::setCentralPosition)
        .method("getCentralPosition", &Map::getCentralPosition)
        .method("getCreatureById", &Map::getCreatureById)
        .method("removeCreatureById", &Map::removeCreatureById)
        .method("getSpectators", &Map::getSpectators)
        .method("getSpectatorsInRange", &Map::getSpectatorsInRange)
        .method("getSpectatorsInRangeEx", &Map::getSpectatorsInRangeEx)
        .method("findPath", &Map::findPath)
        .method("createTile", &Map::createTile)
        .method("setWidth", &Map::setWidth)
        .method("setHeight", &Map::setHeight)
        .method("getSize", &Map::getSize)
        .method("beginGhostMode", &Map::beginGhostMode)
        .method("endGhostMode", &Map::endGhostMode)
        .method("findItemsById", &Map::findItemsById)
        .method("setFloatingEffect", &Map::setFloatingEffect)
        .method("isDrawingFloatingEffects", &Map::isDrawingFloatingEffects)
        .method("getMinimapColor", &Map::getMinimapColor)
        .method("isSightClear", &Map::isSightClear)
        .method("findEveryPath", &Map::findEveryPath)
        .method("getSpectatorsByPattern", &Map::getSpectatorsByPattern);
}
