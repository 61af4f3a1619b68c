/*
 * Binds the two widgets that show an effect or a missile, with nearly the same set of calls for
 * both.
 */
#include "client/script/client_bindings.h"

#include "client/things/effect.h"
#include "client/things/missile.h"
#include "client/ui/effect_widgets.h"
#include "framework/script/lua_binder.h"

void bindEffectWidgets(LuaInterface& lua)
{
    // Some script names differ from the C++ ones: setThingVisible, getThingId and isThingVisible
    // appear as setEffectVisible, getEffectId and isEffectVisible. A search for the script name
    // alone will not lead to the method.
    lua.bindClass<UIEffect, UIWidget>("UIEffect")
        .constructor<UIEffect>()
        .method<&UIEffect::setEffectId>("setEffectId")
        .method<&UIEffect::setThingVisible>("setEffectVisible")
        .method<&UIEffect::setEffect>("setEffect")
        .method<&UIEffect::setVirtual>("setVirtual")
        .method<&UIEffect::clearEffect>("clearEffect")
        .method<&UIEffect::getThingId>("getEffectId")
        .method<&UIEffect::getEffect>("getEffect")
        .method<&UIEffect::isVirtual>("isVirtual")
        .method<&UIEffect::isThingVisible>("isEffectVisible");

    // The same three methods get missile names here. Unlike an effect, a missile also has a
    // direction to set and read.
    lua.bindClass<UIMissile, UIWidget>("UIMissile")
        .constructor<UIMissile>()
        .method<&UIMissile::setMissileId>("setMissileId")
        .method<&UIMissile::setThingVisible>("setMissileVisible")
        .method<&UIMissile::setMissile>("setMissile")
        .method<&UIMissile::setVirtual>("setVirtual")
        .method<&UIMissile::clearMissile>("clearMissile")
        .method<&UIMissile::getThingId>("getMissileId")
        .method<&UIMissile::getMissile>("getMissile")
        .method<&UIMissile::isVirtual>("isVirtual")
        .method<&UIMissile::isThingVisible>("isMissileVisible")
        .method<&UIMissile::setDirection>("setDirection")
        .method<&UIMissile::getDirection>("getDirection");
}
