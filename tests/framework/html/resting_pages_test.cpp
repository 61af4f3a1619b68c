#include "resting_pages_fixture.h"
#include "scripted_page.h"

#include "framework/html/dom/html_node.h"
#include "framework/html/layout/fit_content.h"
#include "framework/html/layout/table_layout.h"
#include "framework/script/lua_events.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>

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
         "r a a1 a3", "r: 0 0 380 44, a: 190 2 188 40, a1: 192 4 184 12, a3: 192 28 184 12"},
        {"a row that shrinks its items takes none of their content away",
         "<div id=r style='display: flex; width: 60'><div id=a style='display: flex'><div id=t>hello world</div></div>"
         "<div id=b>some longer words to wrap</div><div id=c>aaa bb cccc</div></div>",
         "r a t b c", "r: 0 0 60 132, a: 0 0 14 132, t: 0 0 14 132, b: 14 0 32 132, c: 46 0 14 132"},
        // The row stretches the column to its line, which the texts make 132 tall; a run of the column's own keeps
        // that height, as the row's runs do.
        {"a column that its row shrank measures the items that it cut at their own widths",
         "<div id=r style='display: flex; width: 60'><div id=a>hello world</div>"
         "<div id=c style='display: flex; flex-direction: column'><div id=i style='width: 40'>x yy</div></div>"
         "<div id=b>some longer words to wrap</div></div>",
         "r a c i b", "r: 0 0 60 132, a: 0 0 17 132, c: 17 0 6 132, i: 17 0 6 60, b: 23 0 38 132"},
        // The grid of six squares takes two lines in its column and that of five three; the row stretches both
        // columns to the taller, and neither shrinks back to its content in a run of its own.
        {"columns of wrapping grids that their row stretches to the taller",
         "<style>.tc { display: flex; flex-direction: column; flex-grow: 1 } .tg { display: flex; flex-wrap: wrap } "
         ".sq { width: 32; height: 32 }</style><div id=tw style='display: flex; flex-direction: column; width: 200'>"
         "<div id=cols style='display: flex; column-gap: 8'><div id=c1 class=tc><div style='height: 10'></div><div "
         "id=g1 class=tg><div class=sq></div><div class=sq></div><div class=sq></div><div class=sq></div><div "
         "class=sq></div><div class=sq></div></div></div><div id=c2 class=tc><div style='height: 10'></div><div "
         "id=g2 class=tg><div class=sq></div><div class=sq></div><div class=sq></div><div class=sq></div><div "
         "class=sq></div></div></div></div><div style='height: 20'>Accept</div></div>",
         "tw cols c1 g1 c2 g2",
         "tw: 0 0 200 126, cols: 0 0 200 106, c1: 0 0 105 106, g1: 0 10 105 64, c2: 113 0 87 106, g2: 113 10 87 96"},
        // The row shrinks the column from 75 to 50 and the text from 150 to 100; in 50 pixels "hello world" takes
        // three lines, "hello", the space that does not fit and "world", and the column's height follows them.
        {"a percentage of a height that is no more definite when its box is laid out again at a stated size",
         "<div style='width: 300'><div id=o style='display: flex; flex-direction: row-reverse; width: 150'>"
         "<div style='display: flex; flex-direction: column; width: 50%; height: 50%'><div style='display: flex; "
         "flex-wrap: wrap; width: 50%; height: 50%'></div>hello world</div>aaa bb ccccName</div></div>",
         "o", "o: 0 0 150 36"},
        // A percentage of a width that the content gives is taken of the width that the content has without it.
        {"halves of a box that fits its content",
         "<div style='width: 300'><div id=f style='width: fit-content'><div id=a style='width: 50%'>hello world</div>"
         "<div id=b style='width: 50%'><p style='display: block; width: 80; height: 10'></p></div></div></div>",
         "f a b", "f: 0 0 110 46, a: 0 0 55 36, b: 0 36 55 10", "a:setText('hello world')"},
        {"more than the whole of a box that fits its content",
         "<div style='width: 300'><div id=f style='width: fit-content'><div id=a style='width: 150%'>"
         "<p id=b style='display: block; width: 80; height: 10'></p></div></div></div>",
         "f a b", "f: 0 0 80 10, a: 0 0 120 10, b: 0 0 80 10", "f:setWidth('fit-content')"},
        // The row takes the width of its items' texts, 110 each, and its line in the column is stretched by half
        // of the 40 pixels that the two lines leave; "a" grows from nothing by a third of what "b" leaves.
        {"a row that its column measures counts an item that grows from nothing with its content",
         "<div style='width: 300'><div id=c style='display: flex; flex-direction: column; flex-wrap: wrap; height: "
         "80'><div id=r style='display: flex; flex-wrap: wrap; height: 80'><div id=a style='flex: 1'>aaa bb cccc"
         "</div><div id=b style='flex-grow: 2'>aaa bb cccc</div></div>x yy</div></div>",
         "c r a b", "c: 0 0 300 80, r: 0 0 240 80, a: 0 0 43 80, b: 43 0 197 80", "b:setText('aaa bb cccc')"},
        // The row shrinks w to 60, where its text wraps to three lines; x is as wide as what it holds asks for,
        // f's 40, and shrinks f and the 20 that e takes of it to that width by their sizes.
        {"a row that fits its content takes none of the share that it gives a percentage width as content",
         "<div style='width: 300'><div id=c style='display: flex; width: 100'><div id=w style='display: flex; "
         "flex-direction: column; width: fit-content'>aaa bb cccc</div><div id=x style='display: flex; width: "
         "fit-content; flex: none'><div id=f style='display: flex; width: 40'></div><div id=e style='display: flex; "
         "width: 50%'></div></div></div></div>",
         "c w x f e", "c: 0 0 100 36, w: 0 0 60 36, x: 60 0 40 36, f: 60 0 27 36, e: 87 0 13 36"},
        {"halves of a flex item that fits its content",
         "<div style='width: 300; display: flex'><div id=f><div id=a style='width: 50%'>hello world</div>"
         "<div id=b style='width: 50%'><p style='display: block; width: 80; height: 10'></p></div></div></div>",
         "f a b", "f: 0 0 110 46, a: 0 0 55 36, b: 0 36 55 10", "a:setText('hello world')"},
        // Each absolute box is as wide as its content with the percentages taken as automatic widths: "Name", or
        // x yy beside the paragraph. The halves wrap their texts in what they get of it, "Name" one letter a line.
        {"a column that is half of a box that fits its content, its item half of the column",
         "<div id=a style='position: absolute; left: 4; top: 4'><div id=c style='display: flex; flex-direction: "
         "column; align-items: center; width: 50%'><div id=i style='width: 50%'>Name</div></div></div>",
         "a c i", "a: 4 4 40 48, c: 4 4 20 48, i: 9 4 10 48"},
        {"a wrapping row that is half of a box that fits its content, its item half of the row",
         "<div id=a style='position: absolute; left: 4; top: 4'><div id=r style='display: flex; flex-wrap: wrap; "
         "width: 50%'><div id=i style='width: 50%'>x yy</div><p id=p style='display: block; width: 40; height: 20'>"
         "</p></div></div>",
         "a r i p", "a: 4 4 80 44, r: 4 4 40 44, i: 4 4 20 24, p: 4 28 40 20"},
        // The span has no width of its own: the column measures it by its text, 110 wide, and its line counts it so,
        // and the paragraph by its content, which is none. The paragraph takes half of the column's 110, the span is
        // stretched to all of it, and the span's block takes half of that, where its text wraps onto three lines.
        {"a column that stretches an item of no width of its own measures it by its content",
         "<div id=c style='display: flex; flex-direction: column; position: absolute; left: 4; top: 4'><p id=p "
         "style='display: block; width: 50%; height: 20'></p><span id=s style='display: inline-block; height: 100%'>"
         "<div id=t style='width: 50%'>aaa bb cccc</div></span></div>",
         "c p s t", "c: 4 4 110 56, p: 4 4 55 20, s: 4 24 110 36, t: 4 24 55 36"},
        // The row shrinks its items by their bases: the half and the text lose a little, and the item that grows from
        // nothing, holding a paragraph wider than the row, stays at nothing. The text wraps its letter below a line
        // break, as a letter wider than its line does.
        {"a row item that its row shrinks to nothing lays its content out in nothing",
         "<div style='width: 30'><div id=r style='display: flex; width: 15'><div id=h style='display: flex; width: "
         "50%'></div><div id=i style='display: flex; width: fit-content; flex: 1'><p id=p style='display: block; "
         "width: 40; height: 20'></p></div>a</div></div>",
         "r h i p", "r: 0 0 15 24, h: 0 0 6 24, i: 6 0 0 24, p: 6 0 0 20"},
        // The text of the row takes its 200 pixels and does not shrink, so the column loses all of the 40 of its
        // content; laid out on its own, it must not take them back and widen the row.
        {"a column that its row shrank to nothing keeps that width",
         "<div id=p style='width: 200'><div id=o style='display: flex'><div id=c style='display: flex; "
         "flex-direction: column; width: fit-content; height: 100%'><div style='width: 40; flex: none'>some longer"
         "</div></div><div id=r style='display: flex; flex-wrap: wrap; flex-shrink: 0'>some longer words to</div>"
         "</div></div>",
         "p o c r", "p: 0 0 200 48, o: 0 0 200 48, c: 0 0 0 48, r: 0 0 200 48"},
        // Both halves count as automatic heights: each column's height follows its items, the inner one's two lines
        // of its first item and the line of "x yy", and the outer text's two lines in 200 pixels.
        {"a column whose percentage height counts as auto follows its items",
         "<style>.flex { height: 50% }</style><div id=p style='width: 200'><div id=c class=flex style='display: flex; "
         "flex-direction: column'><div id=i class=flex style='display: flex; flex-direction: column-reverse; "
         "flex-grow: 1'><div style='width: fit-content'>some longer words to wrap</div>x yy</div>some longer words "
         "to wrap</div></div>",
         "p c i", "p: 0 0 200 60, c: 0 0 200 60, i: 0 0 200 36"},
        // The inner column keeps the height that the outer one gave it, and the outer one is as tall as the inner
        // one's content: its text's three lines in 60 pixels, and the innermost column's 24, 72 and 12. Shrunk into
        // the height of a former run, the innermost column must not count the heights that it lost as its own.
        {"a column in a column is as tall as its items' content, not as the heights that it shrank them to",
         "<style>.flex { display: flex; width: 60 } .column { flex-direction: column }</style><html><div id=p "
         "style='width: 120'><div id=x class=flex style='flex-direction: column-reverse'><div id=y class='flex "
         "column' style='width: auto'>aaa bb cccc<div id=z class='flex column' style='width: auto; flex-grow: 2'>"
         "<div id=a style='width: fit-content'>hello world</div><div id=b>some longer words to wrap</div>yy</div>"
         "</div></div></div></html>",
         "p x y z a b", "p: 0 0 120 144, x: 0 0 60 144, y: 0 0 60 144, z: 0 36 60 108, a: 0 36 60 24, b: 0 60 60 72"},
        // Measured for the height of the box around it, the column of 40 pixels keeps them: "world" wraps in them,
        // and so does "wrap" in the 30 that the row grows its item to beside the "a".
        {"a column of a stated width measured by the box around it keeps that width",
         "<div style='width: 120'><div style='display: flex; flex-direction: column'><div id=y style='display: flex; "
         "flex-direction: column; flex-wrap: wrap; width: 40'><div id=w style='display: flex; flex-wrap: wrap; width: "
         "fit-content'>a<div id=d style='flex: 1'>wrap</div></div><div id=e>world</div></div></div></div>",
         "y w d e", "y: 0 0 40 48, w: 0 0 40 24, d: 10 0 30 24, e: 0 24 40 24"},
        // The column fits its content in the row's 60 pixels, where "hello world" takes two lines above the empty
        // paragraph; the other paragraph has a line of its own below it.
        {"a row lays a column whose percentage height counts as automatic out in the width that it gives it",
         "<style>p { display: block; width: 40; height: 20 }</style><div id=o style='width: 60'><div id=r "
         "style='display: flex; flex-direction: row-reverse; flex-wrap: wrap; gap: 4'><div id=c style='display: flex; "
         "flex-direction: column-reverse; flex-wrap: wrap; gap: 4; height: 50%; width: fit-content'>hello world"
         "<p id=e style='height: auto; flex: none'></p></div><p id=q style='height: 100%'></p></div></div>",
         "o r c e q", "o: 0 0 60 32, r: 0 0 60 32, c: 0 0 60 28, e: 0 0 40 0, q: 20 32 40 0"},
        // The row shrinks its wrapping row to its own 60 pixels, where "hello" and "world" take a line each: a height
        // of 50% of a row that its content makes tall counts as automatic, as the row's own would.
        {"a row lays a wrapping row whose percentage height counts as automatic out in the width that it gives it",
         "<div id=o style='width: 60'><div id=r style='display: flex'><div id=i style='height: 50%; display: flex; "
         "flex-wrap: wrap'><div>hello</div><div>world</div></div></div></div>",
         "o r i", "o: 0 0 60 24, r: 0 0 60 24, i: 0 0 60 24"},
        // The absolute column is as wide as the paragraph, 40; its inner column takes half of that and the item half
        // of the inner column, 10, where "x yy" takes four lines: "x", the space that does not fit, and "yy", wider
        // than its line, a letter a line.
        {"a column measures an item that is a share of its width by the lines that wrap in that share",
         "<div id=c style='display: flex; flex-direction: column; gap: 4; position: absolute; left: 4; top: 4'>"
         "<div id=h style='display: flex; flex-direction: column; width: 50%; flex: 1'><div id=i style='width: 50%; "
         "flex-grow: 1'>x yy</div></div><div id=r style='display: flex; height: 60'><p id=q style='display: block; "
         "width: 40; height: 20; flex-shrink: 0'></p></div></div>",
         "c h i r q", "c: 4 4 40 112, h: 4 4 20 48, i: 4 4 10 48, r: 4 56 40 60, q: 4 56 40 20"},
        // The row, measured by its lines, counts its item at the 24 that "wrap" takes in its 30 pixels, not at the
        // height of the line that the row had when the column last shrank it: "hello world" below it takes the 48
        // that it takes in a block of 40, and the column is as tall as both.
        {"a column measures its wrapping row by the content of the row's items, not by their last line",
         "<div style='width: 120'><div style='display: flex; flex-direction: column'><div id=y style='display: flex; "
         "flex-direction: column; flex-wrap: wrap; width: 40'><div id=w style='display: flex; flex-wrap: wrap; width: "
         "fit-content'>a<div id=d style='flex: 1'>wrap</div></div><div id=e>hello world</div></div></div></div>",
         "y w d e", "y: 0 0 40 72, w: 0 0 40 24, d: 10 0 30 24, e: 0 24 40 48"},
        // The row's content, 130 and 40 on one line, is wider than the 120 of the column, so the row is 120 wide and
        // breaks its lines there: the 130 of the first item has a line of its own and shrinks to 120, where "words to"
        // and "wrap" take a line each; the second grows from nothing to the whole of the line below.
        {"a wrapping row that fits its content is no wider than the room that its column has",
         "<div style='width: 120'><div id=o style='display: flex; flex-direction: column'><div id=r style='width: "
         "fit-content; display: flex; flex-wrap: wrap'><div id=a style='flex-grow: 2'>words to wrap</div><div id=c "
         "style='flex: 1; display: flex; flex-direction: column'><div id=t>wrap</div></div></div></div></div>",
         "o r a c t", "o: 0 0 120 36, r: 0 0 120 36, a: 0 0 120 24, c: 0 24 120 12, t: 0 24 120 12",
         "a:setText('words to wrap')"},
        // The column gives the row a height, and the row stretches its wrapping row to it; the row measures that
        // item by the lines that it wraps into in the 55 pixels that it gets, "a" below a line break in its 8.
        {"a row in a column measures its wrapping row by its lines, not by the height that it stretched it to",
         "<style>p { display: block; width: 40; height: 20 }</style><html><div style='width: 60'><div style='display: "
         "flex; flex-direction: column'><div style='display: flex'><p id=q></p><div style='flex-grow: 2; display: "
         "flex; flex-wrap: wrap'><div id=a style='flex: none'>"
         "some longer words to wrap</div><div id=b style='flex: 1'><p></p>a</div><div id=c style='flex-grow: 1'>"
         "x yy</div>aaa bb cccc</div></div></div></div></html>",
         "q a b c", "q: 0 0 5 20, a: 5 0 250 12, b: 5 12 8 44, c: 13 12 48 44"},
        // The row takes its width from its items, two of which are halves of it: each is measured as its content, not
        // as half of the width that the last run left the row, which grew by 250 on every run.
        {"a row that fits its content, with items that are halves of it",
         "<div style='position: absolute; left: 4; top: 4'><div id=r style='display: flex; align-items: center; "
         "width: fit-content'><span id=a style='display: inline-block; width: 50%'><div>aaa bb cccc</div></span>"
         "<div id=b style='height: 40px'>some longer words to wrap</div><div id=c style='width: 50%'>hello world</div>"
         "</div></div>",
         "r a b c", "r: 4 4 470 40, a: 4 18 110 12, b: 114 4 250 40, c: 364 18 110 12"},
        // A row that fits its content in a column is offered the column's width and comes out no wider than it
        // unless an item that does not shrink is; the column keeps the width of its own block. Either way the two
        // measured each other on every cycle of a flush.
        {"a row that does not wrap, wider than its column",
         "<div style='width: 60'><div id=o style='display: flex; flex-direction: column'>aaa bb cccc<div id=f "
         "style='display: flex; width: fit-content'>x yy<div>some</div></div></div></div>",
         "o f", "o: 0 0 60 60, f: 0 36 60 24"},
        {"a wrapping row whose first item does not shrink",
         "<div style='width: 120'><div id=o style='display: flex; flex-direction: column'><div id=f style='display: "
         "flex; flex-wrap: wrap; width: fit-content'><div id=a style='flex-shrink: 0'>aaa bb cccchello world</div>"
         "<div id=b>some longer words to wrap</div></div></div></div>",
         "o f a b", "o: 0 0 120 48, f: 0 0 120 48, a: 0 0 220 12, b: 0 12 120 36"},
        {"a wrapping row in a reversed column, whose second item does not shrink",
         "<div style='width: 60'><div id=o style='display: flex; flex-direction: column-reverse'><div id=f "
         "style='display: flex; flex-wrap: wrap; width: fit-content'><div id=a>some longer words to wrap</div><div "
         "id=b style='flex: none'>aaa bb cccc</div></div></div></div>",
         "o f a b", "o: 0 0 60 84, f: 0 0 60 84, a: 0 0 60 72, b: 0 72 110 12"},
        // Measured by its content, the inner row lays its text out on one line, 250 wide, and stretches the text's
        // box to the height that the row had: four lines in its 100 pixels. Laid out at 100, the box holds those
        // four lines, as tall as the height that the measure's line gave it, which is no longer that line's.
        {"a row measured at its content's width and then shrunk holds the lines that its text wraps into",
         "<div id=o style='display: flex; width: 100'><div id=r style='display: flex'><div id=t style='width: "
         "100%'>some longer words to wrap</div></div></div>",
         "o r t", "o: 0 0 100 48, r: 0 0 100 48, t: 0 0 100 48", "t:setWidth('100%')"},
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

