#include "framework/graphics/text/font_manager.h"
#include "support/graphics/test_font.h"
#include "support/html/html_fixture.h"

#include <fmt/core.h>

namespace {

struct Page {
    const char* what;
    const char* style;
    const char* body;
    /// "a: 0 0 10 10, b: 0 10 10 10": the rects of the ids named.
    const char* rects;
};

/// Pages of a game interface, in a font whose glyphs are 8 x 10 and with every "div" an automatic block. The
/// expected rects are those of a browser given the same page in a 400-pixel-wide window, with a monospaced face that
/// is 8 pixels to the glyph and lines of 10 pixels.
class HtmlInterfacePagesTest : public HtmlTest {
protected:
    HtmlInterfacePagesTest()
    {
        const BitmapFontPtr font = makeTestFont("glyphs", 8, 10);
        g_fonts.addFont(font);
        g_fonts.setDefaultWidgetFont(font);
    }

    void check(std::initializer_list<Page> pages)
    {
        for (const Page& page : pages) {
            SCOPED_TRACE(page.what);
            open(fmt::format("<style>div {{ display: block; width: auto; height: auto }} {}</style><html>{}</html>",
                             page.style, page.body));
            EXPECT_EQ(rectsNamedIn(page.rects), page.rects);
        }
        EXPECT_EQ(log.texts(), std::vector<std::string>());
    }
};

} // namespace

TEST_F(HtmlInterfacePagesTest, AHiddenChildTakesNoRoomInItsParentsSize)
{
    check({
        {"height", "#s { width: 100px } #h { height: 16px } #b { height: 24px; display: none } #n { height: 8px }",
         "<div id='s'><div id='h'></div><div id='b'></div></div><div id='n'></div>", "s: 0 0 100 16, n: 0 16 400 8"},
        {"width", "#f { width: fit-content } #w { width: 30px; height: 10px } #x { width: 90px; display: none }",
         "<div id='f'><div id='w'></div><div id='x'></div></div>", "f: 0 0 30 10"},
        {"collapsed sections of a quest log",
         "#log { width: 120px } .head { height: 10px } .body { height: 16px } .closed { display: none } "
         "#end { height: 4px }",
         "<div id='log'><div class='head'></div><div class='body closed'></div><div class='head'></div>"
         "<div id='b2' class='body'></div><div id='h3' class='head'></div><div class='body closed'></div></div>"
         "<div id='end'></div>",
         "log: 0 0 120 46, b2: 0 20 120 16, h3: 0 36 120 10, end: 0 46 400 4"},
        {"a tab not shown in a table cell",
         "#h { width: 20px; height: 16px } #b { width: 90px; height: 24px; display: none } #n { height: 8px }",
         "<table id='t'><tbody><tr><td id='c'><div id='h'></div><div id='b'></div></td><td id='d'>x</td></tr>"
         "</tbody></table><div id='n'></div>",
         "t: 0 0 28 16, c: 0 0 20 16, d: 20 0 8 16, n: 0 16 400 8"},
    });
}

TEST_F(HtmlInterfacePagesTest, ASectionThatAScriptCollapsesGivesBackItsRoom)
{
    // Each body sits in a section of its own, so the section as well as the log must give the room back.
    std::string sections;
    for (int index = 1; index <= 3; ++index)
        sections +=
            fmt::format("<div id='s{0}'><div class='head'></div><div id='b{0}' class='body'></div></div>", index);
    open("<style>div { display: block; width: auto; height: auto } #log { width: 120px } .head { height: 10px } "
         ".body { height: 16px } #end { height: 4px }</style><html><div id='log'>" +
         sections + "</div><div id='end'></div></html>");
    const char* const collapsed = "log: 0 0 120 46, s1: 0 0 120 10, s2: 0 10 120 26, s3: 0 36 120 10, end: 0 46 400 4";
    const char* const oneOpened = "log: 0 0 120 62, s1: 0 0 120 26, s2: 0 26 120 26, s3: 0 52 120 10, end: 0 62 400 4";
    struct Step {
        const char* script;
        const char* rects;
    };
    constexpr Step steps[] = {
        {"b1:setDisplay(0) b3:setDisplay(0)", collapsed},
        {"b1:setDisplay(1)", oneOpened},
        {"b1:setConditionIf(false)", collapsed},
        {"b1:setConditionIf(true)", oneOpened},
    };
    for (const Step& step : steps) {
        lua.run(step.script);
        settle();
        EXPECT_EQ(rectsNamedIn(step.rects), step.rects) << step.script;
    }
    EXPECT_EQ(log.texts(), std::vector<std::string>());
}

TEST_F(HtmlInterfacePagesTest, AStatedSizeIsTheChildsSizeWhateverItsContent)
{
    const std::string rows = repeated("<div class='row'></div>", 50);
    check({
        {"a clipping list in a shop panel",
         "#shop { width: 200px } #title { height: 20px } #list { height: 200px; overflow: hidden } "
         ".row { height: 24px } #bar { height: 40px }",
         fmt::format("<div id='shop'><div id='title'></div><div id='list'>{}</div><div id='bar'></div></div>"
                     "<div id='after'></div>",
                     rows)
             .c_str(),
         "shop: 0 0 200 260, list: 0 20 200 200, bar: 0 220 200 40, after: 0 260 400 0"},
        {"a stated width in a box that fits its content", "#f { width: fit-content } #c { width: 60px }",
         "<div id='f'><div id='c'><div style='width: 100px; height: 10px'></div></div></div>",
         "f: 0 0 60 10, c: 0 0 60 10"},
    });
}

// A box that holds nothing is as large as its paddings wherever its size follows its content, and what holds it counts
// that much. Its own pass gives it its paddings only after the box around has measured it, so that box held it as
// nothing, and the paddings stood out below it.
TEST_F(HtmlInterfacePagesTest, AnEmptyBoxCountsWithItsPaddings)
{
    check({
        {"in a block of a stated width", "#w { width: 100px; padding: 4px } #i { padding: 3px }",
         "<div id='w'><div id='i'></div></div><div id='u'></div>", "w: 0 0 108 14, i: 4 4 100 6, u: 0 14 400 0"},
        {"in a block that fits it",
         "#w { width: fit-content; padding: 4px } #i { padding: 3px } #j { padding: 1px 5px }",
         "<div id='w'><div id='i'></div><div id='j'></div></div>", "w: 0 0 18 16, i: 4 4 10 6, j: 4 10 10 2"},
        {"in a column", "#c { display: flex; flex-direction: column; width: 50px } #e { padding: 3px }",
         "<div id='c'><div id='e'></div><div id='f' style='height: 5px'></div></div>",
         "c: 0 0 50 11, e: 0 0 50 6, f: 0 6 50 5"},
        {"in a row that fits it", "#r { display: flex; width: fit-content } #g { padding: 3px 4px }",
         "<div id='r'><div id='g'></div><div id='h' style='width: 5px; height: 2px'></div></div>",
         "r: 0 0 13 6, g: 0 0 8 6, h: 8 0 5 2"},
    });
}

