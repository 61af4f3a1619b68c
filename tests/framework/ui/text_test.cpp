/*
 * Checks how markup turns into text, colour runs and events, how white space is collapsed, and how
 * a widget cuts, wraps, measures and announces its text. The parser and white space tests feed
 * tables of input and expected output straight to the code, with a whole parse result flattened
 * into one string. The widget tests set up a widget through a style or a script, act on it and
 * read the state back, calling settle() first where the work waits for the end of the turn. Their
 * pixel figures rest on a test font whose characters are 10 wide and 12 high.
 */
#include "framework/graphics/text/font_manager.h"
#include "framework/graphics/text/ttf_loader.h"
#include "framework/ui/text/white_space.h"
#include "framework/util/scope_exit.h"
#include "framework/util/strings.h"
#include "support/ui/ui_fixture.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

using TextTest = UiTest;

/// The text, then each colour run as "position:colour" and each event as "start-end:text".
std::string describe(const MarkedText& marked)
{
    std::string text = marked.text;
    // The first character of the colour's string is skipped and six digits are kept, so a
    // difference in alpha alone would not show.
    for (const auto& [position, color] : marked.colors)
        text += fmt::format("|{}:{}", position, stdext::to_string(color).substr(1, 6));
    for (const TextEvent& event : marked.events)
        text += fmt::format("|{}-{}:{}{}", event.start, event.end, event.text, event.underlined ? "" : " (plain)");
    return text;
}

// Lets the cases write an event as <a>. Expected strings pass through it too, so tags that must
// survive parsing can be written the same way.
std::string withTags(std::string text)
{
    stdext::replace_all(text, "<", "[text-event]");
    stdext::replace_all(text, ">", "[/text-event]");
    return text;
}

TEST(MarkupTest, GroupsAndEventsLeaveTheText)
{
    // The last comma splits a group: in the first case "Hello, world" takes positions 1 to 12 and
    // the default colour returns at 13. A colour that can't be read gives white, not the default.
    // A \x01 at the start of an event is dropped and makes it plain.
    const char* cases[][2] = {
        {"a{Hello, world,  #ff0000}b", "aHello, worldb|0:000000|1:ff0000|13:000000"},
        {"{a,#0000ff}{b, #zz0000}", "ab|0:0000ff|1:ffffff"},
        {"{a, rgb(x)}", "a|0:ffffff"},
        {"{a}{,b}{a,}{x,red", "{a}{,b}{a,}{x,red|0:000000"},
        {"{{a,#ff0000}", "{a|0:ff0000"},
        {"x{<a> and <\x01z>,#ff0000}", "xa and z|0:000000|1:ff0000|1-2:a|7-8:z (plain)"},
        {"<a\nb><c>", "a\nbc|0:000000|3-4:c"},
        {"><a", "><a|0:000000"},
    };
    for (const auto& [markup, expected] : cases)
        EXPECT_EQ(describe(parseColoredText(withTags(markup), Color::black)), withTags(expected)) << markup;
    // Here the tags around "a\nb" and the unclosed one stay in the text and count towards
    // positions: 12+3+13+1+12+2 puts d at 43.
    EXPECT_EQ(describe(parseEventText(withTags("<a\nb> <c\n<d>"))), withTags("<a\nb> <c\nd|43-44:d"));
}

TEST(MarkupTest, HugeTextsThatNeverCloseStayAsTheyAre)
{
    // With a million characters and no closing, a parser that searched to the end from each
    // opening would take quadratic time.
    for (const char* piece : {"{", "{a,", "[text-event]", "[text-event]\n"}) {
        std::string text;
        while (text.size() < 1'000'000)
            text += piece;
        // Comparing inside EXPECT_TRUE keeps a failure from printing the huge strings.
        EXPECT_TRUE(parseColoredText(text, Color::white).text == text) << piece;
    }
}

