#include "framework/graphics/text/font_manager.h"
#include "framework/html/layout/box.h"
#include "framework/html/layout/task_queue.h"
#include "support/core/log_capture.h"
#include "support/graphics/image_files.h"
#include "support/graphics/test_font.h"
#include "support/html/html_fixture.h"

#include <cmath>
#include <limits>
#include <random>

namespace {

struct Page {
    const char* what;
    /// Of the "div" with the id "p" that holds the content. It is 200 x 100, unless this says otherwise.
    const char* style;
    const char* content;
    const char* rects;
    const char* change = nullptr; ///< A script that runs once the page has settled.
};

/// A page on the stage of the root, made of a markup template and the part of it that differs.
struct StagePage {
    const char* what;
    const char* part;
    const char* rects;
    const char* change = nullptr;
    const char* around = "{}"; ///< Markup around the whole.
};

class HtmlLayoutTest : public HtmlTest {
protected:
    /// In the content "i" is a block and "b" an inline block, both 40 x 10.
    void check(std::initializer_list<Page> pages)
    {
        for (const Page& page : pages) {
            SCOPED_TRACE(page.what);
            open(fmt::format("<style>i, b {{ width: 40; height: 10; display: block }} b {{ display: inline-block }}"
                             ".s {{ width: 40; height: 30 }}</style><html><div id=p style='width: 200; height: 100; "
                             "{}'>{}</div></html>",
                             page.style, page.content));
            if (page.change) {
                lua.run(page.change);
                settle();
            }
            EXPECT_EQ(rectsNamedIn(page.rects), page.rects);
        }
        EXPECT_EQ(log.texts(), std::vector<std::string>());
    }

    /// On the stage of the root, 400 wide: `markup` with each page's part in it, in the page's `around`, and the
    /// page's change run once it has settled.
    void checkOnStage(std::string_view style, std::string_view markup, std::initializer_list<StagePage> pages)
    {
        for (const StagePage& page : pages) {
            SCOPED_TRACE(page.what);
            const std::string body = fmt::format(fmt::runtime(markup), page.part);
            open(fmt::format("<style>{}</style><html>{}</html>", style, fmt::format(fmt::runtime(page.around), body)));
            if (page.change) {
                lua.run(page.change);
                settle();
            }
            EXPECT_EQ(rectsNamedIn(page.rects), page.rects);
        }
    }
};

} // namespace

// The layout rounds its edges by hand within the range of an int; each must come out as the library's rounding,
// saturated to an int, would give it.
TEST(HtmlLayoutRoundingTest, AnEdgeRoundsAsTheLibraryRoundsIt)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    std::vector<double> lengths = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 7.4999999, 1e-300};
    // The largest doubles below a half, which a half added and then floored would round up.
    lengths.insert(lengths.end(), {0.49999999999999994, -0.49999999999999994});
    // The ends of the range of an int, and past them.
    lengths.insert(lengths.end(), {1e9 + 0.5, 2147483646.5, 2147483646.9, 2147483647.0, 2147483647.5, -2147483647.0});
    lengths.insert(lengths.end(), {-2147483647.5, -2147483648.5, 4.5e15 + 0.5, 3e9, -3e9});
    lengths.insert(lengths.end(), {infinity, -infinity, std::numeric_limits<double>::quiet_NaN()});
    std::mt19937_64 random(40);
    for (int index = 0; index < 20'000; ++index) {
        const double scale = std::ldexp(1.0, static_cast<int>(random() % 40) - 4);
        lengths.push_back((static_cast<double>(random() % 2'000'001) / 1'000'000 - 1) * scale);
        lengths.push_back(static_cast<double>(static_cast<int64_t>(random() % 20'001) - 10'000) / 2);
    }
    for (const double length : lengths)
        EXPECT_EQ(html_layout::nearest(length), stdext::saturate_cast<int>(std::round(length))) << length;
}

TEST_F(HtmlLayoutTest, BlocksStackAndTakeTheirSizesFromParentOrContent)
{
    check({
        {"auto fills the content box", "padding: 10", "<div id=a><i></i><i id=b></i></div>",
         "p: 0 0 220 100, a: 10 10 200 20, b: 10 20 40 10"},
        {"a percentage rounds to the nearest", "width: 201", "<i id=a style='width: 50%; height: 25%'></i>",
         "a: 0 0 101 25"},
        {"margins collapse", "",
         "<i style='margin-bottom: 10'></i><i id=a style='margin: 6 0 10'></i><i id=b style='margin-top: -6'></i>",
         "a: 0 20 40 10, b: 0 34 40 10"},
        {"auto margins", "", "<i id=a style='margin: 0 auto'></i><i id=b style='margin-left: auto'></i>",
         "a: 80 0 40 10, b: 160 10 40 10"},
        {"justify-items", "justify-items: end", "<i id=a></i>", "a: 160 0 40 10"},
        {"a shifted box leaves the flow alone", "",
         "<i id=a style='position: relative; top: 5; left: 7'></i><i id=b></i>", "a: 7 5 40 10, b: 0 10 40 10"},
        {"no display takes no place", "height: auto", "<i style='display: none'></i><i id=a></i>",
         "p: 0 0 200 10, a: 0 0 40 10"},
        {"fit-content", "width: fit-content; height: auto; padding: 2", "<i></i><i style='width: 70'></i>",
         "p: 0 0 74 24"},
        {"text wraps and pushes on", "width: 60", "<div id=a>aaaa bbbb cccc</div><i id=b></i>",
         "a: 0 0 60 36, b: 0 36 40 10"},
        {"ids that are anchor keywords", "", "<i id=next></i><i id=parent></i><i id=a></i>",
         "parent: 0 10 40 10, a: 0 20 40 10"},
        {"placement", "", "<i id=a></i>", "a: 160 90 40 10", "a:setPlacement('bottom-right')"},
    });
}

TEST_F(HtmlLayoutTest, InlineBoxesRunInLines)
{
    const char* box = "<b style='margin: 3 5'></b>";
    const std::string spaced = "<b id=a style='margin: 3 5'></b>" + repeated(box, 3) +
                               "<b id=b style='margin: 3 5'></b>" + box + "<b id=c style='margin: 3 5'></b>";
    // The flow tells a line that wrapped by its tie to a box of the line before, never by that box's id.
    const std::string parentFirstLine = repeated(box, 3) + "<b id=parent style='margin: 3 5'></b>" +
                                        "<b id=b style='margin: 3 5'></b>" + box + "<b id=c style='margin: 3 5'></b>";
    const std::string many =
        "<b id=a></b>" + repeated("<b></b>", 14) + "<b id=b></b>" + repeated("<b></b>", 103) + "<b id=c></b>";
    check({
        {"centred by default", "", "<b id=a></b><b id=b></b>", "a: 60 0 40 10, b: 100 0 40 10"},
        {"left, wrapping", "width: 100; height: auto; text-align: left", "<b id=a></b><b id=b></b><b id=c></b>",
         "p: 0 0 100 20, a: 0 0 40 10, b: 40 0 40 10, c: 0 10 40 10"},
        {"a line takes its largest top margin", "text-align: left",
         "<b id=a style='margin-top: 4; margin-right: 3'></b><b id=b style='margin-top: 9'></b>",
         "a: 0 9 40 10, b: 43 9 40 10"},
        {"a centred line shares its middle", "", "<b id=a></b><b id=b style='height: 30'></b><i id=c></i>",
         "a: 60 10 40 10, b: 100 0 40 30, c: 0 30 40 10"},
        {"align-items", "align-items: center", "<b id=a></b>", "a: 80 45 40 10"},
        {"every centred line is centred as a whole, margins included", "height: auto", spaced.c_str(),
         "p: 0 0 200 32, a: 5 3 40 10, b: 30 19 40 10, c: 130 19 40 10"},
        {"a wrapped line on the left keeps its margins too", "height: auto; text-align: left", spaced.c_str(),
         "p: 0 0 200 32, a: 5 3 40 10, b: 5 19 40 10, c: 105 19 40 10"},
        {"a wrapped line hangs alike below a box whose id is an anchor keyword", "height: auto; text-align: left",
         parentFirstLine.c_str(), "p: 0 0 200 32, parent: 155 3 40 10, b: 5 19 40 10, c: 105 19 40 10"},
        {"a long centred line wraps within its box", "width: 600; height: auto", many.c_str(),
         "p: 0 0 600 80, a: 0 0 40 10, b: 0 10 40 10, c: 560 70 40 10"},
    });
}

TEST_F(HtmlLayoutTest, APercentHeightIsTakenOnlyOfAHeightThatItDoesNotMake)
{
    // Of a height that depends on the content, a percentage counts as "auto".
    check({
        {"a fixed parent", "", "<div id=a style='height: 50%'><i></i></div>", "a: 0 0 200 50"},
        {"a parent that fits its content", "height: auto", "<div id=a style='height: 50%'><i></i></div><i></i>",
         "p: 0 0 200 20, a: 0 0 200 10"},
        {"a percentage of a percentage", "", "<div id=a style='height: 50%'><div id=b style='height: 50%'></div></div>",
         "a: 0 0 200 50, b: 0 0 200 25"},
        {"a percentage of a percentage of the content", "height: auto",
         "<div id=a style='height: 50%'><div id=b style='height: 50%'><i></i></div></div>",
         "p: 0 0 200 10, a: 0 0 200 10, b: 0 0 200 10"},
        {"an item that a single line stretches", "display: flex",
         "<div id=a><div id=b style='height: 50%'></div></div>", "a: 0 0 0 100, b: 0 0 0 50"},
        {"an item that is not stretched", "display: flex; align-items: flex-start",
         "<div id=a><div id=b style='height: 50%'><i></i></div></div>", "a: 0 0 40 10, b: 0 0 40 10"},
        {"an item that a column flexes", "display: flex; flex-direction: column",
         "<div id=a style='flex: 1'><div id=b style='height: 50%'></div></div><i></i>", "a: 0 0 200 90, b: 0 0 200 45"},
        {"an item that a column grows from its content", "display: flex; flex-direction: column",
         "<div id=a style='flex-grow: 1'><div id=b style='height: 50%'></div></div><i></i>",
         "a: 0 0 200 90, b: 0 0 200 45"},
        {"an item of a column that fits its content", "display: flex; flex-direction: column; width: 60; height: auto",
         "<div id=a style='height: 50%'>aaaa bbbb</div><i id=b></i>", "p: 0 0 60 34, a: 0 0 60 24, b: 0 24 40 10"},
        {"an absolute box between two offsets", "position: relative",
         "<div id=a style='position: absolute; top: 10; bottom: 10; width: 50'><div id=b style='height: "
         "50%'></div></div>",
         "a: 0 10 50 80, b: 0 10 50 40"},
    });
}

TEST_F(HtmlLayoutTest, FloatsLineUpAtTheEdges)
{
    check({
        {"side by side; right floats share a pixel", "",
         "<i id=a style='float: left'></i><i id=b style='float: left'></i>"
         "<i id=c style='float: right'></i><i id=d style='float: inline-end'></i>",
         "a: 0 0 40 10, b: 40 0 40 10, c: 160 0 40 10, d: 121 0 40 10"},
        {"a block beside a left float is stretched", "", "<i style='float: left'></i><i id=a></i>", "a: 40 0 160 10"},
        {"clear goes below the lower float", "",
         "<i style='float: left'></i><i style='float: right; height: 30'></i><i></i><i id=a style='clear: both'></i>",
         "a: 0 30 40 10"},
    });
}

TEST_F(HtmlLayoutTest, AnOffsetOfAnAbsoluteBoxCountsOnce)
{
    const char* both =
        "<div id=a style='position: absolute; left: 10; right: 20; top: 5; height: 10; margin-left: 3'></div>";
    check({
        {"left and right", "position: relative", both, "a: 10 5 170 10"},
        {"after further size passes", "position: relative", both, "a: 30 5 150 10",
         "a:setTop(5) settle() a:setLeft(30)"},
        {"a percentage", "position: relative",
         "<i id=a style='position: absolute; left: 10%; bottom: 10%; height: auto'><i></i></i>", "a: 20 80 40 10"},
        {"inline, with text", "position: relative",
         "<u id=a style='position: absolute; left: 4; top: 6; width: auto'>x</u>", "a: 4 6 10 0"},
        {"a negative offset", "position: relative", "<div id=a style='position: absolute; left: -5'><i></i></div>",
         "a: -5 0 40 10"},
        {"from the edge of the positioned ancestor", "position: relative; padding: 8; margin: 20",
         "<i></i><div><i id=a style='position: absolute; top: 5; right: 5'></i></div>", "a: 191 25 40 10"},
        {"no size pass: opposite offsets stretch", "position: relative",
         "<i id=a style='position: absolute; left: 10; right: 10; margin-left: 2'></i>", "a: 12 0 188 10"},
        {"no positioned ancestor", "margin: 20", "<i id=a style='position: absolute; right: 0; bottom: 0'></i>",
         "a: 360 290 40 10"},
    });
}

