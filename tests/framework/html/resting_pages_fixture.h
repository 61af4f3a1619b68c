#pragma once

#include "framework/html/layout/task_queue.h"
#include "framework/util/strings.h"
#include "scripted_page.h"
#include "support/html/html_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <span>

/// Whether KORVU_HTML_SEEDS names a range, for a run outside the suite: the generators then walk it alone.
inline bool seedsFromEnvironment()
{
    return std::getenv("KORVU_HTML_SEEDS") != nullptr;
}

/// The seeds that a generator's test walks: `from` to `to`, or those that KORVU_HTML_SEEDS names as "first-last" for a
/// longer run outside the suite.
inline std::vector<uint64_t> seedsOf(uint64_t from, uint64_t to)
{
    if (const char* range = std::getenv("KORVU_HTML_SEEDS")) {
        const std::vector<std::string> ends = stdext::split(range, "-");
        if (ends.size() == 2) {
            from = std::stoull(ends[0]);
            to = std::stoull(ends[1]) + 1;
        }
    }
    std::vector<uint64_t> seeds(to > from ? to - from : 0);
    std::iota(seeds.begin(), seeds.end(), from);
    return seeds;
}

/// The rects of the widgets on show, in tree order; a hidden one has none to compare, since nothing lays it out.
inline std::string shownRects()
{
    std::string rects;
    const auto add = [&rects](const auto& self, const UIWidget& widget, bool shown) -> void {
        shown = shown && widget.isVisible();
        rects += (shown ? stdext::to_string(widget.getRect()) : "-") + "|";
        for (const UIWidgetPtr& child : widget.getChildren())
            self(self, *child, shown);
    };
    for (const UIWidgetPtr& child : g_ui.getRootWidget()->getChildren())
        add(add, *child, true);
    return rects;
}

/// "" when the two lists of rects differ by at most a pixel in each number, else the first rects that differ.
inline std::string differenceOf(const std::string& changed, const std::string& fresh)
{
    const std::vector<std::string> a = stdext::split(changed, "|");
    const std::vector<std::string> b = stdext::split(fresh, "|");
    if (a.size() != b.size())
        return fmt::format("{} widgets against {}", a.size(), b.size());
    for (size_t index = 0; index < a.size(); ++index) {
        const std::vector<std::string> x = stdext::split(a[index]);
        const std::vector<std::string> y = stdext::split(b[index]);
        for (size_t n = 0; n < x.size() && n < y.size(); ++n) {
            if (x[n] != y[n] && (x[n] == "-" || y[n] == "-" || std::abs(std::stoi(x[n]) - std::stoi(y[n])) > 1))
                return fmt::format("widget {}: {} against {}", index, a[index], b[index]);
        }
    }
    return "";
}

/// A size that no box of the page can reach, read from its markup alone. Every box is at most the stage, plus every
/// length that the page states (each counted on both sides, as a padding is, and a rule of the sheet once for each
/// element that it may match; a percentage as that share of the stage's larger side), plus a glyph box for each
/// character of its texts and one for each element, as though each stood on a line or in a column of its own. The
/// page's lines must be the font's 12 pixels. A box that grows on every layout outgrows it within a few.
struct SizeBound {
    int width = 0;
    int height = 0;
};

