#include "framework/html/layout/task_queue.h"
#include "framework/util/strings.h"
#include "support/html/html_fixture.h"
#include "support/util/dice.h"

#include <numeric>

namespace {

constexpr const char* words[] = {"a", "hello world", "x yy", "aaa bb cccc", "some longer words to wrap", "Name"};

std::string makeFlex(Dice& dice, int depth);

/// One item of a flex container: a text, a block of a fixed size, or a container of its own.
std::string makeItem(Dice& dice, int depth)
{
    constexpr const char* heights[] = {"", "", "height: 50%", "height: 100%", "height: 30", "height: auto"};
    constexpr const char* widths[] = {"", "", "width: 40", "width: auto", "width: fit-content"};
    constexpr const char* flexes[] = {"",        "",          "flex-grow: 1", "flex-grow: 2", "flex-shrink: 0",
                                      "flex: 1", "flex: none"};
    const std::string style = fmt::format("{}; {}; {}", dice.pick(heights), dice.pick(widths), dice.pick(flexes));
    switch (dice.roll(depth < 3 ? 5 : 4)) {
    case 0: return fmt::format("<div style='{}'>{}</div>", style, dice.pick(words));
    case 1: return fmt::format("<p style='{}'></p>", style);
    case 2: return fmt::format("<div style='{}'><p></p>{}</div>", style, dice.pick(words));
    case 3: return dice.pick(words);
    default: return makeFlex(dice, depth + 1).insert(4, fmt::format(" style='{}'", style));
    }
}

/// A flex container; its own sizes are given by the class, so that an item's style can override them.
std::string makeFlex(Dice& dice, int depth)
{
    constexpr const char* directions[] = {"row", "column", "row-reverse", "column-reverse"};
    constexpr const char* wraps[] = {"nowrap", "wrap", "wrap"};
    std::string html = fmt::format("<div class='flex {} {}'>", dice.pick(directions), dice.pick(wraps));
    for (int item = 1 + dice.roll(4); item > 0; --item)
        html += makeItem(dice, depth);
    return html + "</div>";
}

std::string makePage(uint64_t seed)
{
    Dice dice(seed);
    constexpr const char* widths[] = {"width: 60", "width: 120", "width: 200", "width: 300"};
    constexpr const char* heights[] = {"height: auto", "height: auto", "height: 150"};
    constexpr const char* containers[] = {"",           "width: 60", "width: 50%",         "height: 80", "height: 50%",
                                          "padding: 3", "gap: 4",    "align-items: center"};
    std::string html = "<style>p { display: block; width: 40; height: 20 } .flex { display: flex } "
                       ".row { flex-direction: row } .column { flex-direction: column } "
                       ".row-reverse { flex-direction: row-reverse } .column-reverse { flex-direction: "
                       "column-reverse } .nowrap { flex-wrap: nowrap } .wrap { flex-wrap: wrap } ";
    html += fmt::format(".flex {{ {} }}</style>", dice.pick(containers));
    return html + fmt::format("<html><div id=p style='{}; {}'>{}</div></html>", dice.pick(widths), dice.pick(heights),
                              makeFlex(dice, 0));
}

class HtmlRestingPagesTest : public HtmlTest {
protected:
    /// Counts the layout updates of every widget in the script global `updates`.
    void countLayoutUpdates()
    {
        lua.run("updates = 0 for _, widget in ipairs(root:recursiveGetChildren()) do "
                "widget.onLayoutUpdate = function() updates = updates + 1 end end");
    }

    void turns(int count)
    {
        while (count-- > 0)
            settle();
    }

    /// Opens the page and tells what moved or was still being done after a few turns, or else nothing: the rects
    /// must stay as they are, without any layout update, for many more turns.
    std::string unrest(std::string_view html)
    {
        open(html);
        countLayoutUpdates();
        turns(5);
        const std::string early = allRects();
        const std::string updates = lua.eval("updates");
        turns(15);
        const std::string settled = allRects();
        const std::string laterUpdates = lua.eval("updates");
        turns(40);
        std::vector<std::string> faults;
        if (settled != early || allRects() != settled)
            faults.push_back("moved");
        if (laterUpdates != updates || lua.eval("updates") != updates)
            faults.push_back("updates " + updates + " " + laterUpdates + " " + lua.eval("updates"));
        if (g_htmlTasks.size() > 0)
            faults.push_back("tasks");
        return stdext::join(faults, ", ");
    }
};

} // namespace