TEST_F(HtmlLayoutTest, APercentOffsetOfAnAbsoluteBoxIsOfItsPositionedAncestor)
{
    // Sized in pixels, the box takes no size pass of its own; its offsets are percentages all the same.
    const char* box = "<i id=a style='position: absolute; {}'></i>";
    const auto page = [&](const char* offsets) { return fmt::format(fmt::runtime(box), offsets); };
    const std::string left = page("left: 10%; top: 0"), right = page("right: 10%; top: 20%"),
                      bottom = page("left: 0; bottom: 20%"), sized = page("left: 10%; top: 0; width: 10%");
    const std::string deeper = "<div style='padding: 4'>" + page("left: 50%; top: 50%") + "</div>";
    check({
        {"left", "position: relative", left.c_str(), "a: 20 0 40 10"},
        // Of a height other than 100, where a percentage and as many pixels differ.
        {"right, and top of the height", "position: relative; height: 50", right.c_str(), "a: 140 10 40 10"},
        {"bottom", "position: relative; height: 50", bottom.c_str(), "a: 0 30 40 10"},
        {"a percent width as well", "position: relative", sized.c_str(), "a: 20 0 20 10"},
        {"of an ancestor with paddings, past a parent", "position: relative; padding: 5 10", deeper.c_str(),
         "p: 0 0 220 100, a: 110 50 40 10"},
        {"after the ancestor was resized", "position: relative", left.c_str(), "a: 30 0 40 10", "p:setWidth(300)"},
    });
}

TEST_F(HtmlLayoutTest, FlexDistributesAndAligns)
{
    const char* three = "<i id=a></i><i id=b></i><i id=c></i>";
    check({
        {"grow, up to a maximum", "display: flex; width: 180",
         "<i id=a style='flex-grow: 1; max-width: 50'></i><i id=b style='flex-grow: 3'></i>",
         "a: 0 0 50 10, b: 50 0 130 10"},
        {"shrink by base size", "display: flex; width: 360",
         "<i id=a style='width: 100'></i><i id=b style='width: 300'></i>", "a: 0 0 90 10, b: 90 0 270 10"},
        {"wrap", "display: flex; flex-wrap: wrap; gap: 10; width: 90; height: auto", three,
         "p: 0 0 90 30, a: 0 0 40 10, b: 50 0 40 10, c: 0 20 40 10"},
        {"wrap-reverse, lines at the end", "display: flex; flex-wrap: wrap-reverse; align-content: end; width: 90",
         three, "a: 0 90 40 10, c: 0 80 40 10"},
        {"space-around", "display: flex; justify-content: space-around; gap: 10", three,
         "a: 15 0 40 10, b: 85 0 40 10, c: 155 0 40 10"},
        {"space-between, centred", "display: flex; justify-content: space-between; align-items: center", three,
         "a: 0 45 40 10, b: 80 45 40 10, c: 160 45 40 10"},
        {"reverse and order", "display: flex; flex-direction: row-reverse",
         "<i id=a style='order: 1'></i><i id=b style='margin-right: 5; align-self: end'></i>",
         "a: 115 0 40 10, b: 155 90 40 10"},
        {"an auto margin takes the room", "display: flex", "<i id=a style='margin-left: auto; flex-grow: 1'></i>",
         "a: 160 0 40 10"},
        {"stretch; borders come off", "display: flex", "<i id=a style='height: auto; border: 2 red'></i>",
         "a: 0 0 36 96"},
        {"a column that fits its content",
         "display: flex; flex-direction: column; height: auto; row-gap: 5; padding: 2 0 3",
         "<i></i><div id=a>aaaa</div><i id=b style='height: 30'></i>", "p: 0 0 200 67, a: 0 17 200 12, b: 0 34 40 30"},
        {"a column measures a text in the width that it gives it",
         "display: flex; flex-direction: column; width: 60; height: auto", "<div id=a>aaaa bbbb</div><i id=b></i>",
         "p: 0 0 60 34, a: 0 0 60 24, b: 0 24 40 10"},
        {"text wraps in the width that its item gets", "display: flex; width: 100; height: auto",
         "<i style='flex: none'></i><div id=a style='flex: 1'>aaaa bbbb</div>", "p: 0 0 100 24, a: 40 0 60 24"},
        // A text directly in a flex container is an item of its own, sized as a block that held it would be.
        {"a bare text is as wide as its text", "display: flex", "aaaa<i id=a></i>", "a: 40 0 40 10"},
        {"a bare text wraps in what a row leaves it", "display: flex; width: 100; height: auto",
         "aaaa bbbb<i id=a style='flex-shrink: 0'></i>", "p: 0 0 100 24, a: 60 0 40 10"},
        {"a column places what follows a bare text below its lines",
         "display: flex; flex-direction: column; width: 60; height: auto", "aaaa bbbb<i id=a></i>",
         "p: 0 0 60 34, a: 0 24 40 10"},
        {"nested", "display: flex",
         "<i></i><div id=a style='display: flex; flex: 1; justify-content: end'><i id=b></i></div>",
         "a: 40 0 160 100, b: 160 0 40 10"},
        {"items follow a container that is stretched beside a float", "",
         "<i style='float: left'></i><i id=a style='display: flex; width: 90'><i id=b></i></i>",
         "a: 40 0 160 10, b: 40 0 40 10"},
        {"an absolute child stays where it is pinned", "position: relative",
         "<i></i><i style='display: flex'><i id=a style='position: absolute; bottom: 0'></i></i>", "a: 0 90 40 10"},
    });
}

TEST_F(HtmlLayoutTest, AWrappingRowInAColumnIsAsTallAsItsLines)
{
    const char* three = "<i class=s></i><i class=s></i><i class=s id=s3></i>";
    const auto page = [&](const char* row) { return fmt::format("<div id=w style='{}'>{}</div>", row, three); };
    const std::string wrap = page("display: flex; flex-wrap: wrap"),
                      gapped = page("display: flex; flex-wrap: wrap; row-gap: 4; padding: 3"),
                      reversed = page("display: flex; flex-wrap: wrap-reverse"),
                      narrow = page("display: flex; flex-wrap: wrap; width: 50"), followed = wrap + "<i id=f></i>",
                      nested = "<div id=m style='display: flex; flex-direction: column'>" + wrap + "</div>",
                      nestedHalf = "<div id=m style='display: flex; flex-direction: column'>" +
                                   page("display: flex; flex-wrap: wrap; width: 50%") + "</div>",
                      nestedCut = "<div id=m style='display: flex; flex-direction: column'>" +
                                  page("display: flex; flex-wrap: wrap; width: 100%; margin-right: 100") + "</div>";
    // Two grids of 32 px squares in the columns of a row: their widths come from the row, which shrinks the columns,
    // and only in those widths do the grids wrap, to 4 and 2 squares in 159 and to 4 and 1 in 133. In 200 the row
    // shrinks its columns of 192 and 160 by 160 in those proportions, to 104.7 and 87.3: 3 and 3, and 2, 2 and 1.
    const auto grid = [](const char* id, int squares) {
        std::string markup;
        for (int index = 1; index <= squares; ++index)
            markup += fmt::format("<i id={}s{} style='width: 32; height: 32'></i>", id, index);
        return fmt::format("<div id={}c style='display: flex; flex-direction: column; flex-grow: 1'>"
                           "<div style='height: 10'>{}</div><div id={}g style='display: flex; flex-wrap: wrap'>{}</div>"
                           "</div>",
                           id, id, id, markup);
    };
    const std::string trade = "<div id=cols style='display: flex; gap: 8'>" + grid("y", 6) + grid("t", 5) +
                              "</div><div id=foot style='height: 20'>Accept</div>";
    const std::string inColumn = "<div id=m style='display: flex; flex-direction: column'>" + trade + "</div>";
    const char* column = "display: flex; flex-direction: column; width: 100; height: auto";
    const char* trading = "display: flex; flex-direction: column; width: 300; height: auto";
    const char* narrowTrading = "display: flex; flex-direction: column; width: 200; height: auto";
    check({
        {"two lines", column, wrap.c_str(), "p: 0 0 100 60, w: 0 0 100 60, s3: 0 30 40 30"},
        {"a row gap and paddings", column, gapped.c_str(), "p: 0 0 100 70, w: 0 0 100 70, s3: 3 37 40 30"},
        {"wrap-reverse", column, reversed.c_str(), "p: 0 0 100 60, w: 0 0 100 60, s3: 0 0 40 30"},
        {"a row narrower than the column", column, narrow.c_str(), "p: 0 0 100 90, w: 0 0 50 90, s3: 0 60 40 30"},
        {"what follows goes below", column, followed.c_str(), "p: 0 0 100 70, w: 0 0 100 60, f: 0 60 40 10"},
        {"column-reverse", "display: flex; flex-direction: column-reverse; width: 100", wrap.c_str(),
         "w: 0 40 100 60, s3: 0 70 40 30"},
        {"after an item was added", column, wrap.c_str(), "p: 0 0 100 90, w: 0 0 100 90",
         "w:append('<i class=s></i><i class=s></i>')"},
        {"in a column in the column", column, nested.c_str(), "p: 0 0 100 60, m: 0 0 100 60, w: 0 0 100 60"},
        // Its lines wrap in the half of the column that it gets, not in the half of the width that the column had
        // before it took its own.
        {"half as wide as a column in a block", "height: auto", nestedHalf.c_str(),
         "p: 0 0 200 60, m: 0 0 200 60, w: 0 0 100 60, s3: 0 30 40 30"},
        // The whole column is its share, but its margin leaves it 100, to which its line cuts it.
        {"as wide as a column less its margin", "height: auto", nestedCut.c_str(),
         "p: 0 0 200 60, m: 0 0 200 60, w: 0 0 100 60, s3: 0 30 40 30"},
        {"in a column in the column, after an item was added", column, nested.c_str(),
         "p: 0 0 100 90, m: 0 0 100 90, w: 0 0 100 90", "w:append('<i class=s></i><i class=s></i>')"},
        {"in the columns of a row in the column", trading, trade.c_str(),
         "p: 0 0 300 94, cols: 0 0 300 74, yc: 0 0 159 74, yg: 0 10 159 64, tc: 167 0 133 74, tg: 167 10 133 64, "
         "foot: 0 74 300 20"},
        {"in the columns of a row in the column, after the second lines went", trading, trade.c_str(),
         "p: 0 0 300 62, cols: 0 0 300 42, yc: 0 0 146 42, yg: 0 10 146 32, tc: 154 0 146 42, tg: 154 10 146 32, "
         "foot: 0 42 300 20",
         "ys5:destroy() ys6:destroy() ts5:destroy()"},
        {"in the columns of a row in a narrower column, which shrinks the columns", narrowTrading, trade.c_str(),
         "p: 0 0 200 126, cols: 0 0 200 106, yc: 0 0 105 106, yg: 0 10 105 64, tc: 113 0 87 106, tg: 113 10 87 96, "
         "foot: 0 106 200 20"},
        // The column that holds them measures the inner column by what its items ask for in its width, not by the
        // height that it last gave it.
        {"in the columns of a row in a column in the column", trading, inColumn.c_str(),
         "p: 0 0 300 94, m: 0 0 300 94, cols: 0 0 300 74, yc: 0 0 159 74, yg: 0 10 159 64, tc: 167 0 133 74, "
         "tg: 167 10 133 64, foot: 0 74 300 20"},
        {"in the columns of a row in a column that a script narrows", trading, trade.c_str(),
         "p: 0 0 200 126, cols: 0 0 200 106, yc: 0 0 105 106, yg: 0 10 105 64, tc: 113 0 87 106, tg: 113 10 87 96, "
         "foot: 0 106 200 20",
         "p:setWidth(200)"},
    });
}

