#include "framework/graphics/text/font_manager.h"
#include "framework/html/dom/html_node.h"
#include "framework/html/layout/box.h"
#include "framework/html/layout/fit_content.h"
#include "framework/html/layout/table_columns.h"
#include "framework/html/layout/table_layout.h"
#include "framework/html/layout/task_queue.h"
#include "framework/html/node_hooks.h"
#include "framework/ui/layout/anchor_layout.h"
#include "framework/util/strings.h"
#include "support/graphics/test_font.h"
#include "support/html/html_fixture.h"
#include "support/util/dice.h"

#include <gmock/gmock.h>
#include <numeric>

#include <span>

namespace {

constexpr const char* words[] = {"a", "bb", "ccc", "dddd", "eeeee", "Name", "Value", "x y", "longer words here"};

std::string makeContent(Dice& dice, int depth);

std::string makeTable(Dice& dice, int rows, int columns, int depth)
{
    constexpr const char* tableStyles[] = {"", "width: 300", "width: 80%", "width: 150", "padding: 3", "margin: 0 4"};
    constexpr const char* cellStyles[] = {"",
                                          "",
                                          "",
                                          "width: 30",
                                          "width: 25%",
                                          "padding: 2 5",
                                          "height: 20",
                                          "margin: 1",
                                          "text-align: center",
                                          "vertical-align: middle"};
    std::string html = fmt::format("<table style='{}'>", dice.pick(tableStyles));
    if (dice.chance(20))
        html += fmt::format("<caption>{}</caption>", dice.pick(words));
    const bool grouped = dice.chance(40);
    for (int row = 0; row < rows; ++row) {
        if (grouped && row == 0)
            html += "<thead>";
        else if (grouped && row == 1)
            html += "</thead><tbody>";
        else if (grouped && row == rows - 1 && rows > 2)
            html += "</tbody><tfoot>";
        html += "<tr>";
        const int cells = std::max(1, columns + dice.roll(3) - 1);
        for (int cell = 0; cell < cells; ++cell) {
            std::string spans;
            if (dice.chance(15))
                spans += fmt::format(" colspan={}", 2 + dice.roll(2));
            if (dice.chance(12))
                spans += fmt::format(" rowspan={}", 2 + dice.roll(3));
            html += fmt::format("<td{} style='{}'>{}</td>", spans, dice.pick(cellStyles), makeContent(dice, depth));
        }
        html += "</tr>";
    }
    if (grouped)
        html += rows > 2 ? "</tfoot>" : "</thead>";
    return html + "</table>";
}

std::string makeContent(Dice& dice, int depth)
{
    switch (dice.roll(depth < 2 ? 7 : 6)) {
    case 0: return "";
    case 1: return fmt::format("<i style='width: {}; height: {}'></i>", 5 + dice.roll(60), 5 + dice.roll(30));
    case 2:
        return fmt::format(
            "<b class=box style='width: {}; height: 8'></b><b class=box style='width: 20; height: {}'></b>",
            10 + dice.roll(40), 4 + dice.roll(20));
    case 3: return fmt::format("<div>{} {}</div>", dice.pick(words), dice.pick(words));
    case 6: return makeTable(dice, 1 + dice.roll(3), 1 + dice.roll(3), depth + 1);
    default: return std::string(dice.pick(words));
    }
}

/// A page around a table: a block, a flex row, or a box that fits its content.
std::string makePage(uint64_t seed)
{
    Dice dice(seed);
    constexpr const char* surroundings[] = {"width: 400", "width: 260; padding: 4", "display: flex; width: 350",
                                            "width: fit-content", "width: 120"};
    const int rows = 1 + dice.roll(8);
    const int columns = 1 + dice.roll(5);
    std::string html = "<style>thead { display: table-header-group } tfoot { display: table-footer-group } "
                       "caption { display: table-caption } i { display: block }</style>";
    html += fmt::format("<html><div id=p style='{}'>", dice.pick(surroundings));
    if (dice.chance(30))
        html += fmt::format("<div>{}</div>", dice.pick(words));
    html += "<div>" + makeTable(dice, rows, columns, 0).insert(6, " id=t") + "</div>";
    if (dice.chance(30))
        html += makeTable(dice, 2, 2, 1);
    return html + "</div></html>";
}

/// FNV-1a, so that a page of hundreds of rects fits on a line.
uint64_t digest(std::string_view text)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    return hash;
}

/// Digests in hex, so that a failure shows which pages moved.
std::string hexList(std::span<const uint64_t> hashes)
{
    std::vector<std::string> hex;
    for (const uint64_t hash : hashes)
        hex.push_back(fmt::format("{:#x}", hash));
    return stdext::join(hex, ", ");
}

class HtmlTableTest : public HtmlTest {
protected:
    void openAndSettle(std::string_view html)
    {
        open(html);
        settleAll();
    }

    void settleAll()
    {
        for (int turn = 0; turn < 50 && g_htmlTasks.size() > 0; ++turn)
            settle();
        ASSERT_EQ(g_htmlTasks.size(), 0U);
    }

    /// The rects of the settled page and then those after the change, if there is one, as one digest.
    uint64_t digestAcross(std::string_view page, const char* change)
    {
        openAndSettle(page);
        const std::string rects = allRects();
        if (change) {
            lua.run(change);
            settleAll();
        }
        return digest(rects + allRects());
    }

    /// Defines `watch()`, which makes every widget's layout updates and geometry events go to `eventLog` through
    /// `log`, each named by the widget's path of child indexes.
    void watchLayoutsAndGeometry()
    {
        lua.run(R"(
            eventLog = {}
            local function path(widget)
                local parent = widget:getParent()
                return parent and path(parent) .. '.' .. parent:getChildIndex(widget) or ''
            end
            function log(text) table.insert(eventLog, text) end
            function watch()
                for _, widget in ipairs(root:recursiveGetChildren()) do
                    widget.onLayoutUpdate = function(self) log('layout ' .. path(self)) end
                    widget.onGeometryChange = function(self, new, old)
                        log(string.format('%s %d %d %d %d<%d %d %d %d', path(self), new.x, new.y, new.width,
                            new.height, old.x, old.y, old.width, old.height))
                    end
                end
            end)");
    }

    /// The same, with what the script's `watch` wrote to the named log during the change.
    uint64_t digestWithLog(std::string_view page, const char* change, const std::string& log)
    {
        openAndSettle(page);
        const std::string rects = allRects();
        lua.run(log + " = {} watch()");
        lua.run(change);
        settleAll();
        return digest(rects + allRects() + lua.eval("table.concat(" + log + ", ',')"));
    }
};

std::vector<std::string> fixedPages()
{
    const std::string row = "<tr>" + repeated("<td>Name</td><td>Value</td>", 10) + "</tr>";
    return {
        "<div id=p><table id=t>" + repeated(row, 100) + "</table></div>",
        "<div id=p style='width: 500'><table id=t style='width: 100%'>" + repeated(row, 30) + "</table></div>",
        "<div id=p><table id=t>" +
            repeated("<tr><td colspan=2>a b c</td><td rowspan=2>dd</td></tr><tr><td>e</td><td>f</td></tr>", 20) +
            "</table></div>",
    };
}

/// Changes made after a page settled, to be laid out again with what the first layout left.
constexpr const char* laterChanges[] = {
    nullptr,
    "p:setWidth(333)",
    "t:append('<tr><td>new words</td><td><i style=\"width: 90; height: 9\"></i></td></tr>')",
};

/// Changes inside a settled table: each must reach the cells, rows and columns that it touches, and no others.
constexpr const char* cellChanges[] = {
    "local cells = t:querySelectorAll('td') cells[math.min(2, #cells)]:append('<i style=\"width: 70; height: "
    "25\"></i>')",
    "t:querySelectorAll('td')[1]:setWidth('45')",
    "local cells = t:querySelectorAll('td') cells[#cells]:setHeight('40')",
    "local rows = t:querySelectorAll('tr') rows[#rows]:destroy()",
    "t:querySelectorAll('tr')[1]:html('<td colspan=3>wide words here</td><td>b</td>')",
    "for _, cell in ipairs(t:querySelectorAll('td')) do cell:append('<b class=box style=\"width: 12; height: "
    "7\"></b>') end",
    "local cells = t:querySelectorAll('td') cells[1]:append('x') cells[#cells]:setWidth('10%')",
};

/// Moves that the anchor layout must pass on to what hangs on the moved box, each after the page settled: rows that
/// come one at a time, names, hidden boxes, scroll offsets and margins that change under anchored boxes.
struct AnchorChange {
    const char* page;
    const char* change;
};

constexpr const char* inlineLine = "<div id=p style='width: 300; align-items: center'><div id=l style='width: 200'>"
                                   "<span class=box id=a style='width: 40; height: 10'></span>"
                                   "<span class=box id=b style='width: 50; height: 30'></span>"
                                   "<span class=box id=c style='width: 60; height: 20'></span>"
                                   "<span class=box id=d style='width: 70; height: 16'></span></div></div>";