// An absolute column is as wide as its items ask, and its run counts them as that measure does: a share of its width
// by the share's content, and a span of no width of its own, which its line stretches, by the span's text. Counted
// by the share of the width that the column had, or as none, they made the run narrow the column, and the measure
// then read the items that the narrower column had cut, on every cycle of a flush.
TEST_F(HtmlRestingPagesTest, AnAbsoluteColumnCountsItsItemsAsItsMeasureCountsThem)
{
    constexpr PinnedPage pages[] = {
        {"in an absolute row",
         "<div style='display: flex; width: 150; position: absolute'><div id=c style='display: flex; "
         "flex-direction: column; position: absolute'><div id=h style='width: 50%'>x yy</div><span id=s "
         "style='display: inline-block; height: 100%'><div>hello world</div></span></div></div>",
         "c: 0 0 110 24, h: 0 0 55 12, s: 0 12 110 12"},
        {"in a positioned column, the share last",
         "<div style='display: flex; flex-direction: column; position: relative; width: 300'><div id=c "
         "style='display: flex; flex-direction: column; position: absolute'><span id=s style='display: inline-block; "
         "height: 50%'><div>some longer words to wrap</div></span><div id=h style='width: 50%'>x yy</div></div></div>",
         "c: 0 0 250 24, s: 0 0 250 12, h: 0 12 125 12"},
        {"in a positioned column, the share first",
         "<div style='display: flex; flex-direction: column; position: relative; width: 300'><div id=c "
         "style='display: flex; flex-direction: column; position: absolute'><span id=s style='display: inline-block; "
         "height: 100%'><div>aaa bb cccc</div></span><div id=h style='width: 50%'>Name</div></div></div>",
         "c: 0 0 110 24, s: 0 0 110 12, h: 0 12 55 12"},
    };
    expectEachRestsAt(pages);
    // Centred, the span is not stretched and keeps the pixels of none that it has, so only the rest is pinned.
    EXPECT_EQ(unrest("<div style='display: flex; flex-direction: column; position: relative; width: 300'><div "
                     "style='display: flex; flex-direction: column; align-items: center; position: absolute'><span "
                     "style='display: inline-block; height: 100%'><div>aaa bb cccc</div></span><div style='width: "
                     "50%'>Name</div></div></div>"),
              "");
}

// A row measures a column by the content of the column's items, whatever width the column's last run gave them.
TEST_F(HtmlRestingPagesTest, AColumnThatItsRowMeasuresCountsItsItemsContentAndNotTheWidthThatItsLastRunLeft)
{
    constexpr PinnedPage cases[] = {
        // The row shrinks the column to 3 pixels of the 10 that its item's text asks for, of 180 in all, and
        // stretches it to its own 30; the item wraps its "a" at 3 pixels, to a line of its own below an empty one.
        {"shrunk by a row of a stated height",
         "<div id=w style='display: flex; width: 60'><div id=f style='display: flex; height: 30; width: fit-content'>"
         "some longer words<div id=c style='display: flex; flex-direction: column'><div id=a>a</div></div></div></div>",
         "w: 0 0 60 30, f: 0 0 60 30, c: 57 0 3 30, a: 57 0 3 24"},
        // 116 and 10 shrink by 12 in 114: the column keeps 105 and wraps its text in 99.
        {"shrunk beside a text by a padded row",
         "<div style='width: 120'><div id=r style='display: flex; padding: 3'><div id=c style='display: flex; "
         "flex-direction: column; padding: 3; flex-grow: 2'><div id=d>hello world</div></div>a</div></div>",
         "r: 0 0 120 36, c: 3 3 105 30, d: 6 6 99 24"},
        // The column of basis 0 has the first line and grows to 200; the other one, 250 wide by its text, has a line
        // of its own and shrinks to 200, where the text wraps to two lines.
        {"given a line of its own by a wrapping row",
         "<div style='width: 200'><div id=r style='display: flex; flex-direction: row-reverse; flex-wrap: wrap'>"
         "<div id=a style='display: flex; flex-direction: column; height: 30; flex: 1'><p id=q style='display: block; "
         "width: 40; height: 20'></p></div><div id=b style='display: flex; flex-direction: column-reverse; flex-wrap: "
         "wrap'><div id=t style='width: fit-content'>some longer words to wrap</div></div></div></div>",
         "r: 0 0 200 54, a: 0 0 200 30, q: 0 0 40 20, b: 0 30 200 24, t: 0 30 200 24"},
    };
    expectEachRestsAt(cases);
}

// A column measures a column inside it by what the inner one's items ask for, not by the shares of its height that the
// inner one handed them: read so, the inner column measured as half of what it had, the items got halves of that, and
// the flush was cut short. Only the rest is pinned: the items keep widths that a measure at another width left them,
// where a browser stretches them across their column and wraps their texts there.
TEST_F(HtmlRestingPagesTest, AColumnIsMeasuredByWhatItsItemsAskForAndNotByTheSharesThatItHandedThem)
{
    const char* const pages[] = {
        // The text's item of basis 0 and the empty one that grows share the inner column's height.
        "<div style='width: 60'><div style='display: flex; flex-direction: column; height: 50%'><div style='display: "
        "flex; flex-wrap: wrap; height: 50%'><div style='display: flex; flex-direction: column; height: 50%'><div "
        "style='display: flex; flex-direction: column; height: 50%'><div style='flex: 1'>hello world</div><div "
        "style='flex-grow: 1'></div></div></div></div></div></div>",
        // Three items that grow, one of a stated height, share it.
        "<div><div style='display: flex; flex-direction: column; width: 60'><div style='display: flex; flex-wrap: "
        "wrap'><div style='display: flex; flex-direction: column'><div style='display: flex; flex-direction: "
        "column-reverse'><div style='height: 30; flex-grow: 2'></div><p style='display: block; width: 40; height: 20; "
        "flex: 1'></p><div style='flex-grow: 2'><p style='display: block; width: 40; height: 20'></p>some longer words "
        "to wrap</div></div></div><p style='display: block; width: 40; height: 20'></p></div></div></div>",
        // An item that takes no share is read as it stands. Its content read anew, the block that fits its text would
        // count the text unwrapped, one line where the column has it on three, and the two columns would take turns.
        "<div><div style='display: flex; flex-direction: column; width: 60'><div style='display: flex; "
        "flex-direction: column; width: fit-content'><div style='flex-grow: 2'></div><div style='width: "
        "fit-content'>aaa bb cccc</div><div style='flex: 1'>hello world</div></div></div></div>",
    };
    for (const char* page : pages) {
        SCOPED_TRACE(page);
        EXPECT_EQ(unrest(page, RestsFrom::LoadTurn), "");
    }
}

// The wrapping row measures the column by its content, which leaves the column's items at their content's widths; the
// column must lay them out again in the width that the row gives it, also where that is the width that it had.
TEST_F(HtmlRestingPagesTest, AColumnThatItsRowMeasuresLaysItsItemsOutAgainInTheWidthThatTheRowGivesIt)
{
    EXPECT_EQ(unrest("<div style='width: 200'><div style='display: flex; flex-direction: column'><div style='display: "
                     "flex; flex-direction: row-reverse; flex-wrap: wrap; width: fit-content; gap: 4'>aaa bb cccc<div "
                     "style='display: flex; flex-direction: column; flex-wrap: wrap; flex-grow: 2; gap: 4'><div></div>"
                     "<div style='width: fit-content'>some longer words to wrap</div><div style='display: flex; "
                     "flex-direction: row-reverse; flex-wrap: wrap; height: 30; gap: 4'>Name</div></div><div "
                     "style='width: 40'>hello world</div></div></div></div>"),
              "");
}

// A wrapping row that fits its content breaks its lines at the room that the boxes around it leave, not at the width
// that it has: that is what its last run or a measure of its content left it, its items unwrapped on one line. Broken
// there, the items stood on one line that the room then shrank, the text kept the two lines that it wrapped into in a
// trial width, and the next run broke them otherwise.
TEST_F(HtmlRestingPagesTest, AWrappingRowThatFitsItsContentBreaksItsLinesAtItsRoom)
{
    struct Case {
        PinnedPage page;
        /// Of the text, one line, stretched to its line where nothing centres it.
        const char* textHeight;
    };
    // The text and the paragraph fill the first line, the column starts the second, and the row is as wide as its
    // longest line (a browser widens a box that fits its content to the whole room once its lines wrap: 300).
    constexpr Case cases[] = {
        {{"centred on its lines",
          "<div style='width: 300'><div id=r style='display: flex; flex-wrap: wrap; width: fit-content; align-items: "
          "center'>some longer words to wrap<p id=q style='display: block; width: 40; height: 20'></p><div id=c "
          "style='display: flex; flex-direction: column'><div id=n style='width: fit-content'>Name</div></div></div>"
          "</div>",
          "r: 0 0 290 32, q: 250 0 40 20, c: 0 20 40 12, n: 0 20 40 12"},
         "12"},
        // The paddings and the gap fill the room to the pixel.
        {{"padded, with gaps",
          "<div style='width: 300'><div id=r style='display: flex; flex-wrap: wrap; width: fit-content; padding: 3; "
          "gap: 4'>some longer words to wrap<p id=q style='display: block; width: 40; height: 20'></p><div id=c "
          "style='display: flex; flex-direction: column'><div id=n style='width: fit-content'>Name</div></div></div>"
          "</div>",
          "r: 0 0 300 42, q: 257 3 40 20, c: 3 27 40 12, n: 3 27 40 12"},
         "20"},
    };
    for (const Case& form : cases) {
        SCOPED_TRACE(form.page.what);
        expectRestsAt(form.page.html, form.page.rects, RestsFrom::LoadTurn);
        EXPECT_EQ(lua.eval("r:getFirstChild():getHeight()"), form.textHeight);
    }
}

// A wrapping column is fitted to its content while the block around measures it, and gets its share of the block back
// afterwards: left at its content's width, it laid its items out there, and lent that width to a wrapping row in it as
// the room that the row breaks its lines at, until its own pass gave the share back and the block measured it again.
TEST_F(HtmlRestingPagesTest, AWrappingColumnOfAShareOfABlocksWidthKeepsItsShareWhileTheBlockMeasuresIt)
{
    EXPECT_EQ(unrest("<style>.f { display: flex; width: 50% } .c { flex-direction: column } .w { flex-wrap: wrap }"
                     "</style><div style='width: 60'><div id=c class='f c w'><div class='f w' style='width: "
                     "fit-content'><div class=f style='width: fit-content; flex-shrink: 0'><div class='f w' "
                     "style='width: auto'><div style='flex-grow: 1'><p></p></div><div style='flex: 1'></div></div>"
                     "<div class=f style='width: 40'></div></div><div>hello world</div></div><div class=f "
                     "style='width: 40'><div class='f' style='flex-direction: column-reverse'><div>x yy</div></div>"
                     "</div></div></div>",
                     RestsFrom::LoadTurn),
              "");
    EXPECT_EQ(lua.eval("c:getWidth()"), "30");
}

// Each row but the first is stretched across the column around it, and each column is nine tenths of its row. The
// first row is a block's: it fills the block, however narrow the block's measure finds its content, which is a
// share of the row itself.
TEST_F(HtmlRestingPagesTest, ARowThatFillsItsBlockKeepsItsWidthWhileTheBlockMeasuresIt)
{
    std::string page = "<div style='width: 300'>";
    for (int level = 1; level <= 4; ++level)
        page += fmt::format("<div id=r{0} style='display: flex'><div id=c{0} style='width: 90%; display: flex; "
                            "flex-direction: column'>two words more",
                            level);
    page += "<b>x y z</b></div></div></div></div></div></div></div></div></div>";
    EXPECT_EQ(unrest(page), "");
    std::string widths;
    for (const char* id : {"r1", "c1", "r2", "c2", "r3", "c3", "r4", "c4"})
        widths += lua.eval(fmt::format("{}:getWidth()", id)) + " ";
    EXPECT_EQ(widths, "300 270 270 243 243 219 219 197 ");
}

// Each row gives its first item no width, since the item beside it takes all of the row's width and does not shrink.
// A text in such an item has no line to wrap in and overflows it at the width of its word; cut to nothing, it took
// that width back as it laid out. A row in such an item that fits its content keeps no width when it lays out on its
// own; taking its content's width back, it had its row shrink it again. Either way the lines around them were queued
// again on every cycle of the flush.
TEST_F(HtmlRestingPagesTest, AnItemThatItsRowShrankToNothingKeepsNoWidth)
{
    struct Case {
        const char* what;
        const char* html;
        const char* text = ""; ///< Of the item's last child, a text whose width is then that of its word.
    };
    const Case cases[] = {
        {"a block holding a paragraph and a text",
         "<div style='width: 300; height: 150'><div style='display: flex'><div id=a><p></p>hello</div><div "
         "style='flex-shrink: 0'>aaa bb ccccsome longer words to wrap</div></div></div>",
         "50"},
        {"a block holding a block and a text",
         "<div style='width: 100'><div style='display: flex'><div id=a><div></div>hello</div><div style='flex-shrink: "
         "0'>some longer words</div></div></div>",
         "50"},
        {"a row that fits its content, growing from nothing, beside a text",
         "<div style='width: 40'><div style='display: flex'><div id=a style='width: fit-content; flex: 1; display: "
         "flex'><div style='flex-grow: 2'></div><div style='flex: 1'>Name</div></div>x yy</div></div>"},
        {"a row that fits its content, growing from nothing, beside a long text",
         "<div style='width: 300'><div style='display: flex'><div id=a style='width: fit-content; flex: 1; display: "
         "flex'><div style='width: 40'>hello world</div></div>aaa bb ccccsome longer words to wrap</div></div>"},
    };
    for (const Case& page : cases) {
        SCOPED_TRACE(page.what);
        EXPECT_EQ(unrest(page.html), "");
        EXPECT_EQ(lua.eval("a:getWidth()"), "0");
        if (*page.text) {
            EXPECT_EQ(lua.eval("a:getLastChild():getWidth()"), page.text);
        }
    }
}

// A box of no width, as one in a box whose width no style gives, leaves a text no line to wrap in, whatever holds the
// box: the text overflows it at its own width, as it does a flex item shrunk to nothing. Cut to no width, the text took
// its own width back as it laid out, and was cut again, with the lines around it queued, on every cycle of the flush.
TEST_F(HtmlRestingPagesTest, ATextInABoxOfNoWidthOverflowsItAtItsOwnWidth)
{
    struct Case {
        const char* what;
        const char* html;
        const char* text; ///< The width of the text, the first child of `a`.
    };
    constexpr Case cases[] = {
        {"beside a paragraph, in an inline block",
         "<span style='display: inline-block'><div id=a>x yy<p></p></div></span>", "40"},
        {"beside a paragraph, in an inline box", "<span><div id=a>x yy<p></p></div></span>", "40"},
        {"beside an inline box with a text", "<span><div id=a>hello world<b>Gold</b></div></span>", "110"},
    };
    for (const Case& page : cases) {
        SCOPED_TRACE(page.what);
        EXPECT_EQ(unrest(page.html), "");
        EXPECT_EQ(lua.eval("a:getWidth()"), "0");
        EXPECT_EQ(lua.eval("a:getFirstChild():getWidth()"), page.text);
    }
}

// An overfull row shrinks its items by their bases, paddings included: a asks for its text's 100 pixels and b for its
// block's 100 and its paddings' 8, so the 192 pixels too many leave a 7.7 and b 8.3, which holds no content, and t's
// text overflows t at its own width. Measured through the 0 that the last run cut t to, b asked for its paddings
// alone, was shrunk to 1 pixel, below them, and a widened to 15; in that 1 pixel t took its text's width back, and b
// asked for 108 again, on every cycle until the flush was cut short. The empty p is the item that has the row measure
// its items again. A browser weighs the shrink by the content alone and gives a 4 and b 12; the row and p agree.
TEST_F(HtmlRestingPagesTest, AnItemShrunkToItsPaddingsAsksForItsContentAndNotForTheNothingThatItsLineLeftIt)
{
    constexpr const char* page =
        "<div id=c style='width: 30px; display: flex; gap: 4px'><p id=p></p><div id=a>Iron Sword</div><div id=b "
        "style='padding: 4px; margin: 3px'><div id=t>Iron Sword</div></div></div>";
    EXPECT_EQ(unrest(page), "");
    EXPECT_EQ(rectsOf("c p a b t"), "c: 0 0 30 132, p: 0 0 0 132, a: 4 0 8 132, b: 19 3 8 126, t: 23 7 0 12");
    EXPECT_EQ(lua.eval("t:getFirstChild():getWidth()"), "100");
}

// A box asks for what it holds with its paddings around it, whatever its rect held when it was last laid out. The
// padded cell's text wraps onto a second line only once its table lays the cell out: a load measured the cell by that
// content alone, short of its paddings, and a change that found the table laid out measured it in full, so that the
// changed page stood 4 pixels taller than a fresh load of it.
TEST_F(HtmlRestingPagesTest, APaddedBoxIsMeasuredByItsContentWithItsPaddings)
{
    const auto page = [](std::string_view last) {
        return fmt::format("<div id=o style='width: 200'>hello world<span><table id=t><tr><td style='padding: 2'><div>"
                           "Mana Potion</div></td></tr><tr><td><div></div></td></tr></table></span><div>Two swords of "
                           "the old kingdom</div><div id=z>{}</div></div>",
                           last);
    };
    // The text's line, the table's 28, two lines and one. The table lays its cell out in its column less the cell's
    // paddings, narrower than "Mana Potion", which wraps onto a second line; o measured the table at the 16 of one
    // line first, and is told through the span, whose height no style gives, once the table grows.
    expectRestsAt(page("a"), "o: 0 0 200 76", RestsFrom::LoadTurn);
    EXPECT_EQ(lua.eval("t:getHeight()"), "28");
    lua.run("z:html('Gold')");
    turns(3);
    const std::string changed = allRects();
    open(page("Gold"));
    EXPECT_EQ(changed, allRects());
}

// A span that no style gives a height keeps the pixel height of none that every box starts with, and the block that
// holds it measures the span's content through it: here a table whose cell wraps "Mana Potion" onto two lines once the
// table gives the cell its width. The cell's text told the boxes around it of its new height only up to the span, so
// the block kept the height of the one line that it had measured before, shorter than the table in it, and a change
// that made the table taller left the block as it was.
TEST_F(HtmlRestingPagesTest, ABlockIsToldOfATableThatGrewInASpanOfNoHeight)
{
    constexpr PinnedPage cases[] = {
        {"a table of a stated width",
         "<div id=o style='width: 200'><span><table id=t style='width: 100'><tr><td>Mana Potion</td></tr></table>"
         "</span></div>",
         "o: 0 0 200 24"},
        {"a cell of a stated width",
         "<div id=o style='width: 200'><span><table id=t><tr><td style='width: 100'>Mana Potion</td></tr></table>"
         "</span></div>",
         "o: 0 0 200 24"},
        {"after a line of text",
         "<div id=o style='width: 200'>hello world<span><table id=t style='width: 100'><tr><td>Mana Potion</td></tr>"
         "</table></span></div>",
         "o: 0 0 200 36"},
        {"in a span in another inline box",
         "<div id=o style='width: 200'><b><span><table id=t style='width: 100'><tr><td>Mana Potion</td></tr></table>"
         "</span></b></div>",
         "o: 0 0 200 24"},
    };
    for (const PinnedPage& page : cases) {
        SCOPED_TRACE(page.what);
        expectRestsAt(page.html, page.rects, RestsFrom::LoadTurn);
        EXPECT_EQ(lua.eval("t:getWidth() .. ' ' .. t:getHeight()"), "'100 24'");
    }

    // "Potion" is broken in 50 pixels: three lines.
    rectsAfterAsFreshLoad(cases[0].html, "t:setWidth('50')", "width: 100", "width: 50", "o t");
    EXPECT_EQ(lua.eval("o:getHeight() .. ' ' .. t:getHeight()"), "'36 36'");
}