TEST_F(HtmlLayoutTest, AWrappingRowThatIsAnItemOfARowIsAsTallAsItsLines)
{
    // The row gives the wrapping row its width, and only in that width do the squares wrap: 100 holds two of them.
    const auto wrapping = [](const char* id, const char* style, int squares) {
        std::string markup;
        for (int index = 1; index <= squares; ++index)
            markup += fmt::format("<i class=s id={}s{}></i>", id, index);
        return fmt::format("<div id={} style='display: flex; flex-wrap: wrap; {}'>{}</div>", id, style, markup);
    };
    const auto row = [](const char* style, const std::string& items) {
        return fmt::format("<div id=o style='display: flex; {}'>{}</div>", style, items);
    };
    const std::string grows = row("width: 100", wrapping("w", "flex-grow: 1", 3)),
                      fromNothing = row("width: 100", wrapping("w", "flex-grow: 1; flex-basis: 0", 3)),
                      shrunk = row("width: 100", wrapping("w", "width: 140", 3)),
                      kept = row("width: 200", wrapping("w", "width: 60", 3)),
                      beside =
                          row("width: 140", "<i id=a style='flex-shrink: 0'></i>" + wrapping("w", "flex-grow: 1", 3)),
                      shared = row("width: 200", wrapping("w", "flex-grow: 1", 3) + wrapping("v", "flex-grow: 1", 5)),
                      atStart = row("width: 100; align-items: flex-start", wrapping("w", "flex-grow: 1", 3)),
                      texts = row("width: 100", "<div id=w style='display: flex; flex-wrap: wrap; flex-grow: 1'>"
                                                "<div id=t1 style='width: 40'>aaa bbb ccc</div><div id=t2>hello world"
                                                "</div></div>") +
                              "<i id=f></i>";
    const char* column = "display: flex; flex-direction: column; width: 100; height: auto";
    check({
        {"grown to the row's width", "", grows.c_str(), "o: 0 0 100 60, w: 0 0 100 60, ws3: 0 30 40 30"},
        {"grown from a basis of nothing", "", fromNothing.c_str(), "o: 0 0 100 60, w: 0 0 100 60, ws3: 0 30 40 30"},
        {"shrunk to the row's width", "", shrunk.c_str(), "o: 0 0 100 60, w: 0 0 100 60, ws3: 0 30 40 30"},
        // The row leaves it the width that it has, and its lines are as they were when it laid itself out.
        {"as wide as it says, which the row keeps", "height: auto", kept.c_str(),
         "p: 0 0 200 90, o: 0 0 200 90, w: 0 0 60 90, ws3: 0 60 40 30"},
        {"beside an item that keeps its width", "", beside.c_str(),
         "o: 0 0 140 60, a: 0 0 40 10, w: 40 0 100 60, ws3: 40 30 40 30"},
        {"shrunk beside a taller one, which stretches it", "", shared.c_str(),
         "o: 0 0 200 90, w: 0 0 75 90, ws3: 0 60 40 30, v: 75 0 125 90, vs5: 115 45 40 30"},
        {"not stretched", "", atStart.c_str(), "o: 0 0 100 60, w: 0 0 100 60, ws3: 0 30 40 30"},
        // "aaa bbb ccc" wraps to three lines in 40; "hello world", 110 wide, has a line of its own, whose 100 it
        // wraps in, to two lines.
        {"of texts", "", texts.c_str(), "o: 0 0 100 60, w: 0 0 100 60, t1: 0 0 40 36, t2: 0 36 100 24, f: 0 60 40 10"},
        {"after an item was added", "", grows.c_str(), "o: 0 0 100 90, w: 0 0 100 90, ws4: 40 30 40 30",
         "w:append('<i class=s id=ws4></i><i class=s></i>')"},
        {"after items went", "", grows.c_str(), "o: 0 0 100 30, w: 0 0 100 30", "ws2:destroy() ws3:destroy()"},
        {"in a column", column, grows.c_str(), "p: 0 0 100 60, o: 0 0 100 60, w: 0 0 100 60, ws3: 0 30 40 30"},
    });
}

// A row in a column is as tall as its items' content in the widths that the row gives them: the column measures the
// row by what its items ask for there, not by the height that the row's last line cut them to.
TEST_F(HtmlLayoutTest, ARowInAColumnIsAsTallAsItsItemsAskInTheWidthsThatItGivesThem)
{
    // Each item gets 96 of the 196, in which the name wraps to five lines of 12.
    const std::string offer = "<div id=a style='flex: 1 1 0px'><div id=t>Two swords of the old kingdom</div>{}</div>"
                              "<div id=m style='flex: 1 1 0px'><div id=n>A map</div></div>";
    const std::string below = fmt::format(fmt::runtime(offer), "<div id=s style='height: 10'></div>");
    const std::string alone = fmt::format(fmt::runtime(offer), "");
    const std::string column = "<div id=c style='display: flex; flex-direction: column; width: 196'>{}"
                               "<div id=r style='display: flex; column-gap: 4'>{}</div></div>";
    const std::string wrapped = fmt::format(fmt::runtime(column), "", below);
    const std::string titled = fmt::format(fmt::runtime(column), "<div id=o>Offer</div>", alone);
    check({
        {"a text that wraps above a block", "height: auto", wrapped.c_str(),
         "c: 0 0 196 70, r: 0 0 196 70, a: 0 0 96 70, t: 0 0 96 60, s: 0 60 96 10, m: 100 0 96 70, n: 100 0 96 12"},
        {"below a title, a block that fills its item", "height: auto", titled.c_str(),
         "c: 0 0 196 72, o: 0 0 196 12, r: 0 12 196 60, a: 0 12 96 60, t: 0 12 96 60, m: 100 12 96 60, "
         "n: 100 12 96 12"},
    });
}

// A block whose percentage height counts as automatic is as tall as the lines that its text wraps into in the width
// that its row gives it, "hello world" two lines of 12 in 60, and its row with it.
TEST_F(HtmlLayoutTest, ABlockWhosePercentageHeightCountsAsAutomaticIsAsTallAsItsLinesInItsRow)
{
    check({
        {"half of a row in a row", "display: flex; width: 60; height: auto",
         "<div id=r style='display: flex'><div id=a style='height: 50%'>hello world</div></div>",
         "p: 0 0 60 24, r: 0 0 60 24, a: 0 0 60 24"},
        {"all of a row in a centring row", "display: flex; width: 60; height: auto; align-items: center",
         "<div id=r style='display: flex'><div id=a style='height: 100%'>hello world</div></div>",
         "p: 0 0 60 24, r: 0 0 60 24, a: 0 0 60 24"},
    });
}

TEST_F(HtmlLayoutTest, FlexItemsThatOverflowStayWhereTheLayoutPutThem)
{
    // The container keeps its children inside when its geometry changes, but not the ones that its layout places.
    const char* rows = "<div id=a style='display: flex; width: 100'><i id=a1 style='width: 80; flex-shrink: 0'></i>"
                       "<i id=a2 style='width: 80; flex-shrink: 0'></i></div>"
                       "<div id=b style='display: flex; width: 100'><i id=b1 style='width: 80; flex-shrink: 0'></i>"
                       "<i id=b2 style='width: 80; flex-shrink: 0'></i></div>";
    check({
        {"after loading", "", rows, "a1: 0 0 80 10, a2: 80 0 80 10, b1: 0 10 80 10, b2: 80 10 80 10"},
        {"both resized in one call", "", rows, "a1: 0 0 80 10, a2: 80 0 80 10, b1: 0 10 80 10, b2: 80 10 80 10",
         "a:setWidth(120) b:setWidth(120) a:setWidth(90) b:setWidth(90)"},
        {"a column", "",
         "<div style='display: flex; flex-direction: column; height: 15'>"
         "<i id=c1 style='flex-shrink: 0'></i><i id=c2 style='flex-shrink: 0'></i></div>",
         "c1: 0 0 40 10, c2: 0 10 40 10"},
        {"shown again", "", rows, "a1: 0 0 80 10, a2: 80 0 80 10", "a2:setDisplay(0) settle() a2:setDisplay(1)"},
        // The row fills the item that overflows, and lays its own items out in that width.
        {"a row in an item wider than its container", "",
         "<div style='display: flex; flex-wrap: wrap; width: 100'><div id=o style='flex-shrink: 0'>"
         "<div id=r style='display: flex; height: 10'><i id=g style='flex: 1; width: 120'></i></div></div></div>",
         "o: 0 0 120 10, r: 0 0 120 10, g: 0 0 120 10"},
    });
}

TEST_F(HtmlLayoutTest, AColumnShrinksAnItemWhoseTextsWrapAfterItsLayout)
{
    // The column measures the log's texts at one line each; they wrap into two lines of 12 only once their boxes have
    // the column's width, and the log's content no longer fits. Both items then shrink by their base sizes, and the
    // field stays below the log and inside the column.
    const std::string log = "<div id=log style='flex-grow: 1'>" +
                            repeated("<div>aaaa bbbb cccc dddd eeee ffff</div>", 5) +
                            "</div><div id=f style='height: 16'>say</div>";
    const std::string six = "<div id=log style='flex-grow: 1'>" +
                            repeated("<div>aaaa bbbb cccc dddd eeee ffff</div>", 5) +
                            "<div>gggg hhhh iiii jjjj kkkk llll</div></div><div id=f style='height: 16'>say</div>";
    const char* chat = "display: flex; flex-direction: column; height: 120";
    check({
        {"on loading: 120 and 16 of 136 lose 16", chat, log.c_str(),
         "p: 0 0 200 120, log: 0 0 200 106, f: 0 106 200 14"},
        {"a text appended: 144 and 16 of 160 lose 40", chat, log.c_str(),
         "p: 0 0 200 120, log: 0 0 200 108, f: 0 108 200 12", "log:append('<div>gggg hhhh iiii jjjj kkkk llll</div>')"},
        {"loaded with that text", chat, six.c_str(), "p: 0 0 200 120, log: 0 0 200 108, f: 0 108 200 12"},
    });
}

TEST_F(HtmlLayoutTest, AWidgetThatNoPageLayoutPlacesIsKeptInsideItsParent)
{
    // A script's own widget in a page is placed by nobody but the script, so its parent keeps it inside as any widget
    // does; the page's box beside it stays where the flow put it, sticking out.
    const char* content = "<div id=a style='height: 50'><i id=b style='margin-left: 180'></i></div>";
    const std::string made = "w = UIWidget.create() w:setId('w') w:resize(30, 10) w:setParent(a) ";
    const std::string resized = made + "w:move(190, 0) settle() a:setHeight(60)";
    const std::string shown = made + "w:hide() w:move(190, 0) settle() w:show() b:hide() settle() b:show()";
    check({
        {"the parent's geometry changes", "", content, "a: 0 0 200 60, b: 180 0 40 10, w: 170 0 30 10",
         resized.c_str()},
        {"shown again", "", content, "b: 180 0 40 10, w: 170 0 30 10", shown.c_str()},
    });
}

TEST_F(HtmlLayoutTest, ABlockOfAutomaticWidthFillsItsParentAroundARowThatWraps)
{
    // The row's second line makes it taller, which must not make the blocks around it as narrow as the row.
    checkOnStage(
        "i { display: block; width: 60; height: 10 }",
        "<div id=w><div id=r style='display: flex; flex-wrap: wrap; width: 100'>{}</div></div>",
        {
            {"on two lines", "<i id=x></i><i id=y></i>", "w: 0 0 400 20, r: 0 0 100 20, y: 0 10 60 10"},
            {"on one line", "<i id=x></i><i id=y style='width: 30'></i>",
             "w: 0 0 400 10, r: 0 0 100 10, y: 60 0 30 10"},
            {"wrapped by a script", "<i id=x></i><i id=y style='width: 30'></i>",
             "w: 0 0 400 20, r: 0 0 100 20, y: 0 10 60 10", "y:setWidth('60')"},
            {"unwrapped by a script", "<i id=x></i><i id=y></i>", "w: 0 0 400 10, r: 0 0 100 10, y: 60 0 30 10",
             "y:setWidth('30')"},
            {"on three lines", "<i></i><i></i><i id=y></i>", "w: 0 0 400 30, r: 0 0 100 30, y: 0 20 60 10"},
            // Measured for the height of the block around it, which lays the row out as it does so.
            {"in another block", "<i id=x></i><i id=y></i>", "v: 0 0 400 20, w: 0 0 400 20, r: 0 0 100 20", nullptr,
             "<div id=v>{}</div>"},
            {"in a block of stated size", "<i id=x></i><i id=y></i>", "v: 0 0 200 20, w: 0 0 200 20, r: 0 0 100 20",
             nullptr, "<div style='width: 200; height: 100'><div id=v>{}</div></div>"},
            // Narrower once it fits its lines, while the block around `w` measures `w` as fitting its content.
            {"made to fit its lines, in another block", "<i id=x></i><i id=y></i>", "v: 0 0 400 20, w: 0 0 400 20",
             "r:setWidth('fit-content') r:setMaxWidth(100)", "<div id=v>{}</div>"},
        });
}

TEST_F(HtmlLayoutTest, ALineMeasuredBeforeAPercentWidthWasResolvedIsMeasuredAgain)
{
    // The line height of the parent is 0 and that of the boxes 10, so each box stands 10 below its line's top; the
    // lines are centred.
    checkOnStage("#ib { width: 204; line-height: 0 } .ibb { display: inline-block; height: 20; line-height: 10 }",
                 "<div id=ib><div id=x class=ibb style='width: {}'></div><div id=y class=ibb style='width: 80'></div>"
                 "<div id=z class=ibb style='width: 30'></div></div>",
                 {
                     {"a percentage first", "50%", "ib: 0 0 204 40, x: 11 10 102 20, y: 113 10 80 20, z: 87 30 30 20"},
                     {"as many pixels", "102", "ib: 0 0 204 40, x: 11 10 102 20, y: 113 10 80 20, z: 87 30 30 20"},
                     {"a percentage that a wider parent makes fit", "50%",
                      "ib: 0 0 300 20, x: 20 10 150 20, y: 170 10 80 20, z: 250 10 30 20", "ib:setWidth('300')"},
                     {"a percentage that a narrower parent makes wrap", "40%",
                      "ib: 0 0 180 40, x: 14 10 72 20, y: 86 10 80 20, z: 75 30 30 20", "ib:setWidth('180')"},
                 });
}