constexpr AnchorChange anchorChanges[] = {
    {"<div id=p><table id=t><tr><td>a</td><td>b</td></tr></table></div>",
     "for i = 1, 12 do t:append('<tr><td>row ' .. i .. '</td><td>' .. string.rep('x', i) .. '</td></tr>') "
     "watch() settle() end"},
    {"<div id=p><table id=t><tr><td>a</td><td>b</td></tr></table></div>",
     "for i = 1, 12 do t:append('<tr><td>' .. string.rep('w ', i) .. '</td><td>v</td></tr>') end watch()"},
    {"<div id=p><table id=t><tr><td>a</td></tr><tr><td>b</td></tr><tr><td>c</td></tr></table></div>",
     "t:querySelectorAll('tr')[2]:setMarginTop(7) settle() t:querySelectorAll('tr')[1]:setHeight('33')"},
    {"<div id=p style='width: 300'><div id=s style='height: 60'><table id=t><tr><td>a</td></tr><tr><td>b</td></tr>"
     "</table></div></div>",
     "s:setVirtualOffset({x = 3, y = 11}) settle() t:setVirtualOffset({x = 0, y = 5})"},
    {"<div id=p><div id=a>first</div><div id=b>second</div><div id=c>third</div></div>",
     "b:setMarginTop(12) settle() a:setHeight('40') settle() b:setVisible(false) settle() b:setVisible(true)"},
    {inlineLine, "b:setVisible(false) settle() c:setHeight('44') settle() b:setVisible(true)"},
    {inlineLine, "c:setId('b') settle() b:setWidth('90') settle() d:setId('z')"},
    {inlineLine, "l:setWidth('120') settle() a:setMarginTop(6) settle() l:setWidth('300')"},
    {"<div id=p><div id=a style='width: 50; height: 20'></div><div id=b style='width: 60; height: 10'></div>"
     "<div id=c style='width: 70; height: 10'></div></div>",
     "a:move(5, 300) settle() b:setMarginLeft(9) settle() p:setPadding(4)"},
};

constexpr const char* blockColumn =
    "<div id=p style='width: 300'><div id=a style='height: 20; margin-bottom: 5'>x</div>"
    "<div id=b style='height: 20; margin-top: 3'>y</div>"
    "<div id=c style='height: 20; width: 100; margin-left: auto; margin-right: auto'>z</div>"
    "<div id=d style='height: 20; float: left; width: 30'>w</div>"
    "<div id=e style='height: 20; position: relative; top: 4'>v</div><div id=f style='height: 20'>u</div></div>";

constexpr const char* wordLine = "<div id=p style='width: 300'><span id=a>one two</span><span id=b>three</span>"
                                 "<span id=c>four five six</span><div id=d>block</div><span id=e>x</span></div>";

/// Changes of what a flow placement reads of a box's siblings, its targets and its parent besides their places.
constexpr AnchorChange flowChanges[] = {
    {inlineLine, "b:setDisplay(1)"},
    {inlineLine, "b:mergeStyle({position = 'absolute'})"},
    {inlineLine, "b:mergeStyle({position = 'relative'}) b:setTop(3)"},
    {inlineLine, "b:setMarginRight(9)"},
    {inlineLine, "l:moveChildToIndex(d, 1)"},
    {inlineLine, "l:prepend('<span class=box style=\"width: 20; height: 5\"></span>')"},
    {inlineLine, "c:destroy()"},
    {blockColumn, "a:setMarginBottom(15)"},
    {blockColumn, "c:setWidth('50')"},
    {blockColumn, "p:setWidth('200')"},
    {blockColumn, "d:setMarginTop(8)"},
    {blockColumn, "e:setTop(10)"},
    {blockColumn, "a:setDisplay(3)"},
    {blockColumn, "p:moveChildToIndex(f, 1)"},
    {wordLine, "a:html('one two three four five six seven')"},
    {wordLine, "d:setDisplay(2)"},
    {wordLine, "p:setWidth('120')"},
};

/// Changes after which a table's layout finds most of its boxes at the sizes that it gives them, and must still give
/// each box that something else resized, limited or emptied the size that laying the table out whole gives it.
constexpr AnchorChange resizeChanges[] = {
    {"<div id=p><table id=t><tr><td>a</td><td>bb</td></tr><tr><td>ccc</td><td>d</td></tr></table></div>",
     "t:querySelectorAll('td')[4]:append('<i style=\"width: 60; height: 30\"></i>') settle() "
     "t:querySelectorAll('td')[4]:destroyChildren()"},
    {"<div id=p><table id=t><tr><td>longer words here</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table></div>",
     "t:querySelectorAll('td')[1]:html('x')"},
    {"<div id=p><table id=t><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table></div>",
     "local rows = t:querySelectorAll('tr') rows[2]:resize(40, 3) settle() rows[1]:resize(rows[1]:getWidth(), 50)"},
    {"<div id=p><table id=t><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table></div>",
     "local rows = t:querySelectorAll('tr') rows[1]:setMaxSize({width = 30, height = 4}) settle() "
     "rows[1]:setMaxSize({width = -1, height = -1})"},
    {"<div id=p><table id=t><tr><td>a</td><td>b</td></tr></table></div>",
     "local done = false t.onLayoutUpdate = function(self) log('t') if not done then done = true "
     "t:querySelectorAll('tr')[1]:resize(20, 9) end end "
     "for i = 1, 6 do t:append('<tr><td>' .. string.rep('w ', i) .. '</td><td>v</td></tr>') settle() end"},
    {"<div id=p style='width: 200'><table id=t style='width: 100%'><tr><td>a</td><td>b</td></tr>"
     "<tr><td>c</td><td>d</td></tr></table></div>",
     "p:setWidth('120') settle() t:querySelectorAll('td')[2]:setWidth('90') settle() p:setWidth('260')"},
};

} // namespace

// The rects were taken from the layout as it stood before it learned to skip work: making the layout faster must not
// move a single widget. They were taken again once the grid asked its columns for what the cells' content asks for
// and gave the cells the column rules' widths: before, a table whose grid and rules placed its cells otherwise came to
// rest at whichever of the two had run last, and its width at what the grid read back of the rules' shares. Three, and
// one below, were taken again once a text in a cell that its table gave another width took that width, as its own pass
// after the table's gives it on a load: a text that had been sized before its table's last run kept the width of the
// cell then. Twenty-three, and fifteen below, were taken again once the column rules had a column for each cell of
// the longest row in a table of automatic width too, with the spans giving way to the cells after them, and a span
// left with one column asked it for its content or its stated width: each of those pages holds a table with a
// spanning cell. Before, a table of automatic width counted every column that its rows' spans cover, and shared the
// columns that only a span covers evenly with those of the cells after it, or the percentage of a span was lost.
// Eighteen, and eight below, were taken again once a measured box asked for its content with its own paddings around
// it: the blocks that hold a padded table, or a table of padded cells, came out taller by those paddings, and what
// follows them lower; no width changed. Before, the measure set such a box's content against its rect, which holds
// the paddings, so a box whose content had grown since its last layout lost them. Two, and nine below, were taken
// again once a cell that states a width in pixels asked a measure for that width, which its column holds it to, and
// not for its content's unwrapped width: each of those pages holds such a cell whose content is wider than it, in a
// table that a box around measures (a box that fits its content, a flex item, or the cell of an outer table). Those
// boxes came out as wide as the columns of the tables in them, narrower than before, and what stands in and after them
// moved with them. Two below were taken again once a cell of a stated pixel width asked its column for that width
// alone: the width holds the cell's paddings, and counted once more they widened the column past the cell. In each of
// those pages a script gives a padded cell a pixel width; its column and the table narrowed by the paddings, and the
// other columns of a table of stated width took what that freed. Two were taken again once a cell that spans columns
// and states a pixel width held its columns to that width, as a cell of one column holds its own: each of those pages
// holds a spanning cell of 30 pixels over columns that asked for less, or for more, than that in all. Before, the span
// got whatever its columns came to, 150 pixels in one of them, and now the 30 that it states; the columns that it
// covers are stated ones now, and the others of a table of stated width share what is left. One was taken again once
// such a span held each of its columns to an equal share of its width, as the grid that sizes the table does, and not
// to equal parts of what they lacked together: its 30 pixel span over columns that ask for 18 and nothing gives them
// 18 and 15, where they had 24 and 6, and the other columns of its table of 300 share one pixel less each.
TEST_F(HtmlTableTest, GeneratedTablesKeepEveryRect)
{
    const uint64_t expected[] = {
        0xe0652e74f2f8d4e5, 0x79313569d20f377a, 0x86826ad719281c2f, 0x2cad97084cf689cb, 0x51debb7f21ebe6f8,
        0x38ef70b0b015b0d7, 0x62dd5fb90e6e13c9, 0x7dfe2c2d2a385ef2, 0x96117635b17d4d6e, 0xedaf40213521010d,
        0x5dd43b57715d0c70, 0x8b0f01c145934071, 0x59a41cb69eab8a93, 0x9528799d17fd5af5, 0x410bc5f35a7dcebd,
        0xc63a20a661e75ee9, 0x99bd9f33163764c2, 0x911974a046c23501, 0x59e6864b5ded7235, 0xb7b960eeabb16663,
        0x7ac2c36e02fe0a55, 0x65a97066088bb401, 0xf777c4e31597806c, 0x3b4a46c0a505feff, 0x22cc4043c482e855,
        0x3bedd910c6cd8c1f, 0x823dafd0cfcb532d, 0x113c12b97948c45d, 0xa66256f0ecf27c2b, 0xaa4669af858ccd67,
        0xdbb70af9216e0369, 0x1fd4d717aa649e5a, 0xfcb87b7d1086c959, 0x831cf3046db33057, 0xcfd81bdac1d38919,
        0xba68c4ad8ad1a102, 0xb00a36d0f220e125, 0xc7cc99df90a0117,  0xbdbcdf9304cd40fb, 0xeb6c50de166614fd,
        0x3b788a8ac4ff3db9, 0x6c5dc2244245305f, 0x3708fd72b040b675,
    };
    std::vector<std::string> pages = fixedPages();
    for (uint64_t seed = 0; pages.size() < std::size(expected); ++seed)
        pages.push_back(makePage(seed));

    std::vector<uint64_t> found;
    for (size_t index = 0; index < pages.size(); ++index)
        found.push_back(digestAcross(pages[index], laterChanges[index % std::size(laterChanges)]));
    EXPECT_EQ(hexList(found), hexList(expected));
}

