#include "framework/html/builder/style_application.h"
#include "framework/html/dom/html_node.h"
#include "framework/script/lua_events.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/widget.h"
#include "framework/util/strings.h"
#include "support/html/html_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <regex>

using Events = std::vector<std::string>;

namespace {

class HtmlBuilderTest : public HtmlTest {
protected:
    HtmlBuilderTest()
    {
        load(R"(
            &accent: #112233
            TextEdit < UIWidget
            QtCheckBox < UIWidget
            QtComboBox < UIWidget
            CheckBox < UIWidget
            Broken < UINothing
            Blue < UIWidget
              color: #0000ff
            li < UIWidget
              $hover:
                padding: 1
                color: #010203
            dd < UIWidget
              $hover:
                margin: 2)");
        log.clear();
        // Notes the calls of a hook without its widget.
        lua.run(R"(
            calls = {}
            function watch(hook)
              UIWidget[hook] = function(_, ...) table.insert(calls, {hook, ...}) end
            end
            function ids(widgets)
              local list = {}
              for i, widget in ipairs(widgets) do list[i] = widget:getId() end
              return table.concat(list, ' ')
            end)");
    }

    Events takeCalls()
    {
        Events calls;
        while (lua.eval("#calls") != "0")
            calls.push_back(lua.eval("unpack(table.remove(calls, 1))"));
        return calls;
    }
};

} // namespace

TEST_F(HtmlBuilderTest, DocumentsAreLoadedFoundAndDestroyedById)
{
    files.add("modules/m/empty.html", "");
    files.add("modules/m/two.html", "<html><div id=a></div><div id=b></div><!-- end --></html>");
    // Ids count the process's documents, so they depend on the tests before this one.
    lua.run("empty, first, second = g_html.load('m', 'empty.html'), g_html.load('m', 'two.html'), "
            "g_html.load('m', 'two.html')");
    EXPECT_EQ(lua.eval("empty, first > 0, second - first"), "0, true, 1");
    EXPECT_EQ(lua.eval("g_html.getRootWidget(first):getId(), g_html.getRootWidget(first):getDisplay()"), "'b', 1");

    lua.run("g_html.destroy(first) g_html.destroy(first)");
    EXPECT_EQ(lua.eval("root:getChildCount(), g_html.getRootWidget(first)"), "2, nil");
    EXPECT_EQ(lua.eval("g_html.createWidgetFromHTML('<b>', g_html.getRootWidget(second), first)"), "nil");
    EXPECT_EQ(lua.eval("g_html.createWidgetFromHTML('<b>', nil, second), g_html.createWidgetFromHTML('<b>', root, "
                       "second)"),
              "nil, nil");
}

TEST_F(HtmlBuilderTest, AFailedLoadReachesTheScriptAndLeavesNoDocument)
{
    files.add("modules/m/link.html", "<link href=gone.css><html><b></b></html>");
    files.add("modules/m/broken.html", "<html><b id=a></b><broken></broken>");
    const std::pair<const char*, const char*> cases[] = {
        {"g_html.load('m', 'gone.html')", "unable to open file '/modules/m/gone.html'"},
        {"g_html.addGlobalStyle('/gone.css')", "unable to open file '/gone.css'"},
        {"g_html.load('m', 'link.html')", "unable to open file '/modules/m/gone.css'"},
        {"g_html.load('m', 'broken.html')", "unable to create widget of type 'UINothing'"},
    };
    for (const auto& [code, error] : cases)
        EXPECT_NE(lua.errorOf(code).find(error), std::string::npos) << code;
    EXPECT_FALSE(g_html.findHtml(1) || g_html.findHtml(2));
    EXPECT_TRUE(find("a"));
}

TEST_F(HtmlBuilderTest, TagsChooseStyles)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<input type=radio>", "QtCheckBox"}, {"<input type=Checkbox>", "TextEdit"},
        {"<select></select>", "QtComboBox"},  {"<blue></blue>", "Blue"},
        {"<textarea></textarea>", "UIHTML"},  {"<unknown></unknown>", "UIHTML"},
    };
    for (const auto& [html, style] : cases) {
        open(html);
        EXPECT_EQ(g_html.getRootWidget(page)->getStyleName(), style) << html;
    }
}