TEST_F(HtmlLayoutTest, TablesShareTheirWidthAmongColumns)
{
    check({
        {"fixed, then evenly", "",
         "<table id=t style='width: 200'><tr><td id=a style='width: 50'><i></i></td><td id=b><i></i></td></tr>"
         "<tr id=r><td id=c><i style='height: 30'></i></td><td id=d><i></i></td></tr></table>",
         "t: 0 0 200 40, a: 0 0 50 10, b: 50 0 150 10, r: 0 10 200 30, c: 0 10 50 30, d: 50 10 150 30"},
        {"colspan", "",
         "<table style='width: 180'><tr><td id=a colspan=2><i></i></td><td id=b><i></i></td></tr>"
         "<tr><td><i></i></td><td id=c><i></i></td><td><i></i></td></tr></table>",
         "a: 0 0 120 10, b: 120 0 60 10, c: 60 10 60 10"},
        {"a rowspan shares its height", "",
         "<table id=t style='width: 200'><tr><td id=a rowspan=5><i style='height: 60'></i></td><td><i></i></td></tr>"
         "<tr id=r><td><i></i></td></tr></table>",
         "t: 0 0 200 60, a: 0 0 100 30, r: 0 30 200 30"},
        {"too wide", "",
         "<table style='width: 100'><tr><td id=a style='width: 80'><i></i></td><td id=b style='width: "
         "80'><i></i></td></tr></table>",
         "a: 0 0 50 10, b: 50 0 50 10"},
        {"alignment in a cell", "",
         "<table style='width: 200'><tbody><tr valign=bottom><td align=right style='height: 50'><i "
         "id=a></i></td></tr></tbody></table>",
         "a: 160 40 40 10"},
        {"an empty cell gives its row no height", "",
         "<table id=t style='width: 200'><tr><td rowspan=2></td><td><i style='height: 30'></i></td></tr>"
         "<tr id=r><td id=e></td><td><i></i></td></tr></table>",
         "t: 0 0 200 40, r: 0 30 200 10"},
        {"a table whose only row is hidden", "",
         "<div style='width: 200'><table id=t style='width: 200'><tr style='display: none'><td><i></i></td></tr>"
         "</table><i id=n></i></div>",
         "t: 0 0 200 0, n: 0 0 40 10"},
    });
}

// Nothing measures what an absolute box holds before its own size pass, so the boxes in its table's cells take their
// heights after the table has run; the table must count them still, as it counts those of a table in the flow.
TEST_F(HtmlLayoutTest, AnAbsoluteTableCountsTheBoxesThatItsCellsHold)
{
    const auto table = [](const char* sizes, const char* cells) {
        return fmt::format("<table id=t style='position: absolute; left: 4; top: 4; {}'><tr id=r>{}</tr></table>",
                           sizes, cells);
    };
    const char* block = "<td id=c><div id=d style='width: 40'>a</div></td>";
    const char* nested = "<td id=c><div id=e><div id=d style='width: 40'>a b</div></div></td>";
    const char* two = "<td id=c><div id=d>Name</div><div id=e>x yy zzz</div></td><td id=f><div id=g>Gold</div></td>";
    const std::string bothSizes = table("width: 40px; height: 120px", block),
                      nestedBoth = table("width: 40px; height: 120px", nested),
                      twoCells = table("width: 60px; height: 50px", two), widthOnly = table("width: 40px", block),
                      inFlow =
                          fmt::format("<table id=t style='width: 40px; height: 120px'><tr id=r>{}</tr></table>", block);
    check({
        {"of both pixel sizes", "position: relative", bothSizes.c_str(),
         "t: 4 4 40 120, r: 4 4 40 12, c: 4 4 40 12, d: 4 4 40 12"},
        {"of both pixel sizes, a box deeper in the cell", "position: relative", nestedBoth.c_str(),
         "t: 4 4 40 120, r: 4 4 40 12, c: 4 4 40 12, e: 4 4 40 12, d: 4 4 40 12"},
        // Each cell is 30 wide: "Name" and "Gold" break onto two lines, and "x yy zzz" onto three. The rows reach past
        // a table of stated height, whose rows take no share of it.
        {"of both pixel sizes, two cells of texts that wrap", "position: relative", twoCells.c_str(),
         "t: 4 4 60 50, r: 4 4 60 60, c: 4 4 30 60, d: 4 4 30 24, e: 4 28 30 36, f: 34 4 30 60, g: 34 4 30 24"},
        {"of a pixel width", "position: relative", widthOnly.c_str(), "t: 4 4 40 12, r: 4 4 40 12, c: 4 4 40 12"},
        {"in the flow, of both pixel sizes", "", inFlow.c_str(), "t: 0 0 40 120, r: 0 0 40 12, c: 0 0 40 12"},
        {"given its height by a script", "position: relative", widthOnly.c_str(),
         "t: 4 4 40 120, r: 4 4 40 12, c: 4 4 40 12", "t:setHeight('120px')"},
    });
}

// A flex container carries its items along when it moves, for they have no anchors; an absolute box among them hangs
// on its positioned ancestor, here the stage, and stays where its offsets put it. The container moves down as the
// block around it measures the cell's text again, wrapped onto a second line.
TEST_F(HtmlLayoutTest, AnAbsoluteBoxInAFlexContainerThatMovesStaysAtItsOffsets)
{
    checkOnStage("i { width: 40; height: 10; display: block }",
                 "<div id=p style='text-align: right; width: 200'>hello world<table style='width: 204'><tr><td></td>"
                 "<td><div>Mana Potion</div></td></tr><tr></tr></table>{}</div>",
                 {
                     {"alone in a row",
                      "<div id=f style='display: flex'><div id=a style='position: absolute; right: 0; top: 6; "
                      "width: 80'></div></div>",
                      "f: 0 36 200 0, a: 320 6 80 0"},
                     {"beside an item",
                      "<div id=f style='display: flex'><div id=a style='position: absolute; right: 0; top: 6; "
                      "width: 80'><i id=i></i></div><i id=n></i></div>",
                      "f: 0 36 200 10, a: 320 6 80 10, i: 320 6 40 10, n: 0 36 40 10"},
                     {"in a wrapping column",
                      "<div id=f style='display: flex; flex-direction: column-reverse; flex-wrap: wrap; width: 50%'>"
                      "<div id=a style='position: absolute; right: 0; top: 6; width: 80'></div></div>",
                      "f: 0 36 100 0, a: 320 6 80 0"},
                     {"with paddings, from the left",
                      "<div id=f style='display: flex; flex-direction: row-reverse'><div id=a style='position: "
                      "absolute; left: 4; top: 4; padding: 4'></div></div>",
                      "a: 4 4 8 8"},
                 });
}

TEST_F(HtmlLayoutTest, AColumnThatFitsItsItemsIsAsWideAsTheyAskAndGivesAShareOfItsWidthToAPercentage)
{
    // The share asks for its box's 80 across and takes half of the column that it makes as wide: the column's line
    // counts it by what it asks for, as a measure of the column does, not by the half that it is given.
    const char* absolute = "<div id=c style='display: flex; flex-direction: column; position: absolute'>{}</div>";
    checkOnStage(
        "i { display: block; width: 80; height: 10 }", "{}",
        {
            {"in an absolute column", "<div id=a style='width: 50%'><i id=x></i></div><i id=b style='width: 60'></i>",
             "c: 0 0 80 20, a: 0 0 40 10, x: 0 0 80 10, b: 0 10 60 10", nullptr, absolute},
            {"in a column that fits its content",
             "<div id=c style='display: flex; flex-direction: column; width: fit-content'><div id=a "
             "style='width: 50%'><i id=x></i></div><i id=b style='width: 60'></i></div>",
             "c: 0 0 80 20, a: 0 0 40 10, x: 0 0 80 10, b: 0 10 60 10"},
            {"with a margin", "<div id=a style='width: 50%; margin-left: 10'><i></i></div><i id=b></i>",
             "c: 0 0 90 20, a: 10 0 45 10", nullptr, absolute},
            // "x yy" asks for 40, and wraps in its 20.
            {"whose text wraps in the share", "<div id=a style='width: 50%'>x yy</div><i id=b style='width: 30'></i>",
             "c: 0 0 40 34, a: 0 0 20 24, b: 0 24 30 10", nullptr, absolute},
            // The span has no width of its own: its line stretches it, and it asks for its text's 110.
            // Its percentage height counts as automatic, and it is as tall as its text.
            {"beside an inline block that the column stretches",
             "<div id=a style='width: 50%'><i></i></div><span id=b style='display: inline-block; height: "
             "100%'><div>hello world</div></span>",
             "c: 0 0 110 22, a: 0 0 55 10, b: 0 10 110 12", nullptr, absolute},
            {"around a box that a script widens",
             "<div id=a style='width: 50%'><i id=x></i></div><i id=b style='width: 60'></i>",
             "c: 0 0 100 20, a: 0 0 50 10, x: 0 0 100 10, b: 0 10 60 10", "x:setWidth('100')", absolute},
            {"made a share by a script", "<div id=a><i id=x></i></div><i id=b style='width: 60'></i>",
             "c: 0 0 80 20, a: 0 0 40 10, x: 0 0 80 10, b: 0 10 60 10", "a:setWidth('50%')", absolute},
            // Its limits bound what the share asks for: held to 30, it leaves the column to the 60 beside it; held
            // to at least 100, it makes the column 100 wide and is 100 itself.
            {"held to a maximum",
             "<div id=a style='width: 50%; max-width: 30'><i></i></div><i id=b style='width: 60'>"
             "</i>",
             "c: 0 0 60 20, a: 0 0 30 10, b: 0 10 60 10", nullptr, absolute},
            {"held to a minimum",
             "<div id=a style='width: 50%; min-width: 100'><i></i></div><i id=b style='width: "
             "60'></i>",
             "c: 0 0 100 20, a: 0 0 100 10, b: 0 10 60 10", nullptr, absolute},
            {"held to a maximum in an absolute block",
             "<div id=c style='position: absolute'><div id=a style='width: 50%; max-width: 30'><i></i></div><i id=b "
             "style='width: 60'></i></div>",
             "c: 0 0 60 20, a: 0 0 30 10, b: 0 10 60 10"},
        });
}

TEST_F(HtmlLayoutTest, CellsStayInsideATableOfStatedWidth)
{
    const auto table = [](const char* rows, const char* width = "200") {
        return fmt::format("<table id=t style='width: {}'>{}</table>", width, rows);
    };
    const char* rowspanBeside = "<tr id=r><td id=a rowspan=2>A</td><td id=b colspan=2>B</td></tr>"
                                "<tr><td id=d>D</td><td id=e>E</td></tr>";
    const std::string pastTheLast = table("<tr><td id=a>A</td></tr><tr id=r><td id=c colspan=2>C</td></tr>"),
                      pastTwo = table("<tr><td id=a>A</td><td id=b>B</td></tr><tr><td id=c colspan=3>C</td></tr>"),
                      besideARowspan = table(rowspanBeside), inAPercentTable = table(rowspanBeside, "50%"),
                      fixedFirst = table("<tr><td id=a style='width: 50'>A</td><td id=b>B</td></tr>"
                                         "<tr><td id=c colspan=2>C</td></tr>"),
                      under = table("<tr><td id=a colspan=2>A</td></tr><tr><td id=b>B</td><td id=c>C</td></tr>"),
                      padded = table("<tr><td id=a style='padding: 0 5'>A</td></tr>"
                                     "<tr><td id=c colspan=2 style='padding: 0 5'>C</td></tr>"),
                      besideMargins = table("<tr><td style='margin: 0 1'>A</td><td>B</td></tr>"
                                            "<tr><td id=d>D</td><td id=e>E</td></tr>"),
                      withMargins = table("<tr><td id=a style='margin: 0 1'>A</td><td id=b>B</td></tr>"
                                          "<tr><td id=c colspan=2 style='margin: 0 2'>C</td></tr>"),
                      cutSpan = table("<tr><td style='margin: 0 1'>A</td><td>B</td></tr>"
                                      "<tr><td id=d rowspan=2>D</td><td id=e>E</td></tr>"),
                      // Three cells a row at most, but four columns' worth of spans in the first and last rows.
        spansPastTheLast = table("<tr id=r><td id=a rowspan=2 style='width: 48'>A</td><td id=b "
                                 "colspan=2>B</td><td id=c style='width: 40'>C</td></tr><tr><td id=d>D"
                                 "</td><td id=e>E</td><td id=f>F</td></tr><tr id=q><td id=g colspan=4>G"
                                 "</td></tr>",
                                 "304");
    check({
        {"past the last column", "", pastTheLast.c_str(),
         "t: 0 0 200 24, a: 0 0 200 12, r: 0 12 200 12, c: 0 12 200 12"},
        {"past the last of two", "", pastTwo.c_str(), "a: 0 0 100 12, b: 100 0 100 12, c: 0 12 200 12"},
        // A cell that spans rows has the height of its first, and the next row starts at the left edge.
        {"beside a rowspan", "", besideARowspan.c_str(),
         "t: 0 0 200 24, r: 0 0 200 12, a: 0 0 100 12, b: 100 0 100 12, d: 0 12 100 12, e: 100 12 100 12"},
        {"over a fixed column", "", fixedFirst.c_str(), "a: 0 0 50 12, b: 50 0 150 12, c: 0 12 200 12"},
        {"over two cells", "", under.c_str(), "a: 0 0 200 12, b: 0 12 100 12, c: 100 12 100 12"},
        {"with paddings", "", padded.c_str(), "a: 0 0 190 12, c: 0 12 190 12"},
        {"in a percent table", "", inAPercentTable.c_str(),
         "t: 0 0 100 24, b: 50 0 50 12, d: 0 12 50 12, e: 50 12 50 12"},
        {"after the table was resized", "", besideARowspan.c_str(), "t: 0 0 300 24, b: 150 0 150 12, e: 150 12 150 12",
         "t:setWidth(300)"},
        // Neither spans nor margins widen a column for the other cells in it.
        {"under a cell with margins", "", besideMargins.c_str(), "d: 0 12 100 12, e: 100 12 100 12"},
        {"under a cell with margins, after a change", "", besideMargins.c_str(), "d: 0 12 100 12, e: 100 12 100 12",
         "e:setText('x')"},
        // The margins stand in the cell's columns, so that the cell and those after it stay inside the table.
        {"a cell with margins", "", withMargins.c_str(), "a: 1 0 98 12, b: 99 0 100 12, c: 2 12 196 12"},
        {"a cell with margins, after the table was resized", "", withMargins.c_str(),
         "a: 1 0 148 12, b: 149 0 150 12, c: 2 12 296 12", "t:setWidth(300)"},
        {"beside a rowspan cut at the last row", "", cutSpan.c_str(), "d: 0 12 100 12, e: 100 12 100 12"},
        // A span gives way to the cells after it in its row, so that each of them has a column of its own.
        {"spans worth more columns than a row has cells", "", spansPastTheLast.c_str(),
         "t: 0 0 304 36, r: 0 0 304 12, a: 0 0 48 12, b: 48 0 216 12, c: 264 0 40 12, d: 0 12 48 12, "
         "e: 48 12 216 12, f: 264 12 40 12, q: 0 24 304 12, g: 0 24 304 12"},
        {"spans worth more columns, after the table was resized", "", spansPastTheLast.c_str(),
         "t: 0 0 404 36, a: 0 0 48 12, b: 48 0 316 12, c: 364 0 40 12, f: 364 12 40 12, g: 0 24 404 12",
         "t:setWidth(404)"},
        {"spans worth more columns, after a cell changed", "", spansPastTheLast.c_str(),
         "a: 0 0 48 12, b: 48 0 216 12, c: 264 0 40 12, e: 48 12 216 12, f: 264 12 40 12", "e:setText('x')"},
    });
}