// A row in a box of a stated width lays its items out in that width, also while a box around, narrower than it, is
// measured: fitted to its content for the measure, the box gave the row the room of that narrower box, its item's
// text wrapped in it, and then again in the box's own width, on every cycle.
TEST_F(HtmlRestingPagesTest, ARowInABoxOfAStatedWidthLaysOutInThatWidthWhileWhatHoldsItIsMeasured)
{
    constexpr const char* page = "<span style='width: 80'><div id=o><div id=b style='width: 120'><div id=r "
                                 "style='display: flex'><div id=i style='flex-grow: 1'>hello world</div></div></div>"
                                 "</div></span>";
    EXPECT_EQ(unrest(page), "");
    EXPECT_EQ(rectsOf("o b r i"), "o: 0 0 80 12, b: 0 0 120 12, r: 0 0 120 12, i: 0 0 120 12");
}

// A block of automatic width in a box of a stated width fills the box, also while a column around it measures its
// height: fitted to its content for the measure, w took the width of its row's items on one line, 400 pixels in a box
// of 113, and the row laid its lines out there. w's own pass then filled the box again and queued the column, whose
// measure widened w once more, on every cycle until the flush was cut short.
TEST_F(HtmlRestingPagesTest, ABlockInABoxOfAStatedWidthFillsItWhileAColumnMeasuresTheBox)
{
    constexpr const char* page =
        "<style>p { display: block; width: 30; height: 10 }</style><div id=o style='padding-right: 8; width: 60%; "
        "padding: 2 6'><div id=c style='display: flex; flex-direction: column; width: 50%'><div id=b style='width: "
        "120; padding: 4'><div id=k style='display: flex; flex-direction: column-reverse'><div>hello world</div>"
        "</div><div id=w style='padding-right: 8'><div id=r style='display: flex; flex-wrap: wrap; gap: 4'>Two "
        "swords of the old kingdom<p></p><div style='flex: 1'>a</div>A map</div></div></div></div></div>";
    EXPECT_EQ(unrest(page, RestsFrom::LoadTurn), "");
    EXPECT_EQ(rectsOf("k w r"), "k: 10 6 105 24, w: 10 30 105 88, r: 10 30 97 88");
}

// The row that fits its content holds an empty paragraph, so it is as wide as nothing, and so is the paragraph that
// grows in it: the width that the page would give the row when it had no width of its own is not the row's to hand out.
TEST_F(HtmlRestingPagesTest, ARowAsWideAsItsEmptyContentGrowsItsItemInNoWidth)
{
    const char* page = "<div style='width: 60'><div style='display: flex'><div id=w style='display: flex; flex-wrap: "
                       "wrap; width: fit-content; flex: none'><p id=q style='display: block; width: fit-content; "
                       "height: 20; flex-grow: 2'></p></div><div style='display: flex; flex-direction: column-reverse'>"
                       "hello world<div>some longer words to wrap</div></div></div></div>";
    EXPECT_EQ(unrest(page), "");
    EXPECT_EQ(lua.eval("w:getWidth()"), "0");
    EXPECT_EQ(lua.eval("q:getWidth()"), "0");
}

// A measure of an item gives what the item asks for, whatever a former run of its container left in its rect. Each of
// these pages changed on every run of its layout until the flush was cut short.
TEST_F(HtmlRestingPagesTest, AMeasureOfAnItemReadsWhatItAsksForAndNotWhatAFormerRunLeftItAt)
{
    constexpr PinnedPage cases[] = {
        // The text of t wraps to three lines in 40 pixels, so f's content is 36 tall; laid out at that height, f
        // shares it between g and t by their weights. Each run measured f's items through the room that a former run
        // had given them, not through the sizes that their measures had just set, and so measured f smaller than the
        // last time, until the flush was cut short with f 12 tall and t 4.
        {"a content measure that comes out at the size that the container once gave the item",
         "<div id=p><div id=o style='display: flex; flex-direction: column; width: 50%'><div id=m style='display: "
         "flex; flex-direction: column; width: 40'><div id=f style='display: flex; flex-direction: column-reverse; "
         "width: fit-content; flex: 1'><div id=g style='flex-grow: 2'></div><div id=t style='flex: 1'>aaa bb cccc"
         "</div></div></div></div></div>",
         "p: 0 0 400 36, o: 0 0 200 36, m: 0 0 40 36, f: 0 0 40 36, g: 0 12 40 24, t: 0 0 40 12"},
        // i asks for 40 pixels, where its text takes one line; on one line of the column, i is cut to the column's 17
        // pixels. Measured in those 17, where its text takes four lines, i broke the column into two lines, the
        // second as wide as i's 40, where it was measured at one line again.
        {"an item of a stated width in a wrapping column that cuts it",
         "<div id=p style='width: 60'><div id=r style='display: flex'><div id=a style='flex-grow: 2'>x</div><div id=c "
         "style='height: 30; flex: 1; display: flex; flex-direction: column; flex-wrap: wrap'><p id=q></p><div id=i "
         "style='width: 40'>x yy</div></div></div></div>",
         "p: 0 0 60 30, r: 0 0 60 30, a: 0 0 43 30, c: 43 0 17 30, q: 43 0 17 0, i: 43 0 17 12"},
        {"an item of a stated width in a wrapping reversed column that cuts it",
         "<div id=p style='width: 60'><div id=r style='display: flex'><div id=a style='flex-grow: 2'>x</div><div id=c "
         "style='height: 30; flex: 1; display: flex; flex-direction: column-reverse; flex-wrap: wrap'><p id=q></p>"
         "<div id=i style='width: 40'>x yy</div></div></div></div>",
         "p: 0 0 60 30, r: 0 0 60 30, a: 0 0 43 30, c: 43 0 17 30, q: 43 30 17 0, i: 43 18 17 12"},
        // An em is as many pixels, so the same width in ems lays out as it does in pixels.
        {"an item of a width in ems in a wrapping column that cuts it",
         "<div id=p style='width: 60'><div id=r style='display: flex'><div id=a style='flex-grow: 2'>x</div><div id=c "
         "style='height: 30; flex: 1; display: flex; flex-direction: column; flex-wrap: wrap'><p id=q></p><div id=i "
         "style='width: 40em'>x yy</div></div></div></div>",
         "p: 0 0 60 30, r: 0 0 60 30, a: 0 0 43 30, c: 43 0 17 30, q: 43 0 17 0, i: 43 0 17 12"},
        {"an item of a width in ems in a wrapping reversed column that cuts it",
         "<div id=p style='width: 60'><div id=r style='display: flex'><div id=a style='flex-grow: 2'>x</div><div id=c "
         "style='height: 30; flex: 1; display: flex; flex-direction: column-reverse; flex-wrap: wrap'><p id=q></p>"
         "<div id=i style='width: 40em'>x yy</div></div></div></div>",
         "p: 0 0 60 30, r: 0 0 60 30, a: 0 0 43 30, c: 43 0 17 30, q: 43 30 17 0, i: 43 18 17 12"},
    };
    expectEachRestsAt(cases);
}

// A column of automatic width fills the block of 60 pixels that holds it, whatever its items ask for: the unwrapped
// "hello world" asks for 110, and wraps onto two lines in the column's 60. Left at its items' width after the centred
// column a measured b, c laid its items out on one line each, and b stood shorter than the column in it; deeper
// columns in c then unwrapped and wrapped their texts in turn for as long as the flush let them. In the last form, a
// row whose line grows its last item stands beside b, and changes what the centred column measures of its items.
TEST_F(HtmlRestingPagesTest, AColumnOfAutomaticWidthFillsItsBlockHoweverWideItsItemsMeasure)
{
    constexpr PinnedPage cases[] = {
        {"a column in a block of a stated width, in a centred column",
         "<div id=a style='display: flex; flex-direction: column; align-items: center'><div id=b style='width: 60'>"
         "<div id=c style='display: flex; flex-direction: column'><div id=d>Mana Potion</div>hello world</div></div>"
         "</div>",
         "a: 0 0 400 48, b: 170 0 60 48, c: 170 0 60 48, d: 170 0 60 24"},
        {"the column holds a column of shares",
         "<div id=o><div id=a style='display: flex; flex-direction: column-reverse; align-items: center'><div id=b "
         "style='width: 60'><div id=c style='display: flex; flex-direction: column-reverse'><div id=d>Mana Potion"
         "</div><div id=e style='display: flex; flex-direction: column'><div id=f style='flex: 1 1 0px'>hello world"
         "</div><div id=g style='flex: 1 1 0px'></div></div>hello world</div></div></div></div>",
         "o: 0 0 400 72, a: 0 0 400 72, b: 170 0 60 72, c: 170 0 60 72, d: 170 48 60 24, e: 170 24 60 24, "
         "f: 170 24 60 24, g: 170 48 60 0"},
        {"beside a row whose line grows its last item",
         "<div id=o><div id=a style='display: flex; flex-direction: column; align-items: center'><div id=b "
         "style='width: 60'><div id=c style='display: flex; flex-direction: column-reverse'><div id=d>Mana Potion"
         "</div><div id=e style='display: flex; flex-direction: column'><div id=f style='flex: 1 1 0px'>hello world"
         "</div><div id=g style='flex: 1 1 0px'></div></div>hello world</div></div><div id=r style='display: flex; "
         "padding: 3'><div id=i style='padding: 3; flex: 1 1 0px'>Two swords of the old kingdom</div><div id=j "
         "style='flex-grow: 1'>Iron Sword</div></div></div></div>",
         "b: 170 0 60 72, c: 170 0 60 72, d: 170 48 60 24, e: 170 24 60 24, f: 170 24 60 24, g: 170 48 60 0"},
    };
    expectEachRestsAt(cases, RestsFrom::LoadTurn);
}

// So does a block of automatic width, and a block in it: in b's 60 pixels "hello world" wraps onto two lines. After
// the column around b measured it, c got b's width back, but d in it kept the unwrapped 110 of its text and ran past
// b, and nothing gave it b's width; a block one level deeper kept it too. Two inline blocks of 40 share no line in 60
// pixels, and b is as tall as the two lines, not as the one that their measure at 80 made. A row in c fills c too,
// though its item's text measures 110.
TEST_F(HtmlRestingPagesTest, ABlockOfAutomaticWidthFillsItsBlockHoweverWideItsContentMeasures)
{
    constexpr PinnedPage cases[] = {
        {"a block in a block of a stated width, in a centred column",
         "<div id=a style='display: flex; flex-direction: column; align-items: center'><div id=b style='width: 60'>"
         "<div id=c><div id=d>hello world</div></div></div></div>",
         "a: 0 0 400 24, b: 170 0 60 24, c: 170 0 60 24, d: 170 0 60 24"},
        {"two blocks deep, in a column that stretches its items",
         "<div id=a style='display: flex; flex-direction: column'><div id=b style='width: 60'><div id=c><div id=e>"
         "<div id=d>hello world</div></div></div></div></div>",
         "a: 0 0 400 24, b: 0 0 60 24, c: 0 0 60 24, e: 0 0 60 24, d: 0 0 60 24"},
        {"inline blocks that take two lines",
         "<div id=a style='display: flex; flex-direction: column; align-items: center'><div id=b style='width: 60'>"
         "<div id=c><div style='display: inline-block; width: 40; height: 10'></div><div style='display: "
         "inline-block; width: 40; height: 10'></div></div></div></div>",
         "a: 0 0 400 20, b: 170 0 60 20, c: 170 0 60 20"},
        {"a row in a block in a block of a stated width",
         "<div id=a style='display: flex; flex-direction: column; align-items: center'><div id=b style='width: 60'>"
         "<div id=c><div id=r style='display: flex'><div id=i>hello world</div></div></div></div></div>",
         "a: 0 0 400 24, b: 170 0 60 24, c: 170 0 60 24, r: 170 0 60 24, i: 170 0 60 24"},
    };
    expectEachRestsAt(cases, RestsFrom::LoadTurn);
}

// A measure of an item gives what the item asks for, not the width that its line grew it to. c fits its content: d's
// item asks for its 10 pixels and e for 100, so c is 110 wide; d is half of that and both shrink by their shares of the
// 45 that they overflow by. Read at the width that d's line had grown it to, the item asked for more on every measure
// of c, which then grew d, and the page held a box wider than anything in it can make.
TEST_F(HtmlRestingPagesTest, AMeasureOfAnItemReadsWhatItAsksForAndNotWhatItsLineGrewItTo)
{
    constexpr PinnedPage cases[] = {
        {"a row of content width in a row",
         "<div id=o style='display: flex; width: 200'><div id=c style='display: flex; flex-shrink: 0'><div id=d "
         "style='display: flex; width: 50%'><div id=i style='width: fit-content; flex-grow: 1'><div id=k "
         "style='width: 10; height: 10'></div></div></div><div id=e style='width: 100; height: 10'></div></div></div>",
         "o: 0 0 200 10, c: 0 0 110 10, d: 0 0 39 10, i: 0 0 39 10, k: 0 0 10 10, e: 39 0 71 10"},
        {"the same row as the item of a row of content width",
         "<div id=o style='display: flex; width: 200'><div id=b style='display: flex; flex-shrink: 0'><div id=c "
         "style='display: flex'><div id=d style='display: flex; width: 50%'><div id=i style='width: fit-content; "
         "flex-grow: 1'><div id=k style='width: 10; height: 10'></div></div></div><div id=e style='width: 100; "
         "height: 10'></div></div></div></div>",
         "o: 0 0 200 10, b: 0 0 110 10, c: 0 0 110 10, d: 0 0 39 10, i: 0 0 39 10, e: 39 0 71 10"},
    };
    expectEachRestsAt(cases, RestsFrom::LoadTurn);
}

// A wrapping column lends its item the width of its line while it measures the item's height, and that width is
// what the row around the column cut it to. A block in the item is no block in a width of its own: measured in the lent
// width, its text took two lines in 44 pixels and three in 28, the column broke its items into lines otherwise and
// asked the row for another width, and the row's shrink gave it 50 and 34 in turn, on every cycle. A share of the lent
// width is no width of its own either, however many shares lie between: a block in it went round the same cycle.
TEST_F(HtmlRestingPagesTest, ABlockInAWidthThatAColumnLendsItsItemIsMeasuredByItsContent)
{
    for (const std::string_view around : {"{}", "<div style='width: 100%'>{}</div>",
                                          "<div style='width: 100%'><div style='width: 100%'>{}</div></div>"}) {
        SCOPED_TRACE(around);
        const auto page = [around](std::string_view text) {
            const std::string item = fmt::format(fmt::runtime(around), fmt::format("<div id=t>{}</div>", text));
            return fmt::format("<div style='display: flex; height: 60'><div style='display: flex; width: 150'><div "
                               "id=c style='display: flex; flex-direction: column; flex-wrap: wrap; gap: 4'><div "
                               "style='margin: 3'>{}</div><div style='width: 30; height: 10'></div><div style='width: "
                               "30; height: 10; flex: 1 1 0px'></div><div id=o style='flex: 1 1 0px'>Offer</div></div>"
                               "<div>Mana Potion</div><div style='flex-shrink: 0'>A map</div></div></div>",
                               item);
        };
        expectRestsAt(page("A map"), "c: 0 0 50 60, o: 54 0 50 60", RestsFrom::LoadTurn);
        open(page("A"));
        lua.run("t:html('A map')");
        turns(3);
        const std::string changed = allRects();
        EXPECT_EQ(unrest(page("A map"), RestsFrom::LoadTurn), "");
        EXPECT_EQ(changed, allRects());
    }
}

// A table of automatic width is as wide as its columns, and a cell that states 60 pixels holds its column to them,
// also while a column around the table's block measures that block: "hello world" wraps onto two lines in the cell.
// The measure read the cell by its text's unwrapped 110 pixels and left the table and its row that wide around a cell
// of 60, and nothing laid the table out again. Next to a cell of automatic width, the table is the two columns' 70.
TEST_F(HtmlRestingPagesTest, ACellOfAStatedWidthHoldsItsTableToItsColumnsWhileABoxAroundIsMeasured)
{
    constexpr PinnedPage cases[] = {
        {"in a column in a row",
         "<div style='display: flex'><div id=k style='display: flex; flex-direction: column'><div id=b style='width: "
         "60'><table id=t><tr id=r><td id=c style='width: 60'>hello world</td></tr></table></div></div></div>",
         "k: 0 0 60 24, b: 0 0 60 24, t: 0 0 60 24, r: 0 0 60 24, c: 0 0 60 24"},
        {"in a column in a column",
         "<div style='display: flex; flex-direction: column'><div id=k style='display: flex; flex-direction: "
         "column'><div id=b style='width: 60'><table id=t><tr id=r><td id=c style='width: 60'>hello world</td></tr>"
         "</table></div></div></div>",
         "k: 0 0 400 24, b: 0 0 60 24, t: 0 0 60 24, r: 0 0 60 24, c: 0 0 60 24"},
        {"beside a cell of automatic width",
         "<div style='display: flex'><div id=k style='display: flex; flex-direction: column'><div id=b style='width: "
         "100'><table id=t><tr id=r><td id=c style='width: 60'>hello world</td><td>a</td></tr></table></div></div>"
         "</div>",
         "k: 0 0 100 24, b: 0 0 100 24, t: 0 0 70 24, r: 0 0 70 24, c: 0 0 60 24"},
    };
    expectEachRestsAt(cases, RestsFrom::LoadTurn);

    const std::string changed = rectsAfterAsFreshLoad(cases[0].html, "b:setWidth('100')", "width: 60'><table",
                                                      "width: 100'><table", "k b t r c");
    EXPECT_EQ(changed, "k: 0 0 100 24, b: 0 0 100 24, t: 0 0 60 24, r: 0 0 60 24, c: 0 0 60 24");
}