// Recorded as the test above was: a change inside a table lays the table out as laying it out whole did.
TEST_F(HtmlTableTest, ChangesInsideTablesKeepEveryRect)
{
    const uint64_t expected[] = {
        0x47abd69c4228a089, 0xf2a5a4701652b2e6, 0xacf0429548c7b633, 0x4022c3fbebd8ac8f, 0x9c2e6cb28ea68cf0,
        0x9db458c012c12697, 0x40124015b456d389, 0x2a9e0424aed6f15e, 0xe6df91f239cac984, 0x24770091af8434c3,
        0x963bbfb26df887b4, 0xee88c32ca3c52061, 0xb83c0230d6cfa2c2, 0xa554e4313632d7dc, 0x54fb564c6027d8af,
        0xe125571fa2180eab, 0xa2fd0d5cf9cb53f0, 0x92f0fee482c921a2, 0x576cae44b1ffd442, 0xd0c7c587df080c78,
        0xbf83ae9d9758e9,   0xb2f6f3805faf4bfc, 0x13454328c516642a, 0xb0866d5669b31d6e, 0x59d9f3508ee87792,
        0x7bc9b4482600b850, 0x1259ea1090c2ba1c, 0xd1cc0e93a42ff342,
    };
    std::vector<uint64_t> found;
    for (uint64_t seed = 100; seed < 100 + 4 * std::size(cellChanges); ++seed)
        found.push_back(digestAcross(makePage(seed), cellChanges[seed % std::size(cellChanges)]));
    EXPECT_EQ(hexList(found), hexList(expected));
}

/// Each cell's width by the kept plan against a plan made afresh of the table as it stands; gives the fresh widths.
html_layout::CellWidths expectKeptPlanIsFresh(const html_layout::ColumnPlan& kept, const UIWidget& table,
                                              const std::string& context)
{
    html_layout::CellWidths fresh = html_layout::planTableColumns(table);
    size_t matched = 0;
    const auto compare = [&](const UIWidget& row) {
        if (row.getDisplay() != DisplayType::TableRow)
            return;
        const UIWidgetList cells = html_layout::cellsOf(row);
        for (size_t position = 0; position < cells.size(); ++position) {
            const auto found = fresh.find(cells[position].get());
            const std::optional<html_layout::Pixels> expected =
                found == fresh.end() ? std::nullopt : std::optional(found->second);
            EXPECT_EQ(kept.findWidth(row, position), expected) << context << ", cell " << position;
            matched += expected ? 1 : 0;
        }
    };
    for (const UIWidgetPtr& child : table.getChildren()) {
        compare(*child);
        for (const UIWidgetPtr& row : html_layout::isRowGroup(*child) ? child->getChildren() : UIWidgetList())
            compare(*row);
    }
    EXPECT_EQ(matched, fresh.size()) << context;
    return fresh;
}

// Changes made from the engine's side count no script call, so the kept plan reads again only the rows whose stamps
// moved; some rounds lay the page out in between, others ask the plan at once. Deep boxes count too: a cell of
// automatic width asks for the widest stated width below it.
TEST_F(HtmlTableTest, KeptColumnWidthsEqualThoseOfAFreshPlanAfterEveryChange)
{
    for (uint64_t seed = 0; seed < 60; ++seed) {
        std::string page = makePage(seed);
        if (seed % 3 == 0)
            page.insert(page.find("<td") + 3, "><div><b><i style='width: 7'></i></b></div></td><td");
        openAndSettle(page);
        Dice dice(seed);
        UIWidget& table = *find("t");
        html_layout::ColumnPlan kept;
        const bool first = kept.update(table);
        html_layout::CellWidths last = expectKeptPlanIsFresh(kept, table, fmt::format("seed {}, first use", seed));
        EXPECT_EQ(first, !last.empty()) << "seed " << seed;
        for (int round = 0; round < 8; ++round) {
            const UIWidgetList below = table.recursiveGetChildren();
            UIWidget& box =
                round == 7 || below.empty() ? table : *below[static_cast<size_t>(dice.roll(std::ssize(below)))];
            switch (dice.roll(4)) {
            case 0: box.setWidth(std::to_string(5 + dice.roll(120))); break;
            case 1: box.setPaddingLeft(dice.roll(9)); break;
            case 2: box.setMarginRight(dice.roll(9)); break;
            default:
                if (&box != &table)
                    box.destroy();
            }
            if (dice.chance(50))
                settleAll();
            const bool changed = kept.update(table);
            const std::string context = fmt::format("seed {}, round {}", seed, round);
            const html_layout::CellWidths fresh = expectKeptPlanIsFresh(kept, table, context);
            if (fresh != last) {
                EXPECT_TRUE(changed) << context;
            }
            last = fresh;
        }
    }
}

// Recorded as the tests above were, with every geometry event in the order that scripts saw it: the anchor layout may
// skip boxes that nothing moved, but must place again, in the same order, each box that a change can reach.
TEST_F(HtmlTableTest, MovesUnderAnchoredBoxesKeepEveryRectAndEvent)
{
    lua.run(R"(
        geometryLog = {}
        -- By place in the tree: generated names depend on what ran before.
        local function path(widget)
            local parent = widget:getParent()
            return parent and path(parent) .. '.' .. parent:getChildIndex(widget) or ''
        end
        function watch()
            for _, widget in ipairs(root:recursiveGetChildren()) do
                widget.onGeometryChange = function(self, new, old)
                    table.insert(geometryLog, string.format('%s %d %d %d %d<%d %d %d %d', path(self), new.x, new.y,
                        new.width, new.height, old.x, old.y, old.width, old.height))
                end
            end
        end)");
    // The third page's first row comes to state a height of 33, and its cell fills that row. The line of inline
    // blocks in a 200 px box breaks before its last block, so the box is 46 tall, as a browser has it: the three
    // digests of that line were recorded again once a measure of what holds the box laid the line out in the box's
    // own width, where it had laid it out as one line before.
    const uint64_t expected[] = {
        0xfc8cd4f3f29411fe, 0x89341bc0f4e57600, 0xeeee3bb85f6d0c83, 0xd26ea13a9bee0826, 0x8ab39da10d2a39a6,
        0x83a623ecbc83e9b8, 0x1eb1e73fb5846687, 0x357dcd7f838b2e11, 0x6ba80cf116b13683,
    };
    std::vector<uint64_t> found;
    for (const AnchorChange& change : anchorChanges)
        found.push_back(digestWithLog(change.page, change.change, "geometryLog"));
    EXPECT_EQ(hexList(found), hexList(expected));
}

TEST_F(HtmlTableTest, FlowBoxesStandWhereAPlacementWithNothingSkippedPutsThem)
{
    for (const AnchorChange& change : flowChanges) {
        SCOPED_TRACE(change.change);
        openAndSettle(change.page);
        const std::string before = allRects();
        lua.run(change.change);
        settleAll();
        EXPECT_NE(allRects(), before);
        EXPECT_EQ(movedByAFullPlacement(), "");
    }
}

// Recorded as the tests above were, with every layout update and geometry event in the order that scripts saw them:
// a box that a table's layout finds at its size is passed over only when resizing it again would change nothing.
// Since the grid gives the cells the column rules' widths, it no longer resizes a cell that the rules then resize
// back, and the updates that this took are gone.
TEST_F(HtmlTableTest, ResizedTablePartsGetTheirSizesAndEventsAgain)
{
    watchLayoutsAndGeometry();
    // The first two cells, emptied by destroyChildren and by html(), lay out as fresh loads of their final markup, and
    // so does the row whose maximum a script set and lifted again.
    const uint64_t expected[] = {
        0x12caa8971bf0aa89, 0xfbb4dbdfaeb03bc9, 0x35d3d486a1e7f4e,
        0xbb6303940d9a0f22, 0xb2fb6c1d14b759be, 0x5d993f97291aeb29,
    };
    std::vector<uint64_t> found;
    for (const AnchorChange& change : resizeChanges)
        found.push_back(digestWithLog(change.page, change.change, "eventLog"));
    EXPECT_EQ(hexList(found), hexList(expected));
}

namespace {

/// Changes that leave a box's top, left and width where they were and give it another height, or that edit a box's
/// size specs, under boxes that read the lower edges of their parent or nothing of its height.
constexpr AnchorChange heightChanges[] = {
    {"<table id=t><tr><td style='vertical-align: middle'><b>a</b></td><td id=d>b</td></tr></table>",
     "d:append('<div>x</div><div>y</div>') settle()"},
    {"<table id=t><tr><td style='vertical-align: bottom'><b>a</b></td><td id=d>b</td></tr></table><div>after</div>",
     "d:append('<div>x</div><div>y</div>') settle() d:destroyChildren() settle()"},
    {"<div id=p style='align-items: center; height: 40'><div style='width: 20; height: 10'></div></div>",
     "p:setHeight('90') settle() p:setHeight('20') settle()"},
    {"<div id=p style='position: relative; height: 50'><div style='position: absolute; bottom: 5; width: 10; "
     "height: 10'></div><div style='position: absolute; top: 20%; width: 10; height: 10'></div></div>",
     "p:setHeight('120') settle()"},
    {"<div id=p style='height: 50'><div style='position: relative; top: 10%; height: 10'>a</div>"
     "<div style='height: 50%'>b</div></div>",
     "p:setHeight('150') settle() p:setHeight('auto') settle()"},
    {"<div id=p style='width: 200'><div id=x>some text</div><div>below</div></div>",
     "x:setWidth('50%') settle() x:setWidth('auto') settle() x:setWidth('70') settle() x:setHeight('30') settle()"},
    {"<div id=p style='width: 200'><div id=x>some text</div><div>below</div></div>",
     "x:setMaxSize({width = 50, height = 5}) settle() x:setHeight('30') settle() "
     "x:setMaxSize({width = -1, height = -1}) settle()"},
    {"<div id=p><span style='display: inline-block; width: 10; height: 10'></span><span id=y "
     "style='display: inline-block; vertical-align: middle; width: 10; height: 10'></span> text</div>",
     "y:setHeight('40') settle() y:setHeight('4') settle()"},
    {"<table><tr><td><table id=t><tr><td>a</td></tr></table></td><td style='vertical-align: middle'>m</td></tr>"
     "</table><div>after</div>",
     "for i = 1, 3 do t:append('<tr><td>' .. string.rep('w ', i) .. '</td></tr>') settle() end settle()"},
    {"<table id=t><colgroup><col></colgroup><tr><td>a</td></tr></table>",
     "t:append('<tr><td>b</td></tr>') settle() t:querySelectorAll('tr')[1]:destroy() settle()"},
    {"<div id=p style='width: 200'><div style='float: left; width: 30; height: 10'></div><div id=x>text</div>"
     "</div><div>after</div>",
     "x:setHeight('50') settle() p:setHeight('80') settle()"},
};

} // namespace

