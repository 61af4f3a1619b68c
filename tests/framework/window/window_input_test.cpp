/*
 * Feeds raw key, text and mouse input straight into a WindowInput, without a window, and compares
 * the events that come out as short texts. Time moves only when a test advances the manual clock,
 * so the repeats are exact. A button's release is finished on the logic thread, which runs when a
 * test polls the dispatchers, so a test can look at the state in between.
 */
#include "framework/window/window_input.h"
#include "support/core/running_dispatchers.h"
#include "support/window/input_log.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

class WindowInputTest : public testing::Test {
protected:
    WindowInputTest() { input.setOnInputEvent(events.recorder()); }

    void repeatAfter(int milliseconds)
    {
        clock.advance(milliseconds);
        input.repeatKeys();
    }

    ManualClock clock;
    RunningDispatchers dispatchers;
    InputLog events;
    // Declared last, so it is destroyed first, while the log that its callback writes to still
    // exists.
    WindowInput input;
};

TEST_F(WindowInputTest, HeldKeyRepeatsAtItsOwnDelay)
{
    input.setKeyDelay(Fw::KeyB, 70);
    input.processKeyDown(Fw::KeyA);
    input.processKeyDown(Fw::KeyA);
    input.processKeyDown(Fw::KeyB);
    EXPECT_EQ(events.take(), (Texts{"down 65", "press 65", "down 66", "press 66"}));

    // The clock reads 29, 31, 60 and 70. A, at the default delay, repeats at 31, is only 29 past
    // that at 60, and repeats again at 70, when B's own delay is up too. The time in the text
    // counts from the key going down.
    for (const int milliseconds : {29, 2, 29, 10})
        repeatAfter(milliseconds);
    EXPECT_EQ(events.take(), (Texts{"press 65 after 31", "press 65 after 70", "press 66 after 70"}));

    input.processKeyUp(Fw::KeyA);
    input.processKeyUp(Fw::KeyA);
    // B last repeated at 70 and the clock now reads 110, so only 40 of its 70 have passed and it
    // stays silent.
    repeatAfter(40);
    EXPECT_EQ(events.take(), Texts{"up 65"});
}

TEST_F(WindowInputTest, ModifiersShowOnlyInTheEventsOfOtherKeys)
{
    input.processKeyDown(Fw::KeyCtrl);
    input.processKeyDown(Fw::KeyShift);
    input.processKeyDown(Fw::KeyA);
    input.processKeyUp(Fw::KeyCtrl);
    input.processKeyUp(Fw::KeyA);
    EXPECT_EQ(events.take(), (Texts{"down 65 with 21", "press 65 with 21", "up 65 with 4"}));
}

TEST_F(WindowInputTest, ReleasingNumLockReleasesTheKeypad)
{
    for (const Fw::Key key : {Fw::KeyKeypad4, Fw::KeyW, Fw::KeyNumLock})
        input.processKeyDown(key);
    events.take();
    input.processKeyUp(Fw::KeyNumLock);
    EXPECT_EQ(events.take(), (Texts{"up 145", "up 18"}));
}

TEST_F(WindowInputTest, ReleasingAllForgetsKeysModifiersAndButtons)
{
    input.processKeyDown(Fw::KeyW);
    input.processKeyDown(Fw::KeyShift);
    input.processMousePress(Fw::MouseLeftButton);
    events.take();
    input.releaseAllKeys();
    // W's release still carries Shift's 4, so the modifiers are forgotten after the keys are let
    // go. Shift and the button end without an event.
    EXPECT_EQ(events.take(), Texts{"up 87 with 4"});
    EXPECT_EQ(input.getKeyboardModifiers(), 0);
    EXPECT_FALSE(input.isMouseButtonPressed(Fw::MouseNoButton));
}

TEST_F(WindowInputTest, OnlyPrintableLatin1IsTyped)
{
    // Both sides of each edge: 32 to 126 and 160 to 255 get through.
    for (const char32_t code : {31, 32, 126, 127, 159, 160, 255, 256})
        input.processText(code);
    EXPECT_EQ(events.take(), (Texts{"text  ", "text ~", "text \xA0", "text \xFF"}));
}

TEST_F(WindowInputTest, ButtonStaysPressedUntilTheLogicThreadSeesItsRelease)
{
    input.processMousePress(Fw::MouseRightButton);
    input.processMouseRelease(Fw::MouseRightButton);
    EXPECT_TRUE(input.isMouseButtonPressed(Fw::MouseRightButton));
    EXPECT_TRUE(input.isMouseButtonPressed(Fw::MouseNoButton));
    EXPECT_FALSE(input.isMouseButtonPressed(Fw::MouseLeftButton));
    dispatchers.poll();
    EXPECT_FALSE(input.isMouseButtonPressed(Fw::MouseNoButton));
}

TEST_F(WindowInputTest, LateReleaseDoesNotEndANewerPress)
{
    input.processMousePress(Fw::MouseLeftButton);
    input.processMouseRelease(Fw::MouseLeftButton);
    input.processMousePress(Fw::MouseLeftButton);
    // Runs the first press's release, which must leave the second press standing.
    dispatchers.poll();
    EXPECT_TRUE(input.isMouseButtonPressed(Fw::MouseLeftButton));
}

TEST_F(WindowInputTest, ButtonsReleasedEarlyAreReleasedOnceThereAndTheMouseStaysWhereItWas)
{
    std::vector<Point> places;
    input.setOnInputEvent([&places, log = events.recorder()](const InputEvent& event) {
        log(event);
        places.push_back(event.mousePos);
    });
    input.processMouseMove({7, 8});
    for (const Fw::MouseButton button : {Fw::MouseLeftButton, Fw::MouseMiddleButton, Fw::MouseExtraButton2})
        input.processMousePress(button);
    input.processMouseRelease(Fw::MouseMiddleButton);
    dispatchers.poll();
    events.take();
    places.clear();

    input.releaseButtonsAt({600, 480});
    EXPECT_EQ(events.take(), (Texts{"release 1", "release 5"}));
    EXPECT_FALSE(input.isMouseButtonPressed(Fw::MouseNoButton));
    input.releaseButtonsAt({600, 480});
    // The window has already told of the release of buttons 1 and 5, so the real ones are
    // swallowed.
    for (const Fw::MouseButton button : {Fw::MouseLeftButton, Fw::MouseExtraButton2, Fw::MouseRightButton})
        input.processMouseRelease(button);
    EXPECT_EQ(events.take(), Texts{"release 2"}) << "a release that nothing told of before still comes";

    // The step of 2 counts from (7, 8), so the early release at (600, 480) did not move the mouse.
    input.processMouseMove({9, 8});
    input.processMousePress(Fw::MouseLeftButton);
    input.processMouseRelease(Fw::MouseLeftButton);
    EXPECT_EQ(events.take(), (Texts{"move 9 8 by 2 0", "button 1", "release 1"}));
    EXPECT_EQ(places, (std::vector<Point>{{600, 480}, {600, 480}, {7, 8}, {9, 8}, {9, 8}, {9, 8}}));
}

} // namespace