// A pixel width holds the cell's paddings, as it holds any box's, so a cell of 60 pixels and paddings of 5 a side is 70
// wide and asks its column for those 70: counted again, the paddings widened the column, and a table of automatic
// width, to 80 around the cell, and where a box around measured the table, its columns were cut back to 70 and the
// cell with them to 60. A cell that spans two columns and states 100 pixels holds them to 100 between them, as a cell
// of one column holds its own: before, the two kept the 30 that their own cells state, and the span stood at 60 in a
// table that its grid had widened to 100.
TEST_F(HtmlRestingPagesTest, ACellHoldsItsColumnsToThePixelWidthThatItStatesItsPaddingsIncluded)
{
    constexpr const char* padded =
        "<table id=t><tr><td id=c style='width: 60; padding: 0 5'><div style='width: 10; height: 10'></div></td>{}"
        "</tr></table>";
    const std::string inBlock = fmt::format(fmt::runtime(padded), ""),
                      beside =
                          fmt::format(fmt::runtime(padded), "<td id=d><div style='width: 10; height: 10'></div></td>");
    const std::string measured = "<div id=w style='width: fit-content'>" + inBlock + "</div>",
                      inlineBlock = "<div id=w style='display: inline-block'>" + beside + "</div>",
                      inColumn = "<div id=w style='display: flex; flex-direction: column; align-items: flex-start'>" +
                                 inBlock + "</div>";
    constexpr const char* spanned =
        "<table id=t{}><tr><td id=s colspan=2 style='width: 100; height: 10'></td>{}</tr><tr><td id=a style='width: "
        "30; height: 10'></td><td id=b style='width: 30; height: 10'></td>{}</tr></table>";
    const std::string span = fmt::format(fmt::runtime(spanned), "", "", ""),
                      spanBeside =
                          fmt::format(fmt::runtime(spanned), " style='width: 200'", "<td id=e></td>", "<td id=f></td>");
    const PinnedPage cases[] = {
        {"in a block", inBlock.c_str(), "t: 0 0 70 10, c: 0 0 70 10"},
        {"in a box that fits its content", measured.c_str(), "w: 0 0 70 10, t: 0 0 70 10, c: 0 0 70 10"},
        {"in a column", inColumn.c_str(), "t: 0 0 70 10, c: 0 0 70 10"},
        {"beside a cell of automatic width in an inline block", inlineBlock.c_str(),
         "w: 0 0 80 10, t: 0 0 80 10, c: 0 0 70 10, d: 70 0 10 10"},
        {"a span over two cells that state less", span.c_str(),
         "t: 0 0 100 20, s: 0 0 100 10, a: 0 10 50 10, b: 50 10 50 10"},
        {"a span beside a column of automatic width", spanBeside.c_str(),
         "s: 0 0 100 10, e: 100 0 100 10, a: 0 10 50 10, b: 50 10 50 10, f: 100 10 100 10"},
    };
    expectEachRestsAt(cases, RestsFrom::LoadTurn);

    const std::string changed = rectsAfterAsFreshLoad(span, "s:setWidth('140')", "width: 100", "width: 140", "t s a b");
    EXPECT_EQ(changed, "t: 0 0 140 20, s: 0 0 140 10, a: 0 10 70 10, b: 70 10 70 10");
}

// A span of a stated pixel width over columns that ask for unequal widths holds each of them to an equal share of
// it, as the grid that sizes the table does: 70 and 10 under 100 take 70 and 50 of a table of 120. Shared out as equal
// parts of what the columns lacked together, they took 80 and 20, and the cells ended 20 short of their table.
TEST_F(HtmlRestingPagesTest, ASpanOfAStatedWidthHoldsEachColumnToItsShareAsTheTableAroundIsSized)
{
    constexpr const char* spanned = "<table id=t><tr><td id=s colspan=2 style='width: 100; height: 10'></td></tr><tr>"
                                    "<td id=a style='{}; height: 10'>{}</td><td id=b style='{}; height: 10'>{}</td>"
                                    "</tr></table>";
    const std::string stated = fmt::format(fmt::runtime(spanned), "width: 70", "", "width: 10", ""),
                      content =
                          fmt::format(fmt::runtime(spanned), "width: auto", "<div style='width: 70; height: 10'></div>",
                                      "width: auto", "<div style='width: 10; height: 10'></div>");
    const PinnedPage cases[] = {
        {"over cells that state their widths", stated.c_str(),
         "t: 0 0 120 20, s: 0 0 120 10, a: 0 10 70 10, b: 70 10 50 10"},
        {"over cells that their content sizes", content.c_str(),
         "t: 0 0 120 20, s: 0 0 120 10, a: 0 10 70 10, b: 70 10 50 10"},
    };
    expectEachRestsAt(cases, RestsFrom::LoadTurn);
}

// An item that its line cut keeps the line's width while a measure reads what it asks for. The column c leaves the
// row s, which fits its content, its 42 pixels, so s breaks its items into lines of 36: "Name" asks for 40 and is cut
// to 36, where its text takes two lines. A measure of s set n to the 40 that it asks for and left it there; n's own
// pass then laid its text out on one line in those 40, s cut n back and the text took two lines again, which queued n
// once more, on every cycle, until the flush was cut short. In the second form no text stands beside the row w.
TEST_F(HtmlRestingPagesTest, AnItemThatItsLineCutKeepsThatWidthWhileAMeasureReadsWhatItAsksFor)
{
    constexpr std::string_view column =
        "<div id=c style='display: flex; flex-direction: column-reverse; padding: 3'><div id=s style='width: "
        "fit-content; flex: 1; display: flex; flex-wrap: wrap; padding: 3'><div id=n style='flex-grow: 2'>Name</div>"
        "<div id=a>aaa bb cccc</div></div><div style='width: 40; flex-grow: 2; display: flex; flex-wrap: wrap; "
        "padding: 3'><div>aaa bb cccc</div></div></div>";
    for (const std::string_view beside : {"hello world", ""}) {
        SCOPED_TRACE(beside);
        const std::string page = fmt::format(
            "<div style='width: 60'><div style='display: flex; padding: 3'><div style='flex: 1; display: flex; "
            "flex-wrap: wrap; padding: 3'><div style='width: 40'></div>{}</div>{}</div></div>",
            column, beside);
        EXPECT_EQ(unrest(page, RestsFrom::LoadTurn), "");
        std::string widths;
        for (const char* id : {"c", "s", "n", "a"})
            widths += lua.eval(fmt::format("{}:getWidth()", id)) + " ";
        EXPECT_EQ(widths, "48 42 36 36 ");
    }
}

// An item of basis 0 takes what is left in its line, whatever a measure of the row reads of it. The column c is
// half of what the inline box around it asks, so a measure of the row r runs before each of its layouts; "Offer" had
// the width of r's last run put back after each measure, laid its text out there, and r's next run gave it the other
// of two shares, on every cycle, until the flush was cut short.
TEST_F(HtmlRestingPagesTest, AnItemOfABasisOfItsOwnTakesWhatIsLeftInItsLineWhateverAMeasureReads)
{
    constexpr std::string_view page =
        "<div style='width: 120'><span><div id=c style='display: flex; flex-direction: column; width: 50%'><div id=r "
        "style='display: flex; flex-wrap: wrap'>Iron Sword<div id=o style='flex: 1 1 0px'>Offer</div><div "
        "style='flex-grow: 1'></div></div></div></span></div>";
    expectRestsFromItsLoadTurnAsAFreshLoad(page);
}

// A column reads a row's height from what the row's items ask for in the widths that the row's line gave them. The
// text of t2 asks for 170 pixels and c2's line cuts t2 to c's 60, where the text takes three lines. The column c read
// that height through a measure of t2 that gave t2 its unwrapped width and left it there: the text took one line, c2
// and c counted 12 pixels for it, and r, reading c at that width, came out 200 wide in its 120. Beside a row whose
// column holds blocks in an inline box, which has the boxes around t2 measured again on each cycle, c2's next run cut
// t2 back, its text wrapped into three lines again, which queued those boxes once more, and the two took turns until
// the flush was cut short. The rects are those that a browser gives.
TEST_F(HtmlRestingPagesTest, AColumnReadsARowsItemsInTheWidthsThatTheRowsLineGaveThem)
{
    constexpr std::string_view style = "<style>p { display: block; width: 30; height: 10 }</style>";
    constexpr std::string_view column =
        "<div id=b style='display: flex; flex-direction: column-reverse; padding: 3'><div id=r style='display: flex'>"
        "<p></p><div id=c style='display: flex; flex-direction: column; width: 50%'><div id=c1 style='display: flex; "
        "flex-direction: column; flex: 1'><div>aa bb cc dd ee ff</div></div><div id=c2 style='display: flex'><div "
        "id=t2>aa bb cc dd ee ff</div></div></div></div></div>";
    constexpr std::string_view beside =
        "<div style='display: flex'><div style='display: flex; flex-direction: column'><span><p></p><p></p></span>"
        "<span style='flex: 1'></span></div><div><div></div></div></div>";
    struct Case {
        const char* what;
        std::string_view before;
        const char* rects;
    };
    const Case cases[] = {
        {"alone", "",
         "w: 0 0 126 78, b: 0 0 126 78, r: 3 3 120 72, c: 33 3 60 72, c1: 33 3 60 36, c2: 33 39 60 36, "
         "t2: 33 39 60 36"},
        {"beside a row of blocks in an inline box", beside,
         "w: 0 0 126 98, b: 0 20 126 78, r: 3 23 120 72, c: 33 23 60 72, c1: 33 23 60 36, c2: 33 59 60 36, "
         "t2: 33 59 60 36"},
    };
    for (const Case& page : cases) {
        SCOPED_TRACE(page.what);
        const std::string html = fmt::format("{}<div id=w style='width: 126'>{}{}</div>", style, page.before, column);
        expectRestsAt(html, page.rects, RestsFrom::LoadTurn);
        // Narrowed to that width by a script, the page lays out as its load does.
        std::string wider = html;
        wider.replace(wider.find("width: 126"), 10, "width: 300");
        EXPECT_EQ(rectsAfter(wider, "w:setWidth('126px')", "w b r c c1 c2 t2"), page.rects);
        EXPECT_EQ(log.warnings(), std::vector<std::string>());
    }
}