TEST_F(HtmlLayoutTest, NoCellEndsOutsideATableOfStatedWidthWhateverItsSpans)
{
    constexpr const char* shapes[] = {
        "<tr><td>A</td><td>B</td><td colspan=2>C</td></tr><tr><td>D</td><td>E</td><td>F</td></tr>",
        "<tr><td>A</td><td>B</td><td colspan=2>C</td></tr><tr><td>D</td><td>E</td><td>F</td><td>G</td></tr>",
        "<tr><td colspan=2>A</td><td colspan=2>B</td><td>C</td></tr><tr><td>D</td><td>E</td><td>F</td></tr>",
        "<tr><td colspan=3>A</td><td>B</td></tr><tr><td>C</td><td>D</td><td>E</td></tr>",
        "<tr><td rowspan=2 colspan=2>A</td><td>B</td></tr><tr><td>C</td></tr><tr><td>D</td><td>E</td><td>F</td></tr>",
        "<tr><td rowspan=2 style='width: 48'>A</td><td colspan=2>B</td><td style='width: 40'>C</td></tr><tr><td>D</td>"
        "<td>E</td><td>F</td></tr><tr><td colspan=4>G</td></tr>",
        "<tr><td style='width: 50%'>A</td><td colspan=2>B</td><td style='width: "
        "100'>C</td></tr><tr><td>D</td><td>E</td>"
        "<td>F</td></tr>",
        "<tr><td style='width: 200'>A</td><td colspan=2>B</td><td style='width: "
        "200'>C</td></tr><tr><td>D</td><td>E</td>"
        "<td>F</td></tr>",
        "<tr><td colspan=2 style='width: 250'>A</td><td>B</td></tr><tr><td>C</td><td>D</td><td>E</td></tr>",
    };
    // Minimums that the table has room for, on every cell, the spanning ones among them.
    constexpr const char* cellStyles[] = {"", "margin: 0 3", "padding: 0 4; margin: 0 2", "min-width: 50",
                                          "min-width: 40; padding: 0 4; margin: 0 2"};
    constexpr const char* widths[] = {"304", "76%"};
    for (const char* rows : shapes) {
        for (const char* cellStyle : cellStyles) {
            for (const char* width : widths) {
                SCOPED_TRACE(fmt::format("{} in {} with '{}'", rows, width, cellStyle));
                open(fmt::format("<style>td {{ {} }}</style><html><table id=t style='width: {}'>{}</table></html>",
                                 cellStyle, width, rows));
                const UIWidgetPtr table = g_ui.getRootWidget()->recursiveGetChildById("t");
                ASSERT_EQ(table->getWidth(), 304);
                for (const UIWidgetPtr& cell : table->querySelectorAll("td")) {
                    SCOPED_TRACE(stdext::to_string(cell->getRect()));
                    EXPECT_LE(cell->getRect().right() + std::max(0, cell->getMarginRight()), table->getRect().right());
                }
            }
        }
    }
}

namespace {

/// Rows whose spans place cells on other columns by the grid than by the column rules, which take the i-th cell of a
/// row as column i: beside a rowspan, past the rules' last column, and over columns that no single cell holds.
constexpr const char* spanShapes[] = {
    "<tr><td id=a></td><td id=b rowspan=3><div>Two swords of the old kingdom</div></td></tr><tr><td id=c colspan=2>"
    "</td><td id=e rowspan=2 style='width: 48'><div>Offer</div></td></tr>",
    "<tr><td>A</td><td>B</td><td colspan=2>C</td></tr><tr><td>D</td><td>E</td><td>F</td></tr>",
    "<tr><td colspan=2>A</td><td colspan=2>B</td><td>C</td></tr><tr><td>D</td><td>E</td><td>F</td></tr>",
    "<tr><td colspan=3>A</td><td>B</td></tr><tr><td>C</td><td>D</td><td>E</td></tr>",
    "<tr><td rowspan=2 colspan=2>A</td><td>B</td></tr><tr><td>C</td></tr><tr><td>D</td><td>E</td><td>F</td></tr>",
    "<tr><td rowspan=2 style='width: 48'>A</td><td colspan=2>B</td><td style='width: 40'>C</td></tr><tr><td>D</td>"
    "<td>E</td><td>F</td></tr><tr><td colspan=4>G</td></tr>",
    "<tr><td>Name</td><td rowspan=2>Value</td></tr><tr><td colspan=2>Two swords</td><td>x</td></tr>",
};

/// Around a table of automatic width: boxes that start with no width, which leave the table nothing to narrow it to,
/// and boxes of a width.
constexpr const char* spanParents[] = {"<span id=s>{}</span>", "<div id=s style='display: inline-block'>{}</div>",
                                       "<div id=s style='width: 120'>{}</div>",
                                       "<div id=s style='width: 400'>{}</div>"};

} // namespace

TEST_F(HtmlLayoutTest, ATableOfAutomaticWidthWithSpansTakesTheWidthOfItsCellsContent)
{
    // The grid puts c on the two columns after b's rowspan and e on a fifth, where the column rules see a column for
    // each cell of a row: c stands in a's and e in b's, whose width e states. The grid asks its columns for what the
    // cells' content asks for, not for the shares of the table that the rules gave them, so the table does not widen
    // with each run.
    const std::string reduced = fmt::format("<table id=t>{}</table>", spanShapes[0]);
    checkOnStage("", "{}",
                 {
                     {"in a box of no width", reduced.c_str(),
                      "t: 0 0 338 96, a: 0 0 290 48, b: 290 0 48 48, c: 0 48 290 48, e: 290 48 48 48", nullptr,
                      "<span>{}</span>"},
                     {"in a box of a width", reduced.c_str(),
                      "t: 0 0 338 96, a: 0 0 290 48, b: 290 0 48 48, c: 0 48 290 48, e: 290 48 48 48", nullptr,
                      "<div style='width: 400'>{}</div>"},
                     {"after its parent narrowed and widened again", reduced.c_str(),
                      "t: 0 0 338 96, a: 0 0 290 48, b: 290 0 48 48, c: 0 48 290 48, e: 290 48 48 48",
                      "s:setWidth('200') settle() s:setWidth('400')", "<div id=s style='width: 400'>{}</div>"},
                 });
}

TEST_F(HtmlLayoutTest, ACellAfterSpansStaysInsideATableOfAutomaticWidth)
{
    // The table takes the width of the grid's columns, which count the spans. The column rules, which share that width
    // among the cells, have a column for each cell of the longest row. A row that its spans make longer would cover
    // them all before its last cell, which the grid would then place past the table's edge, so its spans give way to
    // the cells after them; a span left with one column asks it for what its content needs. Counting the spans'
    // columns instead gave a span the shares of columns that no cell asks for, and the cells after it too little.
    const char* spanAndCell = "<table id=t><tr id=r><td id=a colspan=2><i id=x style='width: 30'></i></td><td id=b>"
                              "<i id=y style='width: 20'></i></td></tr></table>";
    const char* spanInALaterRow = "<table id=t><tr><td id=a><i style='width: 20'></i></td><td id=b><i style='width: "
                                  "20'></i></td></tr><tr><td id=c colspan=2><i style='width: 60'></i></td><td id=d>"
                                  "<i style='width: 30'></i></td></tr></table>";
    // Three cells a row at most, four columns' worth of spans in the first and last rows.
    const char* spanTable = "<table id=t><tr id=r><td id=a rowspan=2 style='width: 48'><i style='width: 48'></i></td>"
                            "<td id=b colspan=2><i style='width: 100'></i></td><td id=c style='width: 40'><i></i></td>"
                            "</tr><tr><td id=d><i style='width: 30'></i></td><td id=e><i style='width: 30'></i></td>"
                            "<td id=f><i style='width: 20'></i></td></tr><tr id=q><td id=g colspan=4><i style='width: "
                            "50'></i></td></tr></table>";
    check({
        {"a span and a text", "", "<table id=t><tr><td id=a colspan=2>a</td><td id=b>b</td></tr></table>",
         "t: 0 0 20 12, a: 0 0 10 12, b: 10 0 10 12"},
        // Texts ask their columns for nothing: the columns share the table evenly, and a span keeps the columns
        // that the cells after it leave.
        {"a span over texts", "",
         "<table id=t><tr><td id=a colspan=3>aaaa</td><td id=b>b</td></tr><tr><td id=c>c</td><td id=d>d</td>"
         "<td id=e>e</td></tr></table>",
         "t: 0 0 52 36, a: 0 0 35 24, b: 35 0 17 24, c: 0 24 18 12, d: 18 24 17 12, e: 35 24 17 12"},
        {"a span and a cell", "", spanAndCell, "t: 0 0 50 10, r: 0 0 50 10, a: 0 0 30 10, b: 30 0 20 10"},
        {"a span and a cell, after the cell's content widened", "", spanAndCell,
         "t: 0 0 70 10, a: 0 0 30 10, b: 30 0 40 10, y: 30 0 40 10", "y:setWidth(40)"},
        // c stands in a's column of the rules and d in b's, and c's content widens theirs.
        {"a span in a later row", "", spanInALaterRow,
         "t: 0 0 90 20, a: 0 0 60 10, b: 60 0 30 10, c: 0 10 60 10, d: 60 10 30 10"},
        // The second row starts at the left edge, beside the rowspan by the grid.
        {"spans worth more columns than a row has cells", "", spanTable,
         "t: 0 0 188 30, r: 0 0 188 10, a: 0 0 48 10, b: 48 0 100 10, c: 148 0 40 10, q: 0 20 188 10, g: 0 20 188 10"},
        {"spans worth more columns, after a cell changed", "", spanTable,
         "t: 0 0 188 30, b: 48 0 100 10, c: 148 0 40 10, g: 0 20 188 10", "e:setText('x')"},
    });
}

TEST_F(HtmlLayoutTest, NoCellEndsOutsideATableOfAutomaticWidthWhateverItsSpans)
{
    constexpr const char* shapes[] = {
        "<tr><td colspan=2>a</td><td>b</td></tr>",
        "<tr><td>A</td><td>B</td></tr><tr><td colspan=2>C</td><td>D</td></tr>",
        "<tr><td colspan=3>A</td><td>B</td></tr><tr><td>C</td><td>D</td><td>E</td></tr>",
        "<tr><td>A</td><td colspan=2><i style='width: 90'></i></td><td>B</td></tr><tr><td>C</td><td>D</td></tr>",
    };
    constexpr const char* cellStyles[] = {"", "margin: 0 3", "padding: 0 4; margin: 0 2"};
    const auto check = [&](const std::string& rows, const char* around, const char* cellStyle) {
        SCOPED_TRACE(fmt::format("{} in {} with '{}'", rows, around, cellStyle));
        open(fmt::format("<style>i {{ display: block; height: 10 }} td {{ {} }}</style><html>{}</html>", cellStyle,
                         fmt::format(fmt::runtime(around), fmt::format("<table id=t>{}</table>", rows))));
        const UIWidgetPtr table = find("t");
        ASSERT_GT(table->getWidth(), 0);
        for (const UIWidgetPtr& cell : table->querySelectorAll("td")) {
            SCOPED_TRACE(stdext::to_string(cell->getRect()));
            EXPECT_LE(cell->getRect().right() + std::max(0, cell->getMarginRight()), table->getRect().right());
        }
    };
    for (const char* around : spanParents) {
        for (const char* cellStyle : cellStyles) {
            for (const char* rows : shapes)
                check(rows, around, cellStyle);
            for (const char* rows : spanShapes)
                check(rows, around, cellStyle);
        }
    }
}