// Recorded as the tests above were: a box that follows none of its parent's lower edges may be passed over while the
// parent only grows or shrinks downwards, and every other box must still get its place and its events in order.
TEST_F(HtmlTableTest, HeightChangesKeepEveryRectAndEvent)
{
    watchLayoutsAndGeometry();
    // The second cell, emptied by destroyChildren, lays out as a fresh load of its final markup, and so does the box
    // whose maximum a script set and lifted again. The box given 70 px has the same rects and geometry events as when
    // it was recorded, with two layout updates fewer: the second since a measure lays its share of 50 % out in that
    // share of its parent's 200 pixels, where it fitted the share to its text first. The three pages of a block in a
    // block of 200 pixels have the same rects and geometry events as when they were recorded, with five, four and one
    // layout updates fewer, since a measure lays such a block out in its parent's width from the start.
    const uint64_t expected[] = {
        0x13cd6f29d840c3eb, 0xa366daff5711c4d5, 0xc777f0da70d0bbed, 0x565f6490602d4a2b,
        0x615b61f998c94d5f, 0xe80bee26e9ed7806, 0x7b5a953d09ff8e56, 0xed3a637c597daa7d,
        0x958181a0841f886c, 0x427a704206b1b51f, 0x413458d9e23e0f5c,
    };
    std::vector<uint64_t> found;
    for (const AnchorChange& change : heightChanges) {
        SCOPED_TRACE(change.change);
        found.push_back(digestWithLog(change.page, change.change, "eventLog"));
        EXPECT_EQ(movedByAFullPlacement(), "");
    }
    EXPECT_EQ(hexList(found), hexList(expected));
}

// The layout keeps state per widget, per flush and per process (revisions, plans, counters); none of it may make a
// page come out otherwise because other pages were laid out and destroyed before it.
TEST_F(HtmlTableTest, APageLaysOutAsOnTheFirstLoadAfterOtherPages)
{
    constexpr const char* pages[] = {
        "<table id=t><tr><td id=d></td><td>c</td></tr></table>",
        "<div id=p style='width: 120'><table id=t><tr><td>longer words here</td><td></td></tr>"
        "<tr><td colspan=2 style='padding: 2 5'><i style='width: 30; height: 9'></i></td></tr></table></div>",
    };
    std::vector<std::string> first;
    for (const char* page : pages) {
        openAndSettle(page);
        first.push_back(allRects());
    }
    for (uint64_t seed = 0; seed < 12; ++seed)
        openAndSettle(makePage(seed));
    for (size_t index = 0; index < std::size(pages); ++index) {
        SCOPED_TRACE(pages[index]);
        openAndSettle(pages[index]);
        EXPECT_EQ(allRects(), first[index]);
    }
}

// A table loaded with a pixel width and height lays its rows and cells out around what they hold; only a size that
// a script gives it later asks its layout to run again in the new size.
TEST_F(HtmlTableTest, ATableLoadedWithAPixelSizeHoldsItsCellsContent)
{
    openAndSettle("<table id=t style='width: 100px; height: 120px'><tr id=r style='width: 40px'><td id=c><div id=d "
                  "style='width: 120px; height: 100%'>hello world</div></td></tr></table>");
    const auto height = [this](const char* id) { return find(id)->getHeight(); };
    EXPECT_EQ(height("d"), 12);
    EXPECT_GE(height("c"), height("d"));
    EXPECT_GE(height("r"), height("c"));
}

// A script's change lays the page out again from the start, in the order in which a load queues the boxes: each case
// of the two tests above must come out as a load of its final markup does.
TEST_F(HtmlTableTest, TablesThatAScriptChangedLayOutAsAFreshLoadOfTheirMarkup)
{
    struct Case {
        std::string page;
        const char* change;
    };
    std::vector<Case> cases;
    std::vector<std::string> pages = fixedPages();
    for (uint64_t seed = 0; pages.size() < 43; ++seed)
        pages.push_back(makePage(seed));
    for (size_t index = 0; index < pages.size(); ++index) {
        if (const char* change = laterChanges[index % std::size(laterChanges)])
            cases.push_back({pages[index], change});
    }
    for (uint64_t seed = 100; seed < 100 + 4 * std::size(cellChanges); ++seed)
        cases.push_back({makePage(seed), cellChanges[seed % std::size(cellChanges)]});

    // What the changes that give a size do to the markup; the others change it themselves.
    const auto state = [](const UIWidgetPtr& widget, const std::string& declaration) {
        const HtmlNodePtr& node = NodeHooks::of(*widget)->getNode();
        node->setAttribute("style", node->getAttribute("style") + "; " + declaration);
    };
    std::vector<std::string> faults;
    for (const Case& page : cases) {
        openAndSettle(page.page);
        lua.run(page.change);
        settleAll();
        const std::string changed = allRects();
        const UIWidgetList cells = g_ui.getRootWidget()->recursiveGetChildById("t")->querySelectorAll("td");
        if (page.change == cellChanges[1])
            state(cells.front(), "width: 45");
        else if (page.change == cellChanges[2])
            state(cells.back(), "height: 40");
        else if (page.change == cellChanges[6])
            state(cells.back(), "width: 10%");
        else if (page.change == laterChanges[1])
            state(g_ui.getRootWidget()->recursiveGetChildById("p"), "width: 333");
        const std::string markup =
            page.page.substr(0, page.page.find("<html>")) + g_html.findHtml(this->page)->root->outerHTML();
        openAndSettle(markup);
        if (allRects() != changed)
            faults.push_back(page.change + (" on " + page.page));
    }
    EXPECT_EQ(faults, std::vector<std::string>());
}

/// The rects that `layOut` gives with every table run running, every anchor pass looking at each child of its settled
/// run, the cells' minimums summed over set-up columns and every box that fits its content given its length again
/// after each change inside it, then with the runs that would change nothing and the quiet children of the runs passed
/// over, minimums looked for first and lengths that wait for their measure left as they are; all are on again
/// afterwards.
template<typename LayOut>
std::pair<std::vector<std::string>, std::vector<std::string>> runningAndReusing(const LayOut& layOut)
{
    html_layout::setTableRunReuse(false);
    UIAnchorLayout::setQuietRunShortcut(false);
    html_layout::setMinimumsLookedForFirst(false);
    html_layout::setWaitingSizesLeftAsTheyAre(false);
    std::vector<std::string> running = layOut();
    html_layout::setTableRunReuse(true);
    UIAnchorLayout::setQuietRunShortcut(true);
    html_layout::setMinimumsLookedForFirst(true);
    html_layout::setWaitingSizesLeftAsTheyAre(true);
    return {std::move(running), layOut()};
}

// A run that the layout passes over must be one that would have changed nothing: loads and changes of the same pages
// come out alike, rect for rect, whether every layout that the size passes ask for runs or only those that may change
// something. The pages have tables of stated width with deep boxes, whose column rules read below the cells, and texts
// that take the width of their cells one row after the other as a load sizes them. The pages are split over three
// tests, each of which a build with sanitizers runs well within its time: the table of 100 rows of 20 cells alone,
// the other large tables, and the rest.
class HtmlTableRunsPassedOverTest : public HtmlTableTest {
protected:
    static constexpr size_t pageCount = 43;

    void expectRunsPassedOverLeaveEveryRect(size_t first, size_t end)
    {
        std::vector<std::string> pages = fixedPages();
        pages.push_back("<div id=p><table id=t style='width: 244'>" +
                        repeated("<tr><td>Guild member</td><td style='width: 40; text-align: right'>7</td></tr>", 40) +
                        "</table></div>");
        pages.push_back(
            "<div id=p style='width: 300'><table id=t style='width: 90%'>" +
            repeated("<tr><td><div><b><i style='width: 7; height: 4'></i></b></div></td><td>x y</td></tr>", 8) +
            "</table></div>");
        // Boxes right in the cells, which only the stamps of their rows reach.
        pages.push_back("<div id=p><table id=t style='width: 200'>" +
                        repeated("<tr><td><i style='width: 7; height: 4'></i></td><td>x y</td></tr>", 6) +
                        "</table></div>");
        // Minimum widths of cells, which a table of stated width widens to hold, alone and with a span.
        pages.push_back("<div id=p><table id=t style='width: 100'>" +
                        repeated("<tr><td style='min-width: 60'>a</td><td style='min-width: 50'>b</td></tr>", 5) +
                        "</table></div>");
        pages.push_back("<div id=p><table id=t style='width: 120'><tr><td colspan=2 style='min-width: 150'>a</td>"
                        "<td>b</td></tr><tr><td>c</td><td>d</td><td style='min-width: 30'>e</td></tr></table></div>");
        for (uint64_t seed = 0; pages.size() < pageCount; ++seed)
            pages.push_back(makePage(seed));
        std::vector<const char*> changes(std::begin(cellChanges), std::end(cellChanges));
        changes.insert(changes.end(), std::begin(laterChanges) + 1, std::end(laterChanges));
        changes.push_back("for _, box in ipairs(t:querySelectorAll('i')) do box:setWidth('61') end");
        changes.push_back("local cells = t:querySelectorAll('td') cells[1]:html('<div><b><i style=\"width: 140; "
                          "height: 3\"></i></b></div>')");
        changes.push_back("for _, cell in ipairs(t:querySelectorAll('td')) do cell:html('w') end");
        // A minimum given to a cell of a table that had none, and one taken back.
        changes.push_back("t:querySelectorAll('td')[1]:setMinWidth(260)");
        changes.push_back("for _, cell in ipairs(t:querySelectorAll('td')) do cell:setMinWidth(0) end");
        // Texts put into one cell: one of the size that the cell has, and one that wraps and makes its row taller.
        changes.push_back("local cells = t:querySelectorAll('td') cells[#cells]:html('12345')");
        changes.push_back(
            "local cells = t:querySelectorAll('td') cells[math.ceil(#cells / 2)]:html('a b c d e f g h')");

        const auto [running, reusing] = runningAndReusing([&] {
            std::vector<std::string> rects;
            for (size_t index = first; index < end; ++index) {
                openAndSettle(pages[index]);
                rects.push_back(allRects());
                lua.run(changes[index % changes.size()]);
                settleAll();
                rects.back() += " / " + allRects();
                // From the engine's side, which makes no script call: only the column rules read these boxes.
                for (const UIWidgetPtr& box : find("t")->querySelectorAll("i"))
                    box->setWidth("77");
                settleAll();
                rects.back() += " / " + allRects();
            }
            return rects;
        });
        for (size_t index = first; index < end; ++index) {
            EXPECT_EQ(reusing[index - first], running[index - first])
                << pages[index] << "\nchanged by " << changes[index % changes.size()];
        }
    }
};

