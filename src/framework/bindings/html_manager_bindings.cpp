#include "framework/bindings/framework_bindings.h"
#include "framework/html/html_manager.h"
#include "framework/script/lua_binder.h"
#include "framework/ui/widget.h"

void bindHtmlManager(LuaInterface& lua)
{
    lua.bindSingleton("g_html", g_html)
        .method("load", &HtmlManager::load)
        .method("destroy", &HtmlManager::destroy)
        .method("addGlobalStyle", &HtmlManager::addGlobalStyle)
        .method("getRootWidget", &HtmlManager::getRootWidget)
        .method("createWidgetFromHTML", &HtmlManager::createWidgetFromHTML);
}