TEST_F(HtmlInterfacePagesTest, ABoxSizedByItsTextHoldsItsPaddingsAndLimits)
{
    const char* frame = "#a { position: relative; width: 400px; height: 100px } ";
    check({
        {"a tooltip with paddings",
         fmt::format("{}#t {{ position: absolute; left: 10px; top: 10px; padding: 4px }}", frame).c_str(),
         "<div id='a'><div id='t'>Sword</div></div>", "t: 10 10 48 18"},
        {"pinned to the far sides",
         fmt::format("{}#t {{ position: absolute; right: 10px; bottom: 10px; padding: 2px 6px }}", frame).c_str(),
         "<div id='a'><div id='t'>Sword</div></div>", "t: 338 76 52 14"},
        {"a maximum width wraps the text", "#t { position: absolute; left: 0px; top: 0px; max-width: 80px }",
         "<div id='t'>aaaa bbbb cccc</div>", "t: 0 0 80 20"},
        {"a maximum width wraps the text of a box in flow", "#t { width: fit-content; max-width: 80px }",
         "<div id='t'>aaaa bbbb cccc</div><div id='u'></div>", "t: 0 0 80 20, u: 0 20 400 0"},
        {"stretched between two offsets, the text wraps in the width that they leave",
         fmt::format("{}#t {{ position: absolute; left: 10px; right: 290px; top: 5px; padding: 4px }}", frame).c_str(),
         "<div id='a'><div id='t'>aaaa bbbb cccc</div></div>", "t: 10 5 100 28"},
        {"a minimum width", "#t { position: absolute; left: 0px; top: 0px; min-width: 100px }",
         "<div id='t'>Sword</div>", "t: 0 0 100 10"},
        {"a block of text in a tooltip",
         fmt::format("{}#t {{ position: absolute; left: 10px; top: 10px; padding: 4px }}", frame).c_str(),
         "<div id='a'><div id='t'><div>Sword</div></div></div>", "t: 10 10 48 18"},
    });
}

TEST_F(HtmlInterfacePagesTest, ABoxHeldByItsMaximumWidthWrapsTheTextThatAScriptGivesIt)
{
    struct Case {
        const char* style;
        const char* longer; ///< Of "aaaa bbbb cc".
    };
    // The shorter text "aaaa bb" must not stay wrapped in the width of the longer, nor the longer in that of the
    // shorter.
    constexpr Case cases[] = {
        {"width: fit-content; max-width: 80px", "t: 0 0 80 20"},
        {"width: fit-content; max-width: 200px", "t: 0 0 96 10"},
        {"position: absolute; left: 0px; top: 0px; max-width: 80px", "t: 0 0 80 20"},
    };
    for (const Case& page : cases) {
        SCOPED_TRACE(page.style);
        open(fmt::format("<style>div {{ display: block; width: auto; height: auto }} #t {{ {} }}</style>"
                         "<html><div id='t'>aaaa</div></html>",
                         page.style));
        for (const char* text : {"aaaa bbbb cc", "aaaa bb", "aaaa bbbb cc"}) {
            lua.run(fmt::format("t:getChildByIndex(1):setText('{}')", text));
            settle();
            EXPECT_EQ(rectsOf("t"), text == std::string_view("aaaa bb") ? "t: 0 0 56 10" : page.longer) << text;
        }
    }
}

// A box that its maximum width holds narrower than its inline boxes breaks them into lines in that width, and is as
// tall as those lines, in a box that fits its content or an absolute one. It was as tall as one line of them, with the
// second line below it, over what followed. The box around it fits it as its limits hold it, not the one line that its
// content would make: that was 120 and 180 wide around a box of 100, and 40 tall around one held to 5 of its 20.
TEST_F(HtmlInterfacePagesTest, ABoxHeldByItsMaximumWidthIsAsTallAsTheLinesOfItsInlineBoxes)
{
    constexpr const char* boxes = "span { display: inline-block; width: 60px; height: 10px } #l { max-width: 100px }";
    check({
        {"in a box that fits its content", boxes,
         "<div id='o' style='width: fit-content'><div id='l'><span id='a'></span><span id='b'></span></div></div>"
         "<div id='after' style='height: 5px'></div>",
         "o: 0 0 100 20, l: 0 0 100 20, a: 20 0 60 10, b: 20 10 60 10, after: 0 20 400 5"},
        {"in an absolute box", boxes,
         "<div id='o' style='position: absolute'><div id='l'><span id='a'></span><span id='b'></span><span id='c'>"
         "</span></div></div>",
         "o: 0 0 100 30, l: 0 0 100 30, a: 20 0 60 10, b: 20 10 60 10, c: 20 20 60 10"},
        {"beside a box held by its maximum height, in an absolute box", boxes,
         "<div id='o' style='position: absolute'><div id='l'><span></span><span></span></div><div id='m' "
         "style='max-height: 5px'><div style='width: 10px; height: 20px'></div></div></div>",
         "o: 0 0 100 25, l: 0 0 100 20, m: 0 20 100 5"},
    });
}

TEST_F(HtmlInterfacePagesTest, FlexRowsStackedInABlockKeepTheirMargins)
{
    check({
        {"three rows", "#p { width: 100px } .r { display: flex; height: 20px; margin-bottom: 4px }",
         "<div id='p'><div id='a' class='r'></div><div id='b' class='r'></div><div id='c' class='r'></div></div>",
         // The last margin does not collapse through the parent here, where it does in a browser (68).
         "p: 0 0 100 72, a: 0 0 100 20, b: 0 24 100 20, c: 0 48 100 20"},
        {"margins that meet collapse between rows and blocks",
         "#p { width: 100px } .r { display: flex; height: 20px; margin-bottom: 4px } "
         "#b { height: 20px; margin: 10px 0 2px } #c { margin-top: 6px } #d { margin-top: -2px }",
         "<div id='p'><div id='a' class='r'></div><div id='b'></div><div id='c' class='r'></div>"
         "<div id='d' class='r'></div></div>",
         // The last margin is held by the parent, as above; the others collapse as they are placed.
         "p: 0 0 100 102, a: 0 0 100 20, b: 0 30 100 20, c: 0 56 100 20, d: 0 78 100 20"},
    });
}

