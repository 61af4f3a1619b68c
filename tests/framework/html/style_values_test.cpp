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
              margin: 0
            Glow < UIWidget
              color: #102030
              padding: 1
              $focus:
                color: #ff0000
              $!focus:
                opacity: 0.5
              $first:
                margin: 3
              $on !disabled:
                padding: 6
                color: #00ff00
              $hover:
                padding: 2
              $disabled:
                color: ~
            Veiled < UIWidget
              color: #102030
              $on:
                color: ~
            Bare < UIWidget)");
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

    ~UnchangedBoxValuesTest() override
    {
        UIWidget::skipsUnchangedBoxValues = true;
        UIWidget::skipsEmptyStateStyles = true;
        UIWidget::skipsReadersOfRegistryKeys = true;
    }

    /// Every widget's box values, size lengths and rect, in tree order.
    static std::string values()
    {
        std::string text;
        for (const UIWidgetPtr& widget : g_ui.getRootWidget()->recursiveGetChildren()) {
            const CssStyle& css = widget->getCss();
            // Widgets without an id of the page get one that counts every widget made so far.
            const std::string& id = widget->getId();
            int states = 0;
            for (int state = 1; state <= Fw::MobileState; state *= 2)
                states |= widget->hasState(static_cast<Fw::WidgetState>(state)) ? state : 0;
            text += fmt::format("{} {} s{:x} c{:x} o{} ", id.starts_with("widget") ? "-" : id,
                                stdext::to_string(widget->getRect()), states, widget->getColor().packed(),
                                widget->getOpacity());
            text += fmt::format("m{},{},{},{} p{},{},{},{} w{}:{} h{}:{}\n", widget->getMarginTop(),
                                widget->getMarginRight(), widget->getMarginBottom(), widget->getMarginLeft(),
                                widget->getPaddingTop(), widget->getPaddingRight(), widget->getPaddingBottom(),
                                widget->getPaddingLeft(), static_cast<int>(css.widthSpec.unit), css.widthSpec.value,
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

TEST_F(UnchangedBoxValuesTest, StateChangesThatApplyNoBlockKeepWhatAnEmptyBlockKept)
{
    // Scripts that restyle, toggle states and move the focus while the page's widgets are being made, so that state
    // blocks match, stop matching and leave only hidden keys between one widget's styling and the next.
    const std::string whileMade = R"(
        recordStyle = recordStyle or UIWidget.onStyleApply
        UIWidget.onStyleApply = function(w, ...)
          recordStyle(w, ...)
          local id = w:getId()
          if w:isOnHtml() and not made[id] then
            made[id] = true
            if id:find('^q%d*[05]$') then w:setOn(true) end
            if id:find('^n%d*3$') then w:setStyle('Glow') end
            if id:find('^q%d*7$') then w:setEnabled(false) end
            if id:find('^n%d*8$') then w:focus() end
          end
        end)";
    const std::string flex = "<div id=fl style='display:flex;flex-direction:column;width:300px'>"
                             "<div class=fi id=f1><div id=a>Item</div><div id=b>9 gold</div></div>"
                             "<div id=f2><div id=c style='padding:2px'>Item</div></div></div>";
    struct Case {
        std::string html;
        std::vector<std::string> changes;
    };
    const Case cases[] = {
        {ledger(16),
         {"q3:setStyle('Glow')", "q3:setOn(true)", "q3:setEnabled(false)", "q3:setEnabled(true)", "q3:setOn(false)",
          "n4:setStyle('Glow') n4:focus()", "q5:focus() q5:setOn(true)", "n7:mergeStyle({['$on'] = {padding = 9}})",
          "n7:setOn(true)", "n7:setOn(false) n7:setStyle('Flat')", "q9:setStyle('Padded') q9:setOn(true)",
          "n13:setEnabled(false) n13:setEnabled(true)", "q8:setVisible(false) q8:setVisible(true)",
          "q11:setStyle('Glow') q11:focus() q11:setEnabled(false) q11:setColor('#123456')", "q11:setEnabled(true)",
          "n12:setStyle('Veiled') n12:setOn(true) n12:setColor('#123456')", "n12:setOn(false)"}},
        {flex,
         {"a:setStyle('Glow')", "b:setStyle('Glow') b:focus()", "a:focus()", "f1:setEnabled(false)",
          "f1:setEnabled(true) a:setOn(true)", "c:setStyle('Glow') c:setOn(true) c:setOn(false)"}},
    };
    for (const Case& page : cases) {
        std::vector<std::string> runs[2];
        for (const bool skips : {false, true}) {
            UIWidget::skipsEmptyStateStyles = skips;
            lua.run("made = {}");
            lua.run(whileMade);
            runs[skips] = run(true, page.html, page.changes);
            lua.run("UIWidget.onStyleApply = recordStyle");
        }
        ASSERT_EQ(runs[1].size(), runs[0].size());
        for (size_t step = 0; step < runs[0].size(); ++step)
            EXPECT_EQ(runs[1][step], runs[0][step]) << page.html << "\nstep " << step;
    }
}

TEST_F(UnchangedBoxValuesTest, StylesThatOnlyNameTheirClassLeaveEveryValueAndEventAsTheReadersLeaveThem)
{
    // Every widget of the pages is made from a bare class; the changes give widgets styles of bare classes, of a class
    // that declares nothing, of classes whose keys stand beside the key that names their class and of classes with
    // state blocks, and merge nodes of keys into them.
    const std::string blocks = "<div id=o style='width:200px'><div id=i class=Bare>text</div>"
                               "<div id=u class=Padded>padded</div><span id=s>inline</span></div>";
    struct Case {
        std::string html;
        std::vector<std::string> changes;
    };
    const Case cases[] = {
        {ledger(8),
         {"q3:setStyle('UIWidget')", "q4:setStyle('Padded')", "n5:setStyle('Bare') n5:setOn(true)",
          "q6:setStyle('Glow') q6:focus() q6:setStyle('UIWidget')", "n2:mergeStyle({padding = 5})",
          "q1:setStyle('Bare') q1:mergeStyle({color = '#123456'})"}},
        {blocks,
         {"i:setStyle('Padded')", "u:setStyle('Bare')", "s:setStyle('Padded') s:setOn(true)", "o:setStyle('UIWidget')",
          "i:setStyle('Glow') i:focus() u:focus()"}},
    };
    for (const Case& page : cases) {
        std::vector<std::string> runs[2];
        for (const bool skips : {false, true}) {
            UIWidget::skipsReadersOfRegistryKeys = skips;
            runs[skips] = run(true, page.html, page.changes);
        }
        ASSERT_EQ(runs[1].size(), runs[0].size());
        for (size_t step = 0; step < runs[0].size(); ++step)
            EXPECT_EQ(runs[1][step], runs[0][step]) << page.html << "\nstep " << step;
    }
    // A class's own keys still reach the widget beside the key that names the class.
    open(blocks);
    EXPECT_EQ(find("u")->getPaddingLeft(), 4);
}
