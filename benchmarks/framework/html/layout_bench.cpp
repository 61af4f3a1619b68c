#include "framework/html/dom/html_node.h"
#include "framework/html/layout/task_queue.h"
#include "support/comparison.h"
#include "support/html/html_fixture.h"

#include <fmt/core.h>

namespace {

void addPage(HtmlSession& session, const std::string& container, std::string_view row, int rows)
{
    std::string page = "<html><" + container + " style='width: 300'>";
    while (rows-- > 0)
        page += row;
    session.files.add("modules/m/page.html", page);
}

uint32_t loadAndLayOut(HtmlSession& session)
{
    const uint32_t page = g_html.load("m", "page.html", nullptr);
    while (g_htmlTasks.size() > 0)
        session.settle();
    return page;
}

void destroy(HtmlSession& session, uint32_t page)
{
    g_html.destroy(page);
    session.settle();
    session.lua.run("collectgarbage() collectgarbage()");
}

bench::Comparison::Side loading(const std::string& container, std::string_view row, int rows)
{
    return [=](benchmark::State& state) {
        HtmlSession session;
        addPage(session, container, row, rows);
        while (state.KeepRunning()) {
            const uint32_t page = loadAndLayOut(session);
            state.PauseTiming();
            destroy(session, page);
            state.ResumeTiming();
        }
    };
}

/// A script's change to one row of the loaded page, back and forth, each laid out before the next.
bench::Comparison::Side changing(const std::string& container, std::string_view row, int rows)
{
    return [=](benchmark::State& state) {
        HtmlSession session;
        addPage(session, container, row, rows);
        const uint32_t page = loadAndLayOut(session);
        session.lua.run("list = g_html.getRootWidget(" + std::to_string(page) + ") wide = false");
        while (state.KeepRunning()) {
            session.lua.run("wide = not wide list:getFirstChild():setWidth(wide and '200' or 'auto')");
            while (g_htmlTasks.size() > 0)
                session.settle();
        }
        destroy(session, page);
    };
}

constexpr std::string_view block = "<div title=row>Some text</div>";
constexpr std::string_view tableRow = "<tr><td>Name</td><td>Value</td></tr>";

double countSurvivors()
{
    HtmlSession session;
    addPage(session, "table", tableRow, 2);
    std::vector<std::weak_ptr<void>> watched;
    for (int round = 0; round < 1'000; ++round) {
        const uint32_t page = loadAndLayOut(session);
        g_html.findHtml(page)->root->anyInSubtree([&](HtmlNode& node) {
            watched.insert(watched.end(), {node.weak_from_this(), node.widget});
            return false;
        });
        destroy(session, page);
    }
    return static_cast<double>(std::ranges::count(watched, false, &std::weak_ptr<void>::expired));
}

constexpr std::string_view inlineBox = "<span></span>";

// The boxes are placed together; what stays quadratic is the scan of the earlier boxes that tells each one whether it
// wraps.
const bench::Comparison line("Loading a centred line of 2,000 boxes against 200", 50, loading("div", inlineBox, 2'000),
                             loading("div", inlineBox, 200));
const bench::Comparison list("Loading a list of 1,000 blocks against 100", 25, loading("div", block, 1'000),
                             loading("div", block, 100));
// The size pass of every part of a table asks for the table's layout, which runs only when something changed, measures
// only the rows whose cells changed and resizes only the boxes whose sizes change. Each row that gets its height moves
// every row below it, and scripts may watch each of those moves, so the moves grow with the square of the rows. The
// rows above it, which only the table's new height reaches, are passed over.
// A script's change lays the page out again from the start, so that it comes out as a fresh load of it would; that
// costs about the layout of a load, without its reading and building.
const bench::Comparison listChange("A script's change to a list of 1,000 blocks against loading the list", 1,
                                   changing("div", block, 1'000), loading("div", block, 1'000));
const bench::Comparison table("Loading a table of 200 rows against 20", 15, loading("table", tableRow, 200),
                              loading("table", tableRow, 20));
const std::string wideRow = "<tr>" + [] {
    std::string cells;
    for (int column = 0; column < 10; ++column)
        cells += "<td>Name</td><td>Value</td>";
    return cells;
}() + "</tr>";
const bench::Comparison wideTable("Loading a table of 100 rows of 20 cells against 10 rows", 15,
                                  loading("table", wideRow, 100), loading("table", wideRow, 10));
// The pages that scripts/bench-browser also has a browser lay out. Each overrides the rules of the browser's own sheet
// that would otherwise change the layout (the spacing between cells, their padding and the body's margin), so that
// both lay out the same boxes.
constexpr std::string_view sameAsBrowser = "body{margin:0} table{border-spacing:0} td{padding:0}";

/// The sheet, and the markup that `unit` gives for each index up to `count` between `open` and `close`.
template<class Unit>
std::string pageOf(std::string_view sheet, std::string_view open, int count, Unit unit, std::string_view close)
{
    std::string page = fmt::format("<style>{} {}</style><html>{}", sameAsBrowser, sheet, open);
    for (int index = 0; index < count; ++index)
        page += unit(index);
    return page + std::string(close) + "</html>";
}

std::string ledger(int rows)
{
    return pageOf(
        "#bt{width:244px} .btq{width:40px;text-align:right}", "<table id=bt>", rows,
        [](int row) {
            return fmt::format("<tr><td>Guild member {}</td><td class=btq>{}</td></tr>", row, row * 7 % 1000);
        },
        "</table>");
}

std::string flexList(int items)
{
    return pageOf(
        "#fl{display:flex;flex-direction:column;width:300px} .fi{display:flex;gap:4px}", "<div id=fl>", items,
        [](int item) {
            return fmt::format("<div class=fi><div>Item {}</div><div>{} gold</div></div>", item, item * 13 % 500);
        },
        "</div>");
}

/// Two columns of wrapping grids of squares in a column of 200 px, over a footer.
std::string tradeWindow()
{
    const auto grid = [](int squares) {
        std::string markup;
        for (int index = 0; index < squares; ++index)
            markup += "<div class=sq></div>";
        return "<div class=tc><div style='height:10px'></div><div class=tg>" + markup + "</div></div>";
    };
    return fmt::format("<style>{} #tw{{display:flex;flex-direction:column;width:200px}} #cols{{display:flex;gap:8px}} "
                       ".tc{{display:flex;flex-direction:column;flex-grow:1}} .tg{{display:flex;flex-wrap:wrap}} "
                       ".sq{{width:32px;height:32px}}</style><html><div id=tw><div id=cols>{}{}</div>"
                       "<div style='height:20px'>Accept</div></div></html>",
                       sameAsBrowser, grid(6), grid(5));
}

std::string oneBox()
{
    return fmt::format("<style>{}</style><html><div></div></html>", sameAsBrowser);
}

bench::Comparison::Side loadingPage(const std::string& page)
{
    return [=](benchmark::State& state) {
        HtmlSession session;
        session.files.add("modules/m/page.html", page);
        while (state.KeepRunning()) {
            const uint32_t id = loadAndLayOut(session);
            state.PauseTiming();
            destroy(session, id);
            state.ResumeTiming();
        }
    };
}

/// The text of one cell in the middle of the ledger, back and forth, each laid out before the next.
bench::Comparison::Side changingACell(int rows)
{
    return [=](benchmark::State& state) {
        HtmlSession session;
        session.files.add("modules/m/page.html", ledger(rows));
        const uint32_t page = loadAndLayOut(session);
        session.lua.run(
            fmt::format("cell = g_html.getRootWidget({}):querySelectorAll('.btq')[{}] wide = false", page, rows / 2));
        while (state.KeepRunning()) {
            session.lua.run("wide = not wide cell:html(wide and '12345' or '7')");
            while (g_htmlTasks.size() > 0)
                session.settle();
        }
        destroy(session, page);
    };
}

// Growth rows whose sides scripts/bench-browser also subtracts, to set the difference beside a browser's.
const bench::Comparison ledgerLoad("Loading a ledger of 1,000 rows of two cells against one row", 1500,
                                   loadingPage(ledger(1'000)), loadingPage(ledger(1)));
const bench::Comparison flexListLoad("Loading a flex list of 1,000 items against one item", 1500,
                                     loadingPage(flexList(1'000)), loadingPage(flexList(1)));
const bench::Comparison tradeLoad("Loading a trade window of two wrapping grids against a page of one box", 50,
                                  loadingPage(tradeWindow()), loadingPage(oneBox()));
const bench::Comparison cellChange("Changing one cell's text in the ledger against loading the ledger", 0.05,
                                   changingACell(1'000), loadingPage(ledger(1'000)));
const bench::Limit survivors("Nodes and widgets alive after 1,000 loads", 0, countSurvivors);

} // namespace