TEST_F(HtmlInterfacePagesTest, ARowThatStatesItsHeightIsThatTallInItsTable)
{
    constexpr const char* roster =
        "<div id='wrap' style='width: 260px; padding: 5px'><table id='rt'><tbody><tr id='rh'><td id='c0'>Name</td>"
        "<td class='lv' id='c1'>Lv</td></tr><tr id='ra'><td id='a0'>Miriel the very long named</td>"
        "<td class='lv' id='a1'>42</td></tr></tbody></table><div id='ft'>2 members</div></div>";
    check({
        // What follows the table starts below its last row, and the head row's cells fill the row.
        {"a head row taller than its cells", "#rt { width: 250px } #rh { height: 14px } .lv { width: 30px }", roster,
         "wrap: 0 0 270 44, rt: 5 5 250 24, rh: 5 5 250 14, c0: 5 5 220 14, c1: 225 5 30 14, ra: 5 19 250 10, "
         "ft: 5 29 260 10"},
        // A stated height below what the cells ask for counts them at their own height, and the row holds them: the
        // next row starts below its cells, not over them.
        {"a row shorter than its cells", "#rt { width: 250px } #rh { height: 4px } .lv { width: 30px }", roster,
         "wrap: 0 0 270 40, rt: 5 5 250 20, rh: 5 5 250 10, c0: 5 5 220 10, ra: 5 15 250 10, a0: 5 15 220 10, "
         "ft: 5 25 260 10"},
        {"a row shorter than its cells, then one that fits",
         "#rt { width: 250px } #rh { height: 4px } "
         "#ra { height: 12px } .lv { width: 30px }",
         roster, "wrap: 0 0 270 42, rt: 5 5 250 22, rh: 5 5 250 10, ra: 5 15 250 12, a0: 5 15 220 12, ft: 5 27 260 10"},
    });
}

TEST_F(HtmlInterfacePagesTest, ColumnItemsAreAsTallAsTheirWrappedText)
{
    std::string items;
    int index = 0;
    for (const char* name : {"Gold", "Iron Sword", "Rope", "Mana Potion", "Bone", "Dragon Scale Mail"}) {
        ++index;
        items += fmt::format("<div id='i{0}' class='loot-item'><div class='licon'></div><div id='n{0}' "
                             "class='lname'>{1}</div></div>",
                             index, name);
    }
    check({
        {"loot cells",
         "#loot { display: flex; flex-wrap: wrap; width: 260px } .loot-item { display: flex; flex-direction: column; "
         "width: 64px; align-items: center; margin-bottom: 4px } .licon { width: 32px; height: 32px } "
         ".lname { text-align: center }",
         fmt::format("<div id='loot'>{}</div>", items).c_str(),
         "loot: 0 0 260 122, i1: 0 0 64 52, n1: 16 32 32 10, i2: 64 0 64 52, n2: 64 32 64 20, i4: 192 0 64 52, "
         "i5: 0 56 64 62, n5: 16 88 32 10, i6: 64 56 64 62, n6: 64 88 64 30"},
        {"a wrapped name after one that fits",
         "#loot { display: flex; flex-wrap: wrap; width: 260px } .loot-item { display: flex; flex-direction: column; "
         "width: 64px; align-items: center; margin-bottom: 4px } .licon { width: 32px; height: 32px }",
         "<div id='loot'><div id='i1' class='loot-item'><div class='licon'></div><div>Gold</div></div>"
         "<div id='i2' class='loot-item'><div class='licon'></div><div id='n2'>Iron Sword</div></div></div>",
         "loot: 0 0 260 56, i1: 0 0 64 52, i2: 64 0 64 52, n2: 64 32 64 20"},
        {"a single column aligned to its end",
         "#c { display: flex; flex-direction: column; width: 64px; "
         "align-items: flex-end; padding: 2px }",
         "<div id='c'><div id='n'>Iron Sword</div><div id='m'>ab</div></div>",
         "c: 0 0 68 34, n: 2 2 64 20, m: 50 22 16 10"},
    });
}

TEST_F(HtmlInterfacePagesTest, ACentredItemIsPlacedByTheHeightOfItsWrappedContent)
{
    constexpr const char* stage = "#o { display: flex; align-items: center; width: 400px; height: 300px } ";
    check({
        {"a block whose text wraps", stage,
         "<div id='o'><div id='d' style='width: 100px'><div id='e'>aaaa bbbb cccc dddd</div></div></div>",
         "d: 0 140 100 20, e: 0 140 100 20"},
        {"centred by itself", "#o { display: flex; width: 400px; height: 300px } ",
         "<div id='o'><div id='d' style='width: 100px; align-self: center'><div id='e'>aaaa bbbb cccc "
         "dddd</div></div></div>",
         "d: 0 140 100 20, e: 0 140 100 20"},
        {"at the end", "#o { display: flex; align-items: flex-end; width: 400px; height: 300px } ",
         "<div id='o'><div id='d' style='width: 100px'><div id='e'>aaaa bbbb cccc dddd</div></div></div>",
         "d: 0 280 100 20, e: 0 280 100 20"},
        {"a modal dialogue",
         "#o { display: flex; justify-content: center; align-items: center; width: 400px; height: 300px } "
         "#dlg { width: 240px; padding: 10px } #dt { margin-bottom: 6px }",
         "<div id='o'><div id='dlg'><div id='dt'>Leave the party?</div>"
         "<div id='dm'>You will lose the shared experience of this hunt.</div></div></div>",
         "dlg: 70 122 260 56, dt: 80 132 240 10, dm: 80 148 240 20"},
    });
}

