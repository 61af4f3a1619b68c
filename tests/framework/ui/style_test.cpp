/*
 * Loads short pieces of layout markup into a live widget tree and checks the resulting widgets,
 * the registered styles and the log. Most tests follow one path: markup is loaded, a Lua snippet
 * may change something, and a Lua expression is evaluated and compared as printed text. Loading
 * does not clear the page, so widgets pile up within a test unless it destroys them. The tables of
 * steps are cumulative where a test says so, and there the order of the rows matters. Failures are
 * judged by the captured log, which is cleared between cases so that one case cannot hide
 * another's message.
 */
#include "framework/ui/style/keywords.h"
#include "support/ui/ui_fixture.h"

#include <gmock/gmock.h>

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class StyleTest : public UiTest {
protected:
    /// Makes the widget `w` with one key.
    UIWidgetPtr styled(std::string_view key) { return load(fmt::format("UIWidget\n  id: w\n  {}", key)); }

    /// Loads `layouts` (which declare the class "Counted" and may call `nextCount`), runs `changes`, and gives every
    /// widget's text, opacity, colour and style and the registered class, before and after; the same with the keys of
    /// class styles copied into each widget's style and held by it, or the test fails. `destroy` clears the page.
    std::string seenWithKeysCopiedAndKept(std::initializer_list<const char*> layouts, const char* changes,
                                          const char* destroy)
    {
        // Ids that begin with "widget" are printed as a dash, so that the two runs can be compared
        // even if such ids differ between them.
        const auto seen = [] {
            std::string text;
            for (const UIWidgetPtr& widget : g_ui.getRootWidget()->recursiveGetChildren())
                text +=
                    fmt::format("{} '{}' {} {}\n{}\n", widget->getId().starts_with("widget") ? "-" : widget->getId(),
                                widget->getText(), widget->getOpacity(), stdext::to_string(widget->getColor()),
                                widget->getStyle() ? widget->getStyle()->emit() : "");
            // The class's own style is added to show whether a change to one widget leaked into
            // what the others share. The layouts must therefore have declared "Counted", as the
            // pointer is used unchecked.
            return text + g_ui.getStyle("Counted")->emit();
        };
        std::string runs[2];
        // The bool doubles as the index, so runs[0] is the run with the flag off and runs[1] the
        // one with it on.
        for (const bool keeps : {false, true}) {
            UIWidget::keepsKeysOfSharedStyles = keeps;
            // The counter starts again at 0 for each run; otherwise the second run's texts would
            // go on from the first run's numbers and never match.
            lua.run("count = 0 function nextCount() count = count + 1 return count end");
            for (const char* layout : layouts)
                load(layout);
            runs[keeps] = seen();
            lua.run(changes);
            settle();
            runs[keeps] += "/\n" + seen();
            // The picture covers the whole tree below the root, so widgets left from the first run
            // would show up in the second.
            lua.run(destroy);
        }
        // The flag is static and outlives this test, so it is left on for whatever runs next in
        // the same process.
        UIWidget::keepsKeysOfSharedStyles = true;
        EXPECT_EQ(runs[1], runs[0]);
        return runs[0];
    }
};

