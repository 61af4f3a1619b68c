/*
 * Gives scripts the shared g_html, through which they load and destroy HTML, add global styles,
 * and reach or create the widgets that belong to it.
 */
#include "framework/bindings/framework_bindings.h"
#include "framework/html/html_manager.h"
#include "framework/script/lua_binder.h"
#include "framework/ui/widget.h"

void bindHtmlManager(LuaInterface& lua)
{
    lua.bindSingleton("g_html", g_html)
        .method<&HtmlManager::load>("load")
        .method<&HtmlManager::destroy>("destroy")
        .method<&HtmlManager::addGlobalStyle>("addGlobalStyle")
        .method<&HtmlManager::getRootWidget>("getRootWidget")
        .method<&HtmlManager::createWidgetFromHTML>("createWidgetFromHTML");
}