TEST_F(HtmlInterfacePagesTest, AFlexItemSizedByItsLineHoldsTheInlineBlocksThatWrapInIt)
{
    constexpr const char* boxes =
        "<div id='x0' class='b'></div><div id='x1' class='b'></div><div id='x2' class='b'></div>";
    constexpr const char* box = ".b { display: inline-block; width: 40px; height: 10px }";
    check({
        {"grown", box,
         fmt::format("<div id='r' style='display: flex; width: 100px'><div id='a' style='flex-grow: 1'>{}</div></div>",
                     boxes)
             .c_str(),
         "r: 0 0 100 20, a: 0 0 100 20, x0: 10 0 40 10, x1: 50 0 40 10, x2: 30 10 40 10"},
        {"from a basis of 0", box,
         fmt::format("<div id='r' style='display: flex; width: 100px'><div id='a' style='flex: 1 1 0px'>{}</div></div>",
                     boxes)
             .c_str(),
         "r: 0 0 100 20, a: 0 0 100 20, x2: 30 10 40 10"},
        {"shrunk", box,
         fmt::format(
             "<div id='r' style='display: flex; width: 100px'><div id='a' style='flex-shrink: 1'>{}</div></div>", boxes)
             .c_str(),
         "r: 0 0 100 20, a: 0 0 100 20, x2: 30 10 40 10"},
        {"in a column", box,
         fmt::format("<div id='c' style='display: flex; flex-direction: column; width: 100px'><div id='r' "
                     "style='display: flex'><div id='a' style='flex: 1 1 0px'>{}</div></div></div>",
                     boxes)
             .c_str(),
         "c: 0 0 100 20, r: 0 0 100 20, a: 0 0 100 20"},
        {"below a title, with paddings", box,
         fmt::format(
             "<div id='c' style='display: flex; flex-direction: column; width: 100px'><div id='r' style='display: "
             "flex'><div id='a' style='flex: 1 1 0px; padding: 4px'><div id='h'>Offer</div>{}</div></div></div>",
             boxes)
             .c_str(),
         "c: 0 0 100 38, r: 0 0 100 38, a: 0 0 100 38, h: 4 4 92 10"},
        {"inside a block of the item", box,
         fmt::format("<div id='r' style='display: flex; width: 100px'><div id='a' style='flex-grow: 1'><div "
                     "id='n'>{}</div></div></div>",
                     boxes)
             .c_str(),
         "r: 0 0 100 20, a: 0 0 100 20, n: 0 0 100 20, x2: 30 10 40 10"},
        {"inside a block of the item two deep, of a percentage width", box,
         fmt::format("<div id='r' style='display: flex; width: 100px'><div id='a' style='flex-grow: 1'><div "
                     "id='n' style='width: 100%'><div id='m'>{}</div></div></div></div>",
                     boxes)
             .c_str(),
         "r: 0 0 100 20, a: 0 0 100 20, n: 0 0 100 20, m: 0 0 100 20, x2: 30 10 40 10"},
    });
}

// A box that fits its width to its text, and that its row shrinks below that text, wraps the text in the width that
// the row leaves it, and is as tall as the lines. It was as tall as the one line that the text kept, which ran past
// the box, and so was the row. Where the row leaves it the room for its text, it keeps the text on one line.
TEST_F(HtmlInterfacePagesTest, ABoxThatFitsItsTextWrapsItInTheWidthThatItsRowShrinksItTo)
{
    constexpr const char* fits = ".f { width: fit-content }";
    check({
        {"in a wrapping row in a column", fits,
         "<div id='c' style='display: flex; flex-direction: column; width: 100px'><div id='r' style='display: flex; "
         "flex-wrap: wrap'><div id='f' class='f'>some longer words</div><div id='g' style='width: 40px; height: "
         "10px'></div></div></div>",
         "c: 0 0 100 30, r: 0 0 100 30, f: 0 0 100 20, g: 0 20 40 10"},
        {"in a wrapping row", fits,
         "<div id='r' style='display: flex; flex-wrap: wrap; width: 100px'><div id='f' class='f'>some longer words"
         "</div><div id='g' style='width: 40px; height: 10px'></div></div>",
         "r: 0 0 100 30, f: 0 0 100 20, g: 0 20 40 10"},
        {"in a row", fits,
         "<div id='r' style='display: flex; width: 100px'><div id='f' class='f'>some longer words"
         "</div></div>",
         "r: 0 0 100 20, f: 0 0 100 20"},
        {"at the start of its line", fits,
         "<div id='r' style='display: flex; width: 100px; align-items: flex-start'><div id='f' class='f'>some "
         "longer words</div></div>",
         "r: 0 0 100 20, f: 0 0 100 20"},
        {"with paddings", ".f { width: fit-content; padding: 0 4px }",
         "<div id='r' style='display: flex; width: 104px'><div id='f' class='f'>some longer words</div></div>",
         "r: 0 0 104 20, f: 0 0 104 20"},
        {"two sharing the row", fits,
         "<div id='r' style='display: flex; width: 100px'><div id='f' class='f'>aaaa bbbb</div><div id='h' "
         "class='f'>cccc dddd</div></div>",
         "r: 0 0 100 20, f: 0 0 50 20, h: 50 0 50 20"},
        {"with room for its text", fits,
         "<div id='r' style='display: flex; width: 200px'><div id='f' class='f'>some longer words</div></div>",
         "r: 0 0 200 10, f: 0 0 136 10"},
    });
}

// The same box, in a row that a script narrows and widens again, comes out as a fresh load of each width.
TEST_F(HtmlInterfacePagesTest, ABoxThatFitsItsTextFollowsTheWidthThatAScriptGivesItsRow)
{
    constexpr const char* page = "<style>div {{ display: block; width: auto; height: auto }}</style><html><div id='r' "
                                 "style='display: flex; flex-wrap: wrap; width: {}px'><div id='f' style='width: "
                                 "fit-content'>some longer words</div><div id='g' style='width: 40px; height: 10px'>"
                                 "</div></div></html>";
    const std::vector<int> widths = {100, 200, 60, 100};
    for (size_t changes = 1; changes <= widths.size(); ++changes) {
        const int width = widths[changes - 1];
        SCOPED_TRACE(fmt::format("after {} changes, {} wide", changes, width));
        open(fmt::format(page, 200));
        for (size_t index = 0; index < changes; ++index) {
            lua.run(fmt::format("r:setWidth('{}')", widths[index]));
            settle();
        }
        const std::string changed = allRects();
        if (width == 100) {
            EXPECT_EQ(rectsOf("r f g"), "r: 0 0 100 30, f: 0 0 100 20, g: 0 20 40 10");
        }
        open(fmt::format(page, width));
        EXPECT_EQ(changed, allRects());
    }
    EXPECT_EQ(log.texts(), std::vector<std::string>());
}