TEST_F(HtmlBuilderTest, DeclarationsReachTheWidgetInTheirOrderOfRank)
{
    files.add("modules/m/linked.css",
              "b { color: #ff0000 !important } u { color: $accent } u:hover { color: #00ff00 }");
    open("<link href=linked.css><html><b id=a></b><b id=b style='color: #010101'>x</b>"
         "<b id=c class='none Blue' style='color: #010101'></b><u id=d style='width: 9; height: 9; placement: 0'></u>"
         "<b id=e layout='type: grid'></b></html>");
    const auto colorOf = [](const UIWidgetPtr& widget) { return stdext::to_string(widget->getColor()); };
    EXPECT_EQ(colorOf(find("a")), "#ff0000ff");
    EXPECT_EQ(colorOf(find("b")->getFirstChild()), "#010101ff");
    EXPECT_EQ(colorOf(find("c")), "#0000ffff");
    EXPECT_EQ(colorOf(find("d")), "#112233ff");
    EXPECT_EQ(lua.eval("e:getLayout():isUIGridLayout(), b:getFirstChild():isPhantom()"), "true, true");
    moveMouse(find("d")->getCenter());
    EXPECT_EQ(colorOf(find("d")), "#00ff00ff");
}

TEST_F(HtmlBuilderTest, HooksComeInOrderWithTheirArguments)
{
    lua.run("for _, hook in ipairs{'__childFor', 'addOptionFromHtml', '__scriptHtml', '__applyOrBindHtmlAttribute',"
            "'__onHtmlProcessFinished', 'onCreateByHTML'} do watch(hook) end");
    open("<script>go()</script><html><select *color=c><option value=1>One</option>"
         "<b *for='x in y' *for-finished=f></b></select></html>");
    const std::string markup = R"('<select *color="c"><option value="1">One</option><b /></select>')";
    EXPECT_EQ(takeCalls(), (Events{
                               "'addOptionFromHtml', 'One', '1'",
                               "'__childFor', 'm', 'x in y', '<b />', 0, 'f'",
                               "'__scriptHtml', 'm', 'go()', '<script>go()</script>'",
                               "'__applyOrBindHtmlAttribute', '*color', 'c', true, 'm', " + markup,
                               "'__onHtmlProcessFinished', {}",
                               "'onCreateByHTML', 'select', {*color='c'}, 'm', " + markup,
                           }));
}

TEST_F(HtmlBuilderTest, AttributesAreTranslatedOrWithheld)
{
    lua.run("function UIWidget.__applyOrBindHtmlAttribute(_, name, value) table.insert(calls, {name, value}) end");
    const std::pair<const char*, Events> cases[] = {
        {"<b *if=a *style=b value=c></b>", {"'*condition-if', 'a'", "'*mergeStyle', 'b'", "'text', 'c'"}},
        {"<checkbox value=c></checkbox>", {"'value', 'c'"}},
        {"<img *src=a width=8 hspace=1>", {"'*image-source', 'a'", "'image-width', '8'"}},
        {"<td id=a onclick=b anchor=c bgcolor=red *for=d style=e class=f></td>", {}},
        {"<b>{{ name }}</b>", {"'*text', 'name'"}},
        {"<b style='inherit-text: true'>{{ name }}</b>", {"'*text', 'name'"}},
    };
    for (const auto& [html, calls] : cases) {
        open(html);
        EXPECT_EQ(takeCalls(), calls) << html;
    }
    EXPECT_EQ(lua.eval("g_html.getRootWidget(page):getText(), g_html.getRootWidget(page):hasChildren()"),
              "'name', false");
}

TEST_F(HtmlBuilderTest, RadioGroupsBelongToTheDocument)
{
    open("<input type=radio name=a>");
    lua.run(R"(
        groups = {}
        UIRadioGroup = { create = function()
          local group = UIWidget.create()
          group.size = 0
          function group:addWidget() self.size = self.size + 1 end
          table.insert(groups, group)
          return group
        end })");
    open("<div id=p><input type=radio name=a><input type=radio name=a><input type=radio></div>");
    lua.run("p:append('<input type=radio name=a><input type=radio name=b>')");
    EXPECT_EQ(lua.eval("#groups, groups[1].size, groups[2].size"), "2, 3, 1");
    g_html.destroy(page);
    EXPECT_EQ(lua.eval("groups[1]:isDestroyed(), groups[2]:isDestroyed()"), "true, false");
}

