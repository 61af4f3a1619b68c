/*
 * Opens the global map to scripts, which can place and remove things and texts, look up tiles and
 * creatures, search for paths and test lines of sight. The calls act on the same g_map object that
 * the client uses, so a change made by a script is a change to the live map and not to a copy.
 */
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
    // A pointer to a member function carries no default arguments, so defaults declared in Map do
    // not by themselves apply to script calls. An overloaded method cannot be named in this form
    // either, since its address would be ambiguous; it needs a cast or a lambda. Width and height
    // are set by separate calls, but getSize reads the size in one.
    lua.bindSingleton("g_map", g_map)
        .method<&Map::isLookPossible>("isLookPossible")
        .method<&Map::addThing>("addThing")
        .method<&Map::addStaticText>("addStaticText")
        .method<&Map::addAnimatedText>("addAnimatedText")
        .method<&Map::getThing>("getThing")
        .method<&Map::removeThingByPos>("removeThingByPos")
        .method<&Map::removeThing>("removeThing")
        .method<&Map::removeThingColor>("removeThingColor")
        .method<&Map::colorizeThing>("colorizeThing")
        .method<&Map::clean>("clean")
        .method<&Map::cleanTile>("cleanTile")
        .method<&Map::cleanTexts>("cleanTexts")
        .method<&Map::getTile>("getTile")
        .method<&Map::getTiles>("getTiles")
        .method<&Map::setCentralPosition>("setCentralPosition")
        .method<&Map::getCentralPosition>("getCentralPosition")
        .method<&Map::getCreatureById>("getCreatureById")
        .method<&Map::removeCreatureById>("removeCreatureById")
        .method<&Map::getSpectators>("getSpectators")
        .method<&Map::getSpectatorsInRange>("getSpectatorsInRange")
        .method<&Map::getSpectatorsInRangeEx>("getSpectatorsInRangeEx")
        .method<&Map::findPath>("findPath")
        .method<&Map::createTile>("createTile")
        .method<&Map::setWidth>("setWidth")
        .method<&Map::setHeight>("setHeight")
        .method<&Map::getSize>("getSize")
        .method<&Map::beginGhostMode>("beginGhostMode")
        .method<&Map::endGhostMode>("endGhostMode")
        .method<&Map::findItemsById>("findItemsById")
        .method<&Map::setFloatingEffect>("setFloatingEffect")
        .method<&Map::isDrawingFloatingEffects>("isDrawingFloatingEffects")
        .method<&Map::getMinimapColor>("getMinimapColor")
        .method<&Map::isSightClear>("isSightClear")
        .method<&Map::findEveryPath>("findEveryPath")
        .method<&Map::getSpectatorsByPattern>("getSpectatorsByPattern");
}
