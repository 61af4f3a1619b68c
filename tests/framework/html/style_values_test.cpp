#include "framework/html/layout/task_queue.h"
#include "support/html/html_fixture.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// Pages whose sheets, classes and state blocks set margins and paddings again, most of them to what the widget
/// already holds, and the scripts that change them afterwards.
class UnchangedBoxValuesTest : public HtmlTest {
protected:
    UnchangedBoxValuesTest()
    {
        load(R"(
            Padded < UIWidget
              padding: 4
              margin: 0
              $on:
                padding: 0
                margin: 2
            Flat < UIWidget
              padding: 0
              margin: 0)");
        // What a module hears of its widgets, in the order in which it hears it.
        lua.run(R"(
            heard = {}
            for _, event in ipairs{'onGeometryChange', 'onLayoutUpdate', 'onFocusChange', 'onChildFocusChange',
                                   'onStyleApply'} do
              UIWidget[event] = function(w)
                if w:isOnHtml() then
                  local id = w:getId()
                  table.insert(heard, event .. ' ' .. (id:find('^widget') and '-' or id))
                end
              end
            end)");
    }

    ~UnchangedBoxValuesTest() override { UIWidget::skipsUnchangedBoxValues = true; }

    /// Every widget's box values, size lengths and rect, in tree order.
    static std::string values()
    {
        std::string text;
        for (const UIWidgetPtr& widget : g_ui.getRootWidget()->recursiveGetChildren()) {
            const CssStyle& css = widget->getCss();
            // Widgets without an id of the page get one that counts every widget made so far.
            const std::string& id = widget->getId();
            text += fmt::format("{} {} m{},{},{},{} p{},{},{},{} w{}:{} h{}:{}\n", id.starts_with("widget") ? "-" : id,
                                stdext::to_string(widget->getRect()), widget->getMarginTop(), widget->getMarginRight(),
                                widget->getMarginBottom(), widget->getMarginLeft(), widget->getPaddingTop(),
                                widget->getPaddingRight(), widget->getPaddingBottom(), widget->getPaddingLeft(),
                                static_cast<int>(css.widthSpec.unit), css.widthSpec.value,
                                static_cast<int>(css.heightSpec.unit), css.heightSpec.value);
        }
        return text;
    }

    std::string takeHeard()
    {
        std::string text = lua.eval("table.concat(heard, ', ')");
        lua.run("heard = {}");
        return text;
    }

    /// The values and events after the load and after each change, one entry a step.
    std::vector<std::string> run(bool skips, const std::string& html, const std::vector<std::string>& changes)
    {
        UIWidget::skipsUnchangedBoxValues = skips;
        // Both runs start from the same page, whose removal they hear alike.
        open("<div></div>");
        lua.run("heard = {}");
        open(html);
        std::vector<std::string> steps{values() + takeHeard()};
        for (const std::string& change : changes) {
            lua.run(change);
            while (g_htmlTasks.size() > 0)
                settle();
            steps.push_back(change + "\n" + values() + takeHeard());
        }
        return steps;
    }
};

std::string ledger(int rows)
{
    std::string html =
        "<style>body{margin:0} table{border-spacing:0} td{padding:0} #bt{width:244px} "
        ".btq{width:40px;text-align:right;padding:0 2px} .pad{padding:3px;margin:0}</style><table id=bt>";
    for (int row = 0; row < rows; ++row)
        html += fmt::format("<tr><td id=n{0}>Guild member {0}</td><td class=btq id=q{0}>{1}</td></tr>", row, row * 7);
    return html + "</table>";
}

} // namespace

TEST_F(UnchangedBoxValuesTest, SkippingAValueAlreadyHeldChangesNoValueRectOrEvent)
{
    const std::string flex = "<style>.fi{display:flex;gap:4px;padding:0;margin:0} .fi div{padding:0 0 0 0}</style>"
                             "<div id=fl style='display:flex;flex-direction:column;width:300px;padding:0'>"
                             "<div class=fi id=f1><div id=a>Item</div><div id=b class=Flat>9 gold</div></div>"
                             "<div class='fi Padded' id=f2><div id=c style='padding:2px'>Item</div></div></div>";
    const std::string blocks = "<style>div{margin:0} .x{padding:0;margin:0 0 0 0} .x:hover{padding:0 5px}</style>"
                               "<div id=o class='x Flat' style='width:200px'><div id=i class='x Padded'>text</div>"
                               "<span id=s class=x style='padding:0'>inline</span></div>";
    struct Case {
        std::string html;
        std::vector<std::string> changes;
    };
    const Case cases[] = {
        {ledger(12),
         {"q3:setPadding(0)", "q3:setPadding(5)", "n4:setMargin(0)", "n4:setMarginLeft(3)", "q5:setStyle('Flat')",
          "q6:setStyle('Padded')", "q6:setOn(true)", "q6:setOn(false)",
          "n7:mergeStyle({padding = 0}) n7:mergeStyle({margin = 0})", "n7:mergeStyle({['padding-left'] = 3})",
          "q5:setPadding(0) q5:setPadding(2) q5:setPadding(0)"}},
        {flex,
         {"f2:setOn(true)", "f2:setOn(false)", "b:setStyle('Padded')", "a:setPadding(0)", "c:setPadding(2)",
          "c:setPadding(0)", "f1:setMargin(0) f1:setMarginTop(0)"}},
        {blocks,
         {"i:setOn(true)", "i:setOn(false)", "o:setPadding(0)", "s:setPadding(4)", "s:setPadding(4)",
          "i:mergeStyle({['margin-top'] = 'auto'}) i:setMarginTop(0)"}},
    };
    for (const Case& page : cases) {
        const std::vector<std::string> plain = run(false, page.html, page.changes);
        const std::vector<std::string> fast = run(true, page.html, page.changes);
        ASSERT_EQ(fast.size(), plain.size());
        for (size_t step = 0; step < plain.size(); ++step)
            EXPECT_EQ(fast[step], plain[step]) << page.html << "\nstep " << step;
    }
    // Hovering reaches a state rule of the sheet, and leaving it takes the rule back.
    for (const bool skips : {false, true}) {
        UIWidget::skipsUnchangedBoxValues = skips;
        open(blocks);
        const std::string before = values();
        moveMouse(find("i")->getCenter());
        const std::string hovered = values();
        moveMouse({399, 299});
        EXPECT_NE(hovered, before) << skips;
        EXPECT_EQ(values(), before) << skips;
    }
}

TEST_F(UnchangedBoxValuesTest, APageThatAScriptSetBackEqualsItsFreshLoad)
{
    // Setting each value to what it held and then away and back lands where a fresh load does.
    const std::string html = ledger(6);
    for (const bool skips : {false, true}) {
        UIWidget::skipsUnchangedBoxValues = skips;
        open(html);
        const std::string fresh = values();
        lua.run("for i = 0, 5 do local q = _G['q' .. i] q:setPadding(0) q:setPadding(7) q:setPaddingTop(0) "
                "q:setPaddingBottom(0) q:setPaddingLeft(2) q:setPaddingRight(2) local n = _G['n' .. i] "
                "n:setMargin(0) n:setMargin(4) n:setMargin(0) n:setPadding(0) end");
        while (g_htmlTasks.size() > 0)
            settle();
        EXPECT_EQ(values(), fresh) << skips;
    }
}