TEST_F(HtmlBuilderTest, EveryTopLevelElementOfAFragmentJoinsTheDocument)
{
    open("<style>u { opacity: 0.5 }</style><div id=p style='color: #123456'><b id=a></b><b id=b></b></div>");
    lua.run("watch('__onHtmlProcessFinished') htmlId = p:getHtmlId()");
    EXPECT_EQ(lua.eval("p:insert(2, ' <u id=x></u><u id=y></u><!-- --> '):getId()"), "'y'");
    EXPECT_EQ(lua.eval("ids(p:getChildren()), ids(p:querySelectorAll('#a + #x, #x + #y, #y + #b'))"),
              "'a x y b', 'x y b'");
    EXPECT_EQ(lua.eval("p.x:getOpacity(), p:getHtmlId() == htmlId, calls[1][2].color == htmlId"), "0.5, true, true");
    EXPECT_EQ(find("x")->getColor(), Color("#123456"));

    // An index that no widget has used is not kept for the next one.
    lua.run("p:prepend('<!-- -->') g_ui.createWidget('UIWidget', p):setId('z')");
    EXPECT_EQ(lua.eval("p:remove('u'), ids(p:getChildren()), p:querySelector('u')"), "2, 'a b z', nil");
    EXPECT_EQ(lua.eval("p:html('<u id=n></u>'):getId(), ids(p:querySelectorAll('*'))"), "'n', 'n'");
}

TEST_F(HtmlBuilderTest, TheLaterOfTwoElementsKeepsTheirId)
{
    open("<div id=p><b id=x></b><b id=x></b></div>");
    // The number counts the process's elements, so it depends on the tests before this one.
    const std::string ids = lua.eval("ids(p:getChildren())");
    EXPECT_THAT(ids, testing::MatchesRegex("'html_[0-9]+ x'"));
    const std::string reassigned = ids.substr(1, ids.find(' ') - 1);
    EXPECT_EQ(log.texts(), Events{"[m] Duplicate id 'x' detected. Widget id reassigned to '" + reassigned + "'."});
}

TEST_F(HtmlBuilderTest, HooksMayEditAndDestroyWhatIsBeingBuilt)
{
    const char* html = "<script>s</script><html><div id=p><u *for=x></u><b k=v>t</b></div><div><b></b></div></html>";
    const char* deeds[] = {"w:destroy()", "w:destroyChildren()", "g_html.destroy(page + 1)", "w:html('<u></u>')",
                           "root:destroyChildren()"};
    for (const char* hook : {"__childFor", "__scriptHtml", "__applyOrBindHtmlAttribute", "onCreateByHTML", "onCreate",
                             "onIdChange", "onLayoutUpdate"}) {
        for (const char* deed : deeds) {
            SCOPED_TRACE(fmt::format("{}: {}", hook, deed));
            lua.set("page", page);
            lua.run(fmt::format("function UIWidget.{0}(w) if w:isOnHtml() or '{0}' == 'onCreate' then "
                                "UIWidget.{0} = nil {1} end end",
                                hook, deed));
            open(html);
            lua.run(fmt::format("UIWidget.{} = nil", hook));
            g_html.destroy(page);
            EXPECT_EQ(lua.eval("root:getChildCount()"), "0");
        }
    }
    EXPECT_EQ(log.errors(), Events());
}

TEST_F(HtmlBuilderTest, DestroyingADocumentReleasesEveryNodeAndWidget)
{
    open("<div><table><tr><td>a</td></tr></table><div style='display: flex'><b>b</b></div></div>");
    g_html.getRootWidget(page)->append("<b>c</b><b>d</b>");
    std::vector<std::weak_ptr<void>> watched;
    g_html.findHtml(page)->root->anyInSubtree([&](HtmlNode& node) {
        watched.insert(watched.end(), {node.weak_from_this(), node.widget});
        return false;
    });

    g_html.destroy(page);
    settle();
    lua.run("collectgarbage() collectgarbage()");
    EXPECT_EQ(std::ranges::count(watched, false, &std::weak_ptr<void>::expired), 0);
}