TEST_F(HtmlTableRunsPassedOverTest, LeaveEveryRectAsRunningThemDoesInATableOf100RowsOf20Cells)
{
    expectRunsPassedOverLeaveEveryRect(0, 1);
}

TEST_F(HtmlTableRunsPassedOverTest, LeaveEveryRectAsRunningThemDoesInTheOtherLargeTables)
{
    expectRunsPassedOverLeaveEveryRect(1, 4);
}

TEST_F(HtmlTableRunsPassedOverTest, LeaveEveryRectAsRunningThemDoesInTheSmallTables)
{
    expectRunsPassedOverLeaveEveryRect(4, pageCount);
}

// A change of one cell's text in a long ledger places the rows again one by one, each with its own pass of the table's
// anchors, and moves the rows below a row that grew. Made from the engine's side, which makes no script call, each
// change follows from where the boxes stand. The rects, and every geometry event and layout update in the order that
// scripts saw them, after each change of the sequence, first and later, must be those of looking at every child.
TEST_F(HtmlTableTest, PassesOverQuietRowsLeaveEveryRectAndEventAsLookingAtEachRowDoes)
{
    watchLayoutsAndGeometry();
    const std::string ledger =
        "<div id=p><table id=t style='width: 244'>" +
        repeated("<tr><td>Guild member</td><td style='width: 40; text-align: right'>7</td></tr>", 30) +
        "</table><div>after</div></div>";
    struct Change {
        size_t cell;        ///< Among the table's cells.
        const char* markup; ///< Given to the cell, or null to give its row a height.
    };
    // The same width and height, a text that wraps onto a second line and back, two rows at once, the first and the
    // last row, and a row that states a height.
    constexpr Change changes[] = {
        {31, "8"},  {31, "12345"}, {31, "7"}, {31, "12345"}, {7, "a b c d e f"}, {45, "9"},
        {1, "123"}, {59, "12345"}, {0, "x"},  {7, "y"},      {20, nullptr},      {21, "12345"},
    };
    const auto [running, reusing] = runningAndReusing([&] {
        std::vector<std::string> logs;
        openAndSettle(ledger);
        lua.run("eventLog = {} watch()");
        for (const Change& change : changes) {
            const UIWidgetList cells = find("t")->querySelectorAll("td");
            if (change.markup)
                cells[change.cell]->html(change.markup);
            else
                cells[change.cell]->getParent()->setHeight("30");
            settleAll();
            logs.push_back(allRects() + " / " + lua.eval("table.concat(eventLog, ',')"));
            lua.run("eventLog = {}");
        }
        return logs;
    });
    ASSERT_EQ(reusing.size(), running.size());
    for (size_t index = 0; index < running.size(); ++index)
        EXPECT_EQ(reusing[index], running[index]) << "after change " << index;
    // The changes reach the page: each one leaves something told.
    for (const std::string& log : reusing)
        EXPECT_THAT(log, testing::Not(testing::EndsWith(" / ")));
}

// The texts of several rows' cells take new heights, as their size passes give them, between two layouts of their
// table in one flush, the first of which changed nothing: the check that a second run would change nothing either
// must read each of those rows, though the stamps of what holds them name only the last. One row grows and the last
// one changed measures as before, in the table's own rows, in a group's and across two groups. The rects right after
// the second layout are those that running every layout gives, and those that reading every row's stamps gives.
TEST_F(HtmlTableTest, TextsOfSeveralRowsSizedBetweenTwoLayoutsOfTheTableReachEachRow)
{
    const std::string rows = repeated("<tr><td>a</td><td>x</td></tr>", 6);
    const std::string pages[] = {
        "<div id=p><table id=t style='width: 200'>" + rows + "</table></div>",
        "<div id=p><table id=t style='width: 200'><tbody>" + rows + "</tbody></table></div>",
        "<div id=p><table id=t style='width: 200'><thead>" + rows + "</thead><tbody>" + rows + "</tbody></table></div>",
    };
    // The first cells' texts by their row among the table's, with the height that each gets in turn; 12 is that of a
    // line. A text that gets another height and its own back leaves its row as the last run measured it.
    const std::vector<std::vector<std::pair<size_t, int>>> changes = {
        {{0, 30}, {4, 20}, {4, 12}},
        {{5, 20}, {1, 25}, {1, 12}},
        {{2, 25}, {3, 30}, {3, 12}, {0, 20}, {0, 12}},
        {{8, 33}, {2, 20}, {2, 12}},
        {{1, 40}, {9, 20}, {9, 12}},
        {{3, 20}},
        {{4, 30}, {4, 12}, {5, 20}, {5, 12}},
    };
    for (const std::string& page : pages) {
        std::vector<std::string> seen[3];
        for (const int way : {0, 1, 2}) {
            html_layout::setTableRunReuse(way >= 1);
            html_layout::setChangedRowsFoundByStamps(way >= 2);
            for (const auto& change : changes) {
                openAndSettle(page);
                UIWidgetList texts;
                for (const UIWidgetPtr& row : find("t")->querySelectorAll("tr"))
                    texts.push_back(row->getChildren().front()->getChildren().front());
                if (std::ranges::any_of(change, [&](const auto& text) { return text.first >= texts.size(); }))
                    continue;
                // The first run marks the sizes resolved in this flush; the second changes nothing.
                html_layout::layoutTable(*find("t"));
                html_layout::layoutTable(*find("t"));
                for (const auto& [row, height] : change)
                    html_layout::resolveSize(*texts[row], html_layout::Axis::Vertical, height);
                html_layout::layoutTable(*find("t"));
                seen[way].push_back(allRects());
            }
        }
        html_layout::setTableRunReuse(true);
        html_layout::setChangedRowsFoundByStamps(true);
        EXPECT_EQ(seen[1], seen[0]) << page;
        EXPECT_EQ(seen[2], seen[0]) << page;
    }
}