TEST(WhiteSpaceTest, EachValueKeepsItsShareOfTheBlanks)
{
    const char* cases[][4] = {
        // The value, the text, and the result between blocks and between inline content.
        {"normal", " a \n\t b ", "a b", " a b "},
        {"", " \n ", "", " "},
        {"nowrap", "a  b ", "a b", "a b "},
        {"pre", "\r\n\na\t b", "\na\t b", "\na\t b"},
        {"pre-line", "\n a  \n b", "a \n b", " a \n b"},
        {"pre-line", "a\nb\n\n  c ", "a\nb\n\n c", "a\nb\n\n c "},
        {"normal", "Guild  member\t1234567890123456 x", "Guild member 1234567890123456 x",
         "Guild member 1234567890123456 x"},
    };
    for (const auto& [keyword, text, alone, amongInline] : cases) {
        // With both flags false the blanks at the edges go; with both true a run there shrinks to
        // one blank, as the last column expects.
        EXPECT_EQ(WhiteSpaceRule::fromKeyword(keyword).apply(text, false, false), alone) << keyword;
        EXPECT_EQ(WhiteSpaceRule::fromKeyword(keyword).apply(text, true, true), amongInline) << keyword;
    }
}

TEST_F(TextTest, TheTextIsCutWrappedAndMeasured)
{
    // Unscaled, the text measures 70 by 12. An empty size grows to fit: 70 plus 2+2 padding plus
    // the offset of 1 gives 75. A scale of 0.5 measures like 1. Wrapping compares with the full
    // width, so 75 holds the text despite the padding. The overflow length counts the dots, but a
    // limit below three still leaves all three.
    const char* cases[][3] = {
        {"w:setPadding(2) w:setTextOffset({x = 1, y = 0}) w:resize(0, 0)", "aaa bbb", "75 16"},
        {"w:resize(5, 5)", "aaa bbb", "5 5"},
        {"w:setTextAutoResize(true) w:setFontScale(2)", "aaa bbb", "140 24"},
        {"w:setTextAutoResize(true) w:setFontScale(0.5)", "aaa bbb", "70 12"},
        {"w:resize(50, 5) w:setTextWrap(true) w:setTextAutoResize(true)", "aaa \nbbb", "50 24"},
        {"w:resize(75, 5) w:setPadding(20) w:setTextWrap(true)", "aaa bbb", "75 5"},
        {"w:resize(5, 5) w:setTextOverflowLength(5)", "aa...", "5 5"},
        {"w:resize(5, 5) w:setTextOverflowLength(2)", "...", "5 5"},
        {"w:resize(5, 5) w:setTextOverflowLength(7)", "aaa bbb", "5 5"},
        {"w:resize(5, 5) w:mergeStyle({['text-only-upper-case'] = true})", "AAA BBB", "5 5"},
    };
    for (const auto& [setup, drawn, size] : cases) {
        const auto widget = std::make_shared<UIWidget>();
        lua.set("w", widget);
        lua.run(setup);
        widget->setText("aaa bbb");
        EXPECT_EQ(widget->getDrawText(), drawn) << setup;
        EXPECT_EQ(stdext::to_string(widget->getSize()), size) << setup;
    }
}

TEST_F(TextTest, AWrappedTextFollowsTheWidthAtTheEndOfTheTurn)
{
    // At width 100 the text fits on one line; at 40 only "aaa " does, and the break appears once
    // the turn has settled.
    const UIWidgetPtr label = load("UIWidget\n  size: 100 50\n  text-wrap: true\n  text: aaa bbb");
    label->resizeWidth(40);
    settle();
    EXPECT_EQ(label->getDrawText(), "aaa \nbbb");
}

TEST_F(TextTest, OnlyAChangeOfTextOrColoursIsAnnounced)
{
    load("UIWidget\n  id: w");
    lua.record("w", {"onTextChange", "onFontChange"});
    // The second 'a' changes nothing and the true argument silences the first 'b'. The two events
    // from 'b' to 'b' come from the colours being set and then cleared by the plain setText.
    lua.run("w:setText('a') w:setText('a') w:setText('b', true) w:setColoredText('{b,red}') w:setText('b') "
            "w:setFont('test')");
    EXPECT_THAT(lua.takeEvents(), ElementsAre("onTextChange('a', '')", "onTextChange('b', 'b')",
                                              "onTextChange('b', 'b')", "onFontChange('test')"));
}

TEST_F(TextTest, WithoutAFontTheTextIsOnlyKept)
{
    g_fonts.clearFonts();
    const UIWidgetPtr label = load("UIWidget\n  id: w\n  size: 20 20\n  text-wrap: true\n  text: aaa bbb");
    // With no font there is nothing to measure, so the text stays unwrapped at width 20 and the
    // height stays 20 despite the automatic resize.
    lua.run("w:setEventListener(1) w:setStroke(1, 'red') w:setTextAutoResize(true)");
    label->draw(label->getRect(), DrawPoolType::FOREGROUND);
    EXPECT_EQ(lua.eval("w:getDrawText(), w:getFont(), w:getHeight()"), "'aaa bbb', '', 20");
}