/// Widgets made without calling their class's "create" through scripts, and hooks of the builder answered as missing
/// before their arguments are made, come out as on the plain road: the same values, rects, focus and events in the
/// same order, also where scripts change the classes, their handlers, "create" itself or a widget's styles between two
/// widgets.
TEST_F(HtmlBuilderTest, WidgetsMadeWithoutCallingCreateAreThoseThatTheCallMakes)
{
    std::string html = "<style>.q{width:40px;color:#00ff00} .f{display:flex;gap:4px}</style><table id=t>";
    for (int row = 0; row < 6; ++row)
        html +=
            fmt::format("<tr title=r{0}><td id=n{0}>Member {0}</td><td class=q id=q{0}>{1}</td></tr>", row, row * 7);
    html += "</table><div class=f id=f><div id=a>Item</div><div class='Blue' style='width:30px'>9 gold</div></div>";
    const std::string note = R"(
        heard = {}
        local function name(w) local id = w:getId() return id:find('^widget') and '-' or id end
        function note(event, w, ...) table.insert(heard, table.concat({event, name(w), ...}, ' ')) end
        html = UIHTML
        original = UIHTML.create)";
    const std::pair<const char*, const char*> cases[] = {
        {"no script", ""},
        // Only widgets with ids hear this, so the others between them are answered by what their class said.
        {"handlers added to the class between widgets",
         "function UIWidget.onIdChange(w, id) if id == 'q2' then UIWidget.onSetup = function(v) note('setup', v) end "
         "UIWidget.onFocusChange = function(v, f) note('focus', v, tostring(f)) end elseif id == 'n4' then "
         "UIWidget.onSetup = nil end end"},
        {"the hooks of the builder added and taken away between widgets",
         "function UIWidget.__onHtmlProcessFinished(w) local id = w:getId() if id == 'q1' then "
         "UIWidget.onCreateByHTML = function(v, tag, list) note('created', v, tag, list.title or '') end "
         "UIWidget.__applyOrBindHtmlAttribute = function(v, key, value) note('attribute', v, key, value) end "
         "elseif id == 'q4' then UIWidget.onCreateByHTML = nil UIWidget.__applyOrBindHtmlAttribute = nil end end"},
        {"create replaced by a script and given back",
         "function UIWidget.onIdChange(w, id) if id == 'n1' then UIHTML.create = function() "
         "local made = original() note('made', made) return made end elseif id == 'q3' then "
         "UIHTML.create = original end end"},
        {"create inherited through an index table", "UIHTML = setmetatable({}, {__index = {create = original}})"},
        {"create of another class", "UIHTML = {create = UITextEdit.create} local _ = UITextEdit.create()"},
        // The first object of the class settles its metatable, so only the widgets after it may be made without the
        // call.
        {"create of a class with no object yet", "UIHTML = {create = UIQrCode.create}"},
        {"styles changed between widgets",
         "function UIWidget.onIdChange(w, id) if id == 'q1' then w:getParent():setStyle('Blue') elseif id == 'a' then "
         "w:mergeStyle({color = '#ff0000'}) w:getParent():setOn(true) end end"},
        {"a class given by the globals' handler",
         "UIHTML = nil setmetatable(_G, {__index = function(_, key) if key == 'UIHTML' then note('global', root) "
         "return html end end})"},
    };
    const auto values = [this] {
        std::string text;
        for (const UIWidgetPtr& widget : g_ui.getRootWidget()->recursiveGetChildren()) {
            const std::string& id = widget->getId();
            text += fmt::format("{} {} {} {} {} {} {}\n", id.starts_with("widget") ? "-" : id, widget->getClassName(),
                                widget->getStyleName(), stdext::to_string(widget->getRect()),
                                stdext::to_string(widget->getColor()), widget->isFocused(), widget->getText());
        }
        return text + lua.eval("table.concat(heard, ', ')");
    };
    for (const auto& [name, script] : cases) {
        SCOPED_TRACE(name);
        // The plain road, then misses told by their class's answer, then also widgets made without the call, then
        // also the builder's hooks answered before their arguments are made.
        std::string seen[4];
        for (const int road : {0, 1, 2, 3}) {
            luaevents::answersMissesByClass = road >= 1;
            luaevents::createsWithoutScripts = road >= 2;
            luaevents::answersMissesBeforeArguments = road >= 3;
            open("<div></div>");
            lua.run(note);
            lua.run(script);
            open(html);
            seen[road] = values();
            lua.run(
                "setmetatable(_G, nil) UIWidget.onIdChange = nil UIWidget.onSetup = nil UIWidget.onFocusChange = nil "
                "UIWidget.onCreateByHTML = nil UIWidget.__applyOrBindHtmlAttribute = nil "
                "UIWidget.__onHtmlProcessFinished = nil UIHTML = html UIHTML.create = original");
        }
        luaevents::answersMissesByClass = true;
        luaevents::createsWithoutScripts = true;
        luaevents::answersMissesBeforeArguments = true;
        EXPECT_EQ(seen[1], seen[0]);
        EXPECT_EQ(seen[2], seen[0]);
        EXPECT_EQ(seen[3], seen[0]);
        EXPECT_NE(seen[0].find("n3"), std::string::npos);
    }
    EXPECT_EQ(log.errors(), Events());
}