// An inline block that no style gives a height is as tall as its text, whatever the alignment of its line; without a
// width of its own it stays at the pixel width of none that every box starts with. Centred, as lines are unless a
// style says otherwise, the block was 0 tall, and so were its cell and table: only an alignment that a style set laid
// out the block's own empty text, whose line gave it its height.
TEST_F(HtmlInterfacePagesTest, AnInlineBlockOfNoHeightOfItsOwnIsAsTallAsItsText)
{
    constexpr const char* span = "span { display: inline-block }";
    check({
        {"in a cell", span, "<table id='t' style='width: 100px'><tr><td id='c'><span id='s'>1</span></td></tr></table>",
         "t: 0 0 100 10, c: 0 0 100 10, s: 0 0 0 10"},
        {"in a cell aligned left", span,
         "<table id='t' style='width: 100px'><tr><td id='c' style='text-align: left'><span id='s'>1</span></td></tr>"
         "</table>",
         "t: 0 0 100 10, c: 0 0 100 10, s: 0 0 0 10"},
        {"in a cell, with paddings", "span { display: inline-block; padding: 2px }",
         "<table id='t' style='width: 100px'><tr><td id='c'><span id='s'>1</span></td></tr></table>",
         "t: 0 0 100 14, c: 0 0 100 14"},
        {"in two rows", span,
         "<table id='t' style='width: 100px'><tr><td id='c'><span>1</span></td></tr><tr><td id='d'><span>22</span>"
         "</td></tr></table>",
         "t: 0 0 100 20, c: 0 0 100 10, d: 0 10 100 10"},
        {"in a block", span, "<div id='o' style='width: 100px'><span id='s'>1</span></div><div id='u'></div>",
         "o: 0 0 100 10, s: 49 0 0 10, u: 0 10 400 0"},
        // A width of its own, in pixels, leaves it no height of its own all the same: its text wraps in that width,
        // into the four lines that a block of that width breaks it into.
        {"of a stated width, in a cell", "span { display: inline-block; width: 30px }",
         "<table id='t' style='width: 100px'><tr><td id='c'><span id='s'>1</span></td></tr></table>",
         "t: 0 0 100 10, c: 0 0 100 10, s: 0 0 30 10"},
        {"of a stated width, wrapping its text, in a cell", "span { display: inline-block; width: 24px }",
         "<table id='t' style='width: 100px'><tr><td id='c'><span id='s'>1 2 3 4 5</span></td></tr></table>",
         "t: 0 0 100 40, c: 0 0 100 40, s: 0 0 24 40"},
        {"of a stated width, in a block", "span { display: inline-block; width: 30px }",
         "<div id='o' style='width: 100px'><span id='s'>1</span></div><div id='u'></div>",
         "o: 0 0 100 10, s: 35 0 30 10, u: 0 10 400 0"},
    });
}

// The same block, whose text a script changes, comes out as a fresh load of the changed page, also where a width of its
// own wraps the new text onto more lines or fewer.
TEST_F(HtmlInterfacePagesTest, AnInlineBlockOfNoHeightOfItsOwnFollowsTheTextThatAScriptGivesIt)
{
    constexpr const char* page = "<style>span {{ display: inline-block; {} }}</style><html><table id='t' style='width: "
                                 "100px'><tr><td id='c'><span id='s'>{}</span></td></tr></table></html>";
    struct Case {
        const char* style;
        const char* loaded;
        const char* text;
        const char* rects;
    };
    const Case cases[] = {
        {"", "1", "22", "t: 0 0 100 10, s: 0 0 0 10"},
        {"", "1", "1", "t: 0 0 100 10, s: 0 0 0 10"},
        {"width: 24px", "1", "1 2 3 4 5", "t: 0 0 100 40, s: 0 0 24 40"},
        {"width: 24px", "1 2 3 4 5", "1", "t: 0 0 100 10, s: 0 0 24 10"},
    };
    for (const Case& change : cases) {
        SCOPED_TRACE(fmt::format("{} {}", change.style, change.text));
        open(fmt::format(page, change.style, change.loaded));
        lua.run(fmt::format("s:getChildByIndex(1):setText('{}')", change.text));
        settle();
        const std::string changed = allRects();
        EXPECT_EQ(rectsOf("t s"), change.rects);
        open(fmt::format(page, change.style, change.text));
        EXPECT_EQ(changed, allRects());
    }
    EXPECT_EQ(log.texts(), std::vector<std::string>());
}

