/*
 * Checks the widget tree: which operations it refuses, the order and timing of its events, and
 * that it stays whole when handlers change it in the middle of an operation. Most tests load a
 * small family of widgets, drive it from Lua through globals named after the ids, and compare
 * recorded events, log texts or rectangles. Geometry work is put off to the end of the turn, so
 * settle() has to run before its results are read. Several tests count living widgets over the
 * whole process, which makes leftover references matter: scripts drop their globals and destroy
 * detached widgets themselves.
 */
#include "framework/script/lua_binder.h"
#include "framework/script/module_manager.h"
#include "framework/ui/layout/anchor_layout.h"
#include "support/ui/ui_fixture.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Adds a shared family to the UI fixture: parent holds a and b side by side, and leaf sits inside
// a, which gives the tests siblings, a grandchild and a widget that is no direct child of parent.
class WidgetTest : public UiTest {
protected:
    void loadFamily()
    {
        load(R"(
            UIWidget
              id: parent
              rect: 0 0 200 200
              UIWidget
                id: a
                rect: 10 10 20 20
                UIWidget
                  id: leaf
              UIWidget
                id: b
                rect: 50 10 20 20
        )");
        // Whatever loading logged is dropped, so a test that compares the whole log sees only its
        // own messages.
        log.clear();
    }
};

TEST_F(WidgetTest, ScriptsShapeAndSearchTheTree)
{
    lua.runTestFile("tests/framework/ui/widget_test.lua");
    EXPECT_THAT(log.texts(), ElementsAre());
    // The script file keeps its widgets in the global made. Those it left alive are destroyed
    // here, and clearing the table lets go of the last references to them.
    lua.run("for _, widget in ipairs(made) do if not widget:isDestroyed() then widget:destroy() end end made = nil");
}

TEST_F(WidgetTest, RefusalsAreLoggedAndChangeNothing)
{
    loadFamily();
    // A destroyed widget that Lua still holds, for the refusals that need one.
    lua.run("gone = UIWidget.create() gone:setId('gone') gone:destroy()");
    // The first widget and 1023 wrappers make a tower of exactly 1024 levels. It is allowed on its
    // own, but adding it under parent would go past the limit.
    lua.run("tower = UIWidget.create() "
            "for _ = 2, 1024 do local top = UIWidget.create() top:addChild(tower) tower = top end");
    // Index 3 is out of range because parent has two children. The reorderChildren cases each
    // break a different condition: a child is left out, one comes twice, one belongs to another
    // parent, and one is a layout instead of a widget.
    const std::pair<const char*, const char*> refusals[] = {
        {"parent:addChild(tower)", "more than 1024 levels deep"},
        {"parent:addChild(nil)", "attempt to add a null child into a UIWidget"},
        {"parent:addChild(gone)", "attempt to add a destroyed child into a UIWidget"},
        {"parent:addChild(a)", "attempt to add a child again into a UIWidget"},
        {"parent:insertChild(1, nil)", "attempt to insert a null child into a UIWidget"},
        {"parent:insertChild(1, b)", "attempt to insert a child again into a UIWidget"},
        {"a:addChild(a)", "itself or one of its descendants"},
        {"leaf:insertChild(1, parent)", "itself or one of its descendants"},
        {"a:setParent(leaf)", "itself or one of its descendants"},
        {"parent:removeChild(leaf)", "attempt to remove an unknown child from a UIWidget"},
        {"parent:focusChild(leaf)", "Attempt to focus an unknown child in a UIWidget"},
        {"parent:raiseChild(leaf)", "cannot find child"},
        {"parent:lockChild(leaf)", "cannot find child"},
        {"parent:moveChildToIndex(a, 3)", "moving a to index 3 on parent"},
        {"parent:reorderChildren({b})", "Invalid parameter for reorderChildren"},
        {"parent:reorderChildren({b, b})", "Invalid parameter for reorderChildren"},
        {"parent:reorderChildren({b, leaf})", "Invalid parameter for reorderChildren"},
        {"parent:reorderChildren({b, parent:getLayout()})", "Invalid parameter for reorderChildren"},
        {"a:setStyle('Nope')", "unable to retrieve style 'Nope': not a defined style"},
        {"root:fill('a')", "cannot add anchors to widget 'root': the parent doesn't use anchors layout"},
        {"gone:destroy()", "Attempt to destroy widget 'gone'"},
    };
    // Taken once before the loop, since no refusal may change the tree for the next one. The tower
    // is not in it, as it has no parent under the root.
    const UIWidgetList before = g_ui.getRootWidget()->recursiveGetChildren();
    for (const auto& [code, message] : refusals) {
        SCOPED_TRACE(code);
        log.clear();
        lua.run(code);
        // The list must hold exactly one message, so a refusal that is logged twice, or that sets
        // off a second error, fails as well.
        EXPECT_THAT(log.texts(), ElementsAre(HasSubstr(message)));
        EXPECT_EQ(g_ui.getRootWidget()->recursiveGetChildren(), before);
    }
    // The tower was never attached, so destroying the family would not reach it.
    lua.run("tower:destroy()");
    // This refusal is raised as a Lua error to the caller, unlike those in the table, which are
    // logged and let the script go on.
    EXPECT_THAT(lua.errorOf("a:setLayout(nil)"), HasSubstr("attempt to set a nil layout to a widget"));
}

