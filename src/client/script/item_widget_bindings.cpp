#include "client/script/client_bindings.h"

#include "client/things/item.h"
#include "client/ui/item_widget.h"
#include "framework/script/lua_binder.h"

void bindItemWidget(LuaInterface& lua)
{
    lua.bindClass<UIItem, UIWidget>("UIItem")
        .constructor<UIItem>()
        .method("setItemId", &UIItem::setItemId)
        .method("setItemCount", &UIItem::setItemCount)
        .method("setItemSubType", &UIItem::setItemCount)
        .method("setItemVisible", &UIItem::setThingVisible)
        .method("setItem", &UIItem::setItem)
        .method("setVirtual", &UIItem::setVirtual)
        .method("setShowCount", &UIItem::setShowCount)
        .method("setShowDuration", &UIItem::setShowDuration)
        .method("setShowCharges", &UIItem::setShowCharges)
        .method("setDisplayCount", &UIItem::setDisplayCount)
        .method("clearItem", &UIItem::clearItem)
        .method("getItemId", &UIItem::getThingId)
        .method("getItemCount", &UIItem::getItemCount)
        .method("getItemSubType", &UIItem::getItemSubType)
        .method("getItemCountOrSubType", &UIItem::getItemCountOrSubType)
        .method("getItem", &UIItem::getItem)
        .method("isVirtual", &UIItem::isVirtual)
        .method("isItemVisible", &UIItem::isThingVisible)
        .method("setFlipDirection", &UIItem::setFlipDirection)
        .method("getFlipDirection", &UIItem::getFlipDirection);
}