TEST_F(HtmlRestingPagesTest, PagesThatFedTheirOwnSizesComeToRestAtTheSizesOfTheirContent)
{
    struct Case {
        const char* what;
        const char* html;
        const char* ids;
        const char* rects;
        /// Lays the page out again, which must leave every rect as it is.
        const char* again = "";
    };
    // "hello world" wraps to two lines of 12 in 60 pixels.
    constexpr Case cases[] = {
        {"percentages of a column that they would make taller on every run",
         "<style>p { display: block; width: 40px; height: 20px } div { display: block; width: auto; height: auto } "
         ".flex { display: flex; width: 200px; height: auto } .col { flex-direction: column } .grow { flex-grow: 1 } "
         "#box { display: block; width: 120px; height: auto } #c { width: 60px } #b, #d { height: 50% }</style>"
         "<html><div id=\"box\"><div id=\"c\" class=\"flex col\"><div id=\"t\">hello world</div><p id=\"b\"></p>"
         "<p id=\"d\" class=\"grow\"></p></div></div></html>",
         "box c t b d", "box: 0 0 120 24, c: 0 0 60 24, t: 0 0 60 24, b: 0 24 40 0, d: 0 24 40 0"},
        {"the room that a row gives its item is none of the row's content",
         "<div id=a style='width: fit-content; display: flex; flex-direction: column; flex-wrap: wrap'>"
         "<div id=b style='display: flex'>Name<div style='flex: 1'></div></div></div>",
         "a b", "a: 0 0 40 12, b: 0 0 40 12"},
        {"a column whose lines make its height does not break them at it",
         "<div style='width: 60; height: 150'><div id=c style='display: flex; flex-direction: column; flex-wrap: "
         "wrap; width: 30'><div id=d style='width: 40'>aaa bb cccc</div><div id=a>a</div></div></div>",
         "c d a", "c: 0 0 30 72, d: 0 0 30 60, a: 0 60 30 12"},
        {"a column whose lines make its height breaks them at its maximum height",
         "<div style='width: 200'><div id=c style='display: flex; flex-direction: column; flex-wrap: wrap; "
         "max-height: 30; width: 100'><div id=a style='width: 20'>a</div><div id=b style='width: 20'>b</div>"
         "<div id=d style='width: 20'>d</div></div></div>",
         "c a b d", "c: 0 0 100 24, a: 0 0 20 12, b: 0 12 20 12, d: 50 0 20 12"},
        {"a column whose percentage height counts as auto breaks its lines at its maximum height",
         "<div style='width: 200'><div id=c style='display: flex; flex-direction: column; flex-wrap: wrap; "
         "height: 50%; max-height: 30; width: 100'><div id=a style='width: 20'>a</div><div id=b style='width: 20'>b"
         "</div><div id=d style='width: 20'>d</div></div></div>",
         "a b d", "a: 0 0 20 12, b: 0 12 20 12, d: 50 0 20 12"},
        {"containers that resize each other, their items grown and stretched",
         "<style>.flex { display: flex; padding: 2 } .share { flex: 1 }</style><div style='width: 380; height: 280'>"
         "<div id=o style='display: flex; justify-content: center'><div id=r class=flex style='flex-grow: 1'>"
         "<div class=share>x yy</div><div id=a class='flex share' style='flex-direction: column'><div id=a1 "
         "class=share>x yy</div><div class=share>x yy</div><div id=a3>aaa bb cccc</div>",
         "r a a1 a3", "r: 0 0 380 56, a: 190 2 188 40, a1: 192 4 184 12, a3: 192 28 184 12"},
        {"a row that shrinks its items takes none of their content away",
         "<div id=r style='display: flex; width: 60'><div id=a style='display: flex'><div id=t>hello world</div></div>"
         "<div id=b>some longer words to wrap</div><div id=c>aaa bb cccc</div></div>",
         "r a t b c", "r: 0 0 60 132, a: 0 0 14 132, t: 0 0 14 132, b: 14 0 32 132, c: 46 0 14 132"},
        {"a column that its row shrank measures the items that it cut at their own widths",
         "<div id=r style='display: flex; width: 60'><div id=a>hello world</div>"
         "<div id=c style='display: flex; flex-direction: column'><div id=i style='width: 40'>x yy</div></div>"
         "<div id=b>some longer words to wrap</div></div>",
         "r a c i b", "r: 0 0 60 132, a: 0 0 17 132, c: 17 0 6 60, i: 17 0 6 60, b: 23 0 38 132"},
        {"a percentage of a height that is no more definite when its box is laid out again at a stated size",
         "<div style='width: 300'><div id=o style='display: flex; flex-direction: row-reverse; width: 150'>"
         "<div style='display: flex; flex-direction: column; width: 50%; height: 50%'><div style='display: flex; "
         "flex-wrap: wrap; width: 50%; height: 50%'></div>hello world</div>aaa bb ccccName</div></div>",
         "o", "o: 0 0 150 24"},
        // A percentage of a width that the content gives is taken of the width that the content has without it.
        {"halves of a box that fits its content",
         "<div style='width: 300'><div id=f style='width: fit-content'><div id=a style='width: 50%'>hello world</div>"
         "<div id=b style='width: 50%'><p style='display: block; width: 80; height: 10'></p></div></div></div>",
         "f a b", "f: 0 0 110 46, a: 0 0 55 36, b: 0 36 55 10", "a:setText('hello world')"},
        {"more than the whole of a box that fits its content",
         "<div style='width: 300'><div id=f style='width: fit-content'><div id=a style='width: 150%'>"
         "<p id=b style='display: block; width: 80; height: 10'></p></div></div></div>",
         "f a b", "f: 0 0 80 10, a: 0 0 120 10, b: 0 0 80 10", "f:setWidth('fit-content')"},
        {"halves of a flex item that fits its content",
         "<div style='width: 300; display: flex'><div id=f><div id=a style='width: 50%'>hello world</div>"
         "<div id=b style='width: 50%'><p style='display: block; width: 80; height: 10'></p></div></div></div>",
         "f a b", "f: 0 0 110 46, a: 0 0 55 36, b: 0 36 55 10", "a:setText('hello world')"},
    };
    for (const Case& page : cases) {
        SCOPED_TRACE(page.what);
        EXPECT_EQ(unrest(page.html), "");
        EXPECT_EQ(rectsOf(page.ids), page.rects);
        for (int run = 0; run < 3 && *page.again; ++run) {
            lua.run(page.again);
            turns(5);
            EXPECT_EQ(rectsOf(page.ids), page.rects) << "laid out again " << run + 1 << " times";
        }
    }
}