TEST_F(WidgetTest, GeometryIsReportedOnceAtTheEndOfTheTurn)
{
    loadFamily();
    lua.record("b", {"onWidthChange", "onHeightChange", "onResize", "onGeometryChange"});

    // Two resizes in one turn give one report, from the width of 20 at the start to the final 30.
    // The 25 is never heard, and neither is the height, which stayed 20. onResize gets the old
    // rectangle first, while onGeometryChange gets the new one first.
    lua.run("b:resize(25, 20) b:resize(30, 20)");
    EXPECT_THAT(lua.takeEvents(), ElementsAre());
    settle();
    EXPECT_THAT(lua.takeEvents(),
                ElementsAre("onWidthChange(30, 20)",
                            "onResize({height=20, width=20, x=50, y=10}, {height=20, width=30, x=50, y=10})",
                            "onGeometryChange({height=20, width=30, x=50, y=10}, {height=20, width=20, x=50, y=10})"));

    // The size is back at its starting value by the end of the turn, so there is nothing to
    // report.
    lua.run("b:resize(1, 1) b:resize(30, 20) settle()");
    EXPECT_THAT(lua.takeEvents(), ElementsAre());

    // After two moves in one turn the old rectangle is reported as all zeros, so width and height
    // are heard as changes from 0 although the size is still 30 by 20.
    lua.run("b:move(1, 1) b:move(2, 3) settle()");
    EXPECT_THAT(lua.takeEvents(),
                ElementsAre("onWidthChange(30, 0)", "onHeightChange(20, 0)",
                            "onResize({height=0, width=0, x=0, y=0}, {height=20, width=30, x=2, y=3})",
                            HasSubstr("onGeometryChange")));
}

TEST_F(WidgetTest, FocusAndVisibilityEventsComeInOrder)
{
    loadFamily();
    // Before the script runs, b has the focus. Giving it to a notifies a first, then b, then their
    // parent. Hiding goes from the deepest widget upwards, so leaf and a come before b, and parent
    // is last.
    lua.run(R"(
        heard = ''
        for _, widget in ipairs({parent, a, b, leaf}) do
            for _, event in ipairs({'onFocusChange', 'onChildFocusChange', 'onVisibilityChange'}) do
                widget[event] = function(self) heard = heard .. self:getId() .. '.' .. event .. ' ' end
            end
        end
        a:focus()
        parent:hide())");
    EXPECT_EQ(lua.eval("heard"), "'a.onFocusChange b.onFocusChange parent.onChildFocusChange leaf.onVisibilityChange "
                                 "a.onVisibilityChange b.onVisibilityChange parent.onVisibilityChange '");
}