// A widget whose node's declarations equal those of one styled before in the same build takes the style node made
// then: every widget must come out as it does with a node made for it alone, on load and after scripts restyle it,
// disable it, rebuild its content or add to the page, whether the sheets reach nodes by structure, siblings or
// attributes or not, and whether scripts watch the styles arrive.
TEST_F(HtmlBuilderTest, WidgetsOfLikeDeclarationsComeOutAsWithAStyleNodeOfTheirOwn)
{
    const auto rows = [](std::string_view row, int count) {
        std::string markup;
        for (int index = 0; index < count; ++index)
            markup += fmt::format(fmt::runtime(row), index, index * 7 % 100);
        return markup;
    };
    const std::string pages[] = {
        // The ledger's rows, with a hover block, a disabled block, a QVML variable and one that is not defined.
        "<style>#t{width:244px} .q{width:40px;text-align:right;color:$accent} .q:hover{color:#ff0000} "
        "td{padding:1px} .r:disabled{color:#0000ff} .u{color:$undefined}</style><table id=t>" +
            rows("<tr class=r id=r{0}><td id=n{0}>Member {0}</td><td class=q id=q{0}>{1}</td></tr>", 6) +
            "<tr><td class=u id=u>lost</td><td class=q style='width:50px;color:#445566' id=s>own</td></tr></table>",
        // Rules that tell like rows apart by their place, their siblings and their attributes.
        "<style>tr:nth-child(2n) td{color:#ff0000} td + td{padding:2px} td[title]{height:20px} "
        "tr:first-child td{width:50px} tr:last-child > td:first-child{text-align:right}</style><table id=t>" +
            rows("<tr id=r{0}><td id=n{0}>Member {0}</td><td id=q{0} title=t{0}>{1}</td><td>x</td></tr>", 5) +
            "</table>",
        // Inherited values that come from different ancestors to like nodes, and a list of flex rows.
        "<style>.f{display:flex;gap:4px;color:#00ff00;text-align:right} div > div{line-height:12px} "
        ".f > div:hover{color:#111111} .w{color:#222222}</style><div id=l>" +
            rows("<div class=f id=r{0}><div id=n{0}>Item {0}</div><div id=q{0}>{1} gold</div></div>", 5) +
            "<div class=w><div class=f id=w><div id=a>Item</div><div class='Blue' id=b>9 gold</div></div></div></div>",
        // Items of like declarations whose classes' styles have state blocks of their own, which a block of the
        // sheet's joins.
        "<style>li:hover, dd:hover{color:#ff0000;width:20px} li, dd, i{height:10px}</style><div id=l>" +
            rows("<li id=q{0}>Item {0}</li><dd>{1}</dd><i>{1}</i>", 5) + "<div id=r2></div><div id=r4></div></div>",
    };
    const std::pair<const char*, const char*> scripts[] = {
        {"no script", ""},
        {"a handler of styles added to the class between widgets",
         "function UIWidget.onIdChange(w, id) if id == 'q2' then UIWidget.onStyleApply = function(v, name, node) "
         "note('style', v, tostring(node.color), tostring(node.width)) end elseif id == 'n4' then "
         "UIWidget.onStyleApply = nil end "
         "end"},
        {"styles changed between widgets",
         "function UIWidget.onIdChange(w, id) if id == 'q1' then w:getParent():setStyle('Blue') elseif id == 'n3' then "
         "w:mergeStyle({color = '#ff0000'}) end end"},
    };
    // One key a merge: the order in which a script's table gives its keys is its own, and may differ from load to load.
    const char* change = "q1:mergeStyle({color = '#123456'}) q1:mergeStyle({width = '30'}) r2:setEnabled(false) "
                         "q3:html('<b class=q id=bq>7</b><b class=q>8</b>') "
                         "r4:append('<div class=q id=add1>new</div><div class=q id=add2>new</div>')";
    const auto values = [this] {
        std::string text;
        for (const UIWidgetPtr& widget : g_ui.getRootWidget()->recursiveGetChildren()) {
            const std::string& id = widget->getId();
            text += fmt::format("{} {} {} {} {} {} {}\n", id.starts_with("widget") ? "-" : id,
                                stdext::to_string(widget->getRect()), stdext::to_string(widget->getColor()),
                                widget->getPaddingLeft(), static_cast<int>(widget->getTextAlign()), widget->getText(),
                                widget->getStyle() ? widget->getStyle()->emit() : "");
        }
        text += lua.eval("table.concat(heard, ', ')") + stdext::join(log.errors(), "; ");
        // The numbers of the generated ids run on from one load to the next.
        return std::regex_replace(text, std::regex("widget[0-9]+"), "widget");
    };
    for (const std::string& page : pages) {
        for (const auto& [name, script] : scripts) {
            SCOPED_TRACE(name + ("\n" + page));
            // The node made for each widget, then shared nodes whose keys are copied, then shared nodes whose keys the
            // widgets' styles hold.
            std::string seen[3];
            for (const int road : {0, 1, 2}) {
                StyleNodeShelf::setEnabled(road > 0);
                UIWidget::keepsKeysOfSharedStyles = road == 2;
                open("<div></div>");
                log.clear();
                lua.run("heard = {} function note(event, w, ...) local id = w:getId() table.insert(heard, "
                        "table.concat({event, id:find('^widget') and '-' or id, ...}, ' ')) end");
                lua.run(script);
                open(page);
                seen[road] = values();
                lua.run("UIWidget.onIdChange = nil UIWidget.onStyleApply = nil");
                for (const std::string id : {"q1", "q3", "r2", "r4"})
                    lua.set(id, find(id));
                lua.run(change);
                for (int turn = 0; turn < 10; ++turn)
                    settle();
                seen[road] += "/\n" + values();
            }
            StyleNodeShelf::setEnabled(true);
            UIWidget::keepsKeysOfSharedStyles = true;
            EXPECT_EQ(seen[1], seen[0]);
            EXPECT_EQ(seen[2], seen[0]);
            EXPECT_NE(seen[0].find("q4"), std::string::npos);
        }
    }
}