TEST_F(HtmlRestingPagesTest, GeneratedFlexPagesComeToRest)
{
    std::vector<uint64_t> seeds(600);
    std::iota(seeds.begin(), seeds.end(), 0);
    // Pages that once flipped between two layouts, or kept changing, on every run.
    seeds.insert(seeds.end(), {812, 819, 953, 1909});
    std::vector<std::string> restless;
    for (const uint64_t seed : seeds) {
        if (const std::string faults = unrest(makePage(seed)); !faults.empty())
            restless.push_back(fmt::format("{}: {}", seed, faults));
    }
    EXPECT_EQ(restless, std::vector<std::string>());
}

TEST_F(HtmlRestingPagesTest, APageThatAScriptChangedLaysOutAsAFreshLoadOfIt)
{
    struct Case {
        std::string what;
        std::string html;
        /// Each step runs in a turn of its own.
        std::vector<std::string> steps;
        std::string final;
    };
    const std::string style = "<style>div { display: block; width: auto; height: auto } "
                              "#t { display: flex; width: 200px; height: 20px } #x { flex-grow: 1 } "
                              "#c { display: flex; flex-direction: column; width: 100px; height: 100px } "
                              "#h { height: 20px } #list { flex-grow: 1 } .row { height: 20px; flex-shrink: 0 } "
                              "#log { width: 240px } .sec { padding-left: 16px }</style>";
    const std::string row = "<div class=row></div>";
    const std::string section = "<div class=sec><div>Quest</div><div class='sec body'>hello world<div "
                                "class=sec>aaa bb cccc</div></div></div>";
    const std::vector<Case> cases = {
        {"a flex item's text grows",
         "<div id=t><div id=l>T</div><div id=x></div></div>",
         {"l:html('Tools and more')"},
         "<div id=t><div id=l>Tools and more</div><div id=x></div></div>"},
        {"a flex item's text shrinks",
         "<div id=t><div id=l>Tools and more</div><div id=x></div></div>",
         {"l:getChildByIndex(1):setText('T')"},
         "<div id=t><div id=l>T</div><div id=x></div></div>"},
        {"rows appended to a growing list of a column",
         "<div id=c><div id=h></div><div id=list>" + row + "</div></div>",
         std::vector<std::string>(5, "list:append('<div class=row></div>')"),
         "<div id=c><div id=h></div><div id=list>" + repeated(row, 6) + "</div></div>"},
        {"the last child of a box that its content sizes removed",
         "<div id=b><div id=e>hello world</div></div>",
         {"e:destroy()"},
         "<div id=b></div>"},
        {"bodies of padded sections hidden and shown",
         "<div id=log>" + repeated(section, 3) + "</div>",
         {"for _, s in ipairs(log:getChildren()) do s:getChildByIndex(2):setDisplay(0) end",
          "for _, s in ipairs(log:getChildren()) do s:getChildByIndex(2):setDisplay(1) end",
          "for _, s in ipairs(log:getChildren()) do s:getChildByIndex(2):hide() end",
          "for _, s in ipairs(log:getChildren()) do s:getChildByIndex(2):show() end"},
         "<div id=log>" + repeated(section, 3) + "</div>"},
    };
    for (const Case& page : cases) {
        SCOPED_TRACE(page.what);
        open(style + page.html);
        for (const std::string& step : page.steps) {
            lua.run(step);
            turns(3);
        }
        const std::string changed = allRects();
        EXPECT_EQ(g_htmlTasks.size(), 0U);
        open(style + page.final);
        EXPECT_EQ(changed, allRects());
    }
}