TEST_F(WidgetTest, AStateThatPassesToTheChildrenReachesEachOneThoughAHandlerTakesAnEarlierOneAway)
{
    loadFamily();
    // The handler of a takes a out of the list that the hiding is walking through. The test shows
    // that b, which comes after a, still gets its turn.
    lua.run(R"(
        heard = ''
        for _, widget in ipairs({parent, a, b, leaf}) do
            widget.onVisibilityChange = function(self) heard = heard .. self:getId() .. ' ' end
        end
        function a.onVisibilityChange(self)
            heard = heard .. 'a '
            parent:removeChild(self)
        end
        parent:hide())");
    EXPECT_EQ(lua.eval("heard"), "'leaf a leaf a b parent '"); // Taken away, a shows again.
    EXPECT_EQ(lua.eval("b:isHidden()"), "true");
    EXPECT_EQ(lua.eval("a:getParent()"), "nil");
    // Without a parent, a is no longer reached when the tree is destroyed.
    lua.run("a:destroy()");
}

// Moving a styled widget among parents that are disabled, hidden, focused and hovered recomputes its states the
// same, and applies its state blocks with their handlers in the same order, whether `updateStates` reads every state
// in one walk or each on its own. The last move's handler moves the widget again while its first state is applied, so
// the states after it must be read anew, not taken from the walk before it.
TEST_F(WidgetTest, MovedWidgetsTakeTheSameStatesInTheSameOrderWhicheverWayTheyAreRead)
{
    const auto run = [this](bool oneWalk) {
        // The switch is static and so shared by all widgets. It is turned on again below, before
        // the results are read, so that later tests don't inherit the slow way.
        UIWidget::readsStatesInOneWalk = oneWalk;
        load(R"(
            UIWidget
              id: top
              rect: 0 0 300 300
              UIWidget
                id: home
                rect: 0 0 100 100
                UIWidget
                  id: mate
                UIWidget
                  id: w
                  rect: 10 10 20 20
                  $first:
                    opacity: 0.9
                  $middle:
                    opacity: 0.8
                  $last:
                    opacity: 0.7
                  $alternate:
                    text: odd
                  $focus:
                    text: focused
                  $hover:
                    text: hovered
                  $disabled:
                    text: disabled
                  $hidden:
                    text: hidden
              UIWidget
                id: off
                enabled: false
                UIWidget
              UIWidget
                id: gone
                visible: false
                UIWidget
                UIWidget
        )");
        // The pointer is placed over w once and not moved again, so later changes to the hovered
        // state come from moving the widget.
        moveMouse({15, 15});
        // Each style application records the states and opacity that the widget has at that
        // moment, and each move ends with a line of its final states. The order of the
        // applications is therefore part of the comparison, not just the outcome.
        lua.run(R"(
            local function states(widget)
                local names = ''
                for _, name in ipairs({'Active', 'Focused', 'Hovered', 'Disabled', 'First', 'Middle', 'Last',
                                       'Alternate', 'Hidden'}) do
                    if widget['is' .. name](widget) then names = names .. name .. ' ' end
                end
                return names
            end
            heard = ''
            function w.onStyleApply(self) heard = heard .. '[' .. states(self) .. self:getOpacity() .. '] ' end
            function w.onVisibilityChange(self, visible) heard = heard .. 'visible ' .. tostring(visible) .. ' ' end
            for _, move in ipairs({
                function() top:addChild(w) end, function() off:insertChild(1, w) end,
                function() gone:insertChild(-1, w) end, function() home:insertChild(2, w) end,
                function() home:focusChild(w) top:insertChild(1, w) end, function() top:removeChild(w) end}) do
                move()
                heard = heard .. '| ' .. states(w) .. '\n'
            end
            function w.onStyleApply(self)
                heard = heard .. '[' .. states(self) .. '] '
                if self:isFirst() and not moved then moved = true self:getParent():moveChildToIndex(self, 2) end
            end
            home:insertChild(1, w)
            heard = heard .. '| ' .. states(w))");
        UIWidget::readsStatesInOneWalk = true;
        const std::string heard = lua.eval("heard");
        // The variable moved is global. Left set, it would keep the second run's handler from
        // moving the widget again, and the two records would differ for that reason alone.
        lua.run("top:destroy() moved = nil");
        return heard;
    };
    const std::string plain = run(false);
    EXPECT_EQ(run(true), plain);
    // Equal records could also be equally empty. These checks prove that the moves under the
    // hidden and the disabled parent had their effect.
    EXPECT_THAT(plain, HasSubstr("visible false"));
    EXPECT_THAT(plain, HasSubstr("Disabled First"));
    EXPECT_THAT(plain, testing::EndsWith("[Hovered First Last ] | Hovered First Last '"));
}