TEST_F(HtmlLayoutTest, ATableOfAutomaticWidthWithSpansRestsAtItsFirstLayoutAndLaysOutAsAFreshLoadOnceChanged)
{
    const std::string content = "<i style='width: 70; height: 5'></i>";
    for (const char* rows : spanShapes) {
        for (const char* around : spanParents) {
            SCOPED_TRACE(fmt::format("{} in {}", rows, around));
            const auto pageOf = [&](std::string_view cells) {
                return fmt::format(fmt::runtime(around), fmt::format("<table id=t>{}</table>", cells));
            };
            log.clear();
            open(pageOf(rows));
            const std::string loaded = allRects();
            for (int turn = 0; turn < 30; ++turn)
                settle();
            EXPECT_EQ(allRects(), loaded);
            const UIWidgetPtr table = find("t");
            EXPECT_LE(table->getWidth(), 500);

            // Content that a script gives the first cell lays out as a load of the page with it.
            lua.run(fmt::format("t:querySelectorAll('td')[1]:append(\"{}\")", content));
            for (int turn = 0; turn < 5; ++turn)
                settle();
            const std::string changed = allRects();
            std::string withContent(rows);
            withContent.insert(withContent.find("</td>"), content);
            open(pageOf(withContent));
            EXPECT_EQ(changed, allRects());
            EXPECT_EQ(log.warnings(), std::vector<std::string>());
        }
    }
}

TEST_F(HtmlLayoutTest, ACellWithMarginsKeepsTheWidthThatItStatesOrThatItsContentNeeds)
{
    // The margins stand in the cell's columns beside that width, in a table of stated width as in one that takes the
    // width of its columns, so that the cell is as wide as it says and the row stays inside the table. A pixel width
    // holds the cell's paddings, so they take nothing more from b than the unpadded width does.
    const auto table = [](const char* first, const char* width = "200") {
        return fmt::format("<table id=t style='width: {}'><tr><td id=a style='margin: 0 10; {}'>A</td><td id=b>B</td>"
                           "</tr></table>",
                           width, first);
    };
    const std::string pixels = table("width: 60"), padded = table("width: 60; padding: 0 5"),
                      automatic = table("width: 60", "auto"), percent = table("width: 50%"),
                      content = "<table id=t style='width: 200'><tr><td id=a style='margin: 0 10'><div id=x "
                                "style='width: 120; height: 10'></div></td><td id=b>B</td></tr></table>";
    check({
        {"a pixel width", "", pixels.c_str(), "a: 10 0 60 12, b: 70 0 120 12"},
        {"a pixel width and paddings", "", padded.c_str(), "a: 10 0 70 12, b: 80 0 110 12"},
        {"a pixel width in a table of automatic width", "", automatic.c_str(), "a: 10 0 60 12"},
        {"a percentage", "", percent.c_str(), "a: 10 0 100 12, b: 110 0 80 12"},
        {"a content of a pixel width", "", content.c_str(), "a: 10 0 120 12, x: 10 0 120 10, b: 130 0 60 12"},
        {"a pixel width, after the table was resized", "", pixels.c_str(), "a: 10 0 60 12, b: 70 0 220 12",
         "t:setWidth(300)"},
        {"a percentage, after the other cell changed", "", percent.c_str(), "a: 10 0 100 12, b: 110 0 80 12",
         "b:setText('x')"},
    });
}

TEST_F(HtmlLayoutTest, APaddedCellAsksATableOfAutomaticWidthForItsPaddingsOnce)
{
    // What a cell's content asks for holds the cell's paddings already: counted again, they widened the table past
    // its cells, and its row with it, and the table's next sibling moved down as the narrower cells' texts wrapped.
    checkOnStage("i { display: block } b { display: inline-block }", "<table id=t>{}</table><div id=n>n</div>",
                 {
                     {"a text right between the cell's tags",
                      "<tr id=r><td id=a style='padding: 0 10'>aaaa</td><td id=b>bb</td></tr>",
                      "t: 0 0 80 12, r: 0 0 80 12, n: 0 12 400 12"},
                     {"a block in the cell",
                      "<tr id=r><td id=a style='padding: 0 10'><i style='width: 30; height: 10'></i></td><td id=b>bb"
                      "</td></tr>",
                      "t: 0 0 70 12, r: 0 0 70 12, n: 0 12 400 12"},
                     {"inline blocks in the cell",
                      "<tr id=r><td id=a style='padding: 0 6'><b style='width: 30; height: 10'></b><b style='width: "
                      "30; height: 10'></b></td><td id=b>bb</td></tr>",
                      "t: 0 0 92 20, r: 0 0 92 20, n: 0 20 400 12"},
                     {"a cell with margins too",
                      "<tr id=r><td id=a style='padding: 0 10; margin: 0 4'><i style='width: 30; height: 10'></i>"
                      "</td><td id=b>bb</td></tr>",
                      "t: 0 0 78 12, r: 0 0 78 12, a: 4 0 30 12, n: 0 12 400 12"},
                     {"padded cells that span",
                      "<tr id=r><td id=a colspan=2 style='padding: 0 3'><i style='width: 100; height: 10'></i></td>"
                      "<td id=b style='padding: 0 3'>b</td></tr><tr><td style='padding: 0 3'>cc</td><td "
                      "style='padding: 0 3'>dd</td><td style='padding: 0 3'>ee</td></tr>",
                      "t: 0 0 132 24, r: 0 0 132 12, n: 0 24 400 12"},
                     {"a padded cell of a table in a cell",
                      "<tr id=r><td id=a style='padding: 0 4'><table id=u><tr><td style='padding: 0 4'><i "
                      "style='width: 40; height: 10'></i></td></tr></table></td><td id=b>bb</td></tr>",
                      "t: 0 0 76 12, r: 0 0 76 12, n: 0 12 400 12"},
                     {"after a script padded the cell",
                      "<tr id=r><td id=a><i style='width: 30; height: 10'></i></td><td id=b>bb</td></tr>",
                      "t: 0 0 70 12, r: 0 0 70 12, n: 0 12 400 12", "a:setPaddingLeft(10) a:setPaddingRight(10)"},
                 });
}

TEST_F(HtmlLayoutTest, ACellIsGivenNoLessThanItsMinimumWidth)
{
    // A cell that states a minimum is held at it whatever its columns give it; given less, the cells after it stood
    // past it, and past the table.
    const auto row = [](const char* first) {
        return fmt::format("<tr><td id=a style='{}'>a</td><td id=b>b</td><td id=c>c</td></tr>", first);
    };
    const std::string least = row("min-width: 60"), stated = row("width: 10; min-width: 60"),
                      percent = row("width: 25%; min-width: 60"),
                      block = "<tr><td id=a style='min-width: 60'><i style='display: block; width: 10; height: 10'>"
                              "</i></td><td id=b>b</td><td id=c>c</td></tr>";
    // A cell that spans columns gets only their sum from the rules; its columns make up what it lacks, and the others
    // give it up. Under three cells; alone in its row, where it gives way to the cell after it and covers one column.
    const auto spanning = [](const char* least) {
        return fmt::format("<tr><td id=a>a</td><td id=b colspan=2 style='{}'>b</td></tr><tr><td id=c>c</td>"
                           "<td id=d>d</td><td id=e>e</td></tr>",
                           least);
    };
    const std::string overThree = spanning("min-width: 80"),
                      givingWay = "<tr><td id=a colspan=2 style='min-width: 80'>a</td><td id=b>b</td></tr>",
                      besidePixels = "<tr><td id=a style='width: 60'>a</td><td id=b style='min-width: 60'>b</td></tr>",
                      beyondTheTable = "<tr><td id=a style='min-width: 60'>a</td><td id=b style='min-width: 60'>b</td>"
                                       "</tr><tr><td id=c>c</td><td id=d>d</td></tr>",
                      twoCells = "<tr><td id=a>a</td><td id=b>b</td></tr><tr><td id=c>c</td><td id=d>d</td></tr>",
                      spanBeyond = "<tr id=r><td id=a colspan=2 style='min-width: 150'>a</td><td id=b>b</td></tr>"
                                   "<tr><td id=c>c</td><td id=d>d</td><td id=e>e</td></tr>";
    // The span table of four columns' worth in rows of three cells at most, with a minimum on one of its spans.
    const auto spanTable = [](const char* second, const char* last) {
        return fmt::format("<tr><td id=a rowspan=2 style='width: 48'>a</td><td id=b colspan=2 style='{}'>b</td><td "
                           "id=c style='width: 40'>c</td></tr><tr><td id=d>d</td><td id=e>e</td><td id=f>f</td></tr>"
                           "<tr><td id=g colspan=4 style='{}'>g</td></tr>",
                           second, last);
    };
    const std::string spanOverTheirs = spanTable("min-width: 230", ""), spanHeld = spanTable("", "min-width: 300");
    checkOnStage(
        "", "{}",
        {
            {"in a table of a stated width", least.c_str(), "t: 0 0 100 12, a: 0 0 60 12, b: 60 0 20 12, c: 80 0 20 12",
             nullptr, "<table id=t style='width: 100'>{}</table>"},
            {"with a block in the cell", block.c_str(), "t: 0 0 100 12, a: 0 0 60 12, b: 60 0 20 12, c: 80 0 20 12",
             nullptr, "<table id=t style='width: 100'>{}</table>"},
            {"above the pixel width that the cell states", stated.c_str(),
             "t: 0 0 100 12, a: 0 0 60 12, b: 60 0 20 12, c: 80 0 20 12", nullptr,
             "<table id=t style='width: 100'>{}</table>"},
            {"in a table of automatic width", least.c_str(), "t: 0 0 80 12, a: 0 0 60 12, b: 60 0 10 12, c: 70 0 10 12",
             nullptr, "<table id=t>{}</table>"},
            {"in a table of automatic width in a flex row", least.c_str(),
             "t: 0 0 80 12, a: 0 0 60 12, b: 60 0 10 12, c: 70 0 10 12", nullptr,
             "<div style='display: flex'><table id=t>{}</table></div>"},
            // Its percentage gives it 25 of the 100, which its minimum holds at 60.
            {"above the percentage that the cell states", percent.c_str(),
             "t: 0 0 100 12, a: 0 0 60 12, b: 60 0 20 12, c: 80 0 20 12", nullptr,
             "<table id=t style='width: 100'>{}</table>"},
            {"above the percentage, with paddings", row("width: 25%; min-width: 50; padding: 0 5").c_str(),
             "t: 0 0 100 12, a: 0 0 50 12, b: 50 0 20 12, c: 70 0 20 12", nullptr,
             "<table id=t style='width: 100'>{}</table>"},
            {"above a percentage in a table of a percentage width", percent.c_str(),
             "p: 0 0 200 12, t: 0 0 100 12, a: 0 0 60 12, b: 60 0 20 12, c: 80 0 20 12", nullptr,
             "<div id=p style='width: 200'><table id=t style='width: 50%'>{}</table></div>"},
            {"given by a script", row("").c_str(), "t: 0 0 100 12, a: 0 0 60 12, b: 60 0 20 12, c: 80 0 20 12",
             "a:setMinWidth(60)", "<table id=t style='width: 100'>{}</table>"},
            {"spanning two columns", overThree.c_str(),
             "t: 0 0 100 24, a: 0 0 20 12, b: 20 0 80 12, c: 0 12 20 12, d: 20 12 40 12, e: 60 12 40 12", nullptr,
             "<table id=t style='width: 100'>{}</table>"},
            {"spanning two columns, given by a script", spanning("").c_str(),
             "t: 0 0 100 24, a: 0 0 20 12, b: 20 0 80 12, c: 0 12 20 12, d: 20 12 40 12, e: 60 12 40 12",
             "b:setMinWidth(80)", "<table id=t style='width: 100'>{}</table>"},
            {"spanning two columns in a table of automatic width", overThree.c_str(),
             "t: 0 0 90 24, a: 0 0 10 12, b: 10 0 80 12, c: 0 12 10 12, d: 10 12 40 12, e: 50 12 40 12", nullptr,
             "<table id=t>{}</table>"},
            {"spanning columns, giving way to the cell after it", givingWay.c_str(),
             "t: 0 0 100 12, a: 0 0 80 12, b: 80 0 20 12", nullptr, "<table id=t style='width: 100'>{}</table>"},
            // The stated widths come to more than the table once the minimum is held, and they give way to it.
            {"beside a pixel width", besidePixels.c_str(), "t: 0 0 100 12, a: 0 0 40 12, b: 40 0 60 12", nullptr,
             "<table id=t style='width: 100'>{}</table>"},
            {"on a span beside pixel widths", spanOverTheirs.c_str(),
             "t: 0 0 304 36, a: 0 0 41 12, b: 41 0 230 12, c: 271 0 33 12, d: 0 12 41 12, e: 41 12 230 12, "
             "f: 271 12 33 12, g: 0 24 304 12",
             nullptr, "<table id=t style='width: 304'>{}</table>"},
            // The columns that the last row spans give it its minimum already, and keep the widths that they have.
            {"on a span that its columns hold", spanHeld.c_str(),
             "t: 0 0 304 36, a: 0 0 48 12, b: 48 0 216 12, c: 264 0 40 12, d: 0 12 48 12, e: 48 12 216 12, "
             "f: 264 12 40 12, g: 0 24 304 12",
             nullptr, "<table id=t style='width: 304'>{}</table>"},
            // Minimums that come to more than the table widen it to their sum, and its rows fill it: kept at the width
            // that it states, the cells that state more stood past it.
            {"beyond the width of the table", beyondTheTable.c_str(),
             "t: 0 0 120 24, a: 0 0 60 12, b: 60 0 60 12, c: 0 12 60 12, d: 60 12 60 12", nullptr,
             "<table id=t style='width: 100'>{}</table>"},
            {"beyond the width of the table, given by a script", twoCells.c_str(),
             "t: 0 0 120 24, a: 0 0 60 12, b: 60 0 60 12, c: 0 12 60 12, d: 60 12 60 12",
             "a:setMinWidth(60) b:setMinWidth(60)", "<table id=t style='width: 100'>{}</table>"},
            {"beyond the width of the table, then taken back", beyondTheTable.c_str(),
             "t: 0 0 100 24, a: 0 0 50 12, b: 50 0 50 12, c: 0 12 50 12, d: 50 12 50 12",
             "a:setMinWidth(0) b:setMinWidth(0)", "<table id=t style='width: 100'>{}</table>"},
            // Texts count for nothing in a minimum: the cells after the span keep no width, at the table's end.
            {"on a span beyond the width of the table", spanBeyond.c_str(),
             "t: 0 0 150 24, r: 0 0 150 12, a: 0 0 150 12, b: 150 0 0 12, c: 0 12 75 12, d: 75 12 75 12, e: 150 12 0 "
             "12",
             nullptr, "<table id=t style='width: 100'>{}</table>"},
            {"beyond the width of a padded table", beyondTheTable.c_str(),
             "t: 0 0 130 24, a: 5 0 60 12, b: 65 0 60 12, c: 5 12 60 12, d: 65 12 60 12", nullptr,
             "<table id=t style='width: 100; padding: 0 5'>{}</table>"},
            {"beyond the width of a table of a percentage width", beyondTheTable.c_str(),
             "p: 0 0 200 24, t: 0 0 120 24, a: 0 0 60 12, b: 60 0 60 12, c: 0 12 60 12, d: 60 12 60 12", nullptr,
             "<div id=p style='width: 200'><table id=t style='width: 50%'>{}</table></div>"},
            {"beyond the width of a table in a flex row", beyondTheTable.c_str(),
             "p: 0 0 400 24, t: 0 0 120 24, a: 0 0 60 12, b: 60 0 60 12, d: 60 12 60 12, n: 120 0 10 10", nullptr,
             "<div id=p style='display: flex'><table id=t style='width: 100'>{}</table><i id=n style='width: 10; "
             "height: 10'></i></div>"},
            {"beyond the width of a table in a fitting block", beyondTheTable.c_str(),
             "p: 0 0 120 24, t: 0 0 120 24, a: 0 0 60 12, b: 60 0 60 12, d: 60 12 60 12", nullptr,
             "<div id=p style='width: fit-content'><table id=t style='width: 100'>{}</table></div>"},
        });
}