namespace resting_pages_detail {

/// The pixels that the declarations "a: 4 2; b: 50%" may add to a box.
inline int lengthsIn(std::string_view declarations)
{
    int sum = 0;
    for (size_t at = 0; at < declarations.size();) {
        if (!std::isdigit(static_cast<unsigned char>(declarations[at]))) {
            ++at;
            continue;
        }
        const size_t start = at;
        while (at < declarations.size() && std::isdigit(static_cast<unsigned char>(declarations[at])))
            ++at;
        const int number = std::stoi(std::string(declarations.substr(start, at - start)));
        const bool percent = at < declarations.size() && declarations[at] == '%';
        sum += 2 * (percent ? number * std::max(UiSession::screenSize.width(), UiSession::screenSize.height()) / 100
                            : number);
    }
    return sum;
}

/// The value of the attribute in a tag's text, quoted or not.
inline std::string attributeOf(std::string_view tag, std::string_view name)
{
    const std::string key = " " + std::string(name) + "=";
    const size_t found = tag.find(key);
    if (found == std::string_view::npos)
        return "";
    size_t start = found + key.size();
    const bool quoted = start < tag.size() && (tag[start] == '\'' || tag[start] == '"');
    const std::string stops = quoted ? std::string(1, tag[start]) : " >";
    start += quoted ? 1 : 0;
    const size_t end = tag.find_first_of(stops, start);
    return std::string(tag.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

struct Element {
    std::string tag;
    std::string id;
    std::string classes;
};

/// Whether the rule's selector may match the element: a selector of other than tags, ids and classes matches all.
inline bool mayMatch(std::string_view selector, const Element& element)
{
    selector = stdext::trimmed(selector);
    selector = selector.substr(std::min(selector.size(), selector.find_last_of(" \n>+~") + 1));
    if (selector.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.#") !=
        std::string_view::npos)
        return true;
    const size_t nameEnd = std::min(selector.size(), selector.find_first_of(".#"));
    if (nameEnd > 0 && selector.substr(0, nameEnd) != element.tag)
        return false;
    for (size_t at = nameEnd; at < selector.size();) {
        const size_t end = std::min(selector.size(), selector.find_first_of(".#", at + 1));
        const std::string_view part = selector.substr(at + 1, end - at - 1);
        const std::vector<std::string> classes = stdext::split(element.classes);
        if (selector[at] == '#' ? part != element.id : std::ranges::find(classes, part) == classes.end())
            return false;
        at = end;
    }
    return true;
}

} // namespace resting_pages_detail

inline SizeBound sizeBoundOf(std::string_view html)
{
    using namespace resting_pages_detail;
    std::string sheet;
    std::vector<Element> elements;
    int lengths = 0;
    int glyphs = 1;
    for (size_t at = 0; at < html.size();) {
        if (html[at] != '<') {
            ++glyphs;
            ++at;
            continue;
        }
        const size_t end = html.find('>', at);
        const std::string_view tag = html.substr(at, end - at);
        at = end == std::string_view::npos ? html.size() : end + 1;
        if (tag.starts_with("<style")) {
            const size_t close = html.find("</style>", at);
            sheet += html.substr(at, close - at);
            at = close == std::string_view::npos ? html.size() : close + 8;
            continue;
        }
        if (tag.starts_with("</") || tag.starts_with("<!"))
            continue;
        const std::string_view name = tag.substr(1, tag.find_first_of(" />", 1) - 1);
        elements.push_back({std::string(name), attributeOf(tag, "id"), attributeOf(tag, "class")});
        lengths += lengthsIn(attributeOf(tag, "style"));
        ++glyphs;
    }
    for (const std::string& rule : stdext::split(sheet, "}")) {
        const size_t open = rule.find('{');
        if (open == std::string::npos)
            continue;
        const int ruleLengths = lengthsIn(std::string_view(rule).substr(open + 1));
        for (const Element& element : elements) {
            const std::vector<std::string> selectors = stdext::split(rule.substr(0, open), ",");
            if (std::ranges::any_of(selectors,
                                    [&](const std::string& selector) { return mayMatch(selector, element); }))
                lengths += ruleLengths;
        }
    }
    return {UiSession::screenSize.width() + lengths + 10 * glyphs,
            UiSession::screenSize.height() + lengths + 12 * glyphs};
}

/// "" when no widget on show is wider or taller than the page's markup can make a box, else the first that is.
inline std::string oversizeOf(std::string_view html)
{
    const SizeBound bound = sizeBoundOf(html);
    std::string found;
    const auto check = [&](const auto& self, const UIWidget& widget) -> void {
        if (!widget.isVisible() || !found.empty())
            return;
        if (widget.getWidth() > bound.width || widget.getHeight() > bound.height)
            found = fmt::format("{} is {}x{} where the markup allows {}x{}", widget.getId(), widget.getWidth(),
                                widget.getHeight(), bound.width, bound.height);
        for (const UIWidgetPtr& child : widget.getChildren())
            self(self, *child);
    };
    for (const UIWidgetPtr& child : g_ui.getRootWidget()->getChildren())
        check(check, *child);
    return found;
}

class HtmlRestingPagesTest : public HtmlTest {
protected:
    /// From which turn on a page must stand still: the one after its load, or a few turns later.
    enum class RestsFrom : uint8_t { LoadTurn, FewTurns };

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

    /// Has every widget under `parent`, a script expression, note each move that it is told of in the script's list
    /// `moves`, as "id x y width height<x y width height" from the new rect to the old.
    void recordMoves(std::string_view parent)
    {
        lua.run(fmt::format("moves = {{}} for _, widget in ipairs({}:recursiveGetChildren()) do "
                            "widget.onGeometryChange = function(self, new, old) table.insert(moves, string.format("
                            "'%s %d %d %d %d<%d %d %d %d', self:getId(), new.x, new.y, new.width, new.height, old.x, "
                            "old.y, old.width, old.height)) end end",
                            parent));
    }

    /// As recordMoves() for the whole page, as "id x y width height" of the new rect, for runs of one page to be held
    /// against each other: a widget without an id of the page is named "-", as the id that it is given counts every
    /// widget made so far.
    void recordMovesByPageIds()
    {
        lua.run("moves = {} for _, widget in ipairs(root:recursiveGetChildren()) do "
                "widget.onGeometryChange = function(self, new) local id = self:getId() table.insert(moves, "
                "(id:find('^widget') and '-' or id) .. ' ' .. new.x .. ' ' .. new.y .. ' ' .. new.width .. ' ' .. "
                "new.height) end end");
    }

    /// The rects of the ids once the script has changed the page and it has settled, to hold against a fresh load.
    std::string rectsAfter(std::string_view page, const std::string& change, std::string_view ids)
    {
        open(page);
        lua.run(change);
        turns(3);
        return rectsOf(ids);
    }

    /// As `rectsAfter`, which must also be the rects of a fresh load of `page` with `from` written as `to`: the page
    /// that the script changed lays out as the markup of the change.
    std::string rectsAfterAsFreshLoad(std::string page, const std::string& change, std::string_view from,
                                      std::string_view to, std::string_view ids)
    {
        const std::string changed = rectsAfter(page, change, ids);
        stdext::replace_all(page, from, to);
        open(page);
        EXPECT_EQ(changed, rectsOf(ids));
        return changed;
    }

    /// The moves noted since `recordMoves`, sorted.
    std::vector<std::string> recordedMoves()
    {
        std::string all = lua.eval("table.concat(moves, ',')");
        std::erase(all, '\'');
        std::vector<std::string> moves = all.empty() ? std::vector<std::string>() : stdext::split(all, ",");
        std::ranges::sort(moves);
        return moves;
    }

    /// Opens the page and tells what moved or was still being done after its load turn, or after a few turns, or
    /// else nothing: the rects must stay as they are, without any layout update, for many more turns.
    std::string unrest(std::string_view html, RestsFrom from = RestsFrom::FewTurns)
    {
        log.clear();
        open(html);
        countLayoutUpdates();
        turns(from == RestsFrom::LoadTurn ? 0 : 5);
        const std::string early = allRects();
        const std::string updates = lua.eval("updates");
        turns(from == RestsFrom::LoadTurn ? 5 : 15);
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
        // A layout that the layer had to stop rests at rects that it did not finish.
        if (const std::vector<std::string> warnings = log.warnings(); !warnings.empty())
            faults.push_back("warned: " + warnings.front());
        return stdext::join(faults, ", ");
    }

    /// A page of least markup, what it is a case of, and the rects of the boxes that it names, "id: x y w h, ...".
    struct PinnedPage {
        const char* what;
        const char* html;
        const char* rects;
    };

    /// Each page rests from a few turns after its load on, at the rects that it names.
    /// The page comes to rest, and the boxes that `rects` names stand where it says.
    void expectRestsAt(std::string_view html, std::string_view rects, RestsFrom from = RestsFrom::FewTurns)
    {
        EXPECT_EQ(unrest(html, from), "");
        EXPECT_EQ(rectsNamedIn(rects), rects);
    }

    void expectEachRestsAt(std::span<const PinnedPage> pages, RestsFrom from = RestsFrom::FewTurns)
    {
        for (const PinnedPage& page : pages) {
            SCOPED_TRACE(page.what);
            expectRestsAt(page.html, page.rects, from);
        }
    }

    /// The page rests from the turn of its load on, at the rects that a fresh load of it gives.
    void expectRestsFromItsLoadTurnAsAFreshLoad(std::string_view html)
    {
        SCOPED_TRACE(html);
        EXPECT_EQ(unrest(html, RestsFrom::LoadTurn), "");
        const std::string rested = shownRects();
        open(std::string(html));
        EXPECT_EQ(differenceOf(rested, shownRects()), "");
    }

    /// Has a script change the open page three times in each of four turns, and notes its faults: the changed page
    /// does not rest (or the layer warns that it stopped it), has a box too large for its final markup, or lays out
    /// otherwise than a fresh load of that markup, which this leaves open.
    void changeAndLoadAfresh(ScriptedPage& page, uint64_t seed, std::vector<std::string>& faults)
    {
        log.clear();
        const std::string loaded = page.html();
        const size_t faultsBefore = faults.size();
        std::string scripts;
        for (int turn = 0; turn < 4; ++turn) {
            for (int changes = 0; changes < 3; ++changes) {
                const std::string script = page.change();
                lua.run(script);
                scripts += script.empty() ? "" : script + "\n";
            }
            settle();
            scripts += "settle()\n";
        }
        turns(5);
        const std::string changed = shownRects();
        turns(10);
        if (shownRects() != changed || g_htmlTasks.size() > 0)
            faults.push_back(fmt::format("{} restless after the changes", seed));
        if (const std::vector<std::string> warnings = log.warnings(); !warnings.empty())
            faults.push_back(fmt::format("{} restless after the changes, warned: {}", seed, warnings.front()));
        if (const std::string oversize = oversizeOf(page.html()); !oversize.empty())
            faults.push_back(fmt::format("{} too large after the changes: {}", seed, oversize));
        open(page.html());
        if (const std::string difference = differenceOf(changed, shownRects()); !difference.empty())
            faults.push_back(fmt::format("{} differs from its fresh load: {}", seed, difference));
        if (faults.size() > faultsBefore)
            show(seed, fmt::format("{}\nchanged by\n{}into\n{}", loaded, scripts, page.html()));
    }

    /// With KORVU_HTML_SHOW set, prints the markup of a generated page that failed, to be cut down by hand.
    static void show(uint64_t seed, std::string_view markup)
    {
        if (std::getenv("KORVU_HTML_SHOW"))
            fmt::print("page {}:\n{}\n", seed, markup);
    }

    /// Fails with a line "GENERATOR SEED what" for each of the faults, which start with their seed, so that a run of
    /// a long range names every page that failed.
    static void expectNoFaults(std::string_view generator, const std::vector<std::string>& faults)
    {
        std::string lines;
        for (const std::string& fault : faults)
            lines += fmt::format("\n{} {}", generator, fault);
        EXPECT_TRUE(faults.empty()) << faults.size() << " generated pages failed:" << lines;
    }
};
