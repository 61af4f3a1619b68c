/*
 * Gives scripts the Item class: how to create and copy an item, change its count, tier and
 * tooltip, and ask for its properties.
 */
#include "client/script/client_bindings.h"

#include "client/things/item.h"
#include "framework/script/lua_binder.h"

void bindItem(LuaInterface& lua)
{
    // Scripts get items from create or clone, as no constructor is bound. Several entries point to
    // methods of Thing but are registered under Item, so changing one of those in Thing also
    // changes what scripts see on items. The entries with a lambda take the item as const and
    // return their result by value, even if the method behind them returns a reference. Count,
    // tier and tooltip are the only properties with a setter here.
    lua.bindClass<Item, Thing>("Item")
        .function<&Item::create>("create")
        .method<&Item::clone>("clone")
        .method<&Item::setCount>("setCount")
        .method<&Item::setTooltip>("setTooltip")
        .method<&Item::setTier>("setTier")
        .method<&Item::getCount>("getCount")
        .method<&Item::getSubType>("getSubType")
        .method<&Item::getCountOrSubType>("getCountOrSubType")
        .method<&Thing::getId>("getId")
        .method<&Item::getTooltip>("getTooltip")
        .method<&Item::getDurationTime>("getDurationTime")
        .method<&Item::getTier>("getTier")
        .method<&Item::getCharges>("getCharges")
        .method<&Item::getAmmoCount>("getAmmoCount")
        .method<&Thing::isStackable>("isStackable")
        .method<&Thing::isMarketable>("isMarketable")
        .method<&Thing::isFluidContainer>("isFluidContainer")
        .method<&Thing::getMarketData>("getMarketData")
        .method<&Thing::getNpcSaleData>("getNpcSaleData")
        .method<&Thing::getMeanPrice>("getMeanPrice")
        .method<&Item::getClothSlot>("getClothSlot")
        .method("hasWearOut", [](const Item& item) { return item.hasWearOut(); })
        .method<&Item::hasClockExpire>("hasClockExpire")
        .method<&Item::hasExpire>("hasExpire")
        .method("hasExpireStop", [](const Item& item) { return item.hasExpireStop(); })
        .method("getCyclopediaType", [](const Item& item) { return item.getCyclopediaType(); })
        .method("getProficiencyId", [](const Item& item) { return item.getProficiencyId(); })
        .method<&Item::getWeaponType>("getWeaponType")
        .method<&Item::getMinimumLevel>("getMinimumLevel")
        .method<&Item::getImbueSlots>("getImbueSlots")
        .method<&Item::getRestrictVocation>("getRestrictVocation")
        .method<&Thing::isDualWield>("isDualWield");
}
