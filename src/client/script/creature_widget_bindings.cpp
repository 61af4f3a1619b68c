/*
 * Makes the widget that shows a creature available to scripts, which can create it and set its
 * creature, outfit, size and direction.
 */
#include "client/script/client_bindings.h"

#include "client/things/creature.h"
#include "client/ui/creature_widget.h"
#include "framework/script/lua_binder.h"

void bindCreatureWidget(LuaInterface& lua)
{
    // The second template argument names the base, so UIWidget must already be bound at this
    // point.
    lua.bindClass<UICreature, UIWidget>("UICreature")
        .constructor<UICreature>()
        .method<&UICreature::setCreature>("setCreature")
        .method<&UICreature::setOutfit>("setOutfit")
        .method<&UICreature::setCreatureSize>("setCreatureSize")
        .method<&UICreature::getCreature>("getCreature")
        .method<&UICreature::getCreatureSize>("getCreatureSize")
        .method<&UICreature::getDirection>("getDirection")
        .method<&UICreature::setDirection>("setDirection")
        .method<&UICreature::setCenter>("setCenter")
        .method<&UICreature::isCentered>("isCentered");
}