TEST_F(StyleTest, KeysSetWhatTheyName)
{
    // The four sides are asked for in the order in which the shorthand names them: top, right,
    // bottom, left.
    constexpr const char* margins = "w:getMarginTop(), w:getMarginRight(), w:getMarginBottom(), w:getMarginLeft()";
    constexpr const char* paddings = "w:getPaddingTop(), w:getPaddingRight(), w:getPaddingBottom(), w:getPaddingLeft()";
    constexpr const char* border = "w:getBorderLeftWidth(), w:getBorderTopColor().r, w:getBorderTopColor().a";
    // A row is a key, a Lua question and its printed answer, with strings in quotes. "margin: 1
    // 2px 3 4.5 9" rounds 4.5 to 5 and drops the fifth value, while five paddings leave the
    // padding at 0. "padding: 1 2 3" has no left value, so left takes the 2 of the right. "!text:
    // 1 + 2" runs as script: the style holds the number 3 and the widget shows it as text.
    const char* cases[][3] = {
        {"margin: 4 auto", margins, "4, 0, 4, 0"},
        {"margin: 1 2px 3 4.5 9", margins, "1, 2, 3, 5"},
        {"padding: 1 2 3", paddings, "1, 2, 3, 2"},
        {"padding: 1 2 3 4 5", paddings, "0, 0, 0, 0"},
        {"border: 2px solid #800000", border, "2, 128, 255"},
        {"border: red thick", border, "3, 255, 255"},
        {"border: None", border, "0, 0, 0"},
        {"background-offset-y: 5", "w:getBackgroundRect()", "{height=-5, width=0, x=0, y=5}"},
        {"min-width: 30px", "w:getWidth()", "30"},
        {"opacity: 1.5", "w:getOpacity()", "1"},
        {"visibility: Visible", "w:isVisible()", "false"},
        {"pointer-events: none", "w:isPhantom()", "true"},
        {"display: INHERIT", "w:getDisplay()", "21"},
        {"display: none", "w:isVisible()", "false"},
        {"overflow: visible", "w:getOverflow()", "0"},
        {"icon-align: Top Left", "w:getIconAlign()", "5"},
        {"text-align: centre", "w:getTextAlign()", "0"},
        {"auto-focus: First", "w:getAutoFocusPolicy()", "1"},
        {"events: text-hover other", "w:hasEventListener(1), w:hasEventListener(2)", "false, true"},
        {"!text: 1 + 2", "w:getText(), w:getStyle().text", "'3', 3"},
        {"&count: 6 * 7", "w.count", "42"},
        {"&tint: #ff0000", "w.tint", "'#ff0000'"},
        {"@onSetup: self.ready = self:getId()", "w.ready", "'w'"},
    };
    // Each row loads one more widget called w, so the questions rely on that name meaning the
    // newest one.
    for (const auto& [key, question, answer] : cases) {
        styled(key);
        EXPECT_EQ(lua.eval(question), answer) << key;
    }
    // Words that are not understood, such as "centre", are passed over silently, so nothing at all
    // may have been logged.
    EXPECT_THAT(log.texts(), ElementsAre());
}

TEST_F(StyleTest, FlexIsReadPieceByPiece)
{
    using enum FlexBasisKind;
    // The tuple holds grow, shrink, the kind of basis and its value. A lone "2" is the growth,
    // with shrink 1 and a basis of 0 pixels, but in "1 auto" the missing shrink becomes 0.
    // Negative factors are raised to 0.
    const std::pair<const char*, std::tuple<float, float, FlexBasisKind, float>> cases[] = {
        {"auto", {1, 1, Auto, 0}},
        {"None", {0, 0, Auto, 0}},
        {"2", {2, 1, Px, 0}},
        {"1 2 50%", {1, 2, Percent, 50}},
        {"1 auto", {1, 0, Auto, 0}},
        {"10px", {10, 10, Px, 10}},
        {"-1 -1 content", {0, 0, Content, 0}},
    };
    for (const auto& [value, expected] : cases) {
        // The flex values are copied out because the widget pointer is a temporary that is gone
        // after this statement.
        const FlexStyle flex = styled(fmt::format("flex: {}", value))->getCss().flex;
        EXPECT_EQ(std::tuple(flex.grow, flex.shrink, flex.basis.kind, flex.basis.value), expected) << value;
    }
}

