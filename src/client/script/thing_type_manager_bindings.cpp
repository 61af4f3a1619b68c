#include "client/script/client_bindings.h"

#include "client/assets/thing_type_manager.h"
#include "framework/script/lua_binder.h"

void bindThingTypeManager(LuaInterface& lua)
{
    lua.bindSingleton("g_things", g_things)
        .method("loadAppearances", &ThingTypeManager::loadAppearances)
        .method("loadStaticData", &ThingTypeManager::loadStaticData)
        .method("resolveProficienciesFile", &ThingTypeManager::resolveProficienciesFile)
        .method("loadDat", &ThingTypeManager::loadDat)
        .method("loadQvml", &ThingTypeManager::loadQvml)
        .method("isDatLoaded", &ThingTypeManager::isDatLoaded)
        .method("getDatSignature", &ThingTypeManager::getDatSignature)
        .method("getContentRevision", &ThingTypeManager::getContentRevision)
        .method("getThingType", &ThingTypeManager::getThingType)
        .method("getThingTypes", &ThingTypeManager::getThingTypes)
        .method("findThingTypeByAttr", &ThingTypeManager::findThingTypeByAttr)
        .method("getProficiencyThings", &ThingTypeManager::getProficiencyThings)
        .method("getCyclopediaItemName", &ThingTypeManager::getCyclopediaItemName)
        .method("getRaceData", &ThingTypeManager::getRaceData)
        .method("getRacesByName", &ThingTypeManager::getRacesByName)
        .method("getProficienciesFile", &ThingTypeManager::getProficienciesFile);
}