// A text that a script empties takes no room, as in a fresh load of the changed page, which makes no text there: the
// box that held it, and a flex item around it, keep no line for it, and the boxes beside it on a line close up. It
// kept the height of one line, which the font gives even an empty text.
TEST_F(HtmlInterfacePagesTest, ATextThatAScriptEmptiesTakesNoRoom)
{
    struct Case {
        const char* what;
        const char* before;
        const char* text;
        const char* after;
        const char* rects;
    };
    const Case cases[] = {
        {"in a block of a stated width", "<div id='o' style='width: 100px'>hello world</div><div id='u'></div>",
         "o:getChildByIndex(1)", "<div id='o' style='width: 100px'></div><div id='u'></div>",
         "o: 0 0 100 0, u: 0 0 400 0"},
        {"in a block that fits it", "<div id='o' style='width: fit-content'>hello world</div><div id='u'></div>",
         "o:getChildByIndex(1)", "<div id='o' style='width: fit-content'></div><div id='u'></div>",
         "o: 0 0 0 0, u: 0 0 400 0"},
        {"in a flex item", "<div id='o' style='display: flex'><div id='i'>hello world</div></div><div id='u'></div>",
         "i:getChildByIndex(1)", "<div id='o' style='display: flex'><div id='i'></div></div><div id='u'></div>",
         "o: 0 0 400 0, i: 0 0 0 0, u: 0 0 400 0"},
        {"as a flex item", "<div id='o' style='display: flex'>hello world</div><div id='u'></div>",
         "o:getChildByIndex(1)", "<div id='o' style='display: flex'></div><div id='u'></div>",
         "o: 0 0 400 0, u: 0 0 400 0"},
        {"in a padded box",
         "<div id='w' style='width: 100px; padding: 4px'><div id='i' style='padding: 3px'>hello world"
         "</div></div><div id='u'></div>",
         "i:getChildByIndex(1)",
         "<div id='w' style='width: 100px; padding: 4px'><div id='i' style='padding: 3px'></div></div><div "
         "id='u'></div>",
         "w: 0 0 108 14, i: 4 4 100 6, u: 0 14 400 0"},
        // The measure of a row that fits its items counts no gap beside the emptied text, as its layout makes none.
        {"between the items of a row of gaps that fits them",
         "<div id='w' style='width: fit-content'><div id='o' style='display: flex; column-gap: 10px'>"
         "<div id='a' style='width: 20px; height: 5px'></div>hello world<div id='b' style='width: 20px; height: 5px'>"
         "</div></div></div>",
         "o:getChildByIndex(2)",
         "<div id='w' style='width: fit-content'><div id='o' style='display: flex; column-gap: 10px'>"
         "<div id='a' style='width: 20px; height: 5px'></div><div id='b' style='width: 20px; height: 5px'></div>"
         "</div></div>",
         "w: 0 0 50 5, o: 0 0 50 5, a: 0 0 20 5, b: 30 0 20 5"},
        {"between inline blocks",
         "<div id='o' style='width: 100px' class='left'><span id='a' class='box' style='width: 40px; height: 10px'>"
         "</span>hello world<span id='b' class='box' style='width: 40px; height: 10px'></span></div>",
         "o:getChildByIndex(2)",
         "<div id='o' style='width: 100px' class='left'><span id='a' class='box' style='width: 40px; height: 10px'>"
         "</span><span id='b' class='box' style='width: 40px; height: 10px'></span></div>",
         "o: 0 0 100 10, a: 0 0 40 10, b: 40 0 40 10"},
    };
    constexpr const char* page = "<style>div {{ display: block; width: auto; height: auto }}</style><html>{}</html>";
    for (const Case& change : cases) {
        SCOPED_TRACE(change.what);
        open(fmt::format(page, change.before));
        lua.run(fmt::format("{}:setText('')", change.text));
        settle();
        EXPECT_EQ(rectsNamedIn(change.rects), change.rects);
        // Given its text back, it lays out as it loaded.
        lua.run(fmt::format("{}:setText('hello world')", change.text));
        settle();
        const std::string refilled = allRects();
        open(fmt::format(page, change.after));
        EXPECT_EQ(rectsNamedIn(change.rects), change.rects);
        open(fmt::format(page, change.before));
        EXPECT_EQ(refilled, allRects());
    }
    EXPECT_EQ(log.texts(), std::vector<std::string>());
}

// A wrapping row that its column does not stretch is as wide as its items on one line, cut to the column's width, and
// as tall as the lines that they break into there. Its height was measured at its items' width on one line, one line
// tall, while the lines below it stood out of the row and the column, over what follows.
TEST_F(HtmlInterfacePagesTest, AWrappingRowThatItsColumnDoesNotStretchHoldsItsLines)
{
    constexpr const char* style = ".b { width: 60px; height: 10px }";
    const std::string items = repeated("<div class='b'></div>", 3);
    const std::string fourItems =
        fmt::format("<div id='r' style='display: flex; flex-wrap: wrap; column-gap: 10px'>{}<div id='d' "
                    "class='b'></div></div>",
                    items);
    const std::string sevenItems =
        fmt::format("<div id='r' style='display: flex; flex-wrap: wrap'>{}<div id='d' class='b'></div>{}</div>", items,
                    repeated("<div class='b'></div>", 2) + "<div id='g' class='b'></div>");
    check({
        {"narrower than the column", style,
         "<div id='o' style='width: 200px; display: flex; flex-direction: column; align-items: flex-start'><div "
         "id='r' style='display: flex; flex-wrap: wrap'><div class='b'></div><div class='b'></div></div></div>",
         "o: 0 0 200 10, r: 0 0 120 10"},
        {"centred, with a box below", style,
         ("<div id='o' style='width: 200px; display: flex; flex-direction: column; align-items: center'>" + fourItems +
          "<div id='n' style='width: 30px; height: 5px'></div></div>")
             .c_str(),
         "o: 0 0 200 25, r: 0 0 200 20, d: 0 10 60 10, n: 85 20 30 5"},
        {"on three lines, in a column of automatic width", style,
         ("<div id='o' style='width: 200px'><div id='c' style='display: flex; flex-direction: column; align-items: "
          "flex-end'>" +
          sevenItems + "</div></div>")
             .c_str(),
         "o: 0 0 200 30, c: 0 0 200 30, r: 0 0 200 30, d: 0 10 60 10, g: 0 20 60 10"},
    });
}

// A column of automatic width in a block holds a row whose wrapping item takes a line of its own for a box of text. The
// column is measured by what its row asks for, the height of the wrapping row's lines in the width that the row gives
// it, not by the height that the row's last layout left it: the block's measure lays the column out at other widths,
// and the column read the row at a line short, 20 (or 30 for 70 with more lines), while the lines below overflowed it.
TEST_F(HtmlInterfacePagesTest, AColumnIsAsTallAsTheLinesOfTheWrappingRowInItsRow)
{
    constexpr const char* style = "p { display: block; width: 40px; height: 20px }";
    constexpr const char* page =
        "<div id='o' style='width: 60px'><div id='col' style='display: flex; flex-direction: column'><div id='row' "
        "style='display: flex'><p id='q'></p><div id='wr' style='flex-grow: 2; display: flex; flex-wrap: wrap'><div "
        "id='a' style='flex: none'>some longer words to wrap</div>{}<div id='tx'>{}</div></div></div></div></div>";
    const std::string oneLine = fmt::format(page, "", "aaaa bbbb");
    // "aaa bb cccc" takes three lines in 54 pixels, its second a space that does not fit, where a browser takes two.
    const std::string moreLines = fmt::format(
        page, "<div id='b' style='flex: 1'><p></p>a</div><div id='c' style='flex-grow: 1'>x yy</div>", "aaa bb cccc");
    check({
        {"with a box of text below a long line", style, oneLine.c_str(),
         "o: 0 0 60 30, col: 0 0 60 30, row: 0 0 60 30, q: 0 0 8 20, wr: 8 0 52 30, a: 8 0 200 10, tx: 8 10 52 20"},
        {"with the box on a third line", style, moreLines.c_str(),
         "o: 0 0 60 70, col: 0 0 60 70, row: 0 0 60 70, wr: 6 0 54 70, b: 6 10 11 30, c: 17 10 43 30, tx: 6 40 54 30"},
    });
    for (const std::string& body : {oneLine, moreLines}) {
        open(fmt::format("<style>div {{ display: block; width: auto; height: auto }} {}</style><html>{}</html>", style,
                         body));
        const std::string loaded = allRects();
        for (int turn = 0; turn < 60; ++turn)
            settle();
        EXPECT_EQ(loaded, allRects());
    }
    // A script that gives the box its text comes to the same page as a load of it.
    open(fmt::format("<style>div {{ display: block; width: auto; height: auto }} {}</style><html>{}</html>", style,
                     fmt::format(page, "", "x")));
    lua.run("tx:getChildByIndex(1):setText('aaaa bbbb')");
    settle();
    const std::string changed = allRects();
    open(fmt::format("<style>div {{ display: block; width: auto; height: auto }} {}</style><html>{}</html>", style,
                     oneLine));
    EXPECT_EQ(changed, allRects());
    EXPECT_EQ(log.texts(), std::vector<std::string>());
}

