#include "framework/bindings/framework_bindings.h"
#include "framework/qvml/qvml_node.h"
#include "framework/script/lua_binder.h"
#include "framework/ui/layout/anchor_layout.h"
#include "framework/ui/layout/box_layout.h"
#include "framework/ui/layout/grid_layout.h"
#include "framework/ui/widget.h"

void bindLayouts(LuaInterface& lua)
{
    lua.bindClass<UILayout>("UILayout")
        .method<&UILayout::update>("update")
        .method<&UILayout::updateLater>("updateLater")
        .method<&UILayout::applyStyle>("applyStyle")
        .method<&UILayout::addWidget>("addWidget")
        .method<&UILayout::removeWidget>("removeWidget")
        .method<&UILayout::disableUpdates>("disableUpdates")
        .method<&UILayout::enableUpdates>("enableUpdates")
        .method<&UILayout::setParent>("setParent")
        .method<&UILayout::getParentWidget>("getParentWidget")
        .method<&UILayout::isUpdateDisabled>("isUpdateDisabled")
        .method<&UILayout::isUpdating>("isUpdating")
        .method<&UILayout::isUIAnchorLayout>("isUIAnchorLayout")
        .method<&UILayout::isUIBoxLayout>("isUIBoxLayout")
        .method<&UILayout::isUIHorizontalLayout>("isUIHorizontalLayout")
        .method<&UILayout::isUIVerticalLayout>("isUIVerticalLayout")
        .method<&UILayout::isUIGridLayout>("isUIGridLayout");

    lua.bindClass<UIBoxLayout, UILayout>("UIBoxLayout")
        .method<&UIBoxLayout::setSpacing>("setSpacing")
        .method<&UIBoxLayout::setFitChildren>("setFitChildren");

    lua.bindClass<UIVerticalLayout, UIBoxLayout>("UIVerticalLayout")
        .constructor<UIVerticalLayout, UIWidgetPtr>()
        .method<&UIVerticalLayout::setAlignBottom>("setAlignBottom")
        .method<&UIVerticalLayout::isAlignBottom>("isAlignBottom");

    lua.bindClass<UIHorizontalLayout, UIBoxLayout>("UIHorizontalLayout")
        .constructor<UIHorizontalLayout, UIWidgetPtr>()
        .method<&UIHorizontalLayout::setAlignRight>("setAlignRight");

    lua.bindClass<UIGridLayout, UILayout>("UIGridLayout")
        .constructor<UIGridLayout, UIWidgetPtr>()
        .method<&UIGridLayout::setCellSize>("setCellSize")
        .method<&UIGridLayout::setCellWidth>("setCellWidth")
        .method<&UIGridLayout::setCellHeight>("setCellHeight")
        .method<&UIGridLayout::setCellSpacing>("setCellSpacing")
        .method<&UIGridLayout::setFlow>("setFlow")
        .method<&UIGridLayout::setNumColumns>("setNumColumns")
        .method<&UIGridLayout::setNumLines>("setNumLines")
        .method<&UIGridLayout::getNumColumns>("getNumColumns")
        .method<&UIGridLayout::getNumLines>("getNumLines")
        .method<&UIGridLayout::getCellSize>("getCellSize")
        .method<&UIGridLayout::getCellSpacing>("getCellSpacing")
        .method<&UILayout::isUIGridLayout>("isUIGridLayout");

    lua.bindClass<UIAnchorLayout, UILayout>("UIAnchorLayout")
        .constructor<UIAnchorLayout, UIWidgetPtr>()
        .method<&UIAnchorLayout::removeAnchors>("removeAnchors")
        .method<&UIAnchorLayout::centerIn>("centerIn")
        .method<&UIAnchorLayout::fill>("fill");
}
