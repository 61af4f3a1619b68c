/*
 * Loads HTML text into the widget toolkit and reports where the widgets ended up, as text that
 * tests can compare. A page is stored as a file, loaded through g_html and published to Lua by id
 * before the layout settles. g_html is shared by all sessions, so a session ends by terminating
 * it.
 */
#include "support/html/html_fixture.h"

#include "framework/util/strings.h"

#include <fmt/core.h>

HtmlSession::HtmlSession()
{
    lua.run("UIHTML = { create = UIWidget.create }");
    files.add("base.css", R"(
        div, table, tbody, tr, td { width: auto; height: auto }
        div { display: block }
        table { display: table }
        tbody { display: table-row-group }
        tr { display: table-row }
        td { display: table-cell }
        .box { display: inline-block }
        .left { text-align: left })");
    // g_html outlives a session, so a list that is already filled is left as it is.
    if (g_html.getGlobalStyleSheets().empty())
        g_html.addGlobalStyle("/base.css");
}

HtmlSession::~HtmlSession()
{
    g_html.terminate();
}

void HtmlSession::open(std::string_view html)
{
    g_html.destroy(page);
    files.add("modules/m/page.html",
              stdext::contains(html, "<html>") ? std::string(html) : fmt::format("<html>{}</html>", html));
    page = g_html.load("m", "page.html", nullptr);
    lua.set("page", page);
    for (const UIWidgetPtr& widget : g_ui.getRootWidget()->recursiveGetChildren()) {
        // An id that starts with "widget" gets no global.
        if (!widget->getId().starts_with("widget"))
            lua.set(widget->getId(), widget);
    }
    settle();
}

std::string HtmlSession::allRects()
{
    std::string rects;
    for (const UIWidgetPtr& widget : g_ui.getRootWidget()->recursiveGetChildren())
        rects += stdext::to_string(widget->getRect()) + "|";
    return rects;
}

std::string HtmlSession::rectsOf(std::string_view ids) const
{
    std::vector<std::string> rects;
    for (const std::string& id : stdext::split(ids))
        rects.push_back(id + ": " + rectOf(id));
    return stdext::join(rects, ", ");
}

std::string HtmlSession::rectsNamedIn(std::string_view expected) const
{
    // The numbers in the text are dropped: "a: 0 0 10 10, b: 0 10 10 10" yields the ids a and b,
    // whose present rects come back in that order.
    std::string ids;
    for (const std::string& rect : stdext::split(expected, ","))
        ids += rect.substr(0, rect.find(':')) + " ";
    return rectsOf(ids);
}

std::string repeated(std::string_view text, int count)
{
    std::string result;
    while (count-- > 0)
        result += text;
    return result;
}