TEST_F(StyleTest, CssKeywordsHaveTheirFallbacks)
{
    EXPECT_EQ(styled("position: ABSOLUTE")->getCss().positionType, PositionType::Absolute);
    EXPECT_EQ(styled("justify-items: Center")->getCss().justifyItems, JustifyItems::Normal);
    // An unknown word here falls back to a default, whereas an unknown display value fails the
    // whole style, as the next test shows.
    EXPECT_EQ(styled("align-self: nonsense")->getCss().flex.alignSelf, AlignSelf::Stretch);
    // The direction is found though it comes second and is capitalised, so neither the order of
    // the two words nor their case matters.
    EXPECT_EQ(styled("flex-flow: wrap Column")->getCss().flex.direction, FlexDirection::Column);
    EXPECT_EQ(styled("gap: 12px")->getCss().flex.columnGap, 12);
    EXPECT_EQ(styled("row-gap: -3")->getCss().flex.rowGap, 0);
    EXPECT_EQ(styled("left: 25%")->getCss().offsets.left.unit, SizeUnit::Percent);
    // An automatic margin is kept as a flag beside the number; the number itself reads 0, as
    // "margin: 4 auto" shows above.
    EXPECT_TRUE(styled("margin: 0 auto")->getBox().marginAuto.left);
    EXPECT_EQ(parsePlacementKeyword("Center-Right"), Fw::AlignRightCenter);
    // The leading blank is not trimmed, so the word is unknown and the top left corner is the
    // fallback. Callers have to pass a trimmed word.
    EXPECT_EQ(parsePlacementKeyword(" center"), Fw::AlignTopLeft);
}

TEST_F(StyleTest, ABadValueEndsTheStyleButKeepsTheWidget)
{
    const char* cases[][2] = {
        {"size: big", "failed to cast node value 'big'"},
        {"text-overflow-length: 70000", "failed to cast node value '70000'"},
        {"color: #zzzzzz", ""},
        {"border: solid red", "border param must include width and color"},
        {"display: Round", "Invalid display value 'round'"},
        {"layout: pile", "cannot determine layout type"},
        {"anchors.top: parent", "invalid anchor description"},
        {"anchors.middle: parent.top", "invalid anchor edge"},
        {"anchors.top: parent.middle", "invalid anchor target edge"},
        {"&field: 1 +", "[&field]"},
    };
    // The bad key is followed by a good one. Keys are applied in order and the first failure stops
    // the rest, so the text stays empty, and the widget still counts as never styled although it
    // exists and can be used.
    for (const auto& [key, reason] : cases) {
        SCOPED_TRACE(key);
        // With the log emptied for each row, the match below also proves that a bad value is
        // reported once and not again for the keys after it.
        log.clear();
        ASSERT_TRUE(styled(fmt::format("{}\n  text: late", key)));
        EXPECT_THAT(log.errors(),
                    ElementsAre(AllOf(HasSubstr("failed to apply style to widget 'w': "), HasSubstr(reason))));
        EXPECT_EQ(lua.eval("w:getText(), w:isFirstOnStyle()"), "'', true");
    }
}

TEST_F(StyleTest, StateBlocksApplyInOrderAndRevertToTheBase)
{
    // Matching blocks are laid over the base from top to bottom, so a later one wins. An unknown
    // state counts as not set: "$nonsense" never applies, while "$!nonsense disabled" depends on
    // "disabled" alone.
    load(R"(
        UIWidget
          id: w
          text: plain
          $on:
            text: on
            opacity: 0.5
          $on !checked:
            text: only on
          $nonsense:
            text: never
          $!nonsense disabled:
            text: disabled
    )");
    // Each step continues from the state the one before it left. Turning w off brings back the
    // text "plain", but the opacity stays at 0.5 because the base names no opacity to return to.
    // The merge happens while w is disabled and replaces the base text, which shows once the root
    // is enabled again.
    const char* steps[][2] = {
        {"", "'plain', 1"},
        {"w:setOn(true)", "'only on', 0.5"},
        {"w:setChecked(true)", "'on', 0.5"},
        {"w:setOn(false)", "'plain', 0.5"},
        {"root:disable()", "'disabled', 0.5"},
        {"w:mergeStyle({text = 'merged'}) root:enable()", "'merged', 0.5"},
    };
    for (const auto& [change, expected] : steps) {
        lua.run(change);
        EXPECT_EQ(lua.eval("w:getText(), w:getOpacity()"), expected) << change;
    }
    EXPECT_EQ(lua.eval("w:getStyleName()"), "'UIWidget'");
}

