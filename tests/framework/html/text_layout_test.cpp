/*
 * Checks that a text layout kept from before equals one computed anew, with the static switch
 * WidgetText::keepsUnchangedLayouts choosing between the two. The fixture opens the same page with
 * keeping off and then on, applies the same Lua changes, and turns each settled state into a
 * string of rects, glyph positions and events heard; the strings must match step by step. The
 * second test works on WidgetText alone: it lays a text out, changes one input, lays it out again,
 * and compares the result with a text that had that input from the start.
 */
#include "framework/html/layout/task_queue.h"
#include "framework/ui/text/widget_text.h"
#include "support/graphics/test_font.h"
#include "support/html/html_fixture.h"

#include <fmt/core.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include <string>
#include <vector>

namespace {

/// Pages whose texts are laid out again and again in one width, and the scripts that change them afterwards.
class KeptTextLayoutsTest : public HtmlTest {
protected:
    // The handlers go into the UIWidget table itself, so they also hear the widgets of pages
    // opened later; isOnHtml leaves out the rest. An id that begins with widget is written as '-',
    // here and in layouts(), so two runs can match even if such ids differ. The width is read
    // inside the handler and so records the text size at the moment of the event, not the final
    // one.
    KeptTextLayoutsTest()
    {
        // What a module hears of its widgets, in the order in which it hears it.
        lua.run(R"(
            heard = {}
            for _, event in ipairs{'onGeometryChange', 'onLayoutUpdate', 'onTextChange'} do
              UIWidget[event] = function(w)
                if w:isOnHtml() then
                  local id = w:getId()
                  table.insert(heard, event .. ' ' .. (id:find('^widget') and '-' or id) .. ' ' .. w:getTextSize().width)
                end
              end
            end)");
    }

    // run() leaves the static switch as its last call set it, and later tests in the same process
    // would start with that value.
    ~KeptTextLayoutsTest() override { WidgetText::keepsUnchangedLayouts = true; }

    /// Every widget's rect and the layout of its text, in tree order.
    static std::string layouts()
    {
        std::string text;
        for (const UIWidgetPtr& widget : g_ui.getRootWidget()->recursiveGetChildren()) {
            const WidgetText& laid = widget->getTextState();
            const std::string& id = widget->getId();
            text +=
                fmt::format("{} {} [{}] {}x{}", id.starts_with("widget") ? "-" : id,
                            stdext::to_string(widget->getRect()), laid.drawText, laid.size.width(), laid.size.height());
            for (const auto& [position, color] : laid.drawColors)
                text += fmt::format(" c{}:{:x}", position, color.packed());
            for (size_t index = 0; index < laid.drawText.size() && index < laid.glyphPositions.size(); ++index) {
                // Bytes below a space, such as a line break, are left out. The cast matters where
                // char is signed: byte 0xC3 would be -61 there, less than ' ', and would be
                // skipped too.
                if (static_cast<uint8_t>(laid.drawText[index]) >= ' ')
                    text += fmt::format(" {},{}", laid.glyphPositions[index].x, laid.glyphPositions[index].y);
            }
            text += '\n';
        }
        return text;
    }

    // Returns one string for the page as opened and one for each change, so eight changes give
    // nine entries.
    std::vector<std::string> run(bool keeps, const std::string& html, const std::vector<std::string>& changes)
    {
        // Set before a page opens, so that the first layout already runs in the chosen mode. The
        // empty page replaces what an earlier run left, and heard is cleared after it, so the
        // record begins with html.
        WidgetText::keepsUnchangedLayouts = keeps;
        open("<div></div>");
        lua.run("heard = {}");
        open(html);
        // Clearing heard ties the events to the step that caused them.
        const auto step = [&] {
            std::string text = layouts() + lua.eval("table.concat(heard, ', ')");
            lua.run("heard = {}");
            return text;
        };
        std::vector<std::string> steps{step()};
        for (const std::string& change : changes) {
            lua.run(change);
            // Settles until the queue is empty, because a snapshot taken with tasks still waiting
            // could show a half-finished layout.
            while (g_htmlTasks.size() > 0)
                settle();
            steps.push_back(change + "\n" + step());
        }
        return steps;
    }
};

// Row 5 gets the cell n5 with "Guild member 5" and the cell q5 with 35. The CSS stays out of
// fmt::format, which would take its braces for replacement fields.
std::string ledger(int rows)
{
    std::string html = "<style>body{margin:0} table{border-spacing:0} td{padding:0} #bt{width:244px} "
                       ".btq{width:40px;text-align:right}</style><table id=bt>";
    for (int row = 0; row < rows; ++row)
        html += fmt::format("<tr><td id=n{0}>Guild member {0}</td><td class=btq id=q{0}>{1}</td></tr>", row, row * 7);
    return html + "</table>";
}

} // namespace

