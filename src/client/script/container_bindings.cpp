/*
 * Gives scripts a view of an open container: its items, its place in the parent, its capacity and
 * its paging.
 */
#include "client/script/client_bindings.h"

#include "client/game/container.h"
#include "client/things/item.h"
#include "framework/script/lua_binder.h"

void bindContainer(LuaInterface& lua)
{
    // Only queries are bound, with neither constructor nor setters, so scripts can inspect a
    // container but not change its state through this class.
    lua.bindClass<Container>("Container")
        .method<&Container::getItem>("getItem")
        .method<&Container::getItems>("getItems")
        .method<&Container::getItemsCount>("getItemsCount")
        .method<&Container::getSlotPosition>("getSlotPosition")
        .method<&Container::getName>("getName")
        .method<&Container::getId>("getId")
        .method<&Container::getCapacity>("getCapacity")
        .method<&Container::getContainerItem>("getContainerItem")
        .method<&Container::hasParent>("hasParent")
        .method<&Container::isClosed>("isClosed")
        .method<&Container::isUnlocked>("isUnlocked")
        .method<&Container::hasPages>("hasPages")
        .method<&Container::getSize>("getSize")
        .method<&Container::getFirstIndex>("getFirstIndex");
}