TEST_F(WidgetTest, AParentThatShrinksKeepsEveryChildInsideThoughAHandlerTakesAnEarlierOneAway)
{
    // a's layout runs while a is kept inside, before b's turn: a leaving the list, or going behind b, must not make
    // the walk pass b by.
    for (const char* deed : {"parent:removeChild(a)", "a:raise()", "a:destroy()"}) {
        SCOPED_TRACE(deed);
        loadFamily();
        lua.run(fmt::format(R"(
            done = false
            function a.onLayoutUpdate() if not done then done = true {} end end
            parent:resize(25, 25) settle())",
                            deed));
        // Proves that the layout of a really ran and the deed was done; otherwise the check on b
        // would show nothing.
        EXPECT_EQ(lua.eval("done"), "true");
        // b was at 50, 10 with a size of 20. Inside 25 by 25, the furthest it can go is 25 - 20 =
        // 5 in both directions.
        EXPECT_EQ(lua.eval("b:getRect()"), "{height=20, width=20, x=5, y=5}");
        // After removeChild, a is alive without a parent, and nothing else would destroy it.
        lua.run("if not a:isDestroyed() then a:destroy() end");
    }
}

TEST_F(WidgetTest, AChildThatAGeometryHandlerTakesAwayIsReleasedThere)
{
    // The walk that keeps the children inside holds them only while it runs, not through the handler after it.
    loadFamily();
    lua.run("c = UIWidget.create() c:setParent(parent) c:setRect({x = 1, y = 1, width = 2, height = 2}) settle()");
    // c was added last, so it is at the back. A weak pointer watches it without keeping it alive.
    const std::weak_ptr<UIWidget> watched = find("parent")->getChildren().back();
    g_lua.bindGlobals().function("released", [&watched] { return watched.expired(); });
    // The question is asked inside the handler, while the resize is still under way, so a
    // reference held further up the call would show. Two collections are run because Lua frees an
    // object with a finalizer only in the cycle after the one that finalizes it.
    lua.run(R"(
        function parent.onGeometryChange()
            parent:removeChild(c)
            c = nil
            collectgarbage() collectgarbage()
            gone = released()
        end
        parent:resize(25, 25) settle())");
    EXPECT_EQ(lua.eval("gone"), "true");
}

TEST_F(WidgetTest, HandlersMayTearTheTreeDownAtAnyMoment)
{
    // Each of the 12 events is paired with each of the 7 deeds, which makes 84 rounds, each with a
    // family of its own.
    constexpr const char* events[] = {"onFocusChange", "onChildFocusChange", "onVisibilityChange", "onEnabled",
                                      "onDestroy",     "onLayoutUpdate",     "onGeometryChange",   "onStyleApply",
                                      "onIdChange",    "onHoverChange",      "onMousePress",       "onClick"};
    constexpr const char* deeds[] = {"self:destroy()",
                                     "parent:destroy()",
                                     "parent:destroyChildren()",
                                     "parent:removeChildren()",
                                     "b:setParent(root)",
                                     "a:raise()",
                                     "parent:setLayout(UIGridLayout.create(parent))"};
    // The census counts the whole process, the root and what earlier tests left included.
    const uint32_t aliveBefore = census::count(CensusKind::Widget).alive();
    for (const char* event : events) {
        for (const char* deed : deeds) {
            SCOPED_TRACE(fmt::format("{}: {}", event, deed));
            loadFamily();
            // The four handlers share one local flag, so the deed is done once per round, by
            // whichever widget hears the event first. Doubled braces are literal ones for fmt.
            lua.run(fmt::format(R"(
                local done = false
                for _, widget in ipairs({{parent, a, b, leaf}}) do
                    widget.{} = function(self) if not done then done = true {} end end
                end)",
                                event, deed));
            click({15, 15});
            // The steps are chosen to set off the listed events one after another. By then the
            // deed may have destroyed or moved any of the widgets, so some calls meet a widget
            // that is already gone.
            lua.run(R"(
                b:fill('a') a:lock() a:unlock() parent:hideChildren() parent:showChildren() b:focus()
                a:mergeStyle({id = 'renamed', width = 70, color = 'red'}) settle()
                parent:removeChildren() a:destroy() root:destroyChildren() settle()
                for _, widget in ipairs({b, leaf}) do if not widget:isDestroyed() then widget:destroy() end end
                parent, a, b, leaf = nil)");
            moveMouse({-1, -1});
            // Widgets held only by Lua objects awaiting collection would still count as alive.
            g_lua.collectGarbage();
            // Refused operations may be logged here, as the deeds make some calls pointless. Only
            // an error that breaks off a script counts as a failure.
            EXPECT_FALSE(log.contains("lua call failed"));
            EXPECT_EQ(census::count(CensusKind::Widget).alive(), aliveBefore);
        }
    }
}

