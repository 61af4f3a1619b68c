/*
 * Makes the item widget available to scripts, to choose the item shown, its count and which
 * details are drawn with it.
 */
#include "client/script/client_bindings.h"

#include "client/things/item.h"
#include "client/ui/item_widget.h"
#include "framework/script/lua_binder.h"

void bindItemWidget(LuaInterface& lua)
{
    // The names setItemCount and setItemSubType lead to the same method, so the later call wins:
    // setItemCount(5) followed by setItemSubType(2) equals setting the count to 5 and then to 2.
    // For reading, however, count and subtype have separate methods.
    lua.bindClass<UIItem, UIWidget>("UIItem")
        .constructor<UIItem>()
        .method<&UIItem::setItemId>("setItemId")
        .method<&UIItem::setItemCount>("setItemCount")
        .method<&UIItem::setItemCount>("setItemSubType")
        .method<&UIItem::setThingVisible>("setItemVisible")
        .method<&UIItem::setItem>("setItem")
        .method<&UIItem::setVirtual>("setVirtual")
        .method<&UIItem::setShowCount>("setShowCount")
        .method<&UIItem::setShowDuration>("setShowDuration")
        .method<&UIItem::setShowCharges>("setShowCharges")
        .method<&UIItem::setDisplayCount>("setDisplayCount")
        .method<&UIItem::clearItem>("clearItem")
        .method<&UIItem::getThingId>("getItemId")
        .method<&UIItem::getItemCount>("getItemCount")
        .method<&UIItem::getItemSubType>("getItemSubType")
        .method<&UIItem::getItemCountOrSubType>("getItemCountOrSubType")
        .method<&UIItem::getItem>("getItem")
        .method<&UIItem::isVirtual>("isVirtual")
        .method<&UIItem::isThingVisible>("isItemVisible")
        .method<&UIItem::setFlipDirection>("setFlipDirection")
        .method<&UIItem::getFlipDirection>("getFlipDirection");
}
