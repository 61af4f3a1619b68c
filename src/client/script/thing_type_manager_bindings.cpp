/*
 * Registers the global thing type manager with Lua. Part of the table loads data from files, and
 * the rest answers queries about thing types, races and proficiencies from what the manager holds.
 */
#include "client/script/client_bindings.h"

#include "client/assets/thing_type_manager.h"
#include "framework/script/lua_binder.h"

void bindThingTypeManager(LuaInterface& lua)
{
    // Each loader is its own entry, and nothing here chains them, so the calling script decides
    // which to run and in what order. isDatLoaded lets it check on the dat file before relying on
    // the queries.
    lua.bindSingleton("g_things", g_things)
        .method<&ThingTypeManager::loadAppearances>("loadAppearances")
        .method<&ThingTypeManager::loadStaticData>("loadStaticData")
        .method<&ThingTypeManager::resolveProficienciesFile>("resolveProficienciesFile")
        .method<&ThingTypeManager::loadDat>("loadDat")
        .method<&ThingTypeManager::loadQvml>("loadQvml")
        .method<&ThingTypeManager::isDatLoaded>("isDatLoaded")
        .method<&ThingTypeManager::getDatSignature>("getDatSignature")
        .method<&ThingTypeManager::getContentRevision>("getContentRevision")
        .method<&ThingTypeManager::getThingType>("getThingType")
        .method<&ThingTypeManager::getThingTypes>("getThingTypes")
        .method<&ThingTypeManager::findThingTypeByAttr>("findThingTypeByAttr")
        .method<&ThingTypeManager::getProficiencyThings>("getProficiencyThings")
        .method<&ThingTypeManager::getCyclopediaItemName>("getCyclopediaItemName")
        .method<&ThingTypeManager::getRaceData>("getRaceData")
        .method<&ThingTypeManager::getRacesByName>("getRacesByName")
        .method<&ThingTypeManager::getProficienciesFile>("getProficienciesFile");
}