TEST_F(HtmlLayoutTest, LimitsThatAScriptSetsLayThePageOutAsAFreshLoadWithThem)
{
    // A minimum or a maximum resized the box alone: what holds it, what follows it and what it holds stayed where the
    // former limits had them.
    struct Case {
        const char* page;
        const char* change;
        const char* loaded; ///< The page as it stands once changed.
    };
    const Case cases[] = {
        {"<div style='width: fit-content'><div id=a>a</div><div>n</div></div>", "a:setMinWidth(60)",
         "<div style='width: fit-content'><div style='min-width: 60'>a</div><div>n</div></div>"},
        {"<div style='width: fit-content'><div id=a style='min-width: 60'>a</div><div>n</div></div>",
         "a:setMinWidth(0)", "<div style='width: fit-content'><div>a</div><div>n</div></div>"},
        {"<div style='width: fit-content'><div id=a style='width: 100; height: 10'></div></div>", "a:setMaxWidth(40)",
         "<div style='width: fit-content'><div style='width: 100; height: 10; max-width: 40'></div></div>"},
        {"<div style='display: flex'><div id=a>a</div><div>n</div></div>", "a:mergeStyle({['min-width'] = '60'})",
         "<div style='display: flex'><div style='min-width: 60'>a</div><div>n</div></div>"},
        {"<div style='display: flex'><div id=a>aaaa</div><div>n</div></div>", "a:setMaxWidth(20)",
         "<div style='display: flex'><div style='max-width: 20'>aaaa</div><div>n</div></div>"},
        {"<div><span id=a>a</span><span>n</span></div>", "a:setMinWidth(60)",
         "<div><span style='min-width: 60'>a</span><span>n</span></div>"},
        {"<div style='width: 100'><div id=a style='height: 10'>aaaa</div><div>n</div></div>", "a:setMinHeight(60)",
         "<div style='width: 100'><div style='height: 10; min-height: 60'>aaaa</div><div>n</div></div>"},
        {"<div style='width: 200'><div id=a>some text</div><div>below</div></div>",
         "a:setMaxSize({width = 50, height = 5})",
         "<div style='width: 200'><div style='max-width: 50; max-height: 5'>some text</div><div>below</div></div>"},
        {"<table style='width: 100'><tr><td id=a>a</td><td>b</td><td>c</td></tr></table>",
         "a:mergeStyle({['min-width'] = '60'})",
         "<table style='width: 100'><tr><td style='min-width: 60'>a</td><td>b</td><td>c</td></tr></table>"},
        {"<table style='width: 100'><tr><td>a</td><td id=a colspan=2>b</td></tr><tr><td>c</td><td>d</td><td>e</td>"
         "</tr></table>",
         "a:mergeStyle({['min-width'] = '80'})",
         "<table style='width: 100'><tr><td>a</td><td colspan=2 style='min-width: 80'>b</td></tr><tr><td>c</td>"
         "<td>d</td><td>e</td></tr></table>"},
        // Minimums past a table of a stated width widen it, and a table widened so goes back to what it states.
        {"<table style='width: 100'><tr><td id=a>a</td><td id=b>b</td></tr><tr><td>c</td><td>d</td></tr></table>",
         "a:setMinWidth(60) b:setMinWidth(60)",
         "<table style='width: 100'><tr><td style='min-width: 60'>a</td><td style='min-width: 60'>b</td></tr><tr>"
         "<td>c</td><td>d</td></tr></table>"},
        {"<table style='width: 100'><tr><td id=a style='min-width: 60'>a</td><td style='min-width: 60'>b</td></tr>"
         "<tr><td>c</td><td>d</td></tr></table>",
         "a:setMinWidth(0)",
         "<table style='width: 100'><tr><td>a</td><td style='min-width: 60'>b</td></tr><tr><td>c</td><td>d</td></tr>"
         "</table>"},
        {"<div style='display: flex'><table style='width: 100'><tr><td>a</td><td id=a colspan=2>b</td></tr><tr>"
         "<td>c</td><td>d</td><td>e</td></tr></table><i style='width: 10; height: 10'></i></div>",
         "a:mergeStyle({['min-width'] = '150'})",
         "<div style='display: flex'><table style='width: 100'><tr><td>a</td><td colspan=2 style='min-width: 150'>b"
         "</td></tr><tr><td>c</td><td>d</td><td>e</td></tr></table><i style='width: 10; height: 10'></i></div>"},
        {"<div style='position: absolute'><div id=a><b style='display: inline-block; width: 60; height: 10'></b>"
         "<b style='display: inline-block; width: 60; height: 10'></b></div></div>",
         "a:setMaxWidth(100)",
         "<div style='position: absolute'><div style='max-width: 100'><b style='display: inline-block; width: 60; "
         "height: 10'></b><b style='display: inline-block; width: 60; height: 10'></b></div></div>"},
        {"<div style='width: fit-content'><div id=a><div style='width: 30; height: 20'></div></div></div>",
         "a:setMaxHeight(5)",
         "<div style='width: fit-content'><div style='max-height: 5'><div style='width: 30; height: 20'></div></div>"
         "</div>"},
        {"<table><tr id=a><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>",
         "a:setMaxSize({width = 30, height = 4}) settle() a:setMaxSize({width = -1, height = -1})",
         "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>"},
    };
    for (const Case& page : cases) {
        SCOPED_TRACE(page.change);
        open(page.page);
        lua.run(page.change);
        settle();
        const std::string changed = allRects();
        open(page.loaded);
        EXPECT_EQ(changed, allRects()) << page.page;
    }
}

TEST_F(HtmlLayoutTest, PagesFollowLaterChanges)
{
    const char* list = "<i id=a></i><i id=b></i><i id=c></i>";
    check({
        {"removal", "height: auto", list, "p: 0 0 200 20, c: 0 10 40 10", "b:destroy()"},
        {"insertion", "height: auto", list, "p: 0 0 200 50, x: 0 10 40 10, y: 0 20 40 10, b: 0 30 40 10",
         "p:insert(2, '<i id=x></i><i id=y></i>')"},
        {"moving", "", list, "c: 0 0 40 10, a: 0 10 40 10, b: 0 20 40 10", "c:lower()"},
        {"a child grows", "height: auto", list, "p: 0 0 200 45, b: 0 25 40 10", "a:setHeight(25)"},
        {"a flex container is resized", "display: flex; justify-content: end", list, "c: 260 0 40 10",
         "p:setWidth(300)"},
        {"a flex item goes", "display: flex; height: auto", list, "c: 40 0 40 10", "a:destroy()"},
        {"a flex container is moved", "display: flex", list, "b: 40 30 40 10", "p:setMarginTop(30)"},
        {"a line is narrowed", "text-align: left", "<b></b><b id=a></b>", "a: 0 10 40 10",
         "p:setWidth(60) a:setWidth(40)"},
        {"a row is added", "", "<table id=t style='width: 200'><tr><td><i></i></td></tr></table>",
         "t: 0 0 200 20, a: 0 10 200 10", "t:append('<tr><td id=a><i></i></td></tr>')"},
    });
}

TEST_F(HtmlLayoutTest, TheScrollBarIsNoContentAndLivesAsLongAsItsWidget)
{
    load("VerticalScrollBar < UIWidget\n  size: 8 8");
    lua.record("UIWidget", {"setVerticalScrollBar", "setStep", "setPixelsScroll"});
    open("<div id=p style='width: 100'><div id=a style='width: 100; height: 50; overflow: scroll'></div></div>");
    EXPECT_EQ(lua.takeEvents().size(), 3U);
    const UIWidgetPtr bar = find("a")->getNextWidget();
    EXPECT_EQ(bar->getRect(), Rect(92, 0, 8, 50));

    lua.run("a:setOverflow('auto') a:setOverflow('scroll') p:setHeight('auto') settle()");
    EXPECT_EQ(lua.eval("p:getChildCount(), a:isClipping(), p:getHeight()"), "2, true, 50");
    lua.run("a:destroy()");
    EXPECT_TRUE(bar->isDestroyed());
}

TEST_F(HtmlLayoutTest, AFlushLaysThePageOutWholeInItsTurnAndCutsShortALayoutThatFeedsItself)
{
    open("<div id=p style='height: 10'>" + repeated("<div></div>", 2999) + "<div id=z style='height: 5'></div></div>");
    EXPECT_EQ(g_htmlTasks.size(), 0U);
    EXPECT_EQ(rectOf("z"), "0 0 400 5");

    // Each placement asks for another one. The turn ends all the same, with the page as it stands and one warning that
    // names the page's file; no later turn goes on with it.
    const LogCapture log;
    open("<div id=p><b id=a></b></div>");
    lua.run("runs = 0 function p.onLayoutUpdate() runs = runs + 1 a:setPlacement('center') end a:setPlacement('top')");
    settle();
    EXPECT_EQ(lua.eval("runs >= 48"), "true");
    EXPECT_EQ(g_htmlTasks.size(), 0U);
    const std::string runs = lua.eval("runs");
    settle();
    settle();
    EXPECT_EQ(lua.eval("runs"), runs);
    EXPECT_EQ(log.count("page.html"), 1);
    lua.run("a:setPlacement('top')");
    settle();
    EXPECT_EQ(log.count("page.html"), 1);
}

TEST_F(HtmlLayoutTest, APageBesideALayoutThatFeedsItselfIsLaidOutAsItAsks)
{
    // While the page's placements ask for each other without end, its handler changes another page's text, at the
    // start, just before and just after the cycle at which the first page is cut short. The other page wraps the
    // text in its turn, and is not the one named.
    files.add("modules/m/other.html",
              "<html><div style='width: 100'><div id=t>ab</div><div id=n style='height: 5'></div></div></html>");
    for (const int run : {1, 63, 65, 70}) {
        SCOPED_TRACE(run);
        const LogCapture log;
        open("<div id=p><b id=a></b></div>");
        const uint32_t other = g_html.load("m", "other.html", nullptr);
        lua.set("t", find("t"));
        settle();
        lua.run(fmt::format("runs = 0 function p.onLayoutUpdate() runs = runs + 1 if runs == {} then "
                            "t:getChildByIndex(1):setText('abcd efgh ijkl') end a:setPlacement('center') end "
                            "a:setPlacement('top')",
                            run));
        settle();
        EXPECT_EQ(rectsOf("t n"), "t: 0 0 100 24, n: 0 24 100 5");
        EXPECT_EQ(log.count("page.html"), 1);
        EXPECT_EQ(log.count("other.html"), 0);
        g_html.destroy(other);
    }
}