TEST_F(StyleTest, WidgetsOfOneClassComeOutAsWithCopiesOfItsKeys)
{
    // A key of script is evaluated for each widget, a child declared by the class is made for each, a widget's own
    // state block joins the class's, and merges after creation replace keys of one widget only.
    const char* layout = R"(
        Counted < UIWidget
          !text: nextCount()
          opacity: 0.5
          $on:
            opacity: 1
            color: #00ff00
          UIWidget
            color: #0000ff
        UIWidget
          id: w
          Counted
            id: a
          Counted
            id: b
            $on:
              color: #ff0000
          Counted
            id: c)";
    // Merging into a must leave b, c and the class alone, even for keys inside the state block.
    // Setting the class again on c evaluates its script key once more.
    const char* changes = "a:mergeStyle({opacity = 0.25, ['$on'] = {opacity = 0.75}}) a:setOn(true) b:setOn(true) "
                          "c:setStyle('Counted')";
    const std::string seen = seenWithKeysCopiedAndKept({layout}, changes, "w:destroy()");
    // Creation hands out 1, 2 and 3 to a, b and c, and the renewed style then gives c a 4.
    // Declaring the class uses up no number.
    EXPECT_THAT(seen, AllOf(HasSubstr("a '1'"), HasSubstr("b '2'"), HasSubstr("c '4'")));
}

TEST_F(StyleTest, WidgetsOfAClassDeclaredAgainComeOutAsWithCopiesOfItsKeys)
{
    // Keys of script deeper than the style's own level (in a state block, in a declared child) are evaluated on each
    // widget's copies; a class declared again between widgets leaves the widgets made before as they were.
    const char* first = R"(
        Counted < UIWidget
          opacity: 0.5
          $on:
            !text: 'on' .. nextCount()
            color: #00ff00
          UIWidget
            id: inner
            !text: 'inner' .. nextCount()
            $on:
              color: #0000ff
        UIWidget
          id: w
          Counted
            id: a
          Counted
            id: b
            $on:
              !text: 'own' .. nextCount()
              opacity: 0.75)";
    // Only c, and d from the changes below, are made from this second declaration, which has
    // neither a script key nor a child.
    const char* again = R"(
        Counted < UIWidget
          opacity: 0.25
          $on:
            color: #ff0000
        UIWidget
          id: v
          Counted
            id: c)";
    const char* changes = "a:setOn(true) b:setOn(true) c:setOn(true) a:setOn(false) "
                          "b:mergeStyle({['$on'] = {color = '#123456'}}) b:setOn(false) b:setOn(true) "
                          "d = g_ui.createWidget('Counted', w) d:setId('d') d:setOn(true)";
    const std::string seen = seenWithKeysCopiedAndKept({first, again}, changes, "w:destroy() v:destroy()");
    // The two inner children take 1 and 2 when they are made, which leaves 3 for the state block
    // of a, the first to be turned on. a keeps "on3" after being turned off since its base has no
    // text. The block's script runs again when the block is applied again, which is how b gets as
    // far as 9; its opacity comes from its own block and its colour from the merge.
    EXPECT_THAT(seen, AllOf(HasSubstr("a 'on3' 0.5"), HasSubstr("b 'own9' 0.75 #123456ff"),
                            HasSubstr("c '' 0.25 #ff0000ff"), HasSubstr("inner 'inner2'")));
}

