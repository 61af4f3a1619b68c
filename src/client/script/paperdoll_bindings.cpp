#include "client/script/client_bindings.h"

#include "client/things/paperdoll.h"
#include "client/things/paperdoll_manager.h"
#include "framework/script/lua_binder.h"

void bindPaperdoll(LuaInterface& lua)
{
    lua.bindClass<Paperdoll>("Paperdoll")
        .method("clone", &Paperdoll::clone)
        .method("getId", &Paperdoll::getId)
        .method("getSpeed", &Paperdoll::getSpeed)
        .method("setOnTop", &Paperdoll::setOnTop)
        .method("setSpeed", &Paperdoll::setSpeed)
        .method("setOpacity", &Paperdoll::setOpacity)
        .method("setOffset", &Paperdoll::setOffset)
        .method("setDirOffset", &Paperdoll::setDirOffset)
        .method("setOnTopByDir", &Paperdoll::setOnTopByDir)
        .method("setShader", &Paperdoll::setShader)
        .method("setSizeFactor", &Paperdoll::setSizeFactor)
        .method("setPriority", &Paperdoll::setPriority)
        .method("canDrawOnUI", &Paperdoll::canDrawOnUI)
        .method("setCanDrawOnUI", &Paperdoll::setCanDrawOnUI)
        .method("setOnlyAddon", &Paperdoll::setOnlyAddon)
        .method("setAddons", &Paperdoll::setAddons)
        .method("hasAddon", &Paperdoll::hasAddon)
        .method("setAddon", &Paperdoll::setAddon)
        .method("removeAddon", &Paperdoll::removeAddon)
        .method("reset", &Paperdoll::reset)
        .method("setColor", &Paperdoll::setColor)
        .method("setHeadColor", &Paperdoll::setHeadColor)
        .method("setBodyColor", &Paperdoll::setBodyColor)
        .method("setLegsColor", &Paperdoll::setLegsColor)
        .method("setFeetColor", &Paperdoll::setFeetColor)
        .method("getHeadColor", &Paperdoll::getHeadColor)
        .method("getBodyColor", &Paperdoll::getBodyColor)
        .method("getLegsColor", &Paperdoll::getLegsColor)
        .method("getFeetColor", &Paperdoll::getFeetColor)
        .method("setColorByOutfit", &Paperdoll::setColorByOutfit)
        .method("setMountOffset", &Paperdoll::setMountOffset)
        .method("setMountOnTopByDir", &Paperdoll::setMountOnTopByDir)
        .method("setMountDirOffset", &Paperdoll::setMountDirOffset)
        .method("setUseMountPattern", &Paperdoll::setUseMountPattern)
        .method("setShowOnMount", &Paperdoll::setShowOnMount);

    lua.bindSingleton("g_paperdolls", g_paperdolls)
        .method("getById", &PaperdollManager::getById)
        .method("register", &PaperdollManager::registerPaperdoll)
        .method("remove", &PaperdollManager::remove)
        .method("clear", &PaperdollManager::clear);
}
