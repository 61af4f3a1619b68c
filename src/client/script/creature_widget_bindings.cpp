#include "client/script/client_bindings.h"

#include "client/things/creature.h"
#include "client/ui/creature_widget.h"
#include "framework/script/lua_binder.h"

void bindCreatureWidget(LuaInterface& lua)
{
    lua.bindClass<UICreature, UIWidget>("UICreature")
        .constructor<UICreature>()
        .method("setCreature", &UICreature::setCreature)
        .method("setOutfit", &UICreature::setOutfit)
        .method("setCreatureSize", &UICreature::setCreatureSize)
        .method("getCreature", &UICreature::getCreature)
        .method("getCreatureSize", &UICreature::getCreatureSize)
        .method("getDirection", &UICreature::getDirection)
        .method("setDirection", &UICreature::setDirection)
        .method("setCenter", &UICreature::setCenter)
        .method("isCentered", &UICreature::isCentered);
}