TEST_F(StyleTest, AHandlerOfTheStyleIsCalledThoughItsEventFiredBefore)
{
    // The first setText fires the event while w has no handler for it. If the widget remembered
    // that nobody listens, the handler merged in afterwards would stay silent and "heard" would be
    // unset.
    lua.run(R"(
        w = UIWidget.create()
        w:setText('before')
        w:mergeStyle({['@onTextChange'] = 'heard = self:getText()'})
        w:setText('after'))");
    EXPECT_EQ(lua.eval("heard, w:getStyleName()"), "'after', ''");
}

TEST_F(StyleTest, TheFirstStyleTakesTheFocusByTheParentsPolicy)
{
    // The third child is disabled and cannot take the focus, so "last" gives b. The "and" in the
    // question yields nil when no child has the focus, instead of calling a method on it.
    for (const auto& [policy, expected] : {std::pair{"first", "'a'"}, {"last", "'b'"}, {"none", "nil"}}) {
        load(fmt::format(R"(
            UIWidget
              id: w
              auto-focus: {}
              UIWidget
                id: a
              UIWidget
                id: b
              UIWidget
                enabled: false)",
                         policy));
        EXPECT_EQ(lua.eval("w:getFocusedChild() and w:getFocusedChild():getId()"), expected);
    }
}

TEST_F(StyleTest, StylesAndVariablesCarryOverToLaterFiles)
{
    // The second file uses both the variable and the Button style of the first, so it has to be
    // imported after it.
    files.add("one.qvui", "&label: base\nWindow < UIWidget\n  text: first\nButton << UIWidget\n  text: $label\n");
    files.add("two.qvui",
              "Window < UIWidget\n  text: second\nBig < Button\n  width: 9\nLate < UIWidget\n  text: $label\n");
    lua.run("g_ui.importStyle('/one') g_ui.importStyle('/two')");
    EXPECT_EQ(lua.eval("g_ui.getStyle('Window').text, g_ui.getStyle('big').text, g_ui.getStyle('Late').text"),
              "'second', 'base', 'base'");
    // Names are looked up without regard to case, but the declared spelling is given back. A name
    // without a style is returned as its own class.
    EXPECT_EQ(lua.eval("g_ui.getStyleName('big'), g_ui.getStyleClass('Big'), g_ui.getStyleClass('UIFoo')"),
              "'Big', 'UIWidget', 'UIFoo'");
    lua.run("g_ui.clearStyles()");
    EXPECT_EQ(lua.eval("g_ui.getStyle('Window')"), "nil");
    EXPECT_TRUE(g_ui.getVariables().empty());
}

TEST(StyleRegistryTest, OnlyAUniqueDeclarationReplacesAUniqueStyle)
{
    StyleRegistry styles;
    // The leading "#" marks a declaration as unique. The steps build on one registry: the plain
    // second one is ignored because a unique style is in place, and the unique third one replaces
    // it.
    const char* steps[][2] = {
        {"#Window < UIFirst", "UIFirst"}, {"Window < UISecond", "UIFirst"}, {"#Window < UIThird", "UIThird"}};
    for (const auto& [declaration, className] : steps) {
        styles.declare(QVMLNode::create(declaration));
        EXPECT_EQ(styles.find("Window")->valueAt("__class", ""), className);
    }
}

