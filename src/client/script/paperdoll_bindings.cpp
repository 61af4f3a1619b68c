/*
 * Registers the Paperdoll type and the global manager that holds paperdolls with Lua. The type is
 * listed without a constructor, so through these tables a script obtains one from the manager's
 * getById or by cloning one it already has. It then adjusts that object through the setters, and
 * can hand it to the manager with register.
 */
#include "client/script/client_bindings.h"

#include "client/things/paperdoll.h"
#include "client/things/paperdoll_manager.h"
#include "framework/script/lua_binder.h"

void bindPaperdoll(LuaInterface& lua)
{
    // A setter acts on the very object it is called on. A script that wants a variation should
    // therefore call clone first and change the result, or it alters the paperdoll for whoever
    // else shares that object. Mount offsets and ordering have entries separate from the plain
    // ones, so setting one does not go through the other.
    lua.bindClass<Paperdoll>("Paperdoll")
        .method<&Paperdoll::clone>("clone")
        .method<&Paperdoll::getId>("getId")
        .method<&Paperdoll::getSpeed>("getSpeed")
        .method<&Paperdoll::setOnTop>("setOnTop")
        .method<&Paperdoll::setSpeed>("setSpeed")
        .method<&Paperdoll::setOpacity>("setOpacity")
        .method<&Paperdoll::setOffset>("setOffset")
        .method<&Paperdoll::setDirOffset>("setDirOffset")
        .method<&Paperdoll::setOnTopByDir>("setOnTopByDir")
        .method<&Paperdoll::setShader>("setShader")
        .method<&Paperdoll::setSizeFactor>("setSizeFactor")
        .method<&Paperdoll::setPriority>("setPriority")
        .method<&Paperdoll::canDrawOnUI>("canDrawOnUI")
        .method<&Paperdoll::setCanDrawOnUI>("setCanDrawOnUI")
        .method<&Paperdoll::setOnlyAddon>("setOnlyAddon")
        .method<&Paperdoll::setAddons>("setAddons")
        .method<&Paperdoll::hasAddon>("hasAddon")
        .method<&Paperdoll::setAddon>("setAddon")
        .method<&Paperdoll::removeAddon>("removeAddon")
        .method<&Paperdoll::reset>("reset")
        .method<&Paperdoll::setColor>("setColor")
        .method<&Paperdoll::setHeadColor>("setHeadColor")
        .method<&Paperdoll::setBodyColor>("setBodyColor")
        .method<&Paperdoll::setLegsColor>("setLegsColor")
        .method<&Paperdoll::setFeetColor>("setFeetColor")
        .method<&Paperdoll::getHeadColor>("getHeadColor")
        .method<&Paperdoll::getBodyColor>("getBodyColor")
        .method<&Paperdoll::getLegsColor>("getLegsColor")
        .method<&Paperdoll::getFeetColor>("getFeetColor")
        .method<&Paperdoll::setColorByOutfit>("setColorByOutfit")
        .method<&Paperdoll::setMountOffset>("setMountOffset")
        .method<&Paperdoll::setMountOnTopByDir>("setMountOnTopByDir")
        .method<&Paperdoll::setMountDirOffset>("setMountDirOffset")
        .method<&Paperdoll::setUseMountPattern>("setUseMountPattern")
        .method<&Paperdoll::setShowOnMount>("setShowOnMount");

    // Here the script name and the C++ name differ on purpose: register is a reserved word in C++,
    // so the method cannot carry it, while Lua accepts it.
    lua.bindSingleton("g_paperdolls", g_paperdolls)
        .method<&PaperdollManager::getById>("getById")
        .method<&PaperdollManager::registerPaperdoll>("register")
        .method<&PaperdollManager::remove>("remove")
        .method<&PaperdollManager::clear>("clear");
}