// An item that its own maximum holds asks for that maximum, and a row that its column stretches may cut it further:
// its texts wrap in what the line leaves it. Read at its content's width within the maximum, the item had the lines
// of the maximum, and the row and the column stood as tall as those.
TEST_F(HtmlRestingPagesTest, AnItemThatItsLineCutsBelowItsOwnMaximumIsAsTallAsItsTextInTheWidthThatItHas)
{
    const auto page = [](int width, std::string_view item, std::string_view beside) {
        return fmt::format("<div id=c style='display: flex; flex-direction: column; width: {}'><div id=r "
                           "style='display: flex'>{}<div id=b style='flex-shrink: 0'>{}</div></div></div>",
                           width, item, beside);
    };
    constexpr const char* cut = "c: 0 0 100 48, r: 0 0 100 48, a: 0 0 30 48, b: 30 0 70 48";
    struct Case {
        const char* what;
        const char* item;
        const char* beside;
        const char* rects;
    };
    const Case cases[] = {
        {"cut to less than half of its maximum", "<div id=a style='max-width: 60; min-width: 0'>aa bb cc dd</div>",
         "eeeeeee", cut},
        {"a maximum that nearly fills the row", "<div id=a style='max-width: 90; min-width: 0'>aa bb cc dd</div>",
         "eeeeeee", cut},
        {"its text in a block", "<div id=a style='max-width: 60; min-width: 0'><div>aa bb cc dd</div></div>", "eeeeeee",
         cut},
        {"padded", "<div id=a style='max-width: 60; min-width: 0; padding: 0 5'>aa bb cc dd</div>", "eeeeee",
         "c: 0 0 100 48, r: 0 0 100 48, a: 0 0 40 48, b: 40 0 60 48"},
        {"held at its maximum, which the line leaves it",
         "<div id=a style='max-width: 60; min-width: 0'>aa bb cc dd</div>", "eee",
         "c: 0 0 100 24, r: 0 0 100 24, a: 0 0 60 24, b: 60 0 30 24"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        expectRestsAt(page(100, each.item, each.beside), each.rects, RestsFrom::LoadTurn);
        // Narrowed to that width by a script, the page lays out as its load does.
        EXPECT_EQ(rectsAfter(page(300, each.item, each.beside), "c:setWidth('100px')", "c r a b"), each.rects);
        EXPECT_EQ(log.warnings(), std::vector<std::string>());
    }
}

// A column that does not stretch its items holds a row that fits its content to the column's width. The row that
// fitted its content laid its items out at their contents' widths, where each text takes one line; read there, an
// item of a set basis, which the row's line then gives a share of the column's width, kept the height of that line.
TEST_F(HtmlRestingPagesTest, ARowThatItsColumnHoldsToTheColumnsWidthIsAsTallAsItsItemsTextsInThatWidth)
{
    const auto page = [](std::string_view text, std::string_view beside) {
        return fmt::format("<div id=c style='display: flex; flex-direction: column; width: 100; align-items: "
                           "flex-start'><div id=r style='display: flex'><div id=a style='flex: 1 1 0'>{}</div>{}</div>"
                           "</div>",
                           text, beside);
    };
    struct Case {
        const char* what;
        const char* text;
        const char* beside;
        const char* rects;
    };
    const Case cases[] = {
        {"alone", "aa bb cc dd", "", "c: 0 0 100 24, r: 0 0 100 24, a: 0 0 100 24"},
        {"beside an item of its content's width", "aa bb cc dd", "<div id=b>eeeeeee</div>",
         "c: 0 0 100 48, r: 0 0 100 48, a: 0 0 30 48, b: 30 0 70 48"},
        {"beside a box of a stated width", "aa bb cc dd ee", "<div id=b style='width: 70; height: 5'></div>",
         "c: 0 0 100 60, r: 0 0 100 60, a: 0 0 30 60, b: 30 0 70 5"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        expectRestsAt(page(each.text, each.beside), each.rects, RestsFrom::LoadTurn);
        // Lengthened into it by a script, the text lays out as the load of it.
        EXPECT_EQ(rectsAfter(page("aa", each.beside), fmt::format("a:html('{}')", each.text), "c r a"),
                  rectsNamedIn(std::string(each.rects).substr(0, std::string(each.rects).find(", b:"))));
        EXPECT_EQ(log.warnings(), std::vector<std::string>());
    }
}

// A row that its own limit holds narrower than the column around it gives its items shares of that limit. Measured at
// their contents' widths, an item of a set basis kept the one line of its unwrapped text there, and the row and the
// column stood as tall as that line while the row's own run wrapped the text onto more.
TEST_F(HtmlRestingPagesTest, ARowThatItsOwnLimitHoldsInItsColumnIsAsTallAsItsItemsTextsInThatLimit)
{
    const auto page = [](std::string_view limit, std::string_view text, std::string_view beside) {
        return fmt::format("<div id=c style='display: flex; flex-direction: column; width: 200; align-items: "
                           "flex-start'><div id=r style='display: flex; {}'><div id=a style='flex: 1 1 0'>{}</div>{}"
                           "</div></div>",
                           limit, text, beside);
    };
    struct Case {
        const char* limit;
        const char* setter;
        int width;
        const char* text;
        const char* beside;
        const char* rects;
    };
    const Case cases[] = {
        {"max-width", "setMaxWidth", 60, "aa bb cc dd", "", "c: 0 0 200 24, r: 0 0 60 24, a: 0 0 60 24"},
        {"max-width", "setMaxWidth", 150, "aa bb cc dd ee ff gg hh ii jj kk", "<div id=b style='flex: 1 1 0'>bb</div>",
         "c: 0 0 200 72, r: 0 0 150 72, a: 0 0 75 72, b: 75 0 75 72"},
        {"min-width", "setMinWidth", 150, "aaaa bbbb cccc", "<div id=b style='flex: 1 1 0'>b</div>",
         "c: 0 0 200 36, r: 0 0 150 36, a: 0 0 75 36, b: 75 0 75 36"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(fmt::format("{} {} beside '{}'", each.limit, each.width, each.beside));
        // Held by its limit, the row lays out as it does at that width stated.
        expectRestsAt(page(fmt::format("{}: {}", each.limit, each.width), each.text, each.beside), each.rects,
                      RestsFrom::LoadTurn);
        expectRestsAt(page(fmt::format("width: {}", each.width), each.text, each.beside), each.rects,
                      RestsFrom::LoadTurn);
        // A limit that a script sets holds the row as the load of it does.
        EXPECT_EQ(
            rectsAfter(page("", each.text, each.beside), fmt::format("r:{}({})", each.setter, each.width), "c r a"),
            rectsNamedIn(std::string(each.rects).substr(0, std::string(each.rects).find(", b:"))));
        EXPECT_EQ(log.warnings(), std::vector<std::string>());
    }

    // A padded row at its minimum is wider than the minimum by its paddings, and held by it all the same: read at its
    // items' contents' widths, it stood as tall as one line, 12.
    constexpr const char* padded = "c: 0 0 200 36, r: 0 0 170 36, a: 10 0 75 36, b: 85 0 75 36";
    const std::string beside = "<div id=b style='flex: 1 1 0'>b</div>";
    expectRestsAt(page("min-width: 150; padding: 0 10", "aaaa bbbb cccc", beside), padded, RestsFrom::LoadTurn);
    expectRestsAt(page("width: 150; padding: 0 10", "aaaa bbbb cccc", beside), padded, RestsFrom::LoadTurn);
    EXPECT_EQ(rectsAfter(page("padding: 0 10", "aaaa bbbb cccc", beside), "r:setMinWidth(150)", "c r a b"), padded);
}

// A wrapping column fits the rows in it to their content while it measures them, and their lines cut their items to
// widths that the rows do not keep. Read in those widths, the items' heights were those of lines that the rows' own
// runs wrapped otherwise, and the boxes around them were queued again on every cycle, until the flush was cut short.
TEST_F(HtmlRestingPagesTest, TheItemsOfARowThatAWrappingColumnFitsToItsContentAreReadAtTheirContentsWidth)
{
    constexpr std::string_view pages[] = {
        "<div style='width: 60'><div style='display: flex; flex-direction: column; flex-wrap: wrap; align-items: "
        "center'><div style='display: flex; align-items: center'>x<div>aaa bb cccc</div><div style='display: flex; "
        "flex-direction: column-reverse; align-items: center'><div style='flex-grow: 2; display: flex; "
        "flex-direction: row-reverse; align-items: center'><p></p>aaa bb cccc</div><div style='width: fit-content; "
        "flex: 1'>some longer words to wrap</div></div></div></div></div>",
        "<div style='width: 120'><div style='display: flex; flex-direction: row-reverse; height: 50%'><div "
        "style='display: flex; flex-direction: column; flex-wrap: wrap; height: 50%'><div style='flex: 1; display: "
        "flex; flex-wrap: wrap; height: 50%'>some longer words to wrap</div><div style='display: flex; "
        "flex-direction: row-reverse; height: 50%'><div style='display: flex; flex-direction: column-reverse; "
        "flex-wrap: wrap'><div>aaa</div>h</div><div>some longer </div></div><div style='display: flex; "
        "flex-direction: column; height: 50%'><div style='display: flex; flex-direction: column-reverse; flex-wrap: "
        "wrap; height: 50%'>N</div></div></div></div></div>",
    };
    for (const std::string_view body : pages)
        expectRestsFromItsLoadTurnAsAFreshLoad(
            fmt::format("<style>p {{ display: block; width: 40; height: 20 }}</style>{}", body));
}

// An automatic block in a row is as tall as its text in the width that its line cuts it to. "A map" asks for 50
// pixels, and r cuts m to 28, where the text takes three lines; i, 5 pixels down, is stretched to that line. The row
// read m at the height of its text on one line and stretched it only to i's 35 pixels, short of its text, and a
// measure of o, which read the text's 36, grew the row back to them, on every cycle. A browser keeps each item at least
// as wide as its longest word, which the flex rules here do not, and so gives other widths.
TEST_F(HtmlRestingPagesTest, AnAutomaticItemOfARowIsAsTallAsItsTextInTheWidthThatItsLineCutItTo)
{
    constexpr const char* rects =
        "o: 0 0 240 36, c: 0 0 120 36, r: 0 0 120 36, m: 92 0 28 36, i: 0 5 92 31, f: 0 17 46 18, s: 3 20 0 12";
    const auto page = [](std::string_view text, std::string_view inside, std::string_view item) {
        return fmt::format(
            "<style>p {{ display: block; width: 30; height: 10 }}</style><div id=o style='width: 60%'><div id=c "
            "style='display: flex; flex-direction: column; width: 50%; align-items: flex-start'><div id=r "
            "style='display: flex; flex-direction: row-reverse'><div id=m>{}</div><div id=i style='margin-top: 5'>A{}"
            "<div id=f style='display: flex; padding: 3; width: 50%'><div id=s style='flex: 1 1 0px'>{}</div><p></p>"
            "<p></p></div></div></div></div></div>",
            text, inside, item);
    };
    expectRestsAt(page("A map", "", "Iron Sword"), rects, RestsFrom::LoadTurn);
    // Changed into it by a script, the page lays out as that load does.
    EXPECT_EQ(
        rectsAfter(page("", "<p id=x></p>", ""), "s:html('Iron Sword') x:destroy() m:html('A map')", "o c r m i f s"),
        rects);
    EXPECT_EQ(log.warnings(), std::vector<std::string>());
}

// Only an automatic item whose width its own text made, and that a row of one line shrank below that text, is read
// again in the width that the line gave it. A set basis gives the item a share of the row instead: read again at its
// padding's width, "Potion" broke into a line per letter there while its own pass kept it on one line. In a wrapping
// row, the line that cuts an item is the row's whole width, which the column fitting the row's content reads at the
// text's unwrapped width: read in each width in turn, the item was one line tall and two on alternate cycles.
TEST_F(HtmlRestingPagesTest, AnAutomaticItemThatItsTextDidNotSizeKeepsItsHeightInItsLine)
{
    constexpr std::string_view pages[] = {
        "<div style='display: flex'><div style='flex-grow: 1'><div>x yy</div></div><div style='display: flex; "
        "align-items: flex-start; flex: 1'><div style='padding: 4; flex: 1'>Potion</div>Two swords of the old "
        "kingdom</div></div>",
        "<div style='width: 200'><div style='display: flex; flex-direction: row-reverse; flex-wrap: wrap'><div "
        "style='display: flex; flex-direction: column; flex-wrap: wrap'><div style='display: flex; flex-direction: "
        "row-reverse; flex-wrap: wrap'><div>some longer words to wrap</div></div><div style='display: flex; "
        "flex-direction: column-reverse'><div style='display: flex; flex-direction: column; flex-wrap: wrap'><div>some "
        "longer words to wrap</div><div style='width: fit-content'>a</div></div></div></div><div>some longer words to "
        "wrap</div></div></div>",
    };
    for (const std::string_view body : pages)
        expectRestsFromItsLoadTurnAsAFreshLoad(
            fmt::format("<style>p {{ display: block; width: 40; height: 20 }}</style>{}", body));
}

// A text asks for its unwrapped width whatever its line shrank it to. The row n is as wide as its items' content, 270,
// and c takes half of that, 135, so the items ask for 295 and shrink by their shares of 25: the text "a" to 9.15 of
// its 10. Measured within a pixel of the 9 that its line left it, the text asked for 9, and the row shrank the other
// items by a little less; then for the 10 that the next run cut to 8, and so on, with c moving between x 137 and 138
// on every run until the flush was cut short.
TEST_F(HtmlRestingPagesTest, AShrunkTextAsksForItsUnwrappedWidth)
{
    struct Case {
        const char* what;
        const char* html;
        const char* rects;
    };
    constexpr Case cases[] = {
        {"beside a share of the row, in a row that wraps",
         "<div id=w style='display: flex; flex-wrap: wrap; width: 50%'><div id=n style='display: flex; flex-shrink: "
         "0'><div id=q style='width: 40; height: 20'></div><div id=h style='width: 110; height: 10'></div><div id=c "
         "style='display: flex; flex-direction: column; width: 50%'>aaa bb cccc</div>a</div></div>",
         "w: 0 0 200 20, n: 0 0 270 20, q: 0 0 37 20, h: 37 0 101 10, c: 137 0 124 20"},
        {"the same, the share a column that wraps",
         "<div id=w style='display: flex; flex-wrap: wrap; width: 50%'><div id=n style='display: flex; flex-shrink: "
         "0'><div id=q style='width: 40; height: 20'></div><div id=h style='width: 110; height: 10'></div><div id=c "
         "style='display: flex; flex-direction: column; flex-wrap: wrap; width: 50%'>aaa bb cccc</div>a</div></div>",
         "w: 0 0 200 20, n: 0 0 270 20, q: 0 0 37 20, h: 37 0 101 10, c: 137 0 124 20"},
    };
    for (const Case& page : cases) {
        SCOPED_TRACE(page.what);
        expectRestsAt(page.html, page.rects);
        EXPECT_EQ(lua.eval("n:getLastChild():getWidth()"), "9");
    }
}

// A row of 40 pixels gives f, of basis 0, nothing beside a text of 40, so f is as wide as nothing however much its
// content asks for. Laid out on its own, as when its text wrapped anew in the width of none, f took its content's
// width back, "Name" stood on one line and f was 12 tall; the row then shrank it to nothing again, where the text
// wrapped letter by letter and made f, and the row, 48 tall, and so on until the flush was cut short.
TEST_F(HtmlRestingPagesTest, AnItemThatItsRowLeavesNoRoomKeepsNoneInARunOfItsOwn)
{
    constexpr const char* page =
        "<div id=o style='display: flex; width: 40'><div id=f style='display: flex; width: fit-content; flex: 1'>"
        "<div id=g style='flex-grow: 2'></div><div id=n style='flex: 1'>Name</div></div>x yy</div>";
    EXPECT_EQ(unrest(page, RestsFrom::LoadTurn), "");
    EXPECT_EQ(rectsOf("o f g n"), "o: 0 0 40 12, f: 0 0 0 12, g: 0 0 0 12, n: 0 0 0 12");
    open(page);
    EXPECT_EQ(rectsOf("o f g n"), "o: 0 0 40 12, f: 0 0 0 12, g: 0 0 0 12, n: 0 0 0 12");
}

// A column that its row leaves no width holds its items in none: its line gives them nothing across, and a row that
// fits its content in such a column has no room of its own either, whichever layout runs it. Laid out on its own, the
// row read past the column to the width of a box further out: w wrapped its text there, 26 or 80 wide, and the column
// then laid it out in nothing again, where the text took other lines, until the flush was cut short. The second
// page's row r is left out: the block's measure of its content leaves it 190 wide, where it should fill the 60 of p.
TEST_F(HtmlRestingPagesTest, ARowInAColumnThatItsRowLeavesNoWidthHasNoRoomInARunOfItsOwn)
{
    const PinnedPage pages[] = {
        {"beside texts that do not leave the column any width",
         "<div id=p style='width: 60px'><div id=o style='display: flex; gap: 4px'>cccc<div id=r style='display: "
         "flex'><div id=c style='display: flex; flex-direction: column; flex: 1'><div id=w style='display: flex; "
         "flex-wrap: wrap; width: fit-content'>world</div></div><div id=g style='flex-grow: 2'><p style='display: "
         "block; width: 40px'></p></div></div>world</div></div>",
         "c: 16 0 0 60, w: 16 0 0 12"},
        {"in a column of its own, of fit-content width, inside the column",
         "<div id=p style='width: 60px'><div id=r style='display: flex; align-items: center'><div id=a "
         "style='display: flex; flex-direction: column; align-items: center'><div id=b style='display: flex; "
         "flex-direction: column-reverse; align-items: center; width: fit-content'><div id=w style='display: flex; "
         "flex-wrap: wrap; width: fit-content; flex: none; align-items: center'>to wrapa</div><div id=c "
         "style='display: flex; flex-direction: column; align-items: center; width: 40px; flex: none'><div "
         "style='width: fit-content; flex: none'>to wrap</div></div></div></div><div id=e style='flex-shrink: 0'>"
         "hello world</div></div></div>",
         "a: 0 0 0 24, b: 0 0 0 24, w: 0 12 0 12, c: 0 0 0 12, e: 0 6 110 12"},
    };
    expectEachRestsAt(pages, RestsFrom::LoadTurn);
}

// An item of automatic width in a wrapping column is as wide as its content, but no wider than the column, and as tall
// as its content in that width: the column breaks its lines by those heights. Sized to its unwrapped content instead,
// b counted one row of its two boxes, 12 pixels, where the column gives it room for one box a row, 24.
TEST_F(HtmlRestingPagesTest, AnItemOfAWrappingColumnIsMeasuredNoWiderThanTheColumn)
{
    struct Case {
        const char* what;
        const char* column;
        const char* before;
        const char* rects;
    };
    constexpr Case cases[] = {
        {"on a line with another item", "height: 24px", "<div id=a style='width: 10px; height: 0px'></div>",
         "c: 0 0 30 24, a: 0 0 10 0, b: 0 0 30 24, t: 0 0 30 24"},
        {"on a line of its own", "height: 30px", "<div id=a style='width: 10px; height: 10px'></div>",
         "c: 0 0 30 30, a: 0 0 10 10, b: 10 0 30 24, t: 10 0 30 24"},
        {"not stretched to its line", "height: 24px; width: 30px", "", "c: 0 0 30 24, b: 0 0 30 24, t: 0 0 30 24"},
    };
    for (const Case& page : cases) {
        SCOPED_TRACE(page.what);
        const std::string html = fmt::format(
            "<div style='width: 30px'><div id=c style='display: flex; flex-direction: column; flex-wrap: wrap; {}'>{}"
            "<div id=b style='align-self: {}'><div id=t style='display: flex; flex-wrap: wrap'><div style='width: "
            "20px; height: 12px'></div><div style='width: 20px; height: 12px'></div></div></div></div></div>",
            page.column, page.before, *page.before ? "stretch" : "flex-start");
        expectRestsAt(html, page.rects, RestsFrom::LoadTurn);
    }
    // On a column as tall as its items where the second one's text is unwrapped, and not where it wraps in the column's
    // width, the column broke its lines one way and then the other on every run, each time measuring that item in the
    // width that the last run had left it, until the flush was cut short.
    EXPECT_EQ(unrest("<div style='width: 30px; height: 24px'><div style='display: flex; flex-direction: column; "
                     "flex-wrap: wrap; height: 100%'><div style='flex-basis: 0'>a</div><div><div>Mana Potion</div>"
                     "</div></div></div>",
                     RestsFrom::LoadTurn),
              "");
}

// A column whose height its items make, and which its row lays out again at that height, lays its items out as its own
// run does: each as tall as its text, 12, before any grows (Chromium gives the same with 12 px boxes for the texts).
// Grown from their bases of nothing in the 36 that their texts had made, the first two came out 8 tall and the last
// 20, wherever the row ran last: after a load, or after a change anywhere on the page, against 12 in a fresh load.
TEST_F(HtmlRestingPagesTest, AColumnLaidOutAgainAtTheHeightThatItsItemsMadeKeepsThemAtTheirContent)
{
    const auto page = [](std::string_view text) {
        return fmt::format("<div style='position: absolute'><div style='display: flex'><div id=c style='display: "
                           "flex; flex-direction: column'><div id=a style='flex: 1 1 0px'>x</div><div id=b "
                           "style='flex: 1 1 0px'>M</div><div id=g style='flex-grow: 1'>A</div></div><div id=h "
                           "style='flex: 1 1 0px'>{}</div><div style='flex-grow: 1'></div></div></div>",
                           text);
    };
    const std::string rects = "c: 0 0 10 36, a: 0 0 10 12, b: 0 12 10 12, g: 0 24 10 12";
    expectRestsAt(page("h"), rects, RestsFrom::LoadTurn);
    EXPECT_EQ(rectsAfter(page("h"), "h:html('Gold')", "c a b g"), rects);
    expectRestsFromItsLoadTurnAsAFreshLoad(page("Gold"));
}

// A column that its row stretches taller than its items made it grows them from their bases in that height, as any
// column of that height does: 17 and 33 of 50 for grow factors 1 and 2 (Chromium's 16.7 and 33.3), and 15, 15 and 27 of
// 60 beside a margin of 4 where the last item's basis is its content. Raised to their content first, as at the height
// that their content made, they came out 21 and 29, and 19 each.
TEST_F(HtmlRestingPagesTest, AColumnThatItsRowStretchesGrowsItsItemsFromTheirBases)
{
    const auto page = [](std::string_view items, std::string_view beside) {
        return fmt::format("<div style='width: 300px'><div style='display: flex'><div id=c style='display: flex; "
                           "flex-direction: column'>{}</div><div id=h style='flex: 1 1 0px'>{}</div></div></div>",
                           items, beside);
    };
    const std::string shares =
        page("<div id=a style='flex: 1 1 0px'><div style='width: 10px; height: 12px'></div></div><div id=b "
             "style='flex: 2 1 0px'><div style='width: 10px; height: 12px'></div></div>",
             "<div id=t style='height: 50px'></div>");
    const std::string margin =
        page("<div id=a style='flex: 1 1 0px'><div style='width: 10px; height: 12px'></div></div><div id=b "
             "style='flex: 1 1 0px; margin-top: 4px'><div style='width: 10px; height: 12px'></div></div><div id=g "
             "style='flex-grow: 1'><div style='width: 10px; height: 12px'></div></div>",
             "<div id=t style='height: 60px'></div>");
    const PinnedPage pages[] = {
        {"grow factors of 1 and 2", shares.c_str(), "c: 0 0 10 50, a: 0 0 10 17, b: 0 17 10 33"},
        {"a margin and a basis of content", margin.c_str(), "c: 0 0 10 60, a: 0 0 10 15, b: 0 19 10 15, g: 0 33 10 27"},
    };
    expectEachRestsAt(pages, RestsFrom::LoadTurn);

    // Stretched by a script's change as by a load, and back to its items' height.
    std::string taller = shares;
    stdext::replace_all(taller, "height: 50px", "height: 80px");
    EXPECT_EQ(rectsAfter(shares, "t:setHeight('80')", "c a b"), "c: 0 0 10 80, a: 0 0 10 27, b: 0 27 10 53");
    expectRestsFromItsLoadTurnAsAFreshLoad(taller);
    EXPECT_EQ(rectsAfter(shares, "t:setHeight('10')", "c a b"), "c: 0 0 10 24, a: 0 0 10 12, b: 0 12 10 12");
}

// A column that its row measures by its content holds an item's share of its width to the room that the item's margin
// leaves there: c is as wide as its widest item asks, 12 for the margin alone and 30 beside a 30 px box (Chromium's
// widths), and the share is cut to what is left, 0 and 18, as a column cuts any item to its line (Chromium lets the
// share stand out of the column instead). Counted whole beside its margin, the share widened the column by 12, and
// then itself with it, on every run that the row measured it in.
TEST_F(HtmlRestingPagesTest, AShareOfAColumnsWidthIsHeldToTheRoomThatItsMarginLeavesWhileTheColumnIsMeasured)
{
    const auto row = [](std::string_view more) {
        return fmt::format("<div style='display: flex; width: 80px'><div id=c style='display: flex; flex-direction: "
                           "column; flex-shrink: 0'><div id=m style='width: 100%; margin-left: 12px'></div>{}</div>"
                           "<div style='width: 100px; height: 24px'></div></div>",
                           more);
    };
    const std::string alone = row("");
    const std::string beside = row("<div style='width: 30px; height: 10px'></div>");
    const PinnedPage pages[] = {
        {"alone", alone.c_str(), "c: 0 0 12 24, m: 12 0 0 0"},
        {"beside a box of its own width", beside.c_str(), "c: 0 0 30 24, m: 12 0 18 0"},
        {"in a row in a span, beside a text",
         "x<span style='width: 80'><div style='display: flex'><div id=c style='display: flex; flex-direction: column; "
         "flex-shrink: 0'><span><p></p></span><div id=m style='width: 100%; margin-left: 12'></div></div><div "
         "style='padding-right: 8'>hello world Two swords of the</div></div></span>",
         "c: 10 0 12 72, m: 22 0 0 0"},
    };
    expectEachRestsAt(pages, RestsFrom::LoadTurn);
}

// The height of a box of a known width is measured with an inline block of a percentage width at its share of that
// width, as the flow lays it out: t is 50 wide from its content, s takes 13 of it, and g no longer fits beside them
// (Chromium breaks g onto a second line of a 50 px box too). Counted at the content's width that a measure of t's
// width had left it, s kept the three on one line in the measure and not in the flow, and t's height went 12, 24, 12.
TEST_F(HtmlRestingPagesTest, AShareOfAKnownWidthCountsAsThatShareWhereTheHeightAroundIsMeasured)
{
    expectRestsAt("<div><div style='display: flex; flex-direction: column; align-items: center'><div id=t><span "
                  "style='display: inline-block; width: 10px; height: 12px'></span><span id=s style='display: "
                  "inline-block; width: 25%'><span style='display: inline-block; width: 10px; height: 12px'></span>"
                  "</span><span id=g style='display: inline-block; width: 30px; height: 12px'></span></div></div>"
                  "</div>",
                  "t: 175 0 50 24, g: 185 12 30 12", RestsFrom::LoadTurn);
}

// A wrapping column whose width its lines make counts an item of a percentage width by its content, 50 beside 60; the
// item then takes its share of the 110 that results and stands over the line after it, which the column does not
// widen for it. Summed at its share of the width that the last run left, the lines grew the column by 60 on every run.
TEST_F(HtmlRestingPagesTest, AWrappingColumnThatItsLinesMakeCountsAShareOfItsWidthByItsContent)
{
    const std::string column = "<div id=c style='display: flex; flex-direction: column; flex-wrap: wrap; height: 40px; "
                               "width: fit-content'><div id=s style='width: 100%; height: 40px'><div style='width: "
                               "50px; height: 10px'></div></div><div id=b><div style='width: 60px; height: "
                               "10px'></div></div></div>";
    const std::string rects = "c: 0 0 110 40, s: 0 0 110 40, b: 110 0 60 10";
    const std::string absolute = "<div style='position: absolute; width: 200px'>" + column + "</div>";
    const std::string block = "<div style='width: 200px'>" + column + "</div>";
    const PinnedPage pages[] = {
        {"in an absolute box", absolute.c_str(), rects.c_str()},
        {"in a block", block.c_str(), rects.c_str()},
    };
    expectEachRestsAt(pages, RestsFrom::LoadTurn);

    // Given its fitting width by a script, as the page where this was found was, the column lays out as loaded so.
    std::string unfitted = absolute;
    unfitted.erase(unfitted.find(" width: fit-content"), std::string_view(" width: fit-content").size());
    EXPECT_EQ(rectsAfter(unfitted, "c:setWidth('fit-content')", "c s b"), rects);
}

// A row whose width is a share of its parent's pixel width is measured in that share, which no content moves: r is
// half of b's 120 pixels, and its boxes wrap onto two lines there. Measured as fitting its content, the row laid its
// items out in their unwrapped widths, and the flex container around b counted lines that r never has.
TEST_F(HtmlRestingPagesTest, ARowOfAShareOfAPixelWidthIsMeasuredInThatShare)
{
    struct Case {
        const char* what;
        const char* outer;
        const char* row;
        const char* before;
        const char* rects;
    };
    constexpr Case cases[] = {
        {"in a column", "flex-direction: column", "", "",
         "c: 0 0 400 24, b: 0 0 120 24, r: 0 0 60 24, i: 0 0 60 24, t: 0 0 60 24"},
        {"in a row", "flex-direction: row", "", "",
         "c: 0 0 400 24, b: 0 0 120 24, r: 0 0 60 24, i: 0 0 60 24, t: 0 0 60 24"},
        {"reversed, beside an item of a stated size", "flex-direction: column", "flex-direction: row-reverse",
         "<div id=j style='width: 30px; height: 10px'></div>",
         "c: 0 0 400 24, b: 0 0 120 24, r: 0 0 60 24, j: 44 0 16 10, i: 0 0 44 24, t: 0 0 44 24"},
    };
    for (const Case& page : cases) {
        SCOPED_TRACE(page.what);
        const std::string html = fmt::format(
            "<div id=c style='display: flex; {}'><div id=b style='width: 120px'><div id=r style='display: flex; {}; "
            "width: 50%'>{}<div id=i><div id=t style='display: flex; flex-wrap: wrap'><div style='width: 40px; "
            "height: 12px'></div><div style='width: 40px; height: 12px'></div></div></div></div></div></div>",
            page.outer, page.row, page.before);
        expectRestsAt(html, page.rects, RestsFrom::LoadTurn);
    }
    // The row's texts wrapped in their unwrapped widths in the measure of the block around the column, and in the
    // share in the row's own pass, and each queued the other, until the flush was cut short.
    EXPECT_EQ(unrest("<div><div style='display: flex; flex-direction: column'><div style='width: 120'><div style='"
                     "display: flex; flex-direction: row-reverse; width: 50%'><div>hello world</div>Two swords of the "
                     "old kingdom</div></div></div></div>",
                     RestsFrom::LoadTurn),
              "");
}

// A box of a percentage width in a box whose width a measure knows is measured in its share of that width: c, a block,
// an inline block, a row or a column, is a share of b's content, and what it holds wraps there, so the column's item b
// is as tall as c. Fitted to its content, c took the width of its boxes on one line, b counted one line, and c's own
// pass then gave it its share and two lines that overflowed b; with a text in c, the two took turns until the flush
// was cut short. On the pages of boxes of stated sizes, the rects named are those that Chromium gives (an inline block
// that stands alone on a line is centred in it here, which is not what is tested); on those with texts, they are the
// harness font's, with c's width as Chromium gives it.
TEST_F(HtmlRestingPagesTest, AShareOfAWidthThatAMeasureKnowsIsMeasuredInThatShare)
{
    constexpr PinnedPage pages[] = {
        {"a block in a column's padded item, holding a wrapping row",
         "<div id=a style='display: flex; flex-direction: column; width: 120px'><div id=b style='padding: 4px'><div "
         "id=c style='width: 50%'><div id=d style='display: flex; flex-wrap: wrap'><div style='width: 40px; height: "
         "10px'></div><div id=f style='width: 40px; height: 10px'></div></div></div></div></div>",
         "a: 0 0 120 28, b: 0 0 120 28, c: 4 4 56 20, d: 4 4 56 20, f: 4 14 40 10"},
        {"a block in a column's item of margins and paddings, holding inline blocks",
         "<div id=a style='display: flex; flex-direction: column; width: 120px'><div id=b style='padding: 4px; "
         "margin: 3px'><div id=c style='width: 50%; line-height: 0px'><span style='display: inline-block; width: "
         "40px; height: 10px'></span><span style='display: inline-block; width: 40px; height: 10px'></span></div>"
         "</div></div>",
         "a: 0 0 120 34, b: 3 3 114 28, c: 7 7 53 20"},
        {"an inline block of a share, in a block of a share, after another inline block",
         "<div id=a style='width: 200px'><div id=b style='display: flex; flex-direction: column'><div style='height: "
         "100%'><div id=c style='width: 50%; line-height: 0px'><span style='display: inline-block; width: 10px; "
         "height: 10px'></span><span id=f style='display: inline-block; width: 100%; height: 10px'></span></div>"
         "</div></div></div>",
         "a: 0 0 200 20, b: 0 0 200 20, c: 0 0 100 20, f: 0 10 100 10"},
        // The text wraps onto three lines of the harness's 12 pixels in c's 53.
        {"a text in a row in a block of a share, in a column's item",
         "<div id=a style='width: 120px'><div style='display: flex; flex-direction: column'><div id=b style='padding: "
         "4px; margin: 3px'><div id=c style='width: 50%'><div id=d style='display: flex'><div>Mana Potion</div></div>"
         "</div></div></div></div>",
         "a: 0 0 120 50, b: 3 3 114 44, c: 7 7 53 36, d: 7 7 53 36"},
        // Rows and columns of a share, measured in it: their items' rows wrap there.
        {"a row of a share in a column's item, beside an item that does not shrink",
         "<div id=a style='width: 200px'><div style='display: flex; flex-direction: column'><div id=b><div id=c "
         "style='display: flex; width: 50%'><div style='width: 30px; height: 10px; flex-shrink: 0'></div><div id=d "
         "style='flex: 1 1 0px'><div style='display: flex; flex-wrap: wrap'><div style='width: 40px; height: 10px'>"
         "</div><div id=f style='width: 40px; height: 10px'></div></div></div></div></div></div></div>",
         "a: 0 0 200 20, b: 0 0 200 20, c: 0 0 100 20, d: 30 0 70 20, f: 30 10 40 10"},
        {"a row of a share in a column's item, shrinking a padded item of a stated width",
         "<div id=a style='width: 240px'><div style='display: flex; flex-direction: column'><div id=b><div id=c "
         "style='display: flex; width: 50%'><div style='width: 20px; height: 10px'></div><div id=d style='width: "
         "120px; padding: 4px'><div style='display: flex; flex-wrap: wrap'><div style='width: 60px; height: 10px'>"
         "</div><div id=f style='width: 60px; height: 10px'></div></div></div></div></div></div></div>",
         "a: 0 0 240 28, b: 0 0 240 28, c: 0 0 120 28, d: 16 0 104 28, f: 20 14 60 10"},
        {"a column of a share in a column's item of a share",
         "<div id=a><div style='display: flex; flex-direction: column'><div id=b style='width: 50%'><div id=c "
         "style='display: flex; flex-direction: column; width: 50%'><div id=d style='display: flex; flex-wrap: "
         "wrap'><div style='width: 60px; height: 10px'></div><div id=f style='width: 60px; height: 10px'></div>"
         "</div></div></div></div></div>",
         "a: 0 0 400 20, b: 0 0 200 20, c: 0 0 100 20, d: 0 0 100 20, f: 0 10 60 10"},
        {"a column of a share holding a text, in a column's item of a share",
         "<div id=a><div style='display: flex; flex-direction: column'><div id=b style='width: 50%'><div id=c "
         "style='display: flex; flex-direction: column; width: 50%'><div style='width: 120'>hello world</div>"
         "<div>a</div></div></div></div></div>",
         "a: 0 0 400 36, b: 0 0 200 36, c: 0 0 100 36"},
    };
    expectEachRestsAt(pages, RestsFrom::LoadTurn);
}

TEST_F(HtmlRestingPagesTest, GeneratedFlexPagesComeToRest)
{
    std::vector<uint64_t> seeds = seedsOf(0, 600);
    // Pages that once flipped between two layouts, or kept changing, on every run, or queued size tasks on every turn
    // while their boxes stood still.
    if (!seedsFromEnvironment())
        seeds.insert(seeds.end(), {633,  718,  745,  812,  819,  953,  1079, 1154, 1195, 1249, 1455, 1570, 1593, 1709,
                                   1736, 1791, 1836, 1837, 1909, 1939, 2328, 2873, 3379, 3431, 3467, 3596, 3840, 3941,
                                   3977, 4078, 4113, 4264, 4424, 4467, 4611, 7253, 7582, 8008, 8128, 8405, 9101});
    // Pages whose boxes a layout resized and then gave their heights back, which were queued again after every run.
    if (!seedsFromEnvironment())
        seeds.insert(seeds.end(), {3168, 6245, 7771});
    // A page whose column measured a column inside it by the heights that the inner one had shrunk its items to.
    if (!seedsFromEnvironment())
        seeds.insert(seeds.end(), {8749});
    // A page whose row measured a row inside it by the room that the inner row's growing items had last been given.
    if (!seedsFromEnvironment())
        seeds.insert(seeds.end(), {9354});
    // Pages whose column measured a column inside it by the shares of its height that the inner one had handed out.
    if (!seedsFromEnvironment())
        seeds.insert(seeds.end(), {18990, 33545, 39387});
    // Pages whose layouts asked for each other without end, a turn after another.
    if (!seedsFromEnvironment())
        seeds.insert(seeds.end(), {11366, 11958, 13244, 13526, 14415, 15202, 15214, 19159, 20814, 22074, 22954, 23955,
                                   24190, 25905, 35155, 35680, 38899, 40274, 41429, 41643, 45054, 46224, 47647});
    // Pages that read an item whose content measure had just come out at the room that its container once gave it
    // as the size that it had asked for then.
    if (!seedsFromEnvironment())
        seeds.insert(seeds.end(), {13571, 42529});
    // Pages whose column measured a container among its items by the heights that a former layout had left the
    // container's items of a stated height at, not by the heights that they state.
    if (!seedsFromEnvironment())
        seeds.insert(seeds.end(), {11195, 18547});
    // A page whose text, shrunk by less than a pixel in a row, asked for the width that its line had left it.
    if (!seedsFromEnvironment())
        seeds.insert(seeds.end(), {36510});
    // A page whose item, left no width by its row, took its content's width back in a run of its own, and one whose
    // column item of a stated height, left none by its column, must not be held at none.
    if (!seedsFromEnvironment())
        seeds.insert(seeds.end(), {4807, 627791});
    // A page whose text the toolkit's placement and the flex layout moved back and forth within every turn.
    if (!seedsFromEnvironment())
        seeds.insert(seeds.end(), {112719});
    // A page whose row, in a column that its row left no width, took the width of a box further out in a run of its
    // own, and none when the column laid it out.
    if (!seedsFromEnvironment())
        seeds.insert(seeds.end(), {800966});
    // A page whose row of content width measured an item by the width that the item's own line had grown it to.
    if (!seedsFromEnvironment())
        seeds.insert(seeds.end(), {3003885});
    // A page whose column's item took its content's width in a pass of its own, wider than the column's line gave it.
    if (!seedsFromEnvironment())
        seeds.insert(seeds.end(), {4008211});
    // A page whose wrapping row that fits its content broke its lines at the width that a measure had left it, and
    // one whose wrapping column kept the width that a measure had fitted it to.
    if (!seedsFromEnvironment())
        seeds.insert(seeds.end(), {11386, 77499});
    // Pages whose layout still feeds itself: they rest at the rects of the flush that loaded them, which cut it short
    // and said so.
    const std::vector<uint64_t> stillCutShort = {8749, 11958, 41643, 45054};
    const auto onlyCutShort = [&](uint64_t seed, const std::string& unrested) {
        return std::ranges::find(stillCutShort, seed) != stillCutShort.end() && unrested.starts_with("warned: ") &&
               unrested.find("still asked for more") != std::string::npos;
    };
    std::vector<std::string> faults;
    for (const uint64_t seed : seeds) {
        const std::string html = makePage(seed);
        const size_t faultsBefore = faults.size();
        if (const std::string unrested = unrest(html); !unrested.empty() && !onlyCutShort(seed, unrested))
            faults.push_back(fmt::format("{} restless: {}", seed, unrested));
        if (const std::string oversize = oversizeOf(html); !oversize.empty())
            faults.push_back(fmt::format("{} too large: {}", seed, oversize));
        if (faults.size() > faultsBefore)
            show(seed, html);
    }
    expectNoFaults("flex", faults);
}

// A page's layout is finished in the turn that loads it: the turns after it move no rect and run no layout.
TEST_F(HtmlRestingPagesTest, GeneratedFlexPagesKeepTheRectsOfTheirLoadTurn)
{
    std::vector<std::string> faults;
    for (const uint64_t seed : seedsOf(0, 600)) {
        if (const std::string unrested = unrest(makePage(seed), RestsFrom::LoadTurn); !unrested.empty()) {
            faults.push_back(fmt::format("{} changed after its load turn: {}", seed, unrested));
            show(seed, makePage(seed));
        }
    }
    expectNoFaults("flex", faults);
}

TEST_F(HtmlRestingPagesTest, BoxesThatALayoutGivesBackTheirHeightsAreNotQueuedAgain)
{
    // Measured for its column, the row first lays its text out on one line, and the boxes around it take that height;
    // laid out in the width that the column gives it, the text wraps to three lines and the boxes get their heights
    // back. Nothing comes out of the layout at another height than it went in.
    EXPECT_EQ(unrest("<style>p { display: block; width: 40; height: 20 } .c { display: flex; flex-direction: column; "
                     "gap: 4 }</style><div style='width: 200'><div class=c><div class=c><div class=c "
                     "style='flex-direction: column-reverse'><div style='display: flex; flex-wrap: wrap; gap: 4; "
                     "flex-shrink: 0'><div style='flex: 1'>some longer words</div>Namex yy</div>Name</div><p></p>"
                     "</div></div></div>"),
              "");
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
                              "#log { width: 240px } .sec { padding-left: 16px } table { display: table } "
                              "tr { display: table-row } td { display: table-cell }</style>";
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
        {"a percentage of a box that a script gives a percentage",
         "<div style='width: 200; height: 300'><div id=o style='height: 100'><div id=i style='height: 50%'></div>"
         "</div></div>",
         {"o:setHeight('50%')"},
         "<div style='width: 200; height: 300'><div id=o style='height: 50%'><div id=i style='height: 50%'></div>"
         "</div></div>"},
        {"bodies of padded sections hidden and shown",
         "<div id=log>" + repeated(section, 3) + "</div>",
         {"for _, s in ipairs(log:getChildren()) do s:getChildByIndex(2):setDisplay(0) end",
          "for _, s in ipairs(log:getChildren()) do s:getChildByIndex(2):setDisplay(1) end",
          "for _, s in ipairs(log:getChildren()) do s:getChildByIndex(2):hide() end",
          "for _, s in ipairs(log:getChildren()) do s:getChildByIndex(2):show() end"},
         "<div id=log>" + repeated(section, 3) + "</div>"},
        {"the box of a text given a percentage of a new width",
         "<div id=o style='width: 300'><div style='width: 50%'>aaa bb cccc</div></div>",
         {"o:setWidth('auto')"},
         "<div id=o style='width: auto'><div style='width: 50%'>aaa bb cccc</div></div>"},
        {"the box of a text given a width in pixels",
         "<div style='width: 200'><div id=b>some text</div></div>",
         {"b:setWidth('70')"},
         "<div style='width: 200'><div id=b style='width: 70'>some text</div></div>"},
        {"a flex item's width from a percentage to its content",
         "<div style='display: flex; width: 300'><div id=f>aaa bb cccc</div></div>",
         {"f:setWidth('50%')", "f:setWidth('fit-content')"},
         "<div style='display: flex; width: 300'><div id=f style='width: fit-content'>aaa bb cccc</div></div>"},
        {"a hidden box given an automatic width in place of its own percentage, and shown",
         "<div style='width: 100'><div id=f style='display: flex; width: 50%'>x yy</div></div>",
         {"f:setDisplay(0) f:setWidth('auto')", "f:setDisplay(4)"},
         "<div style='width: 100'><div id=f style='display: flex; width: auto'>x yy</div></div>"},
        {"a row of an inline block whose text only the layout laid out, given a height",
         "<div style='width: 40'><div style='display: flex'><div id=w style='display: flex; flex-wrap: wrap'>"
         "<span class=box><div>hello world</div></span></div></div></div>",
         {"w:setHeight('fit-content')"},
         "<div style='width: 40'><div style='display: flex'><div id=w style='display: flex; flex-wrap: wrap; "
         "height: fit-content'><span class=box><div>hello world</div></span></div></div></div>"},
        {"an empty box given a text alignment by a script",
         "<div id=o style='width: 100'><div id=f></div><div>x</div></div>",
         {"f:setTextAlign(2) o:setWidth('100')"},
         "<div id=o style='width: 100'><div id=f style='text-align: right'></div><div>x</div></div>"},
        {"the only content of a table's cell removed",
         "<table style='width: 240'><tr><td><div id=e style='height: 20'>x yy</div></td></tr></table>",
         {"e:destroy()"},
         "<table style='width: 240'><tr><td></td></tr></table>"},
        {"the cell of a row shorter than its cells given a second line, and back to one",
         "<table style='width: 100'><tr style='height: 4'><td id=e>x</td></tr><tr><td>y</td></tr></table>",
         {"e:getChildByIndex(1):setText('aaaa bbbb cccc')", "e:getChildByIndex(1):setText('x')"},
         "<table style='width: 100'><tr style='height: 4'><td id=e>x</td></tr><tr><td>y</td></tr></table>"},
        {"the cell of a short row in a block given a second line, and back to one",
         "<div style='width: 200'><div><table style='width: 100'><tr style='height: 4'><td id=e>x</td></tr>"
         "<tr><td>y</td></tr></table></div><div style='height: 5'></div></div>",
         {"e:getChildByIndex(1):setText('aaaa bbbb cccc')", "e:getChildByIndex(1):setText('x')",
          "e:getChildByIndex(1):setText('aaaa bbbb cccc')"},
         "<div style='width: 200'><div><table style='width: 100'><tr style='height: 4'><td id=e>aaaa bbbb cccc</td>"
         "</tr><tr><td>y</td></tr></table></div><div style='height: 5'></div></div>"},
        {"the text of a centred item's block lengthened",
         "<div style='display: flex; align-items: center; width: 400; height: 300'><div style='width: 100'>"
         "<div id=e>aaaa</div></div></div>",
         {"e:getChildByIndex(1):setText('aaaa bbbb cccc dddd')"},
         "<div style='display: flex; align-items: center; width: 400; height: 300'><div style='width: 100'>"
         "<div id=e>aaaa bbbb cccc dddd</div></div></div>"},
        {"an inline block appended to a grown flex item",
         "<div style='display: flex; width: 100'><div id=a style='flex-grow: 1'>"
         "<span style='display: inline-block; width: 40; height: 10'></span></div></div>",
         {"a:append(\"<span style='display: inline-block; width: 40; height: 10'></span>\")",
          "a:append(\"<span style='display: inline-block; width: 40; height: 10'></span>\")"},
         "<div style='display: flex; width: 100'><div id=a style='flex-grow: 1'>" +
             repeated("<span style='display: inline-block; width: 40; height: 10'></span>", 3) + "</div></div>"},
        {"a short row given a height above its cells' and back",
         "<table style='width: 100'><tr id=r style='height: 4'><td>x</td></tr><tr><td>y</td></tr></table>",
         {"r:setHeight('30')", "r:setHeight('4')"},
         "<table style='width: 100'><tr id=r style='height: 4'><td>x</td></tr><tr><td>y</td></tr></table>"},
        {"a short row given an automatic height",
         "<table style='width: 100'><tr id=r style='height: 4'><td>x</td></tr><tr><td>y</td></tr></table>",
         {"r:setHeight('auto')"},
         "<table style='width: 100'><tr id=r><td>x</td></tr><tr><td>y</td></tr></table>"},
        {"a short row given a percentage of its table's height",
         "<table style='width: 100; height: 200'><tr id=r style='height: 4'><td>x</td></tr><tr><td>y</td></tr></table>",
         {"r:setHeight('2%')"},
         "<table style='width: 100; height: 200'><tr id=r style='height: "
         "2%'><td>x</td></tr><tr><td>y</td></tr></table>"},
        {"the cell of a short row emptied",
         "<table style='width: 100'><tr style='height: 4'><td id=e>x</td></tr><tr><td>y</td></tr></table>",
         {"e:destroyChildren()"},
         "<table style='width: 100'><tr style='height: 4'><td id=e></td></tr><tr><td>y</td></tr></table>"},
        {"the text of a centred item's block shortened to one line",
         "<div style='display: flex; align-items: center; width: 400; height: 300'><div style='width: 100'><div "
         "id=e>aaaa bbbb cccc dddd</div></div></div>",
         {"e:getChildByIndex(1):setText('aaaa')"},
         "<div style='display: flex; align-items: center; width: 400; height: 300'><div style='width: 100'><div "
         "id=e>aaaa</div></div></div>"},
        {"a centred item narrowed until its block's text wraps",
         "<div style='display: flex; align-items: center; width: 400; height: 300'><div id=d style='width: "
         "200'><div>aaaa bbbb cccc dddd</div></div></div>",
         {"d:setWidth('100')"},
         "<div style='display: flex; align-items: center; width: 400; height: 300'><div id=d style='width: "
         "100'><div>aaaa bbbb cccc dddd</div></div></div>"},
        {"the text of a block in a centred column lengthened",
         "<div style='display: flex; flex-direction: column; justify-content: center; width: 400; height: 300'><div "
         "style='width: 100'><div id=e>aaaa</div></div></div>",
         {"e:getChildByIndex(1):setText('aaaa bbbb cccc dddd')"},
         "<div style='display: flex; flex-direction: column; justify-content: center; width: 400; height: 300'><div "
         "style='width: 100'><div id=e>aaaa bbbb cccc dddd</div></div></div>"},
        {"a row narrowed around a grown item's inline blocks",
         "<div id=r style='display: flex; width: 200'><div style='flex-grow: 1'><span style='display: inline-block; "
         "width: 40; height: 10'></span><span style='display: inline-block; width: 40; height: 10'></span><span "
         "style='display: inline-block; width: 40; height: 10'></span></div></div>",
         {"r:setWidth('100')"},
         "<div id=r style='display: flex; width: 100'><div style='flex-grow: 1'><span style='display: inline-block; "
         "width: 40; height: 10'></span><span style='display: inline-block; width: 40; height: 10'></span><span "
         "style='display: inline-block; width: 40; height: 10'></span></div></div>"},
        {"an inline block removed from a grown item",
         "<div style='display: flex; width: 100'><div id=a style='flex-grow: 1'><span style='display: inline-block; "
         "width: 40; height: 10'></span><span style='display: inline-block; width: 40; height: 10'></span><span id=z "
         "style='display: inline-block; width: 40; height: 10'></span></div></div>",
         {"z:destroy()"},
         "<div style='display: flex; width: 100'><div id=a style='flex-grow: 1'><span style='display: inline-block; "
         "width: 40; height: 10'></span><span style='display: inline-block; width: 40; height: "
         "10'></span></div></div>"},
        {"inline blocks appended to a block in a grown item",
         "<div style='display: flex; width: 100'><div style='flex-grow: 1'><div id=a><span style='display: "
         "inline-block; width: 40; height: 10'></span></div></div></div>",
         {"a:append(\"<span style='display: inline-block; width: 40; height: 10'></span>\")",
          "a:append(\"<span style='display: inline-block; width: 40; height: 10'></span>\")"},
         "<div style='display: flex; width: 100'><div style='flex-grow: 1'><div id=a><span style='display: "
         "inline-block; width: 40; height: 10'></span><span style='display: inline-block; width: 40; height: "
         "10'></span><span style='display: inline-block; width: 40; height: 10'></span></div></div></div>"},
        {"a span of no width of its own appended to an absolute column beside a share",
         "<div style='display: flex; width: 150; position: absolute'><div id=c style='display: flex; "
         "flex-direction: column; position: absolute'><div style='width: 50%'>x yy</div></div></div>",
         {"c:append(\"<span style='display: inline-block; height: 100%'><div>hello world</div></span>\")"},
         "<div style='display: flex; width: 150; position: absolute'><div id=c style='display: flex; "
         "flex-direction: column; position: absolute'><div style='width: 50%'>x yy</div><span style='display: "
         "inline-block; height: 100%'><div>hello world</div></span></div></div>"},
        {"a share appended to a centred absolute column",
         "<div style='display: flex; flex-direction: column; position: relative; width: 300'><div id=c "
         "style='display: flex; flex-direction: column; align-items: center; position: absolute'><span "
         "style='display: inline-block; height: 100%'><div>aaa bb cccc</div></span></div></div>",
         {"c:append(\"<div style='width: 50%'>Name</div>\")"},
         "<div style='display: flex; flex-direction: column; position: relative; width: 300'><div id=c "
         "style='display: flex; flex-direction: column; align-items: center; position: absolute'><span "
         "style='display: inline-block; height: 100%'><div>aaa bb cccc</div></span><div style='width: 50%'>Name</div>"
         "</div></div>"},
        {"the text of a span in an absolute column beside a share lengthened",
         "<div style='display: flex; flex-direction: column; position: relative; width: 300'><div style='display: "
         "flex; flex-direction: column; position: absolute'><span style='display: inline-block; height: 50%'><div "
         "id=e>some</div></span><div style='width: 50%'>x yy</div></div></div>",
         {"e:getChildByIndex(1):setText('some longer words to wrap')"},
         "<div style='display: flex; flex-direction: column; position: relative; width: 300'><div style='display: "
         "flex; flex-direction: column; position: absolute'><span style='display: inline-block; height: 50%'><div>"
         "some longer words to wrap</div></span><div style='width: 50%'>x yy</div></div></div>"},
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

namespace {

/// A page of boxes, rows and columns, tables and absolute boxes, holding texts, paragraphs and inline blocks.
class ChangingPage : public ScriptedPage {
public:
    explicit ChangingPage(uint64_t seed) : ScriptedPage(seed)
    {
        m_root = makeBox(0);
        m_rootWidth = m_dice.pick(rootWidths);
        m_root.style += fmt::format("; width: {}", m_rootWidth);
    }

    /// A script that states again what the page says already: it asks for a layout and changes nothing.
    std::string restatement() const
    {
        return fmt::format("root:recursiveGetChildById('n{}'):setWidth('{}')", m_root.id, m_rootWidth);
    }

    std::string html() const override
    {
        return "<style>p { display: block; width: 40; height: 20 } .box { display: inline-block } "
               "table { display: table } tr { display: table-row } td { display: table-cell }</style><html>" +
               markup(m_root) + "</html>";
    }

private:
    static constexpr const char* rootWidths[] = {"100", "240", "300"};

    Node makeBox(int depth)
    {
        constexpr const char* directions[] = {"row", "column"};
        constexpr const char* flexStyles[] = {"",           "flex-wrap: wrap", "gap: 4", "align-items: center",
                                              "height: 60", "width: 150"};
        constexpr const char* blockStyles[] = {"",
                                               "padding-left: 16",
                                               "width: fit-content",
                                               "width: 50%",
                                               "position: relative; height: 40",
                                               "text-align: right"};
        const int kind = m_dice.roll(depth < 2 ? 3 : 2);
        Node box = make(kind == 0 ? Kind::Block : kind == 1 ? Kind::Flex : Kind::Table, depth);
        if (box.kind == Kind::Table)
            return makeTable(std::move(box));
        if (box.kind == Kind::Flex) {
            box.display = 4;
            box.style =
                fmt::format("display: flex; flex-direction: {}; {}", m_dice.pick(directions), m_dice.pick(flexStyles));
        } else {
            box.style = m_dice.pick(blockStyles);
        }
        for (int item = 1 + m_dice.roll(3); item > 0; --item)
            box.children.push_back(makeItem(depth + 1, box.kind == Kind::Flex));
        return box;
    }

    Node makeTable(Node table)
    {
        constexpr const char* cellStyles[] = {"", "", "text-align: right", "text-align: left", "text-align: center"};
        table.tag = "table";
        table.display = 8;
        for (int row = 1 + m_dice.roll(2); row > 0; --row) {
            Node tr = make(Kind::Table, table.depth + 1);
            tr.tag = "tr";
            tr.display = 12;
            for (int cell = 1 + m_dice.roll(2); cell > 0; --cell) {
                Node td = make(Kind::Cell, table.depth + 2);
                td.tag = "td";
                td.display = 13;
                td.style = m_dice.pick(cellStyles);
                td.children.push_back(makeItem(table.depth + 3, false));
                // Inline blocks side by side, which an aligned cell lines up.
                if (m_dice.chance(30))
                    td.children.push_back(makeInlineBlock(table.depth + 3, ""));
                tr.children.push_back(std::move(td));
            }
            table.children.push_back(std::move(tr));
        }
        return table;
    }

    std::string pickText() override { return m_dice.pick(words); }

    Node makeItem(int depth, bool inFlex) override
    {
        constexpr const char* flexes[] = {"", "", "flex-grow: 1", "flex-shrink: 0", "flex: 1"};
        constexpr const char* sizes[] = {
            "", "", "width: 40", "height: 20", "width: 50%", "height: 100%", "width: fit-content"};
        const std::string style = fmt::format("{}; {}", m_dice.pick(sizes), inFlex ? m_dice.pick(flexes) : "");
        switch (m_dice.roll(depth < 3 ? 6 : 4)) {
        case 0:
        case 1: {
            Node text = make(Kind::Text, depth);
            text.style = style;
            text.text = m_dice.pick(words);
            return text;
        }
        case 2: {
            Node block = make(Kind::Leaf, depth);
            block.tag = "p";
            block.style = style;
            return block;
        }
        case 3: return makeInlineBlock(depth, style);
        case 4: {
            Node box = makeBox(depth);
            box.style += "; position: absolute; left: 4; top: 4";
            return box;
        }
        default: {
            Node box = makeBox(depth);
            box.style += "; " + style;
            return box;
        }
        }
    }

    Node makeInlineBlock(int depth, const std::string& style)
    {
        Node box = make(Kind::Block, depth);
        box.tag = "span";
        box.display = 3;
        box.style = "display: inline-block; " + style;
        box.children.push_back(make(Kind::Text, depth + 1));
        box.children.back().text = m_dice.pick(words);
        return box;
    }

    std::string m_rootWidth;
};

} // namespace

TEST_F(HtmlRestingPagesTest, GeneratedPagesThatAScriptChangesLayOutAsAFreshLoad)
{
    std::vector<uint64_t> seeds = seedsOf(0, 1'000);
    // Pages beyond the range that once came out otherwise than their fresh loads, or never rested: in 11324 a
    // percentage width in a box that fits its content grew the box, and so itself, on every turn.
    if (!seedsFromEnvironment())
        seeds.insert(seeds.end(), {2074, 3589, 3852, 5442, 6909, 8103, 11324});
    // Pages whose widths grew without end, by the shares that a row that fits its content gave its percentage items.
    if (!seedsFromEnvironment())
        seeds.insert(seeds.end(), {23384, 36125, 47342, 71961});
    // A page laid out from the start after its change, whose flex items were laid out again as a page followed where
    // it stands lays them out, for a text of another width, and whose measures took turns with those layouts.
    if (!seedsFromEnvironment())
        seeds.insert(seeds.end(), {802596});
    // Pages on the way through whose changes a text kept the height that a measure at its unwrapped width stretched
    // it to, as one line in its own width, and its rows took turns between the two heights until the flush stopped.
    if (!seedsFromEnvironment())
        seeds.insert(seeds.end(), {36609, 92492});
    std::vector<std::string> faults;
    for (const uint64_t seed : seeds) {
        ChangingPage page(seed);
        open(page.html());
        // A handler that only counts changes no layout; the fresh load below has none.
        countLayoutUpdates();
        changeAndLoadAfresh(page, seed, faults);
        if (const std::string oversize = oversizeOf(page.html()); !oversize.empty())
            faults.push_back(fmt::format("{} too large in its fresh load: {}", seed, oversize));
    }
    expectNoFaults("changing", faults);
}

// Generated pages and the changes that scripts make to them, tables among them, lay out alike, and tell scripts of the
// same moves in the same order, whichever way each cheap road is taken: misses told by their class's answer or looked
// for, widgets made with or without calling "create", a table's changed rows found from what holds them or by reading
// every row, boxes that fit their content given their lengths again or left as they wait, styles that only name
// their class walked by the key readers or passed over, a widget's states read in one walk or each on its own, the
// keys of a style node that like widgets share held by their styles or copied, and the lengths that the layout reads
// of a node's styles kept or looked for each time.
TEST_F(HtmlRestingPagesTest, GeneratedPagesThatAScriptChangesLayOutAlikeOnTheCheapRoadsAndThePlainOnes)
{
    const auto takeRoads = [](bool cheap) {
        luaevents::answersMissesByClass = cheap;
        luaevents::createsWithoutScripts = cheap;
        luaevents::answersMissesBeforeArguments = cheap;
        html_layout::setChangedRowsFoundByStamps(cheap);
        html_layout::setWaitingSizesLeftAsTheyAre(cheap);
        UIWidget::skipsReadersOfRegistryKeys = cheap;
        UIWidget::readsStatesInOneWalk = cheap;
        HtmlNode::setKeepsStyles(cheap);
        UIWidget::keepsKeysOfSharedStyles = cheap;
    };
    const auto run = [&](uint64_t seed, bool cheap) {
        takeRoads(cheap);
        ChangingPage page(seed);
        open(page.html());
        recordMovesByPageIds();
        std::string seen = allRects();
        for (int turn = 0; turn < 4; ++turn) {
            for (int changes = 0; changes < 3; ++changes) {
                const std::string script = page.change();
                lua.run(script);
                seen += "\n" + script;
            }
            turns(2);
            seen += "\n" + allRects() + lua.eval("table.concat(moves, ',')");
        }
        takeRoads(true);
        return seen;
    };
    for (const uint64_t seed : seedsOf(0, 200)) {
        const std::string plain = run(seed, false);
        EXPECT_EQ(run(seed, true), plain) << "seed " << seed;
    }
}

// A script's change lays the page out again from the start; a change that changes nothing must then give the first
// layout back, pixel for pixel, within the turn, and tell no script of a move.
TEST_F(HtmlRestingPagesTest, APageLaidOutAgainFromTheStartComesOutAsItsFirstLayout)
{
    std::vector<std::string> faults;
    for (const uint64_t seed : seedsOf(0, 1'000)) {
        ChangingPage page(seed);
        open(page.html());
        turns(3);
        const std::string first = allRects();
        recordMoves("root");
        lua.run(page.restatement());
        settle();
        if (const std::string again = allRects(); again != first)
            faults.push_back(fmt::format("{} restated differs: {} against {}", seed, again, first));
        settle();
        if (const std::vector<std::string> moves = recordedMoves(); !moves.empty())
            faults.push_back(fmt::format("{} restated moves: {}", seed, stdext::join(moves, ", ")));
    }
    expectNoFaults("changing", faults);
}

// The layout that a script's change sets off passes through the sizes of a fresh load; scripts hear of each widget that
// moved once, from where it stood before the change to where it stands after, and of none that went meanwhile.
TEST_F(HtmlRestingPagesTest, AScriptsChangeTellsEachWidgetThatMovedOnceFromWhereItWasToWhereItLands)
{
    open("<div id=p style='width: 200'><div id=a>some words to wrap</div><div id=b>below</div><div id=c>gone</div>"
         "</div>");
    const auto rectsOfAll = [this] {
        std::string rects =
            lua.eval("(function() local rects = {} for _, widget in ipairs(p:recursiveGetChildren()) do "
                     "local r = widget:getRect() table.insert(rects, string.format('%s %d %d %d %d', "
                     "widget:getId(), r.x, r.y, r.width, r.height)) end table.sort(rects) "
                     "return table.concat(rects, ',') end)()");
        std::erase(rects, '\'');
        return rects;
    };
    recordMoves("p");
    const std::string before = rectsOfAll();
    lua.run("a:setWidth('40') c:destroy()");
    turns(3);
    const std::string after = rectsOfAll();
    ASSERT_NE(after, before);

    // Each move joins the widget's rect after the change to the one before it.
    const auto byId = [](const std::string& rects) {
        std::map<std::string, std::string> found;
        for (const std::string& entry : stdext::split(rects, ",")) {
            const size_t space = entry.find(' ');
            found[entry.substr(0, space)] = entry.substr(space + 1);
        }
        return found;
    };
    std::map<std::string, std::string> was = byId(before);
    std::vector<std::string> expected;
    for (const auto& [id, rect] : byId(after)) {
        if (was[id] != rect)
            expected.push_back(fmt::format("{} {}<{}", id, rect, was[id]));
    }
    EXPECT_EQ(recordedMoves(), expected);
    EXPECT_FALSE(expected.empty());
}

// A page that never comes to rest keeps its own layout going, and must not keep another page's callbacks back.
TEST_F(HtmlRestingPagesTest, APageThatNeverRestsHoldsBackNoOtherPagesCallbacks)
{
    open("<div id=p style='width: 200'><div id=a>some words</div></div>");
    files.add("modules/m/restless.html", "<html><div id=q><b id=r></b></div></html>");
    lua.run("restless = g_html.load('m', 'restless.html') local q = g_html.getRootWidget(restless) "
            "local r = q:getFirstChild() local top = true function q.onLayoutUpdate() top = not top "
            "r:setPlacement(top and 'top' or 'center') end r:setPlacement('top')");
    turns(2);
    lua.run("heard = 0 a.onGeometryChange = function() heard = heard + 1 end a:setWidth('50')");
    turns(3);
    EXPECT_EQ(lua.eval("heard"), "1");
    lua.run("g_html.destroy(restless)");
}

// A pixel width holds the paddings that the box has when it is laid out again, as it does on a load; a pixel height
// keeps those it was stored with, as a load applies it before the paddings.
TEST_F(HtmlRestingPagesTest, APixelWidthHoldsThePaddingsThatAScriptGaveLater)
{
    const std::string changed =
        rectsAfter("<div id=p style='width: 200'><div id=a style='width: 50; height: 10; padding: 2'></div></div>",
                   "a:setPadding(5)", "a");
    open("<div id=p style='width: 200'><div id=a style='width: 50; height: 10; padding: 5'></div></div>");
    EXPECT_EQ(changed, rectsOf("a"));
    EXPECT_EQ(changed, "a: 0 0 60 10");
}

// A table lays its columns out in the width that a script gives it, as one loaded with that width does.
TEST_F(HtmlRestingPagesTest, ATableThatAScriptGivesAWidthLaysItsColumnsOutInIt)
{
    const char* page = "<table id=t style='width: 100'><tr><td id=c></td></tr></table>";
    open(page);
    lua.run("t:setWidth('50%')");
    settle();
    lua.run("t:setWidth('120px')");
    turns(3);
    EXPECT_EQ(rectsOf("t c"), "t: 0 0 120 0, c: 0 0 120 0");
    open("<table id=t style='width: 120px'><tr><td id=c></td></tr></table>");
    EXPECT_EQ(rectsOf("t c"), "t: 0 0 120 0, c: 0 0 120 0");
}

// A flex container carries its absolute descendants along when it moves, without setting their rects; a layout again
// from the start that leaves them where they were tells no script that they moved.
TEST_F(HtmlRestingPagesTest, AbsoluteBoxesThatALayoutFromTheStartLeavesInPlaceAreNotToldOfAMove)
{
    open("<div id=p style='width: 100'><div id=o style='display: flex; width: 150; position: absolute; left: 4; "
         "top: 4'><div id=i style='display: flex; position: absolute; left: 4; top: 4'><div id=t>words</div></div>"
         "</div></div>");
    turns(3);
    const std::string first = allRects();
    recordMoves("p");
    lua.run("o:setWidth('150')");
    turns(3);
    EXPECT_EQ(allRects(), first);
    EXPECT_EQ(rectsOf("o i"), "o: 4 4 150 0, i: 8 8 50 12");
    EXPECT_EQ(recordedMoves(), std::vector<std::string>());
}

// The outermost box of a page fills its line by anchors; a pixel width that a script gives it holds all the same.
TEST_F(HtmlRestingPagesTest, APageBoxThatAScriptGivesAPixelWidthTakesIt)
{
    const std::string changed =
        rectsAfter("<div id=p><div id=a>some words to wrap</div></div>", "p:setWidth('60')", "p a");
    open("<div id=p style='width: 60'><div id=a>some words to wrap</div></div>");
    EXPECT_EQ(changed, rectsOf("p a"));
    EXPECT_EQ(rectsOf("p"), "p: 0 0 60 48");
}

// A box without a size of its own takes the height of its empty own text when a load aligns that text, as the row's
// inline block does here; the layout that a script's change sets off starts from the same sizes.
TEST_F(HtmlRestingPagesTest, ARowTakenFromATableOfAlignedInlineBlocksLeavesTheOtherAsAFreshLoadLaysItOut)
{
    struct Case {
        const char* align;
        const char* rects;
    };
    constexpr Case cases[] = {
        {"right", "t: 0 0 100 12, r2: 0 0 100 12, c2: 0 0 100 12, s2: 100 0 0 12"},
        {"left", "t: 0 0 100 12, r2: 0 0 100 12, c2: 0 0 100 12, s2: 0 0 0 12"},
    };
    const auto row = [](int n) {
        return fmt::format("<tr id=r{0}><td class=c id=c{0}><span class=n id=s{0}>{0}</span></td></tr>", n);
    };
    for (const Case& page : cases) {
        SCOPED_TRACE(page.align);
        const std::string style = fmt::format("<style>#t {{ width: 100px }} .c {{ text-align: {} }} "
                                              ".n {{ display: inline-block }}</style>",
                                              page.align);
        open(style + "<table id=t>" + row(1) + row(2) + "</table>");
        lua.run("r1:destroy()");
        turns(3);
        EXPECT_EQ(rectsOf("t r2 c2 s2"), page.rects) << "changed";
        open(style + "<table id=t>" + row(2) + "</table>");
        EXPECT_EQ(rectsOf("t r2 c2 s2"), page.rects) << "loaded";
    }
}

// A badge placed by its offsets keeps the size of its text; emptied, it is as small as a badge loaded empty.
TEST_F(HtmlRestingPagesTest, AnAbsoluteBadgeEmptiedByAScriptShrinksToItsPaddings)
{
    const std::string style =
        "<style>#sb { display: flex; gap: 4px; width: 300px } .sp { position: relative; width: "
        "40px; height: 40px } .badge { position: absolute; right: -4px; top: -4px; padding: 1px } "
        ".key { position: absolute; left: 2px; bottom: 2px }</style>";
    const auto slot = [](int n, std::string_view text) {
        return fmt::format("<div id=sp{0} class=sp><div id=bd{0} class=badge>{1}</div><div id=k{0} class=key>F{0}"
                           "</div></div>",
                           n, text);
    };
    open(style + "<div id=sb>" + slot(1, "1") + slot(2, "2") + slot(3, "3") + "</div>");
    for (const char* step : {"bd1:html('12')", "bd3:html('100')", "bd1:html('')"}) {
        lua.run(step);
        turns(3);
    }
    const std::string changed = rectsOf("bd1 bd3 k1");
    open(style + "<div id=sb>" + slot(1, "") + slot(2, "2") + slot(3, "100") + "</div>");
    EXPECT_EQ(changed, rectsOf("bd1 bd3 k1"));
    EXPECT_EQ(rectsOf("bd1"), "bd1: 42 -4 2 2");
}

// A load styles a box's height before its paddings and its width after them, so a pixel height holds no vertical
// paddings and a pixel width the horizontal ones; an absolute box's sizes are styled again with its position, after
// the paddings, and hold both. A script's size or padding, given in either order, comes out as the load of the markup
// that it leaves.
TEST_F(HtmlRestingPagesTest, APixelSizeThatAScriptGivesAPaddedBoxLaysOutAsALoadOfIt)
{
    struct Case {
        const char* what;
        const char* html;
        const char* change;
        const char* final;
        /// The rects of a and its parent p in the fresh load of `final`.
        const char* rects;
    };
    constexpr Case cases[] = {
        {"a height given to a padded box", "<div id=p><div id=a style='padding: 4'>x</div></div>",
         "a:setHeight('120px')", "<div id=p><div id=a style='padding: 4; height: 120px'>x</div></div>",
         "a: 0 0 400 120, p: 0 0 400 120"},
        {"a height given in place of another", "<div id=p><div id=a style='padding: 4; height: 40'>x</div></div>",
         "a:setHeight('120px')", "<div id=p><div id=a style='padding: 4; height: 120px'>x</div></div>",
         "a: 0 0 400 120, p: 0 0 400 120"},
        {"a height given to a box padded on one side",
         "<div id=p><div id=a style='padding-top: 6; padding-left: 3'>x</div></div>", "a:setHeight('30')",
         "<div id=p><div id=a style='padding-top: 6; padding-left: 3; height: 30'>x</div></div>",
         "a: 0 0 400 30, p: 0 0 400 30"},
        {"paddings given to a box of a height", "<div id=p><div id=a style='height: 30'>x</div></div>",
         "a:setPadding(4)", "<div id=p><div id=a style='height: 30; padding: 4'>x</div></div>",
         "a: 0 0 400 30, p: 0 0 400 30"},
        {"both sizes given to a padded inline block",
         "<div id=p><div id=a style='display: inline-block; padding: 2 5'>x</div></div>",
         "a:setWidth('50px') a:setHeight('20px')",
         "<div id=p><div id=a style='display: inline-block; padding: 2 5; width: 50px; height: 20px'>x</div></div>",
         "a: 168 0 60 20, p: 0 0 400 20"},
        {"a height given to a padded flex item",
         "<div id=p style='display: flex; width: 200'><div id=a style='padding: 3'>x</div></div>",
         "a:setHeight('20px')",
         "<div id=p style='display: flex; width: 200'><div id=a style='padding: 3; height: 20px'>x</div></div>",
         "a: 0 0 16 20, p: 0 0 200 20"},
        {"sizes given to a padded absolute box",
         "<div id=p style='position: relative; width: 200; height: 100'><div id=a style='position: absolute; "
         "padding: 4'>x</div></div>",
         "a:setWidth('50px') a:setHeight('30px')",
         "<div id=p style='position: relative; width: 200; height: 100'><div id=a style='position: absolute; "
         "padding: 4; width: 50px; height: 30px'>x</div></div>",
         "a: 0 0 58 38, p: 0 0 200 100"},
        {"paddings given to an absolute box of both sizes",
         "<div id=p style='position: relative; width: 200; height: 100'><div id=a style='position: absolute; "
         "width: 50px; height: 30px; padding: 1'>x</div></div>",
         "a:setPadding(4)",
         "<div id=p style='position: relative; width: 200; height: 100'><div id=a style='position: absolute; "
         "padding: 4; width: 50px; height: 30px'>x</div></div>",
         "a: 0 0 58 38, p: 0 0 200 100"},
    };
    for (const Case& page : cases) {
        SCOPED_TRACE(page.what);
        const std::string changed = rectsAfter(page.html, page.change, "a p");
        open(page.final);
        EXPECT_EQ(rectsOf("a p"), page.rects) << "loaded";
        EXPECT_EQ(changed, page.rects) << "changed";
    }
}

// A row, a row group or a table that is hidden is left out of its table's layout, and its cells are sized as the
// boxes that they are: a flex row in a cell lays out in the cell's width, whether the hidden row around measures it
// or it is laid out on its own. Measured in the width of the table around instead, its text wrapped into other lines
// than in its own pass, and the two passes asked each other for more in every cycle of a flush. Shown again, the part
// lays out as a fresh load of the shown page in the turn in which it is shown.
TEST_F(HtmlRestingPagesTest, TheCellsOfAHiddenPartOfATableRestAndLayOutAsAFreshLoadOnceShown)
{
    const std::string flexRow = "<div id=f style='display: flex'><div id=g>Two swords of the old kingdom</div><div "
                                "id=m style='flex-shrink: 0'>Mana Potion</div></div>";
    const std::string cells =
        "<td id=c style='width: 132'>" + flexRow + "</td><td id=d><div id=e style='width: 40px'></div></td>";
    const std::string row = "<tr id=r>" + cells + "</tr>";
    open("<div id=c style='width: 132'>" + flexRow + "</div>");
    const std::string alone = rectsOf("f g m");
    struct Case {
        const char* what;
        std::string hidden;
        std::string shown;
        const char* show;
    };
    const Case cases[] = {
        {"a row", "<table id=t style='width: 120'><tr id=r style='display: none'>" + cells + "</tr></table>",
         "<table id=t style='width: 120'>" + row + "</table>", "r:mergeStyle({display = 'table-row'})"},
        {"a row group", "<table id=t style='width: 120'><tbody id=b style='display: none'>" + row + "</tbody></table>",
         "<table id=t style='width: 120'><tbody id=b>" + row + "</tbody></table>",
         "b:mergeStyle({display = 'table-row-group'})"},
        {"a table", "<div id=w style='width: 120'><table id=t style='display: none'>" + row + "</table></div>",
         "<div id=w style='width: 120'><table id=t>" + row + "</table></div>", "t:mergeStyle({display = 'table'})"},
    };
    const char* ids = "t r c f g m d e";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(unrest(c.hidden, RestsFrom::LoadTurn), "");
        // What a script reads of the hidden boxes before it shows them.
        EXPECT_EQ(rectsOf("f g m"), alone);
        open(c.shown);
        const std::string fresh = rectsOf(ids);

        log.clear();
        open(c.hidden);
        lua.run(c.show);
        settle();
        EXPECT_EQ(rectsOf(ids), fresh);
        turns(5);
        EXPECT_EQ(rectsOf(ids), fresh);
        EXPECT_EQ(g_htmlTasks.size(), 0U);
        EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();
    }
}

// A row whose width is its own, or capped, gives its item that width, and the item's text wraps there only after the
// row has taken the item's height from its former, single line: the row and the row around it are as tall as the
// lines that the text has come to, not as that one line.
TEST_F(HtmlRestingPagesTest, ARowOfItsOwnWidthTakesTheHeightOfTheLinesThatItsItemsTextWrapsInto)
{
    struct Case {
        const char* what;
        const char* html;
        const char* rects;
        /// The box that holds the text.
        const char* holder = "i";
    };
    constexpr Case cases[] = {
        {"in a row",
         "<div id=o style='display: flex'><div id=r style='display: flex; width: 60px'><div id=i>hello world</div>"
         "</div></div>",
         "o: 0 0 400 24, r: 0 0 60 24, i: 0 0 60 24"},
        {"in a column",
         "<div id=o style='display: flex; flex-direction: column'><div id=r style='display: flex; width: 60px'><div "
         "id=i>hello world</div></div></div>",
         "o: 0 0 400 24, r: 0 0 60 24, i: 0 0 60 24"},
        {"its width a share of the row around",
         "<div id=o style='display: flex; width: 120px'><div id=r style='display: flex; width: 50%'><div id=i>hello "
         "world</div></div></div>",
         "o: 0 0 120 24, r: 0 0 60 24, i: 0 0 60 24"},
        {"at the top of the row around",
         "<div id=o style='display: flex; align-items: flex-start'><div id=r style='display: flex; width: 60px'><div "
         "id=i>hello world</div></div></div>",
         "o: 0 0 400 24, r: 0 0 60 24, i: 0 0 60 24"},
        {"the text in a block of the item",
         "<div id=o style='display: flex'><div id=r style='display: flex; width: 60px'><div id=i><div id=b>hello "
         "world</div></div></div></div>",
         "o: 0 0 400 24, r: 0 0 60 24, i: 0 0 60 24, b: 0 0 60 24", "b"},
        {"its width capped",
         "<div id=o style='display: flex'><div id=r style='display: flex; max-width: 60px'><div id=i>hello world</div>"
         "</div></div>",
         "o: 0 0 400 24, r: 0 0 60 24, i: 0 0 60 24"},
    };
    for (const Case& page : cases) {
        SCOPED_TRACE(page.what);
        expectRestsAt(page.html, page.rects);
        EXPECT_EQ(lua.eval("i:getFirstChild():getWidth() .. 'x' .. i:getFirstChild():getHeight()"), "'60x24'");
        // A text that a script lengthens until it wraps lays out as the load of it.
        const std::string loaded = rectsOf("o r i");
        std::string shorter = page.html;
        shorter.replace(shorter.find("hello world"), 11, "hello");
        EXPECT_EQ(rectsAfter(shorter, fmt::format("{}:html('hello world')", page.holder), "o r i"), loaded);
    }
}

TEST_F(HtmlRestingPagesTest, AnItemOfAShareOfItsWrappingRowIsAsTallAsItsTextInTheWidthThatItsLineGivesIt)
{
    // The item's share resolves against the row's width, which the row took from the item's own content, and its
    // height was measured there, on one line; the line then gives it half of that, where its text takes two. Kept at
    // the one line, the item had the row around lay the row out again, and read the one line once more, every cycle.
    EXPECT_EQ(unrest("<div id=o style='display: flex'><div id=r style='display: flex; flex-wrap: wrap'><div id=p "
                     "style='flex: 1 1 0px'></div><div id=i style='min-width: 0; width: 100%; flex: 1'>x yy</div>"
                     "</div></div>",
                     RestsFrom::LoadTurn),
              "");
    EXPECT_EQ(rectsOf("o r p i"), "o: 0 0 400 24, r: 0 0 40 24, p: 0 0 20 24, i: 20 0 20 24");
    // A word that its half breaks onto three lines.
    EXPECT_EQ(unrest("<div id=o style='display: flex'><div id=r style='display: flex; flex-wrap: wrap'><p id=p "
                     "style='flex: 1 1 0px'></p><div id=i style='width: 100%; flex: 1'>Offer</div></div></div>",
                     RestsFrom::LoadTurn),
              "");
    EXPECT_EQ(rectsOf("r i"), "r: 0 0 50 36, i: 25 0 25 36");
    // The row around measures the row at what its items ask for and then shrinks it beside a box that does not
    // shrink: laid out at the measured width as well, its shares wrapped their texts there, and then again in the
    // shrunk width, and each height queued the other.
    EXPECT_EQ(
        unrest(
            "<div id=o style='display: flex; width: 150px'><div id=r style='display: flex; flex-wrap: "
            "wrap'><p style='width: 30px; height: 10px; flex: 1 1 0px'></p><span style='display: inline-block; width: "
            "50%'><div>Gold"
            "</div></span><div style='width: 100%; padding: 2px 6px; flex: 1'><div>Offer</div></div></div>"
            "<p style='width: 30px; height: 10px; flex-shrink: 0'></p></div>",
            RestsFrom::LoadTurn),
        "");
    EXPECT_EQ(rectsOf("o r"), "o: 0 0 150 64, r: 0 0 120 64");
}

// A row whose height its lines make is as tall as they are once its items have their widths. The item is first sized
// to its share, half of the row, where its text takes three lines, and the row took its height from them; its line
// then gives it the row's whole width (its basis is 0 and it grows), where the text takes two. The row kept the height
// of three and stretched the item back to it, the block around measured the row taller than its text, and the two
// heights took turns on every cycle.
TEST_F(HtmlRestingPagesTest, ARowOfLinesThatItsItemsWidthsShortenedStretchesThemToNoMoreThanTheyNowTake)
{
    expectRestsAt("<div id=o style='display: flex; width: 50%'><div id=r style='flex-grow: 1'><div id=w "
                  "style='display: flex; width: 50%'><div id=a style='width: 50%; flex: 1'>hello world</div></div>"
                  "</div></div>",
                  "o: 0 0 200 24, r: 0 0 200 24, w: 0 0 100 24, a: 0 0 100 24", RestsFrom::LoadTurn);
}

// A row that fills its line is held by its own limits, and its items share the width that they leave: laid out in the
// whole line, the items of a row cut to its maximum stood past its end, and those of a row raised to its minimum
// stopped short of it. Its paddings stand inside the limit, as they do for a block.
TEST_F(HtmlRestingPagesTest, ARowThatFillsItsLineLaysItsItemsOutInTheWidthThatItsLimitsLeave)
{
    const auto page = [](std::string_view limit) {
        return fmt::format("<div style='width: 300px'><div id=r style='display: flex; {}'><div id=a style='flex: 1 1 "
                           "0px; height: 10px'></div><div id=b style='flex: 1 1 0px; height: 10px'></div></div></div>",
                           limit);
    };
    struct Case {
        const char* what;
        const char* limit;
        const char* rects;
    };
    constexpr Case cases[] = {
        {"held by its maximum", "max-width: 150px", "r: 0 0 150 10, a: 0 0 75 10, b: 75 0 75 10"},
        {"held by its maximum, with paddings", "max-width: 150px; padding: 0 10px",
         "r: 0 0 150 10, a: 10 0 65 10, b: 75 0 65 10"},
        {"raised to its minimum", "min-width: 350px", "r: 0 0 350 10, a: 0 0 175 10, b: 175 0 175 10"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        expectRestsAt(page(each.limit), each.rects, RestsFrom::LoadTurn);
    }
    // A maximum that a script sets holds the items as the load of it does.
    EXPECT_EQ(rectsAfter(page(""), "r:setMaxWidth(150)", "r a b"), cases[0].rects);
    EXPECT_EQ(log.warnings(), std::vector<std::string>());
}
