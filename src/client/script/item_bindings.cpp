#include "client/script/client_bindings.h"

#include "client/things/item.h"
#include "framework/script/lua_binder.h"

void bindItem(LuaInterface& lua)
{
    lua.bindClass<Item, Thing>("Item")
        .function("create", &Item::create)
        .method("clone", &Item::clone)
        .method("setCount", &Item::setCount)
        .method("setTooltip", &Item::setTooltip)
        .method("setTier", &Item::setTier)
        .method("getCount", &Item::getCount)
        .method("getSubType", &Item::getSubType)
        .method("getCountOrSubType", &Item::getCountOrSubType)
        .method("getId", &Thing::getId)
        .method("getTooltip", &Item::getTooltip)
        .method("getDurationTime", &Item::getDurationTime)
        .method("getTier", &Item::getTier)
        .method("getCharges", &Item::getCharges)
        .method("getAmmoCount", &Item::getAmmoCount)
        .method("isStackable", &Thing::isStackable)
        .method("isMarketable", &Thing::isMarketable)
        .method("isFluidContainer", &Thing::isFluidContainer)
        .method("getMarketData", &Thing::getMarketData)
        .method("getNpcSaleData", &Thing::getNpcSaleData)
        .method("getMeanPrice", &Thing::getMeanPrice)
        .method("getClothSlot", &Item::getClothSlot)
        .method("hasWearOut", [](const Item& item) { return item.hasWearOut(); })
        .method("hasClockExpire", &Item::hasClockExpire)
        .method("hasExpire", &Item::hasExpire)
        .method("hasExpireStop", [](const Item& item) { return item.hasExpireStop(); })
        .method("getCyclopediaType", [](const Item& item) { return item.getCyclopediaType(); })
        .method("getProficiencyId", [](const Item& item) { return item.getProficiencyId(); })
        .method("getWeaponType", &Item::getWeaponType)
        .method("getMinimumLevel", &Item::getMinimumLevel)
        .method("getImbueSlots", &Item::getImbueSlots)
        .method("getRestrictVocation", &Item::getRestrictVocation)
        .method("isDualWield", &Thing::isDualWield);
}