// Each change below reaches what the passing over compares in its own way: a cell's width alone, the cell's own box,
// a table inside a cell, a cell over several rows, the rows, the spans and a parent that a percentage follows. The
// rects after it, and after a second round of changes from the engine's side, must be those of running every run.
TEST_F(HtmlTableTest, RunsPassedOverAnswerAsRunningThemForEachKindOfChange)
{
    struct Case {
        const char* page;
        const char* change;
    };
    constexpr const char* twoByTwo = "<div id=p style='width: 400'><table id=t><tr><td id=a>one</td><td id=b>two "
                                     "words</td></tr><tr><td id=c>three</td><td id=d>four</td></tr></table></div>";
    constexpr const char* spanned = "<div id=p style='width: 400'><table id=t><tr><td id=a rowspan=2>tall</td>"
                                    "<td id=b>b</td></tr><tr><td id=c>c</td></tr><tr><td id=d colspan=2>d</td></tr>"
                                    "</table></div>";
    constexpr const char* nested = "<div id=p style='width: 400'><table id=t><tr><td id=a><table id=u><tr><td id=x>"
                                   "inner</td><td>cell</td></tr></table></td><td id=b>b</td></tr></table></div>";
    constexpr const char* percent = "<div id=p style='width: 300'><table id=t style='width: 50%'><tr><td id=a>one</td>"
                                    "<td id=b>two</td></tr><tr><td id=c>three</td><td id=d>x</td></tr></table></div>";
    constexpr const char* shares = "<div id=p style='width: 400'><table id=t><tr><td id=a style='width: 50%'>one "
                                   "two</td><td id=b style='width: 20%'>b</td></tr><tr><td id=c>c</td><td id=d>d</td>"
                                   "</tr></table></div>";
    constexpr const char* tallShare = "<div id=p style='width: 200; height: 200'><table id=t style='height: 50%'><tr>"
                                      "<td id=a>one</td><td id=b style='height: 30%'>b</td></tr></table></div>";
    constexpr const char* boxed =
        "<div id=p style='width: 400'><table id=t><tr><td id=a><div><b><i id=x style='width: "
        "10; height: 5'></i></b></div></td><td id=b>b</td></tr><tr><td id=c>c</td><td id=d>d</td></tr>"
        "</table></div>";
    constexpr const char* boxedInWidth =
        "<div id=p style='width: 400'><table id=t style='width: 200'><tr><td id=a>"
        "<div><b><i id=x style='width: 10; height: 5'></i></b></div></td><td id=b>two words</td>"
        "</tr></table></div>";
    constexpr const char* spannedBox =
        "<div id=p style='width: 400'><table id=t><tr><td id=a rowspan=2><div><b><i "
        "id=x style='width: 10; height: 5'></i></b></div></td><td id=b>b</td></tr><tr><td id=c>c"
        "</td></tr><tr><td id=d colspan=2>d</td></tr></table></div>";
    constexpr Case cases[] = {
        {twoByTwo, "a:getChildByIndex(1):setText('one two three four five')"},
        {twoByTwo, "a:getChildByIndex(1):setText('o')"},
        {twoByTwo, "b:getChildByIndex(1):setText('two words and more')"},
        {twoByTwo, "a:setPadding(6)"},
        {twoByTwo, "d:setPadding(3)"},
        {twoByTwo, "a:setMarginTop(5) b:setMarginLeft(4)"},
        {twoByTwo, "a:append('<i style=\"width: 1; height: 1\"></i>')"},
        {twoByTwo, "t:getChildByIndex(1):insert(1, '<tr><td>new first row</td><td>y</td></tr>')"},
        {twoByTwo, "t:querySelectorAll('tr')[1]:destroy()"},
        {twoByTwo, "t:querySelectorAll('tr')[1]:html('<td colspan=2>one</td>')"},
        {spanned, "a:getChildByIndex(1):setText('a much longer text in the tall cell')"},
        {spanned, "a:append('<i style=\"width: 30; height: 80\"></i>')"},
        {spanned, "t:querySelectorAll('tr')[3]:html('<td>d</td><td>e</td>')"},
        {spanned, "c:destroy()"},
        {nested, "x:getChildByIndex(1):setText('inner text grown wider')"},
        {nested, "x:append('<i style=\"width: 5; height: 50\"></i>')"},
        {nested, "u:append('<tr><td>more</td><td>rows</td></tr>')"},
        {percent, "p:setWidth(500)"},
        {percent, "p:setWidth(120)"},
        {percent, "a:getChildByIndex(1):setText('one two three four five six')"},
        {twoByTwo, "a:getChildByIndex(1):setText('one two three four five six seven') p:setWidth(60)"},
        {twoByTwo, "p:setWidth(30)"},
        {shares, "p:setWidth(150)"},
        {shares, "a:getChildByIndex(1):setText('wider words in the share')"},
        {tallShare, "p:setHeight(400)"},
        {tallShare, "p:setHeight(40)"},
        {boxed, "x:setWidth('80')"},
        {boxed, "x:setWidth('2')"},
        {boxed, "x:setHeight('30')"},
        {boxed, "x:setMarginLeft(20)"},
        {boxedInWidth, "x:setWidth('150')"},
        {boxedInWidth, "x:setWidth('3')"},
        {spannedBox, "x:setWidth('120')"},
        {spannedBox, "x:setHeight('90')"},
    };
    const auto [running, reusing] = runningAndReusing([&] {
        std::vector<std::string> rects;
        for (const Case& item : cases) {
            openAndSettle(item.page);
            lua.run("for _, id in ipairs({'a', 'b', 'c', 'd', 'x', 'u'}) do _G[id] = t:querySelector('#' .. id) end");
            const std::string before = allRects();
            lua.run(item.change);
            settleAll();
            rects.push_back(allRects());
            EXPECT_NE(rects.back(), before) << item.page << "\nchanged by " << item.change;
            lua.run("for _, id in ipairs({'a', 'b', 'c', 'd', 'x'}) do if _G[id] and not _G[id]:isDestroyed() and "
                    "_G[id]:getChildByIndex(1) then "
                    "_G[id]:getChildByIndex(1):setText('again') end end");
            settleAll();
            rects.back() += " / " + allRects();
            // From the engine's side, which makes no script call, as the boxes' own sizing does.
            for (const UIWidgetPtr& box : find("t")->querySelectorAll("i"))
                box->setWidth(box->getWidth() > 40 ? "6" : "66");
            settleAll();
            rects.back() += " / " + allRects();
        }
        return rects;
    });
    for (size_t index = 0; index < std::size(cases); ++index)
        EXPECT_EQ(reusing[index], running[index]) << cases[index].page << "\nchanged by " << cases[index].change;
    EXPECT_EQ(log.texts(), std::vector<std::string>{});
}

// The engine may change a span on a cell that it keeps, which stamps no widget; a later change elsewhere in the table
// must find the span changed in a row that nothing else moved, as running every run does.
TEST_F(HtmlTableTest, ASpanChangedOnAKeptCellIsReadInARowThatNothingElseMoved)
{
    struct Case {
        const char* tableStyle;
        const char* cell;
        const char* span;
        const char* value;
    };
    constexpr Case cases[] = {
        {"width: 300", "a", "rowspan", "3"}, {"width: 300", "d", "colspan", "2"}, {"", "a", "rowspan", "3"},
        {"", "d", "colspan", "2"},           {"width: 300", "a", "colrows", "2"},
    };
    const auto [running, reusing] = runningAndReusing([&] {
        std::vector<std::string> rects;
        for (const Case& item : cases) {
            openAndSettle(fmt::format(
                "<div id=p style='width: 400'><table id=t style='{}'><tr><td id=a><i style='display: block; width: "
                "10; height: 40'></i></td><td>bb</td></tr><tr><td id=d>d</td><td>e</td></tr><tr><td>k</td><td>l</td>"
                "</tr><tr><td id=n>n</td><td>o</td></tr></table></div>",
                item.tableStyle));
            NodeHooks::of(*find(item.cell))->getNode()->setAttribute(item.span, item.value);
            // From the engine's side, in the last row: no script call, and only that row's stamps move.
            find("n")->getChildByIndex(1)->setText("m");
            settle();
            settleAll();
            rects.push_back(allRects());
        }
        return rects;
    });
    for (size_t index = 0; index < std::size(cases); ++index)
        EXPECT_EQ(reusing[index], running[index])
            << cases[index].span << " on " << cases[index].cell << " in a table of '" << cases[index].tableStyle << "'";
}