TEST_F(HtmlInterfacePagesTest, WhatHoldsATableHoldsARowThatGrewPastItsStatedHeight)
{
    // The head row states less than its cell takes once its text wraps in the table's width.
    constexpr const char* table =
        "<table id='t' style='width: 100px'><tr id='r1' style='height: 4px'><td id='c1'>aaaa bbbb cccc</td></tr>"
        "<tr id='r2'><td>y</td></tr></table>";
    constexpr const char* below = "<div id='s' style='width: 20px; height: 5px'></div>";
    check({
        {"in a block", "",
         fmt::format("<div id='o' style='width: 200px'><div id='i'>{}</div>{}</div>", table, below).c_str(),
         "o: 0 0 200 35, i: 0 0 200 30, t: 0 0 100 30, r1: 0 0 100 20, r2: 0 20 100 10, s: 0 30 20 5"},
        {"in a column", "",
         fmt::format("<div id='o' style='display: flex; flex-direction: column; width: 200px'>{}{}</div>", table, below)
             .c_str(),
         "o: 0 0 200 35, t: 0 0 100 30, s: 0 30 20 5"},
        {"in a grown flex item", "",
         fmt::format(
             "<div id='o' style='display: flex; width: 200px'><div id='i' style='flex-grow: 1'>{}</div>{}</div>", table,
             below)
             .c_str(),
         "o: 0 0 200 30, i: 0 0 180 30, t: 0 0 100 30, s: 180 0 20 5"},
    });
}

// A share of a row that takes its width from its items counts with its content, and so do the blocks that fill the
// share: each of their widths is a part of the width being measured. Counted at the widths that the last run gave
// them, a 100% item with margins made the row wider by its margins and the gap on every run, and with a 50% item
// beside it, half as wide again, until the row was thousands of pixels wide.
TEST_F(HtmlInterfacePagesTest, AShareOfARowThatFitsItsContentCountsWithItsContentAlone)
{
    constexpr const char* rows = "#n4 { display: flex; flex-wrap: wrap } #n8 { display: flex; flex-wrap: wrap; gap: "
                                 "4px; flex-shrink: 0 } #n13 { width: 50%; flex: 1 } #n15 { width: 100%; margin: 3px; "
                                 "flex-shrink: 0 }";
    check({
        {"with texts", rows,
         "<div id='n3' style='display: flex; flex-direction: column'><div id='n4'><div id='n8'><div id='n13'>a</div>"
         "<div id='n15'><div id='n18'>Gold</div></div></div></div></div>",
         "n8: 0 0 50 30, n13: 0 0 50 10, n15: 3 17 50 10, n18: 3 17 50 10"},
        // The block around the empty one comes out a line tall here, where the browser gives it no height, so only
        // these widths and places are the browser's.
        {"empty", rows,
         "<div id='n3' style='display: flex; flex-direction: column'><div id='n4'><div id='n8'><div id='n13'></div>"
         "<div id='n15'><div id='n18'></div></div></div></div></div>",
         "n13: 0 0 10 0, n18: 3 7 10 0"},
        // The text beside the share does not wrap again here in the width that its line gives it, so only the boxes
        // that the share holds are as the browser has them.
        {"beside a text, in a row that does not wrap",
         "#n13 { display: flex; flex-shrink: 0 } #n15 { width: 120px } #n18 { width: 100% }",
         "<div style='display: flex'><div id='n13'><div id='n15'>Two swords of the old kingdom</div><div id='n18'>"
         "<div id='n20'>Gold</div></div></div></div>",
         "n20: 67 0 85 10"},
        {"the same with an empty block and more items",
         "#n13 { display: flex; flex-shrink: 0 } #n15 { width: 120px } #n18 { width: 100% } #n22 { width: 150px; "
         "flex: 1 1 0px } #n26 { display: flex; flex-direction: column-reverse } p { display: block; width: 30px; "
         "height: 10px }",
         "<div style='display: flex'><div id='n13'><div id='n15'>Two swords of the old kingdom</div><div id='n18'>"
         "<div id='n20'></div></div><div id='n22'></div></div><div id='n26'><p></p></div></div>",
         "n20: 83 0 187 0"},
    });
}

// A share of a width that is being measured, and a block that fills the share, ask for their content and their own
// paddings beside it. Counted with their content alone, the box around them came out narrower than what it holds by
// the paddings. A percentage with paddings holds them within its share, so the share's own width is left out where
// its paddings are its own.
TEST_F(HtmlInterfacePagesTest, AShareOfAWidthBeingMeasuredAsksForItsPaddingsBesideItsContent)
{
    constexpr const char* content = "<div id='y' style='width: 100px; height: 5px'></div>";
    const std::string paddedBlock = fmt::format("<div id='x' style='padding: 0 10px'>{}</div>", content);
    const std::string inAbsolute = fmt::format(
        "<div id='o' style='position: absolute'><div id='s' style='width: 50%'>{}</div></div>", paddedBlock);
    const std::string inRow = fmt::format("<div id='o' style='position: absolute'><div id='r' style='display: flex'>"
                                          "<div id='s' style='width: 100%; flex-shrink: 0'>{}</div></div></div>",
                                          paddedBlock);
    const std::string paddedShare = fmt::format(
        "<div id='o' style='position: absolute'><div id='s' style='width: 50%; padding: 0 10px'>{}</div></div>",
        content);
    const std::string paddedShareFitted = fmt::format(
        "<div id='o' style='width: fit-content'><div id='s' style='width: 50%; padding: 0 10px'>{}</div></div>",
        content);
    check({
        {"a padded block that fills a share of an absolute box", "", inAbsolute.c_str(),
         "o: 0 0 120 5, s: 0 0 60 5, x: 0 0 60 5, y: 10 0 100 5"},
        {"a padded block that fills an item that is a share of a row", "", inRow.c_str(),
         "o: 0 0 120 5, r: 0 0 120 5, s: 0 0 120 5, x: 0 0 120 5, y: 10 0 100 5"},
        {"a padded share of an absolute box", "", paddedShare.c_str(), "o: 0 0 120 5, y: 10 0 100 5"},
        {"a padded share of a box that fits its content", "", paddedShareFitted.c_str(), "o: 0 0 120 5, y: 10 0 100 5"},
    });
}