TEST_F(HtmlLayoutTest, FlexContainersThatResizeEachOtherSettle)
{
    open("<style>.flex { display: flex; padding: 2 } .share { flex: 1 }</style>"
         "<div style='width: 380; height: 280'><div style='display: flex; justify-content: center'>"
         "<div class=flex style='flex-grow: 1'><div class=share>x yy</div>"
         "<div id=a class='flex share' style='flex-direction: column'>"
         "<div class=share>x yy</div><div class=share>x yy</div><div>aaa bb cccc</div>");
    EXPECT_EQ(g_htmlTasks.size(), 0U);
    EXPECT_EQ(rectOf("a"), "190 2 188 40");
}

TEST_F(HtmlLayoutTest, AStretchedTextThatTakesItsHeightBackSettles)
{
    // The text is stretched to its line, takes the height of its lines again and so asks for another run.
    open("<div style='width: 380; height: 280'><div id=p style='display: flex; flex-wrap: wrap; width: 50%; "
         "padding: 2'>x yy<div id=n style='display: flex; flex-direction: row-reverse; flex-wrap: wrap; width: 50%; "
         "height: 40; flex-grow: 1; padding: 2'><div id=a>aa bb ccc</div><div>aa bb ccc</div></div></div></div>");
    for (int turn = 0; turn < 3 && g_htmlTasks.size() > 0; ++turn)
        settle();
    EXPECT_EQ(g_htmlTasks.size(), 0U);
    // The text takes 40 pixels of the row, so the two items of `n` no longer fit one line.
    EXPECT_EQ(rectsOf("p n a"), "p: 0 0 190 44, n: 42 2 146 40, a: 96 4 90 18");

    // What a script changes afterwards is laid out again.
    lua.run("p:setWidth(300)");
    settle();
    EXPECT_EQ(rectsOf("p n a"), "p: 0 0 304 44, n: 42 2 260 40, a: 210 4 90 36");

    // And so is what native code changes in a later turn, with no script in between.
    for (int turn = 0; turn < 3 && g_htmlTasks.size() > 0; ++turn)
        settle();
    g_ui.getRootWidget()->recursiveGetChildById("p")->setWidth("190");
    settle();
    EXPECT_EQ(rectsOf("p n a"), "p: 0 0 194 44, n: 42 2 150 40, a: 100 4 90 18");
}

TEST_F(HtmlLayoutTest, DeeplyNestedFlexContainersComeToAnEnd)
{
    open(repeated("<div style='display: flex; width: 9; height: 9'>", 33) + "x");
    EXPECT_TRUE(log.contains("LayoutFlex: maximum nesting depth (32) exceeded, skipping layout"));

    // With automatic sizes each level multiplies the work.
    open(repeated("<div style='display: flex'>", 30) + "<b id=a style='width: 9; height: 7'>");
    for (int turn = 0; turn < 10 && g_htmlTasks.size() > 0; ++turn)
        settle();
    EXPECT_EQ(g_htmlTasks.size(), 0U);
    EXPECT_EQ(rectOf("a"), "0 0 9 7");
}

TEST_F(HtmlLayoutTest, ExtremeLengthsAreSurvived)
{
    for (const char* number : {"2147483647", "-2147483648", "2147483647%"}) {
        for (const char* display : {"block", "inline-block", "flex", "table"}) {
            open(fmt::format("<style>.x {{ margin: {0}; padding: {0}; width: {0}; left: {0}; right: {0}; gap: {0};"
                             "line-height: {0}; flex: 3e38 3e38 {0}; position: relative }} #a {{ position: absolute }}"
                             "</style><div class=x style='display: {1}'><tr class=x><td class=x colspan={0}>a</td>"
                             "<td class=x>b</td></tr><b class=x>c</b><div class=x id=a>d</div></div>",
                             number, display));
        }
    }
    EXPECT_EQ(log.errors(), std::vector<std::string>());
}

TEST_F(HtmlLayoutTest, LinesPlacedAtTheEndOfTheTurnMeasureAsBefore)
{
    // Boxes that continue a line are placed together once the pass is over, unless the general flow needs to know
    // where the lines stand.
    check({
        {"a centred line that wraps, then a block", "width: 100",
         "<b id=a></b><b></b><b id=b></b><b id=c style='width: 10'></b><i id=d></i>",
         "a: 10 0 40 10, b: 25 10 40 10, c: 65 10 10 10, d: 0 20 40 10"},
        {"the general flow", "width: 100; text-align: justify", "<b id=a></b><b id=b></b><b id=c></b><i id=d></i>",
         "a: 0 0 40 10, b: 40 0 40 10, c: 0 10 40 10, d: 0 20 40 10"},
        {"the general flow after a box grew", "width: 130; text-align: justify",
         "<b id=a></b><b id=b></b><b id=c></b><i id=d></i>",
         "a: 0 0 60 10, b: 60 0 40 10, c: 0 10 40 10, d: 0 20 40 10", "a:setWidth(60)"},
    });
}

TEST_F(HtmlLayoutTest, AChangeFromOutsideThePageLaysItOutInItsTurn)
{
    g_fonts.addFont(makeTestFont("big", 20, 24));
    struct Change {
        const char* what;
        const char* width; ///< Of the block around the text.
        std::function<void()> make;
        const char* rects;
    };
    const auto resize = [](int width) {
        return [width] { g_ui.getRootWidget()->setSize({width, screenSize.height()}); };
    };
    const auto script = [this](const char* text) { return [this, text] { lua.run(text); }; };
    for (const Change& change : std::initializer_list<Change>{
             {"the window narrows", "auto", resize(100), "w: 0 0 100 29, t: 0 0 100 24, n: 0 24 100 5"},
             {"the window widens", "auto", resize(600), "w: 0 0 600 17, t: 0 0 600 12, n: 0 12 600 5"},
             {"a block of percent width in a window that narrows", "50%", resize(200),
              "w: 0 0 100 29, t: 0 0 100 24, n: 0 24 100 5"},
             {"a font", "100", script("t:getChildByIndex(1):setFont('big')"),
              "w: 0 0 100 77, t: 0 0 100 72, n: 0 72 100 5"},
             {"a text", "100", script("t:getChildByIndex(1):setText('abcd efgh ijkl mnop qrst')"),
              "w: 0 0 100 41, t: 0 0 100 36, n: 0 36 100 5"},
         }) {
        SCOPED_TRACE(change.what);
        g_ui.getRootWidget()->setSize(screenSize);
        open(fmt::format("<div id=w style='width: {}'><div id=t>abcd efgh ijkl</div><div id=n style='height: 5'>"
                         "</div></div>",
                         change.width));
        settle();
        change.make();
        settle();
        EXPECT_EQ(rectsNamedIn(change.rects), change.rects);
        EXPECT_EQ(g_htmlTasks.size(), 0U);
    }
    g_ui.getRootWidget()->setSize(screenSize);

    // A page in a window of the toolkit follows the window.
    g_html.destroy(page);
    const UIWidgetPtr window = std::make_shared<UIWidget>();
    window->setParent(g_ui.getRootWidget());
    window->setRect({0, 0, 200, 100});
    files.add("modules/m/windowed.html", "<html><div id=w><div id=t>abcd efgh ijkl</div></div></html>");
    const uint32_t windowed = g_html.load("m", "windowed.html", window);
    settle();
    EXPECT_EQ(rectsOf("w t"), "w: 0 0 200 12, t: 0 0 200 12");
    window->setSize({100, 100});
    settle();
    EXPECT_EQ(rectsOf("w t"), "w: 0 0 100 24, t: 0 0 100 24");
    g_html.destroy(windowed);
    window->destroy();
}

TEST_F(HtmlLayoutTest, ALargePageIsLaidOutWholeInTheTurnOfItsLoad)
{
    // None of these may reach the bound that stops a layout which feeds itself, and none may leave work to a later
    // turn: the ledger has three times as many widgets as a flush once served.
    const std::string alternating = "<div id=w style='width: 100'>" +
                                    repeated("<div style='display: flex'><div style='display: flex; "
                                             "flex-direction: column; flex: 1'>two words",
                                             15) +
                                    "<div id=a style='height: 7'>x y z</div>";
    const std::string ledger = "<table id=t style='width: 244'>" +
                               repeated("<tr><td>name of it</td><td style='width: 40'>12</td></tr>", 2999) +
                               "<tr><td id=a>name of it</td><td id=b style='width: 40'>12</td></tr></table>";
    const std::string nested = repeated("<div style='padding: 1'>a b ", 30) + "<div id=a style='height: 7'></div>";
    struct Large {
        const char* what;
        const std::string& html;
        const char* rects;
    };
    for (const Large& page : std::initializer_list<Large>{
             {"rows and columns thirty deep", alternating, "w: 0 0 100 187, a: 0 180 100 7"},
             {"a ledger of 3,000 rows", ledger, "t: 0 0 244 36000, a: 0 35988 204 12, b: 204 35988 40 12"},
             {"blocks thirty deep", nested, "a: 30 390 340 7"},
         }) {
        SCOPED_TRACE(page.what);
        const LogCapture log;
        open(page.html);
        EXPECT_EQ(rectsNamedIn(page.rects), page.rects);
        EXPECT_EQ(g_htmlTasks.size(), 0U);
        const std::string loaded = allRects();
        settle();
        settle();
        EXPECT_EQ(allRects(), loaded);
        EXPECT_EQ(log.count("cycles"), 0);
    }
}

// The same container moved by a change from the engine's side, which lays out only what the change reaches: the
// boxes that hang on a box inside the container, or on the container itself from deeper in, move with it; those that
// hang on the container from right inside it, or on a box outside it, stay where their anchors put them.
TEST_F(HtmlLayoutTest, AnAbsoluteBoxMovesWithThePositionedBoxThatItHangsOnInAMovingFlexContainer)
{
    struct Case {
        const char* what;
        const char* part;
        const char* rects;
    };
    const auto box = [](const char* id, int left, int top, int width) {
        return fmt::format("<div id={} style='position: absolute; left: {}; top: {}; width: {}; height: 10'>", id, left,
                           top, width);
    };
    const std::string a = box("a", 3, 2, 10) + "</div>";
    const std::string inRelative = "<div id=r style='position: relative; width: 50; height: 20'>" + a + "</div>";
    const std::string parts[] = {
        "<div id=f style='display: flex'>" + inRelative + "</div>",
        "<div id=f style='display: flex'><div id=r style='position: relative; width: 50; height: 20'><div id=m>" + a +
            "</div></div></div>",
        "<div id=f style='display: flex; position: relative'><div id=m style='width: 50; height: 20'>" + a +
            "</div></div>",
        "<div id=f style='display: flex'><div id=r style='position: relative; width: 50; height: 20'>" +
            box("o", 5, 5, 30) + a + "</div></div></div>",
        "<div id=f style='display: flex; flex-direction: column'><div id=g style='display: flex'>" + inRelative +
            "</div></div>",
        "<div id=f style='display: flex; position: relative; height: 30'>" + a + "</div>",
        "<div id=f style='display: flex'>" + box("o", 0, 50, 100) + a + "</div></div>",
        "<div id=f style='display: flex'><div id=m style='width: 50; height: 20'>" + a + "</div></div>",
    };
    const Case cases[] = {
        {"in a relative item", parts[0].c_str(), "f: 0 60 200 20, r: 0 60 50 20, a: 3 62 10 10"},
        {"deeper in a relative item", parts[1].c_str(), "r: 0 60 50 20, a: 3 62 10 10"},
        {"in an item of a relative container", parts[2].c_str(), "m: 0 60 50 20, a: 3 62 10 10"},
        {"in an absolute box in a relative item", parts[3].c_str(), "o: 5 65 30 10, a: 8 67 10 10"},
        {"in a relative item of a row in a column", parts[4].c_str(), "r: 0 60 50 20, a: 3 62 10 10"},
        {"right in a relative container", parts[5].c_str(), "f: 0 60 200 30, a: 3 62 10 10"},
        {"in an absolute box that hangs on the stage", parts[6].c_str(), "o: 0 50 100 10, a: 3 52 10 10"},
        {"in an item, hanging on the stage", parts[7].c_str(), "m: 0 60 50 20, a: 3 2 10 10"},
    };
    constexpr const char* longer = "hello world and a much longer line of words to wrap";
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        open(fmt::format("<html><div id=p style='text-align: right; width: 200'>hello world<table style='width: "
                         "204'><tr><td></td><td><div>Mana Potion</div></td></tr><tr></tr></table>{}</div></html>",
                         item.part));
        // The text wraps onto two more lines, and the container moves down by 24.
        find("p")->getChildByIndex(1)->setText(longer);
        settle();
        EXPECT_EQ(rectsNamedIn(item.rects), item.rects);
    }
}
