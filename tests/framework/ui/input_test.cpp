/*
 * Checks which widgets hear of keys, clicks, drags, hovers and the wheel, and in what order.
 * InputTest feeds events to the interface directly under a test clock: listen() gives its widgets
 * Lua handlers that note each event, and heard() returns the notes and empties the list, so each
 * expectation covers what came since the last one. The remaining tests run a real window on a
 * virtual display under openbox and send input with xdotool. Real input arrives some time later,
 * so those tests wait for each effect before they send the next step.
 */
#include "framework/util/strings.h"
#include "framework/window/platform_window.h"
#include "support/ui/ui_fixture.h"
#include "support/window/virtual_display.h"

namespace {

/// A panel with two boxes side by side and a phantom cover over the first.
class InputTest : public UiTest {
protected:
    // The cover comes last and so lies on top of the first box. It cannot take the focus, which
    // leaves the second box with it after loading.
    InputTest()
    {
        load(R"(
            UIWidget
              id: panel
              rect: 0 0 200 100
              UIWidget
                id: a
                rect: 10 10 50 50
              UIWidget
                id: b
                rect: 100 10 50 50
              UIWidget
                id: cover
                rect: 10 10 50 50
                phantom: true
                focusable: false
        )");
    }

    /// Scripts answer with `answers['id.event']`.
    void listen(const std::vector<std::string>& events)
    {
        lua.set("events", events);
        // A handler notes "id.event", with its first argument in brackets if that is a boolean or
        // a widget. It returns nil, which handles nothing, unless the test has set an answer. Each
        // call of listen() starts with new tables, so answers must be set after it.
        lua.run(R"(
            heard, answers = {}, {}
            for _, widget in ipairs({panel, a, b, cover}) do
                for _, event in ipairs(events) do
                    widget[event] = function(self, first)
                        local name = self:getId() .. '.' .. event
                        local detail = type(first) == 'boolean' and tostring(first)
                                       or type(first) == 'userdata' and first:getId()
                        heard[#heard + 1] = detail and name .. '(' .. detail .. ')' or name
                        return answers[name]
                    end
                end
            end)");
    }

    std::string heard()
    {
        // eval() gives a string in quotes, which the substr() below cuts off.
        const std::string quoted = lua.eval("table.concat(heard, ' ')");
        lua.run("heard = {}");
        return quoted.substr(1, quoted.size() - 2);
    }
};

/// A node that is in a document and does nothing there.
struct BareNode : HtmlHooks {
    void insertChild(HtmlHooks&, size_t) override {}
    void removeChild(HtmlHooks&) override {}
    void clearChildren() override {}
    void detach() override {}
    void scheduleTask(HtmlTask) override {}
    void updateFitContentAncestors(bool) override {}
    void onChildListChange(bool /*schedulePositions*/) override {}
    void invalidateFitContentHeight() override {}
    void recordSize(std::string_view, std::string_view) override {}
    AnchorRulesPtr createAnchorRules(const UIAnchorLayout&) override { return nullptr; }
    bool isTextNode() const override { return false; }
    bool isPageText() const override { return false; }
    const std::string& getStyleValue(std::string_view) const override
    {
        // The function returns a reference, so the string has to outlive the call.
        static const std::string none;
        return none;
    }
    bool hasInlineNeighbour(Neighbour) const override { return false; }
    std::string inheritText() override { return {}; }
    std::string getHtmlId() const override { return {}; }
    UIWidgetPtr createWidgets(const std::string&) override { return nullptr; }
    UIWidgetPtr querySelector(const std::string&) override { return nullptr; }
    UIWidgetList querySelectorAll(const std::string&) override { return {}; }
};

TEST_F(InputTest, KeysClimbTheFocusChainUntilOneIsHandled)
{
    listen({"onKeyDown", "onKeyUp", "onKeyText"});
    lua.run("answers['b.onKeyUp'] = true");
    // The second box has the focus. Nobody answers the key down, so it climbs to the panel; the
    // key up is answered at the first widget and stops there.
    hitKey(Fw::KeyA);
    EXPECT_EQ(heard(), "b.onKeyDown panel.onKeyDown b.onKeyUp");

    // Only the widget that holds the grab can end it, so the second call changes nothing. While it
    // lasts, an unhandled key does not climb to the panel.
    lua.run("a:grabKeyboard() b:ungrabKeyboard()");
    type("x");
    EXPECT_EQ(heard(), "a.onKeyText");

    // Destroying the holder ends the grab, and a disabled widget gets no keys, so the panel is the
    // first to hear.
    lua.run("a:destroy() b:disable()");
    type("x");
    EXPECT_EQ(heard(), "panel.onKeyText");
}

TEST_F(InputTest, TheLastResultDecidesAndAFailureHandlesNothing)
{
    listen({"onKeyText"});
    // In Lua 0 counts as true, so "false, 0" handles the key and the panel hears nothing. "true,
    // false" ends in false, and the key climbs on, as it does after an error.
    for (const auto& [body, expected] : {std::pair{"return false, 0", ""},
                                         {"return true, false", "panel.onKeyText"},
                                         {"error('oops')", "panel.onKeyText"}}) {
        // This replaces the noting handler, so only the panel can show up in what is heard.
        lua.run(fmt::format("b.onKeyText = function() {} end", body));
        type("x");
        EXPECT_EQ(heard(), expected) << body;
    }
}

TEST_F(InputTest, EachWidgetHasItsOwnRepeatDelay)
{
    listen({"onKeyPress"});
    lua.run("panel:setAutoRepeatDelay(300)");
    // At 0 the key has just gone down and both hear it. The panel's own delay lets it in from 300
    // on, while the other widget still waits with the default one, which is over by 500.
    for (const auto& [ticks, expected] : {std::pair{0, "b.onKeyPress panel.onKeyPress"},
                                          {299, ""},
                                          {300, "panel.onKeyPress"},
                                          {500, "b.onKeyPress panel.onKeyPress"}}) {
        // Given straight to the interface, so that the test picks the repeat time itself.
        g_ui.inputEvent({.type = KeyPressInputEvent, .keyCode = Fw::KeyA, .autoRepeatTicks = ticks});
        EXPECT_EQ(heard(), expected) << ticks;
    }
}

TEST_F(InputTest, AClickGoesThroughPhantomsAndMovesTheFocus)
{
    listen({"onMousePress", "onMouseRelease", "onClick"});
    lua.run("answers['a.onMouseRelease'] = true");
    moveMouse({20, 20});
    pressMouse();
    // The phantom hears the press first but does not become the pressed widget; that is the box
    // below it.
    EXPECT_EQ(heard(), "cover.onMousePress a.onMousePress panel.onMousePress");
    EXPECT_EQ(lua.eval("a:isPressed(), a:isFocused(), a:getLastFocusReason()"), "true, true, 0");
    releaseMouse();
    // The release goes to the pressed widget and no longer to the phantom. The answer keeps it
    // from the panel, but the click still follows.
    EXPECT_EQ(heard(), "a.onMouseRelease a.onClick");
    EXPECT_EQ(lua.eval("a:isPressed(), g_ui.getPressedWidget()"), "false, nil");
}

TEST_F(InputTest, OnlyALeftReleaseOverTheLivingPressedWidgetClicks)
{
    listen({"onClick"});
    // Two ways to miss a click: the wrong button, then a press on one box with the release over
    // the other.
    click({110, 20}, Fw::MouseRightButton);
    pressMouse();
    moveMouse({20, 20});
    releaseMouse();

    lua.run("b:disable()");
    click({110, 20});

    // With a handler on the class, a click that reached some other widget in place of the
    // destroyed one would be noted too.
    lua.run("a:setRect({x = 0, y = 0, width = 50, height = 50}) UIWidget.onClick = a.onClick");
    moveMouse({0, 0});
    pressMouse();
    lua.run("a:destroy()");
    releaseMouse();
    EXPECT_EQ(heard(), "");
}

TEST_F(InputTest, ASecondPressWithin200MillisecondsIsADoubleClick)
{
    listen({"onDoubleClick"});
    moveMouse({110, 20});
    lua.run("b.onMousePress = function() return true end");
    // Each pause counts from the press before. 200 is still in time, but the press 50 later is not
    // a second double click, since the pair is used up. 201 is too late, and the press 1 after it
    // pairs with that one.
    for (const auto& [pause, expected] :
         {std::pair{0, ""}, {200, "b.onDoubleClick"}, {50, ""}, {201, ""}, {1, "b.onDoubleClick"}}) {
        clock.advance(pause);
        pressMouse();
        releaseMouse();
        EXPECT_EQ(heard(), expected) << pause;
    }
}

TEST_F(InputTest, ADragStartsAfterFourPixelsAndEndsInADrop)
{
    listen({"onDragEnter", "onDragMove", "onDrop", "onDragLeave", "onMouseRelease", "onClick"});
    lua.run("b:setDraggable(true) "
            "for _, name in ipairs({'b.onDragEnter', 'b.onDragLeave', 'a.onDrop'}) do answers[name] = true end");
    moveMouse({110, 20});
    pressMouse();
    // Three across and two down make about 3.6 pixels in a straight line, under the four that
    // start a drag, though the sum would be five.
    moveMouse({113, 22});
    EXPECT_EQ(heard(), "");
    moveMouse({114, 20});
    EXPECT_EQ(lua.eval("b:isDragging(), g_ui.getDraggingWidget() == b"), "true, true");
    moveMouse({20, 20});
    releaseMouse();
    // The start of the drag brings a move with it, so there are two moves. The drop is offered to
    // the phantom first and ends at the box that answers; the dragged widget then learns who took
    // it. No release or click follows.
    EXPECT_EQ(heard(), "b.onDragEnter b.onDragMove b.onDragMove cover.onDrop(b) a.onDrop(b) b.onDragLeave(a)");
    EXPECT_EQ(lua.eval("b:isDragging(), b:isPressed()"), "false, false");
}

TEST_F(InputTest, AGrabTakesButtonsAndMovesButNotTheWheel)
{
    listen({"onMousePress", "onMouseMove", "onMouseWheel"});
    lua.run("a:grabMouse()");
    click({110, 20}, Fw::MouseRightButton);
    turnWheel(Fw::MouseWheelUp);
    // The mouse is over the second box all the time. The wheel goes there and climbs to the panel,
    // while moves and buttons go to the widget with the grab and no further.
    EXPECT_EQ(heard(), "a.onMouseMove a.onMousePress b.onMouseWheel panel.onMouseWheel");
}

TEST_F(InputTest, TheHoverFollowsTheMouseAndTheTree)
{
    listen({"onHoverChange"});
    moveMouse({20, 20});
    moveMouse({110, 20});
    EXPECT_EQ(heard(), "a.onHoverChange(true) a.onHoverChange(false) b.onHoverChange(true)");
    // Without an argument only the widget directly under the mouse counts as hovered; with true,
    // its ancestors do as well.
    EXPECT_EQ(lua.eval("b:isHovered(), panel:isHovered(), panel:isHovered(true)"), "true, false, true");

    lua.run("b:hide()");
    // Hiding a widget does not change the hover at once. That waits for the next turn, which
    // settle() runs.
    EXPECT_EQ(heard(), "");
    settle();
    EXPECT_EQ(heard(), "b.onHoverChange(false) panel.onHoverChange(true)");
}

TEST_F(InputTest, InADocumentEveryWidgetUnderTheMouseIsHoveredAndClicked)
{
    // The two widgets become part of a document through these hooks. Both are then hovered at
    // once, where outside a document only the topmost is.
    for (const char* id : {"panel", "b"})
        find(id)->setHtmlHooks(std::make_shared<BareNode>());
    listen({"onHoverChange", "onClick"});

    click({110, 20});
    // The hover starts with the inner widget, but the clicks start with the outer one.
    EXPECT_EQ(heard(), "b.onHoverChange(true) panel.onHoverChange(true) panel.onClick b.onClick");
    EXPECT_EQ(lua.eval("b:isHovered(), panel:isHovered(), panel:isPressed()"), "true, true, false");

    moveMouse({300, 200});
    EXPECT_EQ(heard(), "panel.onHoverChange(false) b.onHoverChange(false)");
    EXPECT_EQ(lua.eval("b:isHovered(), panel:isHovered()"), "false, false");

    moveMouse({110, 20});
    pressMouse();
    // The widget under the mouse is gone before the release. The panel, which was under the mouse
    // too, must not stay pressed because of it.
    lua.run("b:destroy()");
    releaseMouse();
    EXPECT_EQ(lua.eval("panel:isPressed()"), "false");
}

TEST(RealInputTest, TheMouseFocusesClicksAndDragsAndKeysFollowTheFocus)
{
    // Declared first, so that the display is there before the window is opened and goes away after
    // it.
    const VirtualDisplay display({.windowManager = WindowManager::openbox});
    UiSession ui;
    ui.load(R"(
        UIWidget
          rect: 0 0 400 300
          UIWidget
            id: button
            rect: 10 10 50 50
            @onClick: self.clicked = true
            @onKeyText: function(self, text) self:setText(text) end
          UIWidget
            id: card
            rect: 100 10 50 50
            draggable: true
            @onDragEnter: return true
            @onDragMove: function(self, position) self:setPosition(position) end
    )");
    g_window.init();
    g_window.show();
    // The window has to be polled within the wait, or the events from the display would never
    // reach the interface.
    const auto becomesTrue = [&](const std::string& condition) {
        return ui.dispatchers.pollUntil([&] {
            g_window.poll();
            return ui.lua.eval(condition) == "true";
        });
    };
    // Keys go to the window with the focus, so nothing is sent before ours has it.
    ASSERT_TRUE(waitUntil([] {
        g_window.poll();
        return g_window.hasFocus();
    }));
    const std::string moveTo = "mousemove --window " + display.findClientWindow();

    display.xdotool(moveTo + " 20 20 click 1");
    // An ASSERT, since the key below means nothing without the focus on the button.
    ASSERT_TRUE(becomesTrue("button.clicked and button:isFocused()"));
    display.xdotool("key k");
    EXPECT_TRUE(becomesTrue("button:getText() == 'k'"));

    display.xdotool(moveTo + " 110 20 mousedown 1");
    // The press has to arrive before the mouse moves on, as the drag belongs to the widget that
    // was pressed.
    ASSERT_TRUE(becomesTrue("card:isPressed()"));
    display.xdotool(moveTo + " 200 150");
    // The card's handler puts it where the mouse is, so its position shows that the moves arrive
    // in the window's own coordinates.
    EXPECT_TRUE(becomesTrue("card:isDragging() and card:getX() == 200 and card:getY() == 150"));
    display.xdotool("mouseup 1");
    EXPECT_TRUE(becomesTrue("card:isFocused() and not card:isDragging()"));
    g_window.terminate();
}

/// Under openbox, the interface in the real window, and a window of another client below and to the right of it that
/// the focus and the buttons' releases can go to. The window keeps its first size, 600 x 480; two widgets lie along
/// its left and top edges.
class ButtonLostToAnotherClient : public testing::Test {
protected:
    ButtonLostToAnotherClient()
    {
        ui.load(R"(
            UIWidget
              rect: 0 0 400 300
              UIWidget
                id: button
                rect: 10 10 50 50
              UIWidget
                id: card
                rect: 100 10 50 50
                draggable: true
              UIWidget
                id: left
                rect: 0 100 50 50
              UIWidget
                id: top
                rect: 200 0 50 50
        )");
        // A release is noted with its position and button, a drag's end with its taker or "nil".
        // Each widget would take a drop, so one that wrongly lands on a widget shows up in the
        // notes.
        ui.lua.run(R"(
            heard = {}
            local function note(...) heard[#heard + 1] = table.concat({...}, ' ') end
            for _, widget in ipairs({button, card, left, top}) do
                widget.onMouseRelease = function(self, position, pressed)
                    note(self:getId() .. '.onMouseRelease', position.x, position.y, pressed)
                end
                widget.onClick = function(self) note(self:getId() .. '.onClick') end
                widget.onDrop = function(self, dragged) note(self:getId() .. '.onDrop', dragged:getId()) return true end
            end
            card.onDragEnter = function() return true end
            card.onDragLeave = function(self, taker, position)
                note('card.onDragLeave', taker and taker:getId() or 'nil', position.x, position.y)
            end)");
        // First, or it would take the focus from ours.
        other = display.openOtherClient(1000, 850);
        g_window.init();
        g_window.show();
        EXPECT_TRUE(waitUntil([] {
            g_window.poll();
            return g_window.hasFocus();
        }));
        // The window can only be found once it is shown.
        ours = display.findClientWindow();
    }

    // Runs before the members are destroyed, so the window closes while its display is still
    // there. It also runs when a test stops at an ASSERT.
    ~ButtonLostToAnotherClient() override { g_window.terminate(); }

    bool becomesTrue(const std::string& condition)
    {
        return ui.dispatchers.pollUntil([&] {
            g_window.poll();
            return ui.lua.eval(condition) == "true";
        });
    }

    /// Gives the focus to the window, through the window manager, and waits until ours has taken or lost it.
    void focus(const std::string& window)
    {
        display.xdotool("windowactivate " + window);
        const bool wanted = window == ours;
        EXPECT_TRUE(ui.dispatchers.pollUntil([&] {
            g_window.poll();
            return g_window.hasFocus() == wanted;
        }));
    }

    /// Within our window.
    void mouse(const std::string& arguments) { display.xdotool("mousemove --window " + ours + " " + arguments); }

    /// Waits for one more event than there were, and gives and forgets them all.
    std::string heardAfter(const std::string& xdotoolArguments)
    {
        // The count is taken before the input is sent, or an event could slip in between. The wait
        // ends at the first new note, so a test can expect further ones only if they come in the
        // same turn, as a release and its click do.
        const int before = std::stoi(ui.lua.eval("#heard"));
        display.xdotool(xdotoolArguments);
        EXPECT_TRUE(becomesTrue(fmt::format("#heard > {}", before)));
        return heard();
    }

    std::string heard()
    {
        // Joined by commas, because the notes themselves hold spaces.
        const std::string quoted = ui.lua.eval("table.concat(heard, ', ')");
        ui.lua.run("heard = {}");
        return quoted.substr(1, quoted.size() - 2);
    }

    std::string state()
    {
        // With nothing pressed or dragged this gives "nil, nil, false, false, false, false". The
        // last value is the window's record of the left button, the others are the interface's.
        return ui.lua.eval("g_ui.getPressedWidget(), g_ui.getDraggingWidget(), button:isPressed(), card:isPressed(), "
                           "card:isDragging(), g_mouse.isPressed(MouseLeftButton)");
    }

    // First among the members, so that it is made before the session and destroyed after it.
    VirtualDisplay display{{.windowManager = WindowManager::openbox}};
    UiSession ui;
    std::string ours;
    std::string other;
};

TEST_F(ButtonLostToAnotherClient, DragLostToTheOtherClientEndsAsOneLetGoOutsideTheWindowAndTheNextClickIsAClick)
{
    // The first way releases the button at a point beyond the window's 600 by 480. The second
    // takes the focus away in the middle of the drag and releases over the other window, and must
    // give the same events.
    const std::pair<std::string, std::function<void()>> lettingGo[] = {
        {"past the far corner", [this] { mouse("650 520 mouseup 1"); }},
        {"over the other client, which has the focus",
         [this] {
             focus(other);
             display.xdotool("mousemove --window " + other + " 50 50 mouseup 1");
             focus(ours);
         }},
    };
    for (const auto& [how, letGo] : lettingGo) {
        mouse("110 20 mousedown 1");
        ASSERT_TRUE(becomesTrue("card:isPressed()")) << how;
        // 40 pixels, well over the four that start a drag.
        mouse("150 20");
        ASSERT_TRUE(becomesTrue("card:isDragging()")) << how;
        letGo();
        EXPECT_TRUE(becomesTrue("#heard == 2")) << how;
        // For the window's record of the button, which the logic thread's turn after a release clears.
        ui.settle();
        // The end is reported at 600 480, the window's size and so one pixel past its last column
        // and row, wherever the mouse really was. No widget lies there, hence no taker.
        EXPECT_EQ(heard(), "card.onDragLeave nil 600 480, card.onMouseRelease 600 480 1") << how;
        EXPECT_EQ(state(), "nil, nil, false, false, false, false") << how;

        mouse("20 20");
        // A drag or press left over from before would show up here as other events or a missing
        // click.
        EXPECT_EQ(heardAfter("click 1"), "button.onMouseRelease 20 20 1, button.onClick") << how;
        // Not a double click with the next press.
        ui.clock.advance(1000);
    }
}

TEST_F(ButtonLostToAnotherClient, PressEndsWithTheFocusAndItsOwnReleaseLaterIsNoClick)
{
    mouse("20 20 mousedown 1");
    ASSERT_TRUE(becomesTrue("button:isPressed()"));
    focus(other);
    // Losing the focus ends the press with a release outside the window, so no click follows,
    // although the mouse is still over the button.
    EXPECT_EQ(heard(), "button.onMouseRelease 600 480 1");
    EXPECT_EQ(state(), "nil, nil, false, false, false, false");

    focus(ours);
    // This is the real release of the press that has already ended. It must be ignored: a note
    // from it would stand before those of the new click below.
    display.xdotool("mouseup 1");
    EXPECT_EQ(heardAfter("click 1"), "button.onMouseRelease 20 20 1, button.onClick");
}

TEST_F(ButtonLostToAnotherClient, ReleaseOffTheLeftOrTopEdgeClicksAndDropsOnNothingAlongIt)
{
    // Away from the screen's edges, so that the mouse can go past the window's.
    display.xdotool("windowmove --sync " + ours + " 200 200");
    // Each case presses on the widget along one edge and releases 30 pixels beyond that edge. The
    // "--" keeps xdotool from reading the negative number as an option.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"left", "20 120", "-- -30 120"},
        {"top", "220 20", "-- 220 -30"},
    };
    for (const auto& [along, pressAt, releaseAt] : cases) {
        mouse(pressAt + " mousedown 1");
        ASSERT_TRUE(becomesTrue(along + ":isPressed()")) << along;
        mouse(releaseAt);
        // Only a release and no click, although the widget that was pressed touches the edge the
        // mouse left by.
        EXPECT_EQ(heardAfter("mouseup 1"), along + ".onMouseRelease 600 480 1") << along;
        // The window keeps the mouse at its edge, which is inside the widget there. The release
        // therefore has to carry a point outside instead, or it would count as one over that
        // widget.
        EXPECT_EQ(g_window.getMousePosition(), along == "left" ? Point(0, 120) : Point(220, 0)) << along;
        ui.clock.advance(1000);

        mouse("110 20 mousedown 1");
        ASSERT_TRUE(becomesTrue("card:isPressed()")) << along;
        mouse("150 20");
        ASSERT_TRUE(becomesTrue("card:isDragging()")) << along;
        mouse(releaseAt);
        // The widget along the edge would have taken the drop and noted it; the drag has to end
        // with no taker.
        EXPECT_EQ(heardAfter("mouseup 1"), "card.onDragLeave nil 600 480, card.onMouseRelease 600 480 1") << along;
        ui.settle();
        EXPECT_EQ(state(), "nil, nil, false, false, false, false") << along;
        // Long enough that the next press is not taken for a double click.
        ui.clock.advance(1000);
    }
}

} // namespace