TEST_F(WidgetTest, EveryMethodSurvivesOddArguments)
{
    load(R"(
        Sample < UIWidget
          rect: 5 5 50 50
          text: some [text-event]text[/text-event]
          text-wrap: true
          events: text-click
          UIWidget
            anchors.fill: parent
    )");
    // Starting at index 0 reads nil from the table, so every method also gets three nils. Each
    // method has a fresh widget, with the four layouts taken in turn, and is called on the child,
    // on the widget, and again on the widget once destroyed. Script errors are swallowed by pcall,
    // and the count guards against a loop over too few methods.
    lua.run(R"(
        local big = 2 ^ 31 - 1
        local values = {big, -big - 1, 0 / 0, 'parent', {x = big, y = -big, width = big, height = -big}, root}
        local layouts = {UIAnchorLayout, UIGridLayout, UIVerticalLayout, UIHorizontalLayout}
        local count = 0
        for name, method in pairs(UIWidget) do
            count = count + 1
            local widget = g_ui.createWidget('Sample', root)
            widget:setLayout(layouts[count % 4 + 1].create(widget))
            for _, target in ipairs({widget:getFirstChild(), widget}) do
                for i = 0, #values do pcall(method, target, values[i], values[i], values[i]) end
            end
            settle()
            widget:destroy()
            for i = 0, #values do pcall(method, widget, values[i], values[i], values[i]) end
        end
        assert(count > 350))");
    settle();
    EXPECT_FALSE(g_ui.getRootWidget()->isDestroyed());
}

TEST_F(WidgetTest, TheSourceIsTheFirstScriptOutsideTheLibraries)
{
    // The widget goes through a local because returning the call directly would be a tail call,
    // which removes make from the Lua stack. The library would then have no frame to be skipped.
    files.add("baselib/make.lua", "function make() local w = g_ui.createWidget('UIWidget') return w end");
    files.add("shop.lua", "dofile('/baselib/make')\nmade = make()");
    lua.run("dofile('/shop')");
    EXPECT_THAT(lua.eval("made:getSource()"), HasSubstr("shop.lua:2"));
}

TEST_F(WidgetTest, LiveReloadReportsDestroyedWidgetsThatAreStillHeld)
{
    g_modules.enableAutoReload();
    loadFamily();
    // The global b is left as the one reference to a destroyed widget, so the warning names b
    // alone.
    lua.run("parent:destroy() parent, a, leaf = nil");
    dispatchers.advance(clock, 1200, 100);
    EXPECT_THAT(log.warnings(), ElementsAre("Widget 'b' destroyed but still have 1 reference(s) left"));
}

TEST_F(WidgetTest, TheCensusTellsAttachedWidgetsFromOthers)
{
    // Alive, destroyed and made count the whole process, the root and what earlier tests left included.
    const CensusCount before = census::count(CensusKind::Widget);
    loadFamily();
    // Detaching a takes leaf along, which leaves two of the four new widgets in the tree and two
    // outside it.
    lua.run("a:setParent(nil)");
    EXPECT_THAT(
        lua.eval("g_stats.getWidgetsInfo(5, true)"),
        HasSubstr(fmt::format("Widgets: {} ({}/{}/2)", before.alive() + 4, before.destroyed, before.created + 4)));
}

} // namespace