TEST_F(TextTest, ATrueTypeFontIsRasterisedAgainForAStroke)
{
    TTFLoader::init();
    const stdext::scope_exit closeFreeType(TTFLoader::terminate);
    files.add("fonts/sans.ttf", readRealFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    // The later stroke width of 1 replaces the 2 but keeps the colour, and the TrueType font wins
    // over the plain font named after it.
    load(
        "UIWidget\n  id: w\n  ttf-font: /fonts/sans.ttf\n  ttf-stroke: 2 #ff0000\n  ttf-stroke-width: 1\n  font: test");
    EXPECT_EQ(lua.eval("w:getFont()"), "'sans_12_s1_ff0000ff'");
    lua.run("w:setStroke(0, '#000000')");
    EXPECT_EQ(lua.eval("w:getFont()"), "'sans_12'");
    lua.run("w:setEventListener(2) w:setText('[text-event]. .[/text-event]') w:resizeToText() w:setEventListener(1)");
    EXPECT_EQ(find("w")->getTextByPos(find("w")->getRect().bottomRight()), ". .") << "a region is more than the ink";
    // A font that fails to load leaves the current one in place.
    lua.run("w:setTTFFont('/missing.ttf', 9, 0, '#000000')");
    EXPECT_EQ(lua.eval("w:getFont()"), "'sans_12'");
    EXPECT_TRUE(log.contains("Failed to load TTF font: /missing.ttf"));
}

TEST_F(TextTest, ATrueTypeFontIsNamedAfterItsFileWithoutExtensionAndFolders)
{
    TTFLoader::init();
    const stdext::scope_exit closeFreeType(TTFLoader::terminate);
    const std::string sans = readRealFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // The extension is cut before the folders, so a dot in a folder's name ends the name there. The loader adds
    // ".ttf" to a name without one.
    const char* cases[][3] = {
        {"/fonts/a.b/c", "fonts/a.b/c.ttf", "a_10"},
        {"/fonts/serif.ttf", "fonts/serif.ttf", "serif_10"},
        {"/fonts/plain", "fonts/plain.ttf", "plain_10"},
        {"/fonts/two.dots.otf", "fonts/two.dots.otf", "two.dots_10"},
    };
    load("UIWidget\n  id: w");
    for (const auto& [file, stored, font] : cases) {
        // Each case stores the same bytes under a new name. A failed load would keep the earlier
        // font, so the expected name also proves that the file was found.
        files.add(stored, sans);
        lua.run(fmt::format("w:setTTFFont('{}', 10, 0, '#000000')", file));
        EXPECT_EQ(lua.eval("w:getFont()"), fmt::format("'{}'", font)) << file;
    }
}

TEST_F(TextTest, AnEventThatWrapsReactsOnBothLines)
{
    // The width of 80 holds eight characters, so the event covers x 130 to 149 on the first line
    // and 100 to 169 on the second.
    load(R"(
        UIWidget
          id: w
          rect: 100 100 80 50
          text-align: topleft
          text-wrap: true
    )");
    lua.run("w:setText('go [text-event]to the inn[/text-event] now') w:setEventListener(2) w:setEventListener(1)");
    lua.record("w", {"onTextHoverChange", "onTextClick", "onClick"});
    // The positions below depend on these breaks, so the test stops here if they differ.
    ASSERT_EQ(find("w")->getDrawText(), "go to \nthe inn \nnow");

    // One pixel left of the event, nothing is heard.
    moveMouse({129, 105});
    EXPECT_THAT(lua.takeEvents(), ElementsAre());
    moveMouse({130, 105});
    // The last pixel of the event on its second line: still the same event, so no new hover is
    // reported. The next click is one row lower, on the third line, and ends the hover.
    click({169, 123});
    click({105, 124});
    EXPECT_THAT(lua.takeEvents(), ElementsAre("onTextHoverChange('to the inn', true)",
                                              "onTextClick('to the inn', {x=169, y=123})", "onClick({x=169, y=123})",
                                              "onTextHoverChange('to the inn', false)", "onClick({x=105, y=124})"));
}

} // namespace