TEST_F(StyleTest, VariantsOfStylesArePrefixedAndThoseOfLayoutsSuffixed)
{
    files.add("ui/look.qvui", "Look < UIWidget\n  text: plain\n");
    files.add("ui/desktop.look.qvui", "Look < UIWidget\n  text: desktop\n");
    EXPECT_EQ(lua.eval("g_ui.importStyle('/ui/look.qvui', true), g_ui.getStyle('Look').text"), "true, 'desktop'");
    // A missing variant is logged as an error, yet the import has still reported success above.
    EXPECT_THAT(log.errors(), ElementsAre(HasSubstr("Failed to import UI styles from '/ui/linux.look.qvui': ")));

    // The error just checked would otherwise be among the texts compared at the end.
    log.clear();
    files.add("ui/main.qvui", "Look\n  id: plain\n");
    files.add("ui/main.desktop.qvui", "Look\n  id: wide\n");
    // This variant holds no widget, only a new declaration of Look. The main widget comes from the
    // desktop file, hence the id "wide", but its text is "linux", so the style of this file is
    // already in force when the widget is made.
    files.add("ui/main.linux.qvui", "Look < UIWidget\n  text: linux\n");
    lua.run("main = g_ui.displayUI('/ui/main')");
    EXPECT_EQ(lua.eval("main:getId(), main:getText(), main:getParent() == root"), "'wide', 'linux', true");
    EXPECT_THAT(log.texts(),
                ElementsAre("Found device style 'desktop' for '/ui/main'", "Found os style 'linux' for '/ui/main'"));
}

TEST_F(StyleTest, AWidgetIsAttachedThenStyledThenFilledThenSetUp)
{
    // The probe's handlers are set before it is returned, so even the earliest event is heard.
    // Each notes whether its parent is the root, which tells the two widgets apart and also shows
    // whether the parent is known by then.
    lua.run(R"(
        heard = ''
        UIProbe = {create = function()
            local widget = UIWidget.create()
            for _, event in ipairs({'onCreate', 'onStyleApply', 'onSetup'}) do
                widget[event] = function(self)
                    heard = heard .. event .. (self:getParent() == root and '(outer) ' or '(inner) ')
                end
            end
            return widget
        end}
        outer = g_ui.loadUIFromString('UIProbe\n  UIProbe\n', root))");
    // The outer widget is attached and styled before its child exists, but is set up only after
    // the child is complete. A setup handler can therefore rely on the children being there.
    EXPECT_EQ(lua.eval("heard"), "'onCreate(outer) onStyleApply(outer) onCreate(inner) onStyleApply(inner) "
                                 "onSetup(inner) onSetup(outer) '");
    EXPECT_EQ(lua.eval("outer:getStyle()"), "{__class='UIProbe'}");
}

TEST_F(StyleTest, AFailedLoadIsLoggedAndGivesNothing)
{
    // In the last row each Nest holds two more. The failure at the depth limit has to end the
    // whole load at once, because going on with the second child of each level would double the
    // work with every level.
    const char* cases[][2] = {
        {"UIWidget\nUIWidget", "cannot have multiple main widgets in qvui files"},
        {"A < B < C", "not a valid style declaration"},
        {"A < Missing", "base style 'Missing', is not defined"},
        {"UIWidget\n  Missing", "'Missing' is not a defined style"},
        {"UIMissing", "unable to create widget of type 'UIMissing'"},
        {"Nest < UIWidget\n  Nest\n  Nest\nNest", "'Nest' is nested more than 256 levels deep"},
    };
    for (const auto& [text, reason] : cases) {
        log.clear();
        EXPECT_EQ(load(text), nullptr);
        EXPECT_THAT(log.errors(),
                    ElementsAre(AllOf(HasSubstr("Failed to load UI from '/layout': "), HasSubstr(reason))));
    }
    // The two are the UIWidget whose child was missing and the outermost Nest; both were attached
    // before their children were tried. The other rows fail before anything is attached.
    EXPECT_EQ(g_ui.getRootWidget()->getChildCount(), 2) << "what was made before a failure stays";

    log.clear();
    // The same mistake is reported in two ways: creating by name logs it and returns nil, creating
    // from a node raises a Lua error.
    EXPECT_EQ(lua.eval("g_ui.createWidget('Missing', root)"), "nil");
    EXPECT_THAT(log.errors(),
                ElementsAre("Failed to create widget from style 'Missing': 'Missing' is not a defined style"));
    EXPECT_THAT(lua.errorOf("g_ui.createWidgetFromQVML({}, root)"), HasSubstr("is not a defined style"));
}

} // namespace