// A text right in a cell wraps as soon as its table gives the cell another width, not only in its own size pass later
// in the queue, so that the rows of a long table grow in one run of the table and not one by one. Tables that nothing
// around them measures, loaded and then changed by a script and from the engine's side, come out alike both ways, rect
// for rect and geometry event for geometry event; only the passes of the rows' anchors are fewer.
TEST_F(HtmlTableTest, TextsThatWrapWithTheirCellsLeaveEveryRectAndGeometryEventAsTheirOwnSizePassesDo)
{
    struct Case {
        std::string page;
        const char* change;
    };
    const std::string wideRow = "<tr>" + repeated("<td>Name</td><td>Value</td>", 5) + "</tr>";
    const std::string ledgerRow = "<tr><td>Guild member</td><td style='width: 40; text-align: right'>7</td></tr>";
    const Case cases[] = {
        {"<table id=t style='width: 300'>" + repeated(wideRow, 12) + "</table>",
         "t:querySelectorAll('td')[23]:html('a longer text') t:setWidth('200')"},
        {"<table id=t style='width: 244'>" + repeated(ledgerRow, 20) + "</table>",
         "t:querySelectorAll('td')[22]:html('12345')"},
        {"<table id=t>" + repeated("<tr><td>one two</td><td>three four</td></tr>", 6) + "</table>", "t:setWidth('60')"},
        {"<div id=p style='width: 200; height: 400'><table id=t style='width: 100%'>" +
             repeated("<tr><td>alpha beta gamma</td><td>delta</td></tr>", 5) + "</table></div>",
         "p:setWidth('120')"},
        {"<table id=t style='width: 120'><tr><td rowspan=2>a b c d e f</td><td>g h</td></tr><tr><td colspan=2>i j k l "
         "m n</td></tr><tr><td>o</td><td>p q r s</td></tr></table>",
         "t:setWidth('80')"},
        {"<table id=t style='width: 100'><thead><tr><td>head er</td><td>x</td></tr></thead><tbody><tr style='height: "
         "30'><td>a b c</td><td>d</td></tr><tr><td>e</td><td>f g h i</td></tr></tbody></table>",
         "t:querySelectorAll('tr')[2]:setHeight('5')"},
        {"<table id=t style='width: 90'><tr><td>ab <b class=box style='width: 30; height: 6'></b> cd ef</td><td>gh</td>"
         "</tr></table>",
         "t:append('<tr><td>new words here</td><td>x y</td></tr>')"},
        {"<table id=t style='width: 200'><tr><td style='width: 25%; padding: 0 3'>one two three</td><td style='width: "
         "40'>four five</td><td>six</td></tr><tr><td>seven</td><td>eight nine</td><td>ten eleven twelve</td></tr>"
         "</table>",
         "t:setWidth('100')"},
        {"<table id=t style='width: 150'><tr><td>x</td><td>y</td></tr></table>",
         "t:querySelectorAll('td')[1]:html('many words in the first cell now') t:querySelectorAll('tr')[1]:destroy() "
         "t:append('<tr><td>one more row</td><td>z</td></tr>')"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // The generated tables, spans, nested tables and boxes in cells among them: as they are, in blocks that measure
    // what they hold, whose texts are left to their own passes, and in boxes of stated heights that measure nothing.
    // Those in a flex row or in a box that fits its content keep to the texts' own passes either way: seed 210 holds
    // its table in a flex row of a stated height, whose measure reads other lines where the texts wrap with their
    // cells.
    std::vector<uint64_t> seeds(28);
    std::iota(seeds.begin(), seeds.end(), 0);
    seeds.push_back(210);
    for (const uint64_t seed : seeds) {
        std::string page = makePage(seed);
        all.push_back({page, cellChanges[seed % std::size(cellChanges)]});
        stdext::replace_all(page, "<html><div id=p style='", "<html><div id=p style='height: 1500; ");
        stdext::replace_all(page, "<div><table id=t", "<div style='height: 1400'><table id=t");
        all.push_back({page, cellChanges[(seed + 3) % std::size(cellChanges)]});
    }
    /// The rects after the load, the change and a change from the engine's side, and the geometry events of both.
    const auto layOut = [&](bool wraps) {
        html_layout::setCellTextWrapping(wraps);
        std::vector<std::string> outcomes;
        watchLayoutsAndGeometry();
        for (const Case& item : all) {
            openAndSettle(item.page);
            std::string outcome = allRects();
            lua.run("eventLog = {} watch()");
            lua.run(item.change);
            settleAll();
            outcome += " / " + allRects();
            // From the engine's side, which makes no script call: the first cell's text wraps anew.
            const UIWidgetList cells = find("t")->querySelectorAll("td");
            if (const UIWidgetPtr text = cells.empty() ? nullptr : cells.front()->getChildByIndex(1);
                text && !text->hasChildren())
                text->setText("words that wrap in the cell");
            settleAll();
            outcome += " / " + allRects();
            for (const std::string& entry : stdext::split(lua.eval("table.concat(eventLog, ';')"), ";")) {
                if (!entry.starts_with("layout "))
                    outcome += "," + entry;
            }
            outcomes.push_back(std::move(outcome));
        }
        html_layout::setCellTextWrapping(true);
        return outcomes;
    };
    const std::vector<std::string> ownPasses = layOut(false);
    const std::vector<std::string> withCells = layOut(true);
    ASSERT_EQ(withCells.size(), ownPasses.size());
    for (size_t index = 0; index < all.size(); ++index)
        EXPECT_EQ(withCells[index], ownPasses[index]) << all[index].page << "\nchanged by " << all[index].change;
}

// A row whose percentage height counts as automatic, as in a table whose height follows its content, is as tall as
// its cells ask for, and its cells are as tall as it. Taken as stated, the row would keep the height that its own
// measure gave it, which counts what else it holds beside its cells; its cells take that height, and the next measure
// adds the rest to it again, so that the row grows on every cycle.
TEST_F(HtmlTableTest, ARowOfAPercentageHeightThatCountsAsAutomaticIsAsTallAsItsCells)
{
    struct Case {
        const char* what;
        const char* page;
        const char* rects;
    };
    constexpr Case cases[] = {
        {"a box beside the cells",
         "<div style='display: flex; width: 100px'><table id=t><tr id=r style='height: 50%'><td id=c>a</td>"
         "<div style='width: 20px; height: 30px'></div></tr></table></div>",
         "t: 0 0 20 12, r: 0 0 20 12, c: 0 0 20 12"},
        {"a text beside an empty cell, in a row",
         "<div style='display: flex; width: 40px'><table id=t><tr id=r style='height: 100%'><td id=c></td>Two swords "
         "of the old kingdom</tr></table><span style='width: 30'></span></div>",
         "t: 0 0 23 0, r: 0 0 23 0, c: 0 0 23 0"},
        {"the same in a row of a percentage height",
         "<div><div style='display: flex; height: 50%; width: 40px'><table id=t><tr id=r style='height: 100%; width: "
         "50%'><td id=c></td>Two swords of the old kingdom</tr></table><span style='width: 30'></span></div></div>",
         "t: 0 0 23 0, r: 0 0 23 0, c: 0 0 23 0"},
        // A cell's percentage of such a row counts as automatic as well: the cell fills its row.
        {"a cell of a percentage height",
         "<table id=t><tr id=r><td id=c style='height: 50%'>a</td><td><div style='width: 20px; height: 40px'></div>"
         "</td></tr></table>",
         "t: 0 0 30 40, r: 0 0 30 40, c: 0 0 10 40"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        openAndSettle(item.page);
        const std::string loaded = allRects();
        EXPECT_EQ(rectsNamedIn(item.rects), item.rects);
        for (int turn = 0; turn < 10; ++turn)
            settle();
        EXPECT_EQ(allRects(), loaded);
    }
}

// A box whose paddings are wider than it has a content box of no width, and a percentage of it is a share of
// nothing. Left unresolved, a table of such a width kept the width that the last measure of what holds it wrote into
// it, and widened its columns to that room: the cells' widths, which the next measure reads, came out of the one
// before, so a load and a change of the same page came to rest at different widths, and texts broke in cells that
// were narrower than them.
TEST_F(HtmlTableTest, APercentageOfABoxThatItsPaddingsOverfillIsAShareOfNothing)
{
    struct Case {
        const char* what;
        const char* rowAbove;
        const char* text;
        const char* change;
        /// The rows and the text that the change leaves, for a fresh load.
        const char* rowAboveAfter;
        const char* textAfter;
        const char* rects;
    };
    const auto page = [](std::string_view rowAbove, std::string_view text) {
        return fmt::format("<div style='width: 200'><span style='padding: 2'><table id=t style='width: 100%'>{}<tr "
                           "id=r><td id=a></td><td id=b><div id=d>{}</div></td></tr></table></span><div>Two swords "
                           "of the old kingdom</div></div>",
                           rowAbove, text);
    };
    constexpr Case cases[] = {
        {"a text changed", "", "Offer", "d:html('Gold')", "", "Gold",
         "t: 100 2 0 12, a: 100 2 0 12, b: 100 2 40 12, d: 100 2 40 12"},
        {"a row above hidden", "<tr id=h><td></td></tr>", "Offer", "h:setDisplay(0)",
         "<tr id=h style='display: none'><td></td></tr>", "Offer",
         "t: 100 2 0 12, a: 100 2 0 12, b: 100 2 50 12, d: 100 2 50 12"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        openAndSettle(page(item.rowAbove, item.text));
        lua.run(item.change);
        settleAll();
        EXPECT_EQ(rectsNamedIn(item.rects), item.rects);
        openAndSettle(page(item.rowAboveAfter, item.textAfter));
        EXPECT_EQ(rectsNamedIn(item.rects), item.rects);
    }
}

TEST_F(HtmlTableTest, AScriptThatChangesATextInACellLaysTheTableOutAsAFreshLoadOfTheChangedPage)
{
    // A table of automatic width takes its columns from what its cells' content asks for. A script that changes a text
    // deep in a cell, however it does it, changes that demand, and the table lays out as a load of the page would. An
    // element that holds its node's text as its own, as one whose text is bound does, is a text of the page: the cell
    // wraps it in the width that the columns give, and is as tall as its lines. (An own text set beside a text child
    // takes no room, on a load or after a change, so such an element is left out here.)
    g_fonts.addFont(makeTestFont("big", 20, 24));
    struct Case {
        const char* what;
        const char* page; ///< `{}` stands for the part that the change makes.
        const char* before;
        const char* change;
        const char* after;
        const char* rects;
    };
    constexpr const char* row = "<table id=t><tr id=r><td id=c>{}</td><td id=d>x</td></tr></table>";
    constexpr const char* padded = "<table id=t><tr id=r><td id=c style='padding: 0 5'>{}</td><td id=d>x</td></tr>"
                                   "</table>";
    constexpr const char* stated = "<table id=t style='width: 300'><tr id=r><td id=c>{}</td><td id=d>x</td></tr>"
                                   "</table>";
    constexpr const char* percent = "<table id=t style='width: 50%'><tr id=r><td id=c>{}</td><td id=d>x</td></tr>"
                                    "</table>";
    constexpr const char* nested = "<table id=o><tr><td id=oc><table id=t><tr id=r><td id=c>{}</td><td id=d>x</td>"
                                   "</tr></table></td><td>y</td></tr></table>";
    constexpr const char* inStated = "<table id=o style='width: 300'><tr><td id=oc><table id=t><tr id=r><td id=c>{}"
                                     "</td><td id=d>x</td></tr></table></td><td>y</td></tr></table>";
    constexpr const char* inFlex = "<div style='display: flex'><div id=f><table id=t><tr id=r><td id=c>{}</td><td "
                                   "id=d>x</td></tr></table></div><div>z</div></div>";
    constexpr const char* twoRows = "<table id=t><tr><td id=c>{}</td><td id=d>x</td></tr><tr><td>ab</td><td>y</td>"
                                    "</tr></table>";
    constexpr const char* own = "<b id=b style='inherit-text: true'>{}</b>";
    const auto held = [](const char* text) { return fmt::format(fmt::runtime(own), text); };
    const std::string shortText = held("short"), longText = held("a much longer text"), shortest = held("ab");
    const std::string spanned = "<span>" + shortText + "</span>", longSpanned = "<span>" + longText + "</span>";
    // Both columns ask for nothing of their own, so each gets half of the table's width, 180 and 10 of the texts: the
    // long text wraps in 95 into three lines, and its row is as tall as them.
    const Case cases[] = {
        {"an inline element's text grows", row, shortText.c_str(), "b:setText('a much longer text')", longText.c_str(),
         "b: 0 0 95 36, c: 0 0 95 36, d: 95 0 95 36, t: 0 0 190 36"},
        {"the same in a padded cell", padded, shortText.c_str(), "b:setText('a much longer text')", longText.c_str(),
         "b: 5 0 80 36, c: 0 0 90 36, t: 0 0 200 36"},
        {"an inline element's text shrinks", padded, longText.c_str(), "b:setText('ab')", shortest.c_str(),
         "b: 5 0 20 12, c: 0 0 10 12, t: 0 0 40 12"},
        {"an inline element's markup", row, "<b id=b>short</b>", "b:html('a much longer text')",
         "<b id=b>a much longer text</b>", ""},
        {"a text node beside an element", row, "short<b>!</b>", "c:getChildByIndex(1):setText('a much longer text')",
         "a much longer text<b>!</b>", ""},
        {"a text node in an element", row, "<span><b id=b>short</b></span>",
         "b:getChildByIndex(1):setText('a much longer text')", "<span><b id=b>a much longer text</b></span>", ""},
        {"a block's text", row, "<div id=b style='inherit-text: true'>short</div>", "b:setText('a much longer text')",
         "<div id=b style='inherit-text: true'>a much longer text</div>", "b: 0 0 95 36, c: 0 0 95 36"},
        {"a text node in a block", row, "<div id=b>short</div>", "b:getChildByIndex(1):setText('a much longer text')",
         "<div id=b>a much longer text</div>", ""},
        // "short" is 100 wide in the big font, and broken into lines of two letters in its half of 110.
        {"an inline element's font", row, shortText.c_str(), "b:setFont('big')",
         "<b id=b style='inherit-text: true; font: big'>short</b>", "b: 0 0 55 72, c: 0 0 55 72, t: 0 0 110 72"},
        {"a text two boxes down", row, spanned.c_str(), "b:setText('a much longer text')", longSpanned.c_str(), ""},
        {"in a table of a stated width", stated, shortText.c_str(), "b:setText('a much longer text')", longText.c_str(),
         "b: 0 0 150 24, c: 0 0 150 24, t: 0 0 300 24"},
        {"in a table of a percentage width", percent, shortText.c_str(), "b:setText('a much longer text')",
         longText.c_str(), ""},
        {"in a table in a cell", nested, shortText.c_str(), "b:setText('a much longer text')", longText.c_str(),
         "c: 0 0 50 60, t: 0 0 100 60, o: 0 0 200 60"},
        {"in a table in a table of a stated width", inStated, shortText.c_str(), "b:setText('a much longer text')",
         longText.c_str(), ""},
        {"in a table in a flex item", inFlex, shortText.c_str(), "b:setText('a much longer text')", longText.c_str(),
         "c: 0 0 95 36, f: 0 0 190 36"},
        {"in a table of two rows", twoRows, shortText.c_str(), "b:setText('a much longer text')", longText.c_str(),
         "c: 0 0 95 36, t: 0 0 190 48"},
        {"a text node in a table of two rows", twoRows, "<b id=b>short</b>",
         "b:getChildByIndex(1):setText('a much longer text')", "<b id=b>a much longer text</b>", ""},
        {"a text node in a table in a flex item", inFlex, "<b id=b>short</b>",
         "b:getChildByIndex(1):setText('a much longer text')", "<b id=b>a much longer text</b>", ""},
    };
    // A page too large to be laid out again whole after a change follows the change from where its boxes stand; the
    // lines below the page's table make it one.
    const std::string rows = repeated("<div>" + repeated("<div>ab</div>", 20) + "</div>", 52);
    // The fast paths of the table, runs passed over and texts wrapped with their cells, give the same rects.
    for (const bool fast : {true, false}) {
        html_layout::setCellTextWrapping(fast);
        html_layout::setTableRunReuse(fast);
        for (const Case& item : cases) {
            for (const std::string_view below : {std::string_view(), std::string_view(rows)}) {
                SCOPED_TRACE(fmt::format("{}, fast paths {}{}", item.what, fast ? "on" : "off",
                                         below.empty() ? "" : ", in a large page"));
                const auto page = [&](const char* part) {
                    return fmt::format(fmt::runtime(item.page), part) + std::string(below);
                };
                openAndSettle(page(item.before));
                lua.run(item.change);
                settleAll();
                const std::string changed = allRects();
                const std::string named = rectsNamedIn(item.rects);
                openAndSettle(page(item.after));
                EXPECT_EQ(changed, allRects());
                EXPECT_EQ(rectsNamedIn(item.rects), item.rects);
                EXPECT_EQ(named, item.rects);
            }
        }
    }
    html_layout::setCellTextWrapping(true);
    html_layout::setTableRunReuse(true);
    EXPECT_EQ(log.texts(), std::vector<std::string>());
}

// A page too large to be laid out again whole after a change follows each change from where its boxes stand, and lays
// out again from the start only a table of automatic width that holds the change. Change after change, in the table
// and beside it, the page comes out as a load of the page as it then stands.
TEST_F(HtmlTableTest, ALargePageThatScriptsKeepChangingEqualsAFreshLoadAfterEachChange)
{
    const std::string below = repeated("<div>" + repeated("<div>ab</div>", 20) + "</div>", 52);
    // `{0}` is the text of the cell, `{1}` that of the block beside the table.
    constexpr const char* pages[] = {
        "<table id=t><tr><td id=c><b id=b style='inherit-text: true'>{0}</b></td><td>x</td></tr></table>"
        "<div id=e>{1}</div>",
        "<table id=o><tr><td><table id=t><tr><td id=c><b id=b style='inherit-text: true'>{0}</b></td><td>x</td></tr>"
        "</table></td><td>y</td></tr></table><div id=e>{1}</div>",
        "<div style='display: flex'><div><table id=t><tr><td id=c><b id=b style='inherit-text: true'>{0}</b></td>"
        "<td>x</td></tr></table></div><div>z</div></div><div id=e>{1}</div>",
        "<table id=t style='width: 300'><tr><td id=c><b id=b style='inherit-text: true'>{0}</b></td><td>x</td></tr>"
        "</table><div id=e>{1}</div>",
    };
    struct Step {
        const char* change;
        /// The texts that the change leaves, for a fresh load.
        const char* cell;
        const char* beside;
    };
    constexpr Step steps[] = {
        {"b:setText('a much longer text')", "a much longer text", "ab"},
        {"e:getChildByIndex(1):setText('cd ef gh')", "a much longer text", "cd ef gh"},
        {"b:setText('ab')", "ab", "cd ef gh"},
        {"b:setText('short'); e:getChildByIndex(1):setText('ab')", "short", "ab"},
        {"b:setText('a much longer text')", "a much longer text", "ab"},
    };
    for (const char* page : pages) {
        const auto load = [&](const char* cell, const char* beside) {
            openAndSettle(fmt::format(fmt::runtime(page), cell, beside) + below);
        };
        load("short", "ab");
        std::vector<std::string> changed;
        for (const Step& step : steps) {
            lua.run(step.change);
            settleAll();
            changed.push_back(allRects());
        }
        for (size_t i = 0; i < std::size(steps); ++i) {
            SCOPED_TRACE(fmt::format("{}, after {}", page, steps[i].change));
            load(steps[i].cell, steps[i].beside);
            EXPECT_TRUE(changed[i] == allRects());
        }
    }
    EXPECT_EQ(log.texts(), std::vector<std::string>());
}

TEST_F(HtmlTableTest, ALargePageWhoseFlexItemsChangeTheirTextEqualsAFreshLoad)
{
    // Followed from where its boxes stand, a change of the text in a flex item sizes the text before the row gives the
    // item its new width; the text must still wrap in that width, and the row be as tall as its lines, as on a load.
    const std::string below = repeated("<div>" + repeated("<div>ab</div>", 20) + "</div>", 52);
    struct Case {
        /// `{0}` is the text of e.
        const char* page;
        /// How many of the texts below it takes in turn.
        size_t steps;
    };
    constexpr Case cases[] = {
        {"<div style='display: flex'><div><div>a much longer text</div></div><div id=e>{0}</div></div>", 4},
        {"<div style='display: flex; flex-direction: column'><div><div>a much longer text</div></div><div "
         "id=e>{0}</div>"
         "</div>",
         4},
        {"<div style='display: flex'><div style='display: flex'><div>a much longer text</div><div id=e>{0}</div>"
         "</div><div>z</div></div>",
         3},
    };
    constexpr const char* texts[] = {"cd ef gh", "ab", "a much longer text of e", "x"};
    for (const Case& c : cases) {
        const auto load = [&](const char* text) { openAndSettle(fmt::format(fmt::runtime(c.page), text) + below); };
        load("ab");
        std::vector<std::string> changed;
        for (size_t i = 0; i < c.steps; ++i) {
            lua.run(fmt::format("e:getChildByIndex(1):setText('{}')", texts[i]));
            settleAll();
            changed.push_back(allRects());
        }
        for (size_t i = 0; i < c.steps; ++i) {
            SCOPED_TRACE(fmt::format("{}, after '{}'", c.page, texts[i]));
            load(texts[i]);
            EXPECT_TRUE(changed[i] == allRects());
        }
    }
    EXPECT_EQ(log.texts(), std::vector<std::string>());
}

// An empty cell that spans columns beside a cell of a pixel width gets no width from the rules, which give the cells of
// a row a column each, nor from the grid, whose two columns under it have nothing to hold: the table is as wide as the
// pixel cell, both in a block and as an item of a flex row, whose measure reads the table's width back. The cell
// emptied by a script must come out as the load of the emptied page, and the page must not move in later turns.
TEST_F(HtmlTableTest, AnEmptySpanningCellBesideAPixelCellTakesNoWidthAndThePageRests)
{
    const auto page = [](const char* around, const char* spanned) {
        return fmt::format("<div id=p style='{}'><table id=t style='flex-shrink: 0'><tr><td id=a colspan=2>{}</td><td "
                           "id=b style='width: 40px'>Mana Potion</td></tr></table></div>",
                           around, spanned);
    };
    const char* rects = "t: 0 0 40 48, a: 0 0 0 48, b: 0 0 40 48";
    for (const char* around : {"", "display: flex"}) {
        SCOPED_TRACE(around);
        openAndSettle(page(around, ""));
        EXPECT_EQ(rectsOf("t a b"), rects);
        const std::string loaded = allRects();
        for (int turn = 0; turn < 3; ++turn)
            settle();
        EXPECT_EQ(allRects(), loaded);

        openAndSettle(page(around, "<i id=x style='width: 30; height: 10'></i>"));
        ASSERT_NE(allRects(), loaded);
        lua.run("x:destroy()");
        settleAll();
        EXPECT_EQ(rectsOf("t a b"), rects);
        EXPECT_EQ(allRects(), loaded);
    }
}
