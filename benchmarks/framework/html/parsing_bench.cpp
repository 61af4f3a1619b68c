/*
 * Checks how the time for parsing HTML and style sheets and for selector queries grows with the
 * input. The lambdas hold just sizes and views, and the text or node tree is built when a
 * benchmark runs, ahead of its timed loop. A view passed in must therefore outlive the table, as
 * the literals here do.
 */
#include "framework/html/css/query.h"
#include "framework/html/css/style_sheet.h"
#include "support/comparison.h"

namespace {

constexpr std::string_view row = "<div class='row wide'><b>Name</b> &amp; {{ value }}</div>";

std::string repeated(std::string_view text, int count)
{
    std::string result;
    while (count-- > 0)
        result += text;
    return result;
}

template<class Parse>
bench::Comparison tenfold(const std::string& what, Parse parse, std::string_view unit)
{
    const auto side = [=](int count) {
        return [=](benchmark::State& state) {
            const std::string text = repeated(unit, count) + ";";
            while (state.KeepRunning())
                benchmark::DoNotOptimize(parse(text));
        };
    };
    // Ten times the input costs about 10 times as much if parsing is linear and about 100 times if
    // it is quadratic, so 13 leaves room for little more than noise.
    return {"Parsing " + what + " against a tenth", 13, side(10'000), side(1'000)};
}

bench::Comparison::Side querying(std::string_view selector, int rows)
{
    return [=](benchmark::State& state) {
        const HtmlNodePtr root = HtmlNode::parse(repeated(row, rows) + "<p id=last>");
        while (state.KeepRunning())
            benchmark::DoNotOptimize(querySelectorAll(root, selector));
    };
}

const bench::Comparison rows[] = {
    tenfold("an HTML page", HtmlNode::parse, row),
    tenfold("ampersands with a far semicolon", HtmlNode::parse, "&#"),
    tenfold("unclosed tags", HtmlNode::parse, "<div>"),
    tenfold("a style sheet", css::parse, "div > .row:hover { color: red; margin: 1px 2px }"),
    tenfold("nested at-rules", css::parse, "@media x {"),
    {"An id query against a tenth of the nodes", 2, querying("#last", 1'000), querying("#last", 100)},
    {"A query with no index against a tenth of the nodes", 13, querying("[class]", 1'000), querying("[class]", 100)},
    {"A :not query against the universal one", 3, querying(":not(.other)", 1'000), querying("*", 1'000)},
};

} // namespace
