#include "framework/graphics/text/font_manager.h"
#include "framework/ui/editor/text_edit.h"
#include "framework/window/platform_window.h"
#include "support/core/log_capture.h"
#include "support/ui/ui_fixture.h"
#include "support/window/virtual_display.h"

#include <climits>
#include <map>

namespace {

constexpr int ctrl = Fw::CtrlShortcutModifiers;
constexpr int shift = Fw::ShiftModifier;

/// The editor `e`, ten glyphs wide and three lines high. States are written as its text, with "|" for the cursor and
/// brackets around the selection.
template<class Base>
class WithEditor : public Base {
protected:
    // Takes the style keys separated by semicolons, each becoming a line of markup, so a value
    // cannot contain one itself. The editor of the previous case is destroyed first, which lets a
    // table of cases call this repeatedly.
    void open(std::string_view keys, std::string_view start = "|")
    {
        g_ui.getRootWidget()->destroyChildren();
        std::string markup = "UITextEdit\n  id: e\n  rect: 10 10 100 36\n  ";
        for (const char c : keys)
            markup += c == ';' ? "\n  " : std::string(1, c);
        // The base depends on the template parameter, so the call needs "this" and the cast needs
        // the "template" keyword to be parsed.
        edit = this->load(markup)->template static_self_cast<UITextEdit>();

        std::string text;
        std::map<char, int> marks;
        for (const char c : start) {
            // A mark is stored as the length of the plain text before it, so "a[b]|c" gives 1 for
            // the opening bracket and 2 for the other two marks. A mark that is absent reads as 0
            // from the map; without brackets the selection is 0 to 0, which is none.
            if (c == '|' || c == '[' || c == ']')
                marks[c] = static_cast<int>(text.size());
            else
                text += c;
        }
        // The text has to go in first, because positions past its end are cut back to it.
        edit->setText(text);
        edit->setCursorPos(marks['|']);
        edit->setSelection(marks['['], marks[']']);
    }

    std::string state() const
    {
        std::string shown;
        // The loop goes one past the last character so that marks at the end are written; taking a
        // substring exactly at the end is allowed and gives nothing. Marks that share a position
        // come out as "]", "|", "[", and the expected strings have to use that order.
        for (int i = 0; i <= std::ssize(edit->getText()); ++i) {
            shown += edit->hasSelection() && i == edit->getSelectionEnd() ? "]" : "";
            shown += i == edit->getCursorPos() ? "|" : "";
            shown += edit->hasSelection() && i == edit->getSelectionStart() ? "[" : "";
            shown += edit->getText().substr(i, 1);
        }
        return shown;
    }