// A key of script is evaluated in the node being applied, and stays unevaluated where it failed. Like declarations
// that hold one must each come to a node and keys of their own: the key that failed for the first widget and then
// succeeds for the second must leave the first widget's style as it was.
TEST_F(HtmlBuilderTest, AKeyOfScriptThatFailsForOneWidgetLeavesItsStyleAsItWas)
{
    std::string seen[2];
    for (const bool keeps : {false, true}) {
        UIWidget::keepsKeysOfSharedStyles = keeps;
        open("<div></div>");
        log.clear();
        lua.run("tries = 0 function pick() tries = tries + 1 if tries == 1 then error('not yet') end return 'ok' end");
        open("<div id=a style=\"!text: pick()\"></div><div id=b style=\"!text: pick()\"></div>");
        for (const char* id : {"a", "b"}) {
            const UIWidgetPtr widget = find(id);
            ASSERT_TRUE(widget) << id;
            seen[keeps] += fmt::format("{} '{}' {}\n", id, widget->getText(), widget->getStyle()->emit());
        }
    }
    UIWidget::keepsKeysOfSharedStyles = true;
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_THAT(seen[0], testing::AllOf(testing::HasSubstr("a '' UIHTML\n  __class: UIHTML\n  !text: pick()"),
                                        testing::HasSubstr("b 'ok'")));
}

/// A widget names the script line that made it, which the stack under its constructor tells; made without the call of
/// its class's "create", the frames of that call still count.
TEST_F(HtmlBuilderTest, AWidgetMadeWithoutCallingCreateNamesTheLineThatMadeIt)
{
    std::string named[2];
    for (const bool fast : {false, true}) {
        luaevents::createsWithoutScripts = fast;
        log.clear();
        lua.run("local function make()\n local made = g_ui.createWidget('UIHTML', root) return made\n end\n local "
                "widget = make()\n "
                "widget:destroy() widget:destroy()");
        const Events warnings = log.warnings();
        ASSERT_EQ(warnings.size(), 1U) << fast;
        named[fast] = warnings[0].substr(warnings[0].find('('));
    }
    luaevents::createsWithoutScripts = true;
    EXPECT_EQ(named[1], named[0]);
    EXPECT_NE(named[0].find(":2)"), std::string::npos) << named[0];
}
