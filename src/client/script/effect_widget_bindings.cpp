#include "client/script/client_bindings.h"

#include "client/things/effect.h"
#include "client/things/missile.h"
#include "client/ui/effect_widgets.h"
#include "framework/script/lua_binder.h"

void bindEffectWidgets(LuaInterface& lua)
{
    lua.bindClass<UIEffect, UIWidget>("UIEffect")
        .constructor<UIEffect>()
        .method("setEffectId", &UIEffect::setEffectId)
        .method("setEffectVisible", &UIEffect::setThingVisible)
        .method("setEffect", &UIEffect::setEffect)
        .method("setVirtual", &UIEffect::setVirtual)
        .method("clearEffect", &UIEffect::clearEffect)
        .method("getEffectId", &UIEffect::getThingId)
        .method("getEffect", &UIEffect::getEffect)
        .method("isVirtual", &UIEffect::isVirtual)
        .method("isEffectVisible", &UIEffect::isThingVisible);

    lua.bindClass<UIMissile, UIWidget>("UIMissile")
        .constructor<UIMissile>()
        .method("setMissileId", &UIMissile::setMissileId)
        .method("setMissileVisible", &UIMissile::setThingVisible)
        .method("setMissile", &UIMissile::setMissile)
        .method("setVirtual", &UIMissile::setVirtual)
        .method("clearMissile", &UIMissile::clearMissile)
        .method("getMissileId", &UIMissile::getThingId)
        .method("getMissile", &UIMissile::getMissile)
        .method("isVirtual", &UIMissile::isVirtual)
        .method("isMissileVisible", &UIMissile::isThingVisible)
        .method("setDirection", &UIMissile::setDirection)
        .method("getDirection", &UIMissile::getDirection);
}