    // Holding the editor here keeps it readable after a script has destroyed it, which one case
    // below relies on.
    UITextEditPtr edit;
};

using TextEditTest = WithEditor<UiTest>;
using TextEditDrawingTest = WithEditor<UiRenderTest>;

TEST_F(TextEditTest, ScriptsEditThroughCursorAndSelection)
{
    // In a single line the tab becomes four blanks, the carriage return vanishes and the line feed
    // becomes a blank. Text that would pass the maximum length is refused whole: "def" does not
    // fit behind "abc" with a limit of 5, but "xy" does. A paste with an invalid character inserts
    // nothing, though the selection it was to replace is already gone. Selections given backwards
    // are sorted, so 5 and 2 select 2 to 5. In the last two rows the handler empties or destroys
    // the editor during the paste, which must cope with that.
    const struct {
        const char *keys, *before, *code, *after;
    } cases[] = {
        {"", "a|d", R"(e:appendText('b\tc\r\n'))", "ab    c |d"},
        {"multiline: true", "|", R"(e:appendText('a\r\nb'))", "a\nb|"},
        {"max-length: 5", "abc|", "e:appendText('def') e:appendText('xy')", "abcxy|"},
        {"", "a[b]|c", "e:setValidCharacters('12') e:paste('12x')", "a|c"},
        {"editable: false", "a[b]|c", "e:paste('12')", "a12|c"},
        {"", "|abcdef", "e:setSelection(5, 2)", "|ab[cde]f"},
        {"", "abc|", "e:setSelection(-1, -1)", "[abc]|"},
        {"", "abc|", "e:setSelection(2, -1)", "[ab]c|"},
        {"", "|abc", "e:setSelection(1, 40) e:setCursorPos(100)", "a[bc]|"},
        {"", "ab|c", "assert(e:cut() == '')", "ab|c"},
        {"", "|a[b]c", "assert(e:cut() == 'b') e:del(true)", "a|"},
        {"", "[ab]cd|", "e:setText('xyz')", "xyz|"},
        {"selectable: false", "ab[cd]|", "e:setText('a') assert(e:copy() == '') e:del()", "a|"},
        {"", "abc|", "e:setTextHidden(true) assert(e:getDisplayedText() == '***')", "abc|"},
        {"padding: 10", "|aaaa bbbb", "e:wrapText()", "|aaaa \nbbbb"},
        {"", "ab[cd]|", "e.onTextChange = function() e:setText('') end e:paste('x')", "|"},
        {"", "ab[cd]|", "e.onTextChange = function() e.onTextChange = nil e:destroy() end e:paste('x')", "abx|"},
    };
    for (const auto& [keys, before, code, after] : cases) {
        open(keys, before);
        lua.run(code);
        EXPECT_EQ(state(), after) << code;
    }
    EXPECT_EQ(log.errors(), std::vector<std::string>());
}

TEST_F(TextEditTest, KeysEditMoveAndSelect)
{
    constexpr const char* lines = "multiline: true";
    // A row may leave out the last field, which then says that the editor used the key. Home and
    // End work on displayed lines, so in wrapped text they stop at the wrap. With shift-navigation
    // the plain arrows are left unused and Shift moves without selecting. Hidden text can be
    // neither cut nor copied. In the last row the script's handler takes the key before the editor
    // sees it: handled, but nothing deleted.
    const struct {
        const char *keys, *before;
        Fw::Key key;
        int modifiers;
        const char* after;
        bool handled = true;
    } cases[] = {
        {"", "a|bc", Fw::KeyDelete, 0, "a|c"},
        {"", "abc|", Fw::KeyDelete, 0, "ab|"},
        {"", "|", Fw::KeyDelete, 0, "|", false},
        {"", "|abc", Fw::KeyBackspace, 0, "|abc"},
        {"", "[ab]c|", Fw::KeyBackspace, 0, "|c"},
        {"editable: false", "abc|", Fw::KeyBackspace, 0, "abc|", false},
        {"", "[abc]|", Fw::KeyRight, 0, "|abc"},
        {"", "|abc", Fw::KeyLeft, 0, "abc|"},
        {"", "a|b", Fw::KeyEnter, 0, "a|b", false},
        {lines, "a|b", Fw::KeyEnter, 0, "a\n|b"},
        {lines, "|ab", Fw::KeyEnter, 0, "|ab"},
        {"multiline: true;max-length: 2", "a|b", Fw::KeyEnter, 0, "a|b"},
        {lines, "a\nb|c\nd", Fw::KeyHome, 0, "a\n|bc\nd"},
        {lines, "a\nb|c\nd", Fw::KeyEnd, shift, "a\nb[c]|\nd"},
        {"text-wrap: true", "aaaaaaa bbb|bbb", Fw::KeyHome, 0, "aaaaaaa |bbbbbb"},
        {"text-wrap: true", "aa|aaaaa bbbbbb", Fw::KeyEnd, 0, "aaaaaaa| bbbbbb"},
        {lines, "ab|c\nd", Fw::KeyUp, 0, "|abc\nd"},
        {lines, "abc|d\nef", Fw::KeyDown, 0, "abcd\ne|f"},
        {lines, "a|b\ncd", Fw::KeyDown, shift, "a[b\nc]|d"},
        {"", "a|b", Fw::KeyDown, 0, "a|b", false},
        {"", "ab|c", Fw::KeyLeft, shift, "a|[b]c"},
        {"", "ab|c", Fw::KeyLeft, shift | ctrl, "ab|c", false},
        {"shift-navigation: true", "ab|c", Fw::KeyLeft, 0, "ab|c", false},
        {"shift-navigation: true", "ab|c", Fw::KeyLeft, shift, "a|bc"},
        {"shift-navigation: true", "ab|c", Fw::KeyTab, shift, "ab|c", false},
        {"", "a|b", Fw::KeyA, ctrl, "[a|b]"},
        {"selectable: false", "a|b", Fw::KeyA, ctrl, "a|b", false},
        {"", "one two  |x", Fw::KeyBackspace, ctrl, "one |x"},
        {"", "|abc", Fw::KeyBackspace, ctrl, "|bc"},
        {"", "a[b]|", Fw::KeyBackspace, ctrl, "a|", false},
        {"editable: false", "ab|", Fw::KeyBackspace, ctrl, "ab|", false},
        {"editable: false", "a[b]|", Fw::KeyBackspace, ctrl, "a[b]|", false},
        {"", "a[b]|", Fw::KeyX, ctrl, "a|"},
        {"text-hidden: true", "a[b]|", Fw::KeyX, ctrl, "a[b]|", false},
        {"text-hidden: true", "a[b]|", Fw::KeyC, ctrl, "a[b]|", false},
        {"@onKeyPress: return true", "ab|", Fw::KeyBackspace, 0, "ab|"},
    };
    for (const auto& [keys, before, key, modifiers, after, handled] : cases) {
        SCOPED_TRACE(fmt::format("key {} with {} on '{}' ({})", static_cast<int>(key), modifiers, before, keys));
        open(keys, before);
        // Called directly because the returned answer is part of what is checked.
        EXPECT_EQ(edit->onKeyPress(key, modifiers, 0), handled);
        EXPECT_EQ(state(), after);
    }
}

TEST_F(TextEditTest, VerticalMovesKeepTheirColumnThroughShortAndScrolledOutLines)
{
    open("multiline: true", "abc|de\n\nx\nabcde");
    // The cursor starts at column 3 and passes an empty line and one with a single character. The
    // column is remembered rather than taken from where the cursor landed, so the last line is
    // entered at column 3 again.
    for (int i = 0; i < 3; ++i)
        hitKey(Fw::KeyDown);
    EXPECT_EQ(state(), "abcde\n\nx\nabc|de");
    // Three lines of 12 fit into the height of 36, so reaching the fourth scrolls by one line.
    EXPECT_EQ(edit->getTextVirtualOffset(), Point(0, 12));
    // The point lies 30 below the editor's top; with the scroll of 12 that is 42, inside the
    // fourth line, which starts at position 9. It lies 15 from the left, inside the second glyph,
    // which gives 9 + 1 = 10.
    EXPECT_EQ(edit->getTextPos({25, 40}), 10);
    for (int i = 0; i < 3; ++i)
        hitKey(Fw::KeyUp);
    EXPECT_EQ(state(), "abc|de\n\nx\nabcde");
}

TEST_F(TextEditTest, APointGivesThePositionUnderIt)
{
    open("padding-left: 5", "abc\n\nde|");
    // The text starts at x = 15. At x = 23 the point is 8 pixels into the first glyph and still
    // gives 0; at 24, 9 pixels in, it gives the position after it. Right of a line the end of that
    // line is meant, such as 4 for the empty one. Above the first line the answer is the start and
    // below the last one the end, whatever x is.
    const std::pair<Point, int> cases[] = {{{30, 9}, 0},  {{0, 15}, 0},  {{23, 15}, 0}, {{24, 15}, 1}, {{44, 21}, 3},
                                           {{90, 22}, 4}, {{26, 34}, 6}, {{90, 45}, 7}, {{0, 46}, 7}};
    for (const auto& [point, position] : cases)
        EXPECT_EQ(edit->getTextPos(point), position) << stdext::to_string(point);
}

TEST_F(TextEditTest, TheMousePlacesTheCursorAndSelects)
{
    open("", "|a_1  ..b");
    moveMouse({22, 15});
    pressMouse();
    moveMouse({62, 15});
    releaseMouse();
    EXPECT_EQ(state(), "a[_1  ]|..b");

    // With Shift a click extends from where the drag began, position 1, and not from where it
    // ended, so the selection turns round to cover 0 to 1. The modifier stays down until it is
    // reset.
    g_window.getInput().setKeyboardModifiers(shift);
    click({12, 15});
    g_window.getInput().setKeyboardModifiers(0);
    EXPECT_EQ(state(), "|[a]_1  ..b");

    // A press right after a click makes a double click, which selects the run of like characters
    // under it: letters, digits and underscores form one kind, blanks another, other signs a
    // third. x = 42 is 32 pixels in, the first blank.
    for (const auto& [x, expected] : {std::pair(22, "[a_1]|  ..b"), {42, "a_1[  ]|..b"}, {72, "a_1  [..]|b"}}) {
        click({x, 15});
        pressMouse();
        releaseMouse();
        EXPECT_EQ(state(), expected);
    }

    // With Shift a double click takes the whole run on the side away from where the selection began.
    g_window.getInput().setKeyboardModifiers(shift);
    // The selection began at 5, where the last double click above took the two dots. To the left
    // it grows over the word to 0, to the right over the b to 8.
    for (const auto& [x, expected] : {std::pair(22, "|[a_1  ]..b"), {82, "a_1  [..b]|"}}) {
        click({x, 15});
        pressMouse();
        releaseMouse();
        EXPECT_EQ(state(), expected);
    }
    g_window.getInput().setKeyboardModifiers(0);
}

TEST_F(TextEditTest, TabMovesTheFocusAndTypingFollowsIt)
{
    load("UITextEdit\n  id: other\n  rect: 0 100 100 20\n  text: ab\n  @onKeyText: return true");
    load("UITextEdit\n  id: first\n  rect: 0 0 100 20\n  text: xy\n  selection: 0 1");
    // The cursor is put at the start so that the typed c landing behind "ab" proves that the focus
    // by Tab moved it to the end.
    lua.run("other:setCursorPos(0) first:focus()");
    hitKey(Fw::KeyTab);
    // The second character is the DEL control code, which must add nothing to the text.
    type("c\x7F");
    EXPECT_EQ(lua.eval("other:getText(), first:getText(), first:hasSelection()"), "'abc', 'xy', false");
    hitKey(Fw::KeyTab, shift);
    EXPECT_TRUE(find("first")->isFocused());
}

TEST_F(TextEditTest, FocusPlacesTheCursorAndAMouseFocusReachesEveryAncestor)
{
    // Each box also holds a sibling that has the focus first, so the path must be moved, not just found.
    const auto nest = [this](std::string_view editKeys) {
        g_ui.getRootWidget()->destroyChildren();
        load(fmt::format("UIWidget\n  id: outer\n  rect: 0 0 300 300\n  UIWidget\n    id: inner\n"
                         "    rect: 0 0 200 200\n    UITextEdit\n      id: e\n      rect: 10 10 100 20\n"
                         "      text: abc\n{}    UIWidget\n      id: near\n      focusable: true\n"
                         "  UIWidget\n    id: far\n    focusable: true",
                         editKeys));
        // The siblings get the focus first. The cursor is put at 1, away from the end at 3, so
        // that it shows whether the focus moved it.
        lua.run("outer:focusChild(far, 2) inner:focusChild(near, 2) e:setCursorPos(1) e:setSelection(0, 2)");
    };
    // The keyboard puts the cursor at the end and leaves the outer boxes alone. The mouse leaves
    // the cursor to the click that follows, and brings the focus to the boxes around the editor
    // too, but only if the editor is editable.
    const struct {
        const char* editKeys;
        Fw::FocusReason reason;
        const char* expected; ///< The cursor, whether `inner` and `outer` have the focus.
    } cases[] = {
        {"", Fw::KeyboardFocusReason, "3, false"},
        {"", Fw::MouseFocusReason, "1, true"},
        {"      editable: false\n", Fw::MouseFocusReason, "1, false"},
    };
    for (const auto& [editKeys, reason, expected] : cases) {
        SCOPED_TRACE(fmt::format("reason {} ({})", static_cast<int>(reason), editKeys));
        nest(editKeys);
        lua.run(fmt::format("inner:focusChild(e, {})", static_cast<int>(reason)));
        EXPECT_EQ(lua.eval("e:getCursorPos(), inner:isFocused() and outer:isFocused()"), expected);

        // Losing the focus drops the selection in each of the cases, including the editor that
        // cannot be edited.
        lua.run("inner:focusChild(near, 2)");
        EXPECT_EQ(lua.eval("e:isFocused(), e:hasSelection()"), "false, false");
    }
}

TEST_F(TextEditTest, ScrollingFollowsTheCursorAndIsReportedWhenItChanges)
{
    open("", "123456789|");
    lua.record("e", {"onTextAreaUpdate"});
    // None of these calls changes the scroll position, the size or the text, so none may be
    // reported.
    lua.run("e:setTextVirtualOffset({x = 0, y = 0}) e:moveCursorHorizontally(false) e:setCursorPos(-1, true)");
    EXPECT_TRUE(lua.takeEvents().empty());

    edit->appendText("012");
    EXPECT_EQ(lua.takeEvents().size(), 1);
    // Twelve glyphs take 120 pixels and the cursor behind them one more; 121 less the visible 100
    // leaves 21. The total size below counts the glyphs without the cursor.
    EXPECT_EQ(edit->getTextVirtualOffset(), Point(21, 0));
    EXPECT_EQ(edit->getTextVirtualSize(), Size(100, 36));
    EXPECT_EQ(edit->getTextTotalSize(), Size(120, 36));
    hitKey(Fw::KeyHome);
    EXPECT_EQ(edit->getTextVirtualOffset(), Point(0, 0));

    edit->setTextVirtualOffset({INT_MIN, INT_MAX});
    EXPECT_EQ(edit->getTextVirtualOffset(), Point(INT_MIN, 0));
    // The answer does not matter here. The difference between these coordinates and the extreme
    // offset set above does not fit into an int, and the call has to get through that.
    edit->getTextPos({INT_MAX, INT_MIN});
    hitKey(Fw::KeyEnd);
    EXPECT_EQ(edit->getTextVirtualOffset(), Point(21, 0));

    open("auto-scroll: false", "123456789012|");
    EXPECT_EQ(edit->getTextVirtualOffset(), Point(0, 0));
}

TEST_F(TextEditTest, WrappingFollowsTheWidthAndMayResizeTheEditor)
{
    open("text-wrap: true;text-vertical-auto-resize: true;padding: 5", "aaaa bbbb|");
    // The padding leaves 90 pixels, exactly nine glyphs, so the text stays on one line and the
    // height is 12 + 10 = 22. One pixel less in width forces a second line and a height of 34.
    EXPECT_EQ(rectOf("e"), "10 10 100 22");
    edit->resizeWidth(99);
    settle();
    EXPECT_EQ(edit->getDisplayedText(), "aaaa \nbbbb");
    EXPECT_EQ(rectOf("e"), "10 10 99 34");
}

TEST_F(TextEditTest, AMultilineStyleAlignsToTheTopAndKeepsItsSelection)
{
    load("UITextEdit\n  id: e\n  size: 90 40\n  text: abc\n  text-align: center\n  multiline: true\n  selection: 1 2");
    // Being multiline changes only the vertical part of the alignment; the text stays centred
    // across.
    EXPECT_EQ(find("e")->getTextAlign(), Fw::AlignTopCenter);
    EXPECT_EQ(lua.eval("e:getSelection(), e:getCursorPos()"), "'b', 3");
}

TEST_F(TextEditTest, TextEventsLieWhereTheirGlyphsAre)
{
    open("events: text-click;padding-left: 5");
    edit->setText("a [text-event]bc[/text-event]");
    EXPECT_EQ(edit->getDisplayedText(), "a bc");
    // The event's text starts at the third displayed glyph, at 10 + 5 + 20 = 35. The pixel before
    // it belongs to the blank and gives nothing, which shows that the tags take up no room.
    EXPECT_EQ(edit->getTextByPos({34, 15}) + "," + edit->getTextByPos({35, 15}), ",bc");
}

TEST_F(TextEditDrawingTest, WithoutAFontTheTextIsEditedButNotDrawn)
{
    // The fonts are removed before the editor is made, so it never has one to measure with. The
    // calls below must work without glyph sizes, and the text is left unwrapped.
    g_fonts.clearFonts();
    open("text-wrap: true;multiline: true;color: #ff0000", "a long line that would wrap|");
    lua.run("e:wrapText() e:moveCursorVertically(true) e:appendText('!') e:selectAll() e:getTextPos({x = 20, y = 20})");
    EXPECT_EQ(edit->getDisplayedText(), "!a long line that would wrap");
    EXPECT_EQ(shot().count(Color::red), 0);
}

TEST_F(TextEditDrawingTest, GlyphsSelectionAndPlaceholderAreClippedToThePadding)
{
    // The rectangles are the bounds of the plain glyphs, the selected ones and the visible
    // background. A selected glyph covers its background, so blue shows only under a blank or as a
    // strip 3 wide for a line break. In the third row eleven glyphs and the cursor need 111 pixels
    // where 96 are free, so the text moves left by 15: the first ten glyphs end at 97 and are cut
    // off at 12, leaving 85. A single blank is text enough to hide the placeholder.
    const struct {
        const char *keys, *text, *glyphs, *selected, *background;
    } cases[] = {
        {"padding: 2", "a[b ]|", "12 12 10 12", "22 12 10 12", "32 12 10 12"},
        {"", "a[\n]|b", "10 10 10 24", "-", "20 10 3 12"},
        {"padding: 2", "1234567890[1]|", "12 12 85 12", "97 12 10 12", "-"},
        {"text-align: right", "ab|", "90 22 20 12", "-", "-"},
        {"text-align: right", "123456789012|", "10 22 99 12", "-", "-"},
        {"placeholder: abc;placeholder-color: #ff0000", "|", "10 22 30 12", "-", "-"},
        {"placeholder: abc;placeholder-color: #ff0000", " |", "-", "-", "-"},
    };
    for (const auto& [keys, text, glyphs, selected, background] : cases) {
        SCOPED_TRACE(fmt::format("'{}' ({})", text, keys));
        // The cursor is hidden because it is drawn in the text colour and would widen the red
        // bounds.
        open(fmt::format("color: #ff0000;selection-color: #00ff00;selection-background-color: #0000ff;"
                         "cursor-visible: false;{}",
                         keys),
             text);
        const Shot frame = shot();
        const auto boundsOf = [&](Color color) {
            return frame.count(color) > 0 ? stdext::to_string(frame.boundsOf(color)) : "-";
        };
        EXPECT_EQ(boundsOf(Color::red), glyphs);
        EXPECT_EQ(boundsOf(Color::green), selected);
        EXPECT_EQ(boundsOf(Color::blue), background);
    }

    open("text-wrap: true");
    edit->setColoredText("aaaaaaa {bbbbbb, #00ff00}");
    // The b's wrap onto the second line and keep their colour there, so wrapping must not shift
    // the places where colours begin.
    EXPECT_EQ(stdext::to_string(shot().boundsOf(Color::green)), "10 22 60 12");
}

TEST_F(TextEditDrawingTest, TheCursorBlinksInAnActiveEditor)
{
    // Blanks have no picture, so the cursor is all that is red.
    open("color: #ff0000", "\n  |");
    // Two blanks end at x = 30, and a cursor at the end of the text covers the last pixel before
    // that.
    EXPECT_EQ(stdext::to_string(shot().boundsOf(Color::red)), "29 22 1 12");
    // The steps add up: the cursor is shown at 333 ms, gone from 334 to 666, back at 667 and gone
    // again 400 later. Its 12 pixels are one column of a line's height.
    for (const auto& [millis, pixels] : {std::pair(333, 12), {1, 0}, {331, 0}, {1, 0}, {1, 12}, {400, 0}}) {
        clock.advanceMicros(int64_t{millis} * 1000);
        EXPECT_EQ(shot().count(Color::red), pixels) << millis;
    }
    // The key arrives while the cursor is hidden and must show it at once, or it could not be
    // followed while it moves.
    hitKey(Fw::KeyLeft);
    EXPECT_EQ(stdext::to_string(shot().boundsOf(Color::red)), "20 22 1 12");
    edit->disable();
    EXPECT_EQ(shot().count(Color::red), 0);
}

TEST_F(TextEditDrawingTest, ATransparentEditorStillShowsItsSelectionAndItsCursorThere)
{
    // A selected blank has a background but no picture, and the cursor stands before an undrawn glyph.
    open("color: #00000000;selection-color: #00ff00;selection-background-color: #0000ff", "a[ ]|c");
    const Shot frame = shot();
    EXPECT_EQ(stdext::to_string(frame.boundsOf(Color::blue)), "20 10 10 12");
    // The text colour is invisible, so the cursor at the edge of the selection shows up in the
    // selection's colour.
    EXPECT_EQ(stdext::to_string(frame.boundsOf(Color::green)), "30 10 1 12");
}

TEST(RealInputTest, TextIsTypedSelectedCopiedAndPasted)
{
    // Declared before the session so that it is destroyed after it; the window lives on this
    // display.
    const VirtualDisplay display({.windowManager = WindowManager::openbox});
    UiSession ui;
    ui.load("UITextEdit\n  id: name\n  rect: 10 10 200 20");
    ui.load("UITextEdit\n  id: note\n  rect: 10 50 200 20");
    g_window.init();
    g_window.show();
    // Real input arrives some time after the command returns, so the window is polled until the
    // condition holds or the wait runs out. The conditions therefore describe a final state.
    const auto leadsTo = [&](const std::string& input, const std::string& condition) {
        display.xdotool(input);
        return ui.dispatchers.pollUntil([&] {
            g_window.poll();
            return ui.lua.eval(condition) == "true";
        });
    };
    // Keys go to whichever window has the focus, so nothing may be typed before the window manager
    // has given it to this one.
    ASSERT_TRUE(waitUntil([] {
        g_window.poll();
        return g_window.hasFocus();
    }));
    const std::string moveTo = "mousemove --window " + display.findClientWindow();

    ASSERT_TRUE(leadsTo(moveTo + " 100 15 click 1", "name:isFocused()"));
    ASSERT_TRUE(leadsTo("type 'Hello world'", "name:getText() == 'Hello world'"));
    ASSERT_TRUE(leadsTo("key shift+Left shift+Left", "name:getSelection() == 'ld'"));
    ASSERT_TRUE(leadsTo("key ctrl+c Tab", "note:isFocused()"));
    ASSERT_TRUE(leadsTo("key ctrl+v", "note:getText() == 'ld'"));

    // The clock moves only by hand. Without this second the press below would come right after the
    // first click in the editor's time and could count as a double click.
    ui.clock.advanceMicros(1'000'000);
    ASSERT_TRUE(leadsTo(moveTo + " 12 15 mousedown 1", "name:isPressed()"));
    // x = 72 is 62 pixels into the editor, behind the six characters of "Hello ".
    ASSERT_TRUE(leadsTo(moveTo + " 72 15", "name:getSelection() == 'Hello '"));
    ASSERT_TRUE(leadsTo("mouseup 1 key ctrl+x Tab", "note:isFocused() and name:getText() == 'world'"));
    EXPECT_TRUE(leadsTo("key ctrl+v", "note:getText() == 'ldHello '"));

    // Bytes that are not UTF-8, from another client, paste nothing; what is typed after them comes after them.
    const LogCapture log;
    // The literal is split because c and d are hex digits and would be read as part of the escape
    // before them.
    display.giveClipboard("xclip -selection clipboard", "ab\xFF\xFE"
                                                        "cd\xC3");
    EXPECT_TRUE(leadsTo("key ctrl+v type x", "note:getText() == 'ldHello x'"));
    EXPECT_EQ(log.warnings(), std::vector<std::string>{"Clipboard text ignored: it is not valid UTF-8"});
    display.giveClipboard("xclip -selection clipboard", "c\xC3\xA9");
    // The two bytes of the accented letter arrive as the single byte E9, so the editor holds one
    // byte for each character.
    EXPECT_TRUE(leadsTo("key ctrl+v", "note:getText() == 'ldHello xc\xE9'"));
    g_window.terminate();
}

} // namespace