TEST_F(KeptTextLayoutsTest, AKeptLayoutIsTheLayoutThatTheTextGetsAnew)
{
    std::string flex = "<style>.fi{display:flex;gap:4px} .c{flex:1 1 0px}</style>"
                       "<div id=fl style='display:flex;flex-direction:column;width:196px'>";
    // The .c items start from 0px and grow, so their width is what the gold text and the 4px gap
    // leave of the row. A change to a b text can therefore alter the width in which its neighbour
    // is laid out.
    for (int item = 0; item < 5; ++item)
        flex += fmt::format("<div class=fi id=f{0}><div class=c id=a{0}>Two swords of the old kingdom {0}</div>"
                            "<div id=b{0}>{1} gold</div></div>",
                            item, item * 13);
    flex += "</div>";
    const std::string blocks = "<div id=o style='width:90px'><div id=t>A long line of text that wraps</div>"
                               "<span id=s>inline words here</span><div id=e style='text-align:center'>mid</div></div>";
    struct Case {
        std::string html;
        std::vector<std::string> changes;
    };
    // The scripts move an input away and back, as with the table widths 244, 120, 244, or set the
    // value it already has, as with the second q5:html('7'). A return must not bring up the layout
    // of the value in between, and a repeat must cause the same events in both modes.
    const Case cases[] = {
        {ledger(12),
         {"q5:html('12345')", "q5:html('7')", "q5:html('7')", "n3:setTextAlign(2)", "bt:setWidth('120')",
          "bt:setWidth('244')", "n4:getFirstChild():setTextWrap(false)", "n4:getFirstChild():setTextWrap(true)"}},
        {flex,
         {"fl:setWidth('300')", "fl:setWidth('196')", "a2:getFirstChild():setText('A map')",
          "a2:getFirstChild():setText('Two swords of the old kingdom 2')",
          "b3:getFirstChild():setColoredText('{9,#00ff00} gold')",
          "b3:getFirstChild():setColoredText('{9,#ff0000} gold')",
          "b3:getFirstChild():setColoredText('{9,#ff0000} gold')"}},
        {blocks,
         {"t:getFirstChild():setTextOverflowLength(8)", "t:getFirstChild():setTextOverflowCharacter('~')",
          "t:getFirstChild():setTextOverflowLength(0)", "o:setWidth('40')", "o:setWidth('90')",
          "e:getFirstChild():setTextAlign(1)", "e:getFirstChild():setTextAlign(48)",
          "t:getFirstChild():setTextAlign(2)", "t:getFirstChild():setTextAlign(1)",
          "s:getFirstChild():setText('inline words here')", "s:getFirstChild():setFont('test')"}},
    };
    for (const Case& page : cases) {
        const std::vector<std::string> plain = run(false, page.html, page.changes);
        const std::vector<std::string> kept = run(true, page.html, page.changes);
        // An ASSERT, because the loop below indexes kept by the steps of plain.
        ASSERT_EQ(kept.size(), plain.size());
        for (size_t step = 0; step < plain.size(); ++step)
            EXPECT_EQ(kept[step], plain[step]) << page.html << "\nstep " << step;
    }
}

