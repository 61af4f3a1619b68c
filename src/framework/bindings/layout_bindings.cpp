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
        .method("update", &UILayout::update)
        .method("updateLater", &UILayout::updateLater)
        .method("applyStyle", &UILayout::applyStyle)
        .method("addWidget", &UILayout::addWidget)
        .method("removeWidget", &UILayout::removeWidget)
        .method("disableUpdates", &UILayout::disableUpdates)
        .method("enableUpdates", &UILayout::enableUpdates)
        .method("setParent", &UILayout::setParent)
        .method("getParentWidget", &UILayout::getParentWidget)
        .method("isUpdateDisabled", &UILayout::isUpdateDisabled)
        .method("isUpdating", &UILayout::isUpdating)
        .method("isUIAnchorLayout", &UILayout::isUIAnchorLayout)
        .method("isUIBoxLayout", &UILayout::isUIBoxLayout)
        .method("isUIHorizontalLayout", &UILayout::isUIHorizontalLayout)
        .method("isUIVerticalLayout", &UILayout::isUIVerticalLayout)
        .method("isUIGridLayout", &UILayout::isUIGridLayout);

    lua.bindClass<UIBoxLayout, UILayout>("UIBoxLayout")
        .method("setSpacing", &UIBoxLayout::setSpacing)
        .method("setFitChildren", &UIBoxLayout::setFitChildren);

    lua.bindClass<UIVerticalLayout, UIBoxLayout>("UIVerticalLayout")
        .constructor<UIVerticalLayout, UIWidgetPtr>()
        .method("setAlignBottom", &UIVerticalLayout::setAlignBottom)
        .method("isAlignBottom", &UIVerticalLayout::isAlignBottom);

    lua.bindClass<UIHorizontalLayout, UIBoxLayout>("UIHorizontalLayout")
        .constructor<UIHorizontalLayout, UIWidgetPtr>()
        .method("setAlignRight", &UIHorizontalLayout::setAlignRight);

    lua.bindClass<UIGridLayout, UILayout>("UIGridLayout")
        .constructor<UIGridLayout, UIWidgetPtr>()
        .method("setCellSize", &UIGridLayout::setCellSize)
        .method("setCellWidth", &UIGridLayout::setCellWidth)
        .method("setCellHeight", &UIGridLayout::setCellHeight)
        .method("setCellSpacing", &UIGridLayout::setCellSpacing)
        .method("setFlow", &UIGridLayout::setFlow)
        .method("setNumColumns", &UIGridLayout::setNumColumns)
        .method("setNumLines", &UIGridLayout::setNumLines)
        .method("getNumColumns", &UIGridLayout::getNumColumns)
        .method("getNumLines", &UIGridLayout::getNumLines)
        .method("getCellSize", &UIGridLayout::getCellSize)
        .method("getCellSpacing", &UIGridLayout::getCellSpacing)
        .method("isUIGridLayout", &UILayout::isUIGridLayout);

    lua.bindClass<UIAnchorLayout, UILayout>("UIAnchorLayout")
        .constructor<UIAnchorLayout, UIWidgetPtr>()
        .method("removeAnchors", &UIAnchorLayout::removeAnchors)
        .method("centerIn", &UIAnchorLayout::centerIn)
        .method("fill", &UIAnchorLayout::fill);
}
