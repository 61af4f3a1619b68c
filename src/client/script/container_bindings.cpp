#include "client/script/client_bindings.h"

#include "client/game/container.h"
#include "client/things/item.h"
#include "framework/script/lua_binder.h"

void bindContainer(LuaInterface& lua)
{
    lua.bindClass<Container>("Container")
        .method("getItem", &Container::getItem)
        .method("getItems", &Container::getItems)
        .method("getItemsCount", &Container::getItemsCount)
        .method("getSlotPosition", &Container::getSlotPosition)
        .method("getName", &Container::getName)
        .method("getId", &Container::getId)
        .method("getCapacity", &Container::getCapacity)
        .method("getContainerItem", &Container::getContainerItem)
        .method("hasParent", &Container::hasParent)
        .method("isClosed", &Container::isClosed)
        .method("isUnlocked", &Container::isUnlocked)
        .method("hasPages", &Container::hasPages)
        .method("getSize", &Container::getSize)
        .method("getFirstIndex", &Container::getFirstIndex);
}
