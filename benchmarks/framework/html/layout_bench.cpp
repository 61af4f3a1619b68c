#include "framework/html/dom/html_node.h"
#include "framework/html/layout/task_queue.h"
#include "support/comparison.h"
#include "support/html/html_fixture.h"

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
const bench::Limit survivors("Nodes and widgets alive after 1,000 loads", 0, countSurvivors);

} // namespace