// An item of a stated width asks for that width, whatever its line gave it: a row measured as a share of an absolute
// box counts it so. Counted at the width that its line last gave it, none at first, it made the box narrower, the row
// a share of that, the item wider in it, and the box wider again, on every cycle. The texts break in the item as long
// words do here, so the heights are a line or two taller than the browser's.
TEST_F(HtmlInterfacePagesTest, AnItemOfAStatedWidthCountsWithItInTheRowThatItsBoxMeasures)
{
    constexpr const char* items =
        "#n3 { position: absolute } #n4 { display: flex; width: 50% } #n5 { width: 150px; flex: 1 1 0px }";
    check({
        {"beside a text that does not fit", items,
         "<div id='n3'><div id='n4'><div id='n5'>Iron Sword</div>hello world</div></div>",
         "n3: 0 0 238 40, n4: 0 0 119 40, n5: 0 0 31 40"},
        {"a word wider than its item", items,
         "<div id='n3'><div id='n4'><div id='n5'>Gold</div>hello world</div></div>",
         "n3: 0 0 238 20, n4: 0 0 119 20, n5: 0 0 31 20"},
    });
}

// A box of a stated width breaks its lines in that width, also while what holds it measures its content: measured as
// fitting its content, it laid its inline blocks out on one line, and what held it took the height of that line.
TEST_F(HtmlInterfacePagesTest, ABoxOfAStatedWidthBreaksItsLinesInThatWidthWhenWhatHoldsItIsMeasured)
{
    constexpr const char* blocks = "span { display: inline-block } #a { width: 60px; height: 10px } #b { width: 60px; "
                                   "height: 10px } #c { width: 60px; height: 20px } #d { width: 70px; height: 16px }";
    check({
        {"in a box that fits its content", blocks,
         "<div id='f' style='width: fit-content'><div id='l' style='width: 100px'><span id='a'></span><span id='b'>"
         "</span></div></div>",
         "f: 0 0 100 20, l: 0 0 100 20, a: 20 0 60 10, b: 20 10 60 10"},
        {"in an absolute box", blocks,
         "<div id='f' style='position: absolute'><div id='l' style='width: 150px'><span id='a'></span><span id='c'>"
         "</span><span id='d'></span></div></div>",
         "f: 0 0 150 36, l: 0 0 150 36, d: 40 20 70 16"},
        // Fitted to its content, the table gave its row the room of the narrower box around it, where the text
        // beside the item pushed the item's name onto two lines; then its own width gave them one again.
        {"a row in a table of a stated width, in a narrower box", "",
         "<div id='o' style='width: 120px'><table id='t' style='width: 304px'><tr id='w'><td id='c'><div id='r' "
         "style='display: flex'>hello world<div id='i'>Mana Potion</div></div></td></tr></table></div>",
         "o: 0 0 120 10, t: 0 0 304 10, w: 0 0 304 10, c: 0 0 304 10, r: 0 0 304 10, i: 88 0 88 10"},
        // An em is as many pixels.
        {"in a box that fits its content, a width in ems", blocks,
         "<div id='f' style='width: fit-content'><div id='l' style='width: 100em'><span id='a'></span><span id='b'>"
         "</span></div></div>",
         "f: 0 0 100 20, l: 0 0 100 20, a: 20 0 60 10, b: 20 10 60 10"},
    });
}

// A row that fills a share of an absolute box is laid out once the box has its width, not while the box measures
// its content: laid out in the room that it found meanwhile, its items wrapped there, then again in the share, and
// the box measured them anew, on every cycle.
TEST_F(HtmlInterfacePagesTest, ARowThatFillsAShareOfAnAbsoluteBoxIsLaidOutInTheShare)
{
    check({
        {"a text and a block", "#n16 { position: absolute } #n19 { width: 100% } #n21 { display: flex }",
         "<div id='n5' style='width: 60px'><div id='n16'><div id='n19'><div id='n21'>Iron Sword<div id='n25'>A map"
         "</div></div></div></div></div>",
         "n16: 0 0 120 10, n19: 0 0 120 10, n21: 0 0 120 10, n25: 80 0 40 10"},
    });
}

// An item of a stated length asks for that length as its limits leave it: a row measured in an absolute box is as wide
// or as tall as the item that it holds. Counted with the bare length, the box stood wider than an item that a maximum
// held back, and narrower than one that a minimum widened.
TEST_F(HtmlInterfacePagesTest, AnItemOfAStatedLengthCountsWithinItsLimitsInTheRowThatItsBoxMeasures)
{
    constexpr const char* rows = "#o { position: absolute } #r { display: flex } #c { display: flex; flex-direction: "
                                 "column } .w { width: 100px; height: 10px } .h { width: 10px; height: 100px }";
    check({
        {"a maximum width", rows,
         "<div id='o'><div id='r'><div id='i' class='w' style='max-width: 50px'></div></div></div>",
         "o: 0 0 50 10, r: 0 0 50 10, i: 0 0 50 10"},
        {"a minimum width", rows,
         "<div id='o'><div id='r'><div id='i' class='w' style='min-width: 150px'></div></div></div>",
         "o: 0 0 150 10, r: 0 0 150 10, i: 0 0 150 10"},
        {"a maximum height in a column", rows,
         "<div id='o'><div id='c'><div id='i' class='h' style='max-height: 50px'></div></div></div>",
         "o: 0 0 10 50, c: 0 0 10 50, i: 0 0 10 50"},
        {"a minimum height in a column", rows,
         "<div id='o'><div id='c'><div id='i' class='h' style='min-height: 120px'></div></div></div>",
         "o: 0 0 10 120, c: 0 0 10 120, i: 0 0 10 120"},
        {"paddings and no limits", rows,
         "<div id='o'><div id='r'><div id='i' class='w' style='padding: 0 10px'></div></div></div>",
         "o: 0 0 120 10, r: 0 0 120 10, i: 0 0 120 10"},
    });
}