TEST(KeptTextLayouts, EachInputOfALayoutThatChangedLaysTheTextOutAnew)
{
    // A text laid out, then one of its inputs changed and laid out in the same width, against a text that had that
    // input from the start.
    const BitmapFontPtr font = makeTestFont("plain");
    // Has to give the text another layout than plain does, or the EXPECT_NE of the font entry
    // fails.
    const BitmapFontPtr wide = makeTestFont("wide", 14);
    // The second colour starts at the first b, as "aa " takes bytes 0 to 2. The colours entry
    // moves that start to byte 4.
    const auto start = [&](WidgetText& text) {
        text.font = font;
        text.text = "aa bbbbbbbb cc d";
        text.colors = {{0, Color(0x00ff00ffU)}, {3, Color(0xff0000ffU)}};
        text.align = Fw::AlignLeft;
    };
    struct Case {
        const char* name;
        std::function<void(WidgetText&)> change;
        // Width and options are arguments of the second layOut, not something change sets on the
        // text, so the entries for them have an empty change. The defaults repeat the 50 and {} of
        // the first call, which leaves a single input different.
        std::optional<int> width = 50;
        TextWrapOptions options;
    };
    TextWrapOptions hyphenated;
    hyphenated.hyphens = TextWrapOptions::Hyphens::Auto;
    const Case cases[] = {
        {"text", [](WidgetText& text) { text.text = "aa bbbbbbbb c d"; }},
        {"colours", [](WidgetText& text) { text.colors[1].first = 4; }},
        {"font", [&](WidgetText& text) { text.font = wide; }},
        {"alignment", [](WidgetText& text) { text.align = Fw::AlignRight; }},
        {"cut", [](WidgetText& text) { text.overflowLength = 6; }},
        {"cut mark", [](WidgetText& text) { text.overflowLength = 6, text.overflowMark = "~"; }},
        {"width", [](WidgetText&) {}, 70},
        {"no width", [](WidgetText&) {}, std::nullopt},
        {"options", [](WidgetText&) {}, 50, hyphenated},
    };
    for (const Case& entry : cases) {
        WidgetText kept;
        start(kept);
        // The entry sets both length and mark, because fresh starts with neither. Giving kept the
        // length before its first layout leaves the mark as the only input that changes for it;
        // otherwise the new length alone could cause a new layout and hide a mark that goes
        // unnoticed.
        if (std::string_view(entry.name) == "cut mark")
            kept.overflowLength = 6;
        kept.layOut(50, {});
        const auto layout = [](const WidgetText& text) {
            std::string out = fmt::format("{} {}", text.drawText, stdext::to_string(text.size));
            for (const auto& [position, color] : text.drawColors)
                out += fmt::format(" c{}:{:x}", position, color.packed());
            for (size_t index = 0; index < text.drawText.size() && index < text.glyphPositions.size(); ++index)
                out += fmt::format(" {},{}", text.glyphPositions[index].x, text.glyphPositions[index].y);
            return out;
        };
        const std::string before = layout(kept);
        entry.change(kept);
        kept.layOut(entry.width, entry.options);

        // Off for fresh alone and on again right after, since the kept text of the next entry is
        // laid out twice with keeping on.
        WidgetText::keepsUnchangedLayouts = false;
        WidgetText fresh;
        start(fresh);
        entry.change(fresh);
        fresh.layOut(entry.width, entry.options);
        WidgetText::keepsUnchangedLayouts = true;

        // Each change gives the text another layout, which a kept one would miss.
        EXPECT_NE(layout(fresh), before) << entry.name;
        EXPECT_EQ(kept.drawText, fresh.drawText) << entry.name;
        EXPECT_EQ(kept.drawColors, fresh.drawColors) << entry.name;
        EXPECT_EQ(kept.size, fresh.size) << entry.name;
        // The positions of the bytes drawn; the list only grows, and the other entries keep what they held.
        const auto drawnPositions = [](const WidgetText& text) {
            std::vector<Point> positions;
            for (size_t index = 0; index < text.drawText.size() && index < text.glyphPositions.size(); ++index) {
                if (static_cast<uint8_t>(text.drawText[index]) >= ' ')
                    positions.push_back(text.glyphPositions[index]);
            }
            return positions;
        };
        EXPECT_EQ(drawnPositions(kept), drawnPositions(fresh)) << entry.name;
    }
}
