/*
 * Checks keyboard and mouse input with events that xdotool plays into a real X server. send plays
 * its arguments and returns the events that the window reported, as short texts, and the tests
 * compare these with expected lists, often built by stroke. State that outlasts an event, such as
 * held keys, modifiers and the pointer's position, is asked from g_window. Text, key codes and
 * repeats depend on the keyboard layout, Num Lock and the clock, so some tests change these
 * between strokes.
 */
#include "framework/util/cast.h"
#include "support/window/window_fixture.h"

#include <fmt/core.h>

namespace {

using Texts = std::vector<std::string>;

/// A bare number is an X key code to xdotool, which then presses that key and no modifier with it.
const std::string keypad5 = "84";
const std::string keypadPeriod = "91";
const std::string rightCtrl = "105";
const std::string rightAlt = "108";

// Builds the events of one key going down and up. The text comes between press and up: for 65 and
// "a" they are down 65, press 65, text a, up 65. Without a text that event is left out, and the
// modifiers are added to each line.
Texts stroke(int key, const std::string& text = "", const std::string& modifiers = "")
{
    const std::string tail = std::to_string(key) + modifiers;
    Texts events = {"down " + tail, "press " + tail, "up " + tail};
    if (!text.empty())
        events.insert(events.begin() + 2, "text " + text + modifiers);
    return events;
}

class RealInput : public WindowFixture {
protected:
    void SetUp() override { showWindow(); }

    /// To a position counted from the window's corner.
    static std::string moveTo(int x, int y)
    {
        // xdotool counts from the corner of the screen, so the window's position is added: with
        // the window at 100 50, moveTo(10, 20) gives "mousemove 110 70".
        return "mousemove " + stdext::to_string(g_window.getPosition().translated(x, y));
    }
};

TEST_F(RealInput, KeysArriveWithTheirCodes)
{
    // Numbers such as 18 and 71 are X key codes. Return and KP_Enter both arrive as 5, so a
    // listener cannot tell them apart by code.
    const std::pair<std::string, Texts> cases[] = {
        {"a", stroke(65, "a")},     {"z", stroke(90, "z")}, {"0", stroke(48, "0")}, {"18", stroke(57, "9")},
        {"grave", stroke(96, "`")}, {"Escape", stroke(1)},  {"Return", stroke(5)},  {"KP_Enter", stroke(5)},
        {"Left", stroke(16)},       {"Menu", stroke(26)},   {"71", stroke(132)},    {"72", stroke(134)},
        {"96", stroke(140)},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(send("key " + key), expected) << key;
}

TEST_F(RealInput, ModifiersRaiseNoEventsAndCtrlAndAltTypeNothing)
{
    // The modifier's own key goes down and up within the same send, so an event of its own would
    // show up in the comparison.
    const auto strokeWith = [this](const std::string& modifier) {
        return send("keydown " + modifier + " key a keyup " + modifier);
    };
    EXPECT_EQ(strokeWith("Shift_L"), stroke(65, "A", " with 4"));
    EXPECT_EQ(strokeWith(rightCtrl), stroke(65, "", " with 17"));
    EXPECT_EQ(strokeWith("Alt_L"), stroke(65, "", " with 2"));
    EXPECT_EQ(strokeWith(rightAlt), stroke(65, "", " with 2"));
    // Unlike Ctrl and Alt, Super leaves the text in place.
    EXPECT_EQ(strokeWith("Super_L"), stroke(65, "a", " with 8"));
    // The modifiers must be gone once their keys are up.
    EXPECT_EQ(g_window.getKeyboardModifiers(), 0);
}

TEST_F(RealInput, KeypadGivesKeysOrTextByNumLock)
{
    EXPECT_EQ(send("key " + keypad5), stroke(146));
    EXPECT_EQ(send("keydown Shift_L key " + keypad5 + " keyup Shift_L"), stroke(146, "", " with 4"));
    // Num Lock is reported as a key itself, and from here on the keypad gives a text with no key
    // events around it.
    EXPECT_EQ(send("key Num_Lock"), stroke(18));
    EXPECT_EQ(send("key " + keypad5), Texts{"text 5"});
}

TEST_F(RealInput, KeyComesUpAsWhatItWentDown)
{
    send("keydown " + keypadPeriod);
    ASSERT_TRUE(g_window.isKeyPressed(Fw::KeyDelete));
    // Num Lock changes what the key means while it is held. The release must still clear Delete,
    // or that key would stay pressed.
    send("key Num_Lock keyup " + keypadPeriod);
    EXPECT_FALSE(g_window.isKeyPressed(Fw::KeyDelete));
}

TEST_F(RealInput, OtherLayoutsMapBySymbolThenByPlace)
{
    // The keyboard that xdotool plays comes into being with its first key.
    send("key a");
    display.run("setxkbmap de");
    send("key a");
    // Key code 29 lies where a US keyboard has y, but the German layout puts z there, and the
    // symbol decides.
    EXPECT_EQ(send("key 29"), stroke(90, "z"));
    // For \xF6 the key's place decides, so it arrives as 59, the code of the semicolon there on a
    // US keyboard, while the text remains \xF6.
    EXPECT_EQ(send("key 47"), stroke(59, "\xF6"));
    // Key 108 now selects the third symbol of a key and no longer acts as Alt: the text arrives,
    // without a modifier.
    EXPECT_EQ(send("keydown 108 key 24 keyup 108"), stroke(81, "@"));
    EXPECT_EQ(send("keydown 108 key 26 keyup 108"), stroke(69)) << "the euro sign is no Latin-1";
}

TEST_F(RealInput, HeldKeyRepeatsByOurClockAndItsTextByTheServer)
{
    send("keydown w");
    EXPECT_TRUE(g_window.isKeyPressed(Fw::KeyW));
    // The key repeats only as the test's clock moves on, so 30 ms and one poll give the press that
    // is checked below.
    clock.advance(30);
    g_window.poll();
    EXPECT_EQ(send("keyup w key Escape").front(), "press 87 after 30");

    display.xdotool("keydown d");
    // The texts come from the server's own repeat in real time. The clock stands still meanwhile,
    // which is why a single press is expected.
    ASSERT_TRUE(pollUntil([this] { return events.size() >= 5; }));
    Texts held = events.take();
    // More repeats may have arrived by now, so the list is cut to the five that were waited for.
    held.resize(5);
    EXPECT_EQ(held, (Texts{"down 68", "press 68", "text d", "text d", "text d"}));
}

TEST_F(RealInput, ButtonsAndWheelAreRenumbered)
{
    send(moveTo(10, 20));
    // X counts left, middle, right as 1, 2, 3, while the window reports the middle as 3 and the
    // right as 2. X buttons 4 and 5 are the wheel, 6 gives nothing, and 8 and 9 become 4 and 5.
    const std::pair<std::string, Texts> cases[] = {
        {"1", {"button 1", "release 1"}}, {"2", {"button 3", "release 3"}}, {"3", {"button 2", "release 2"}},
        {"4", {"wheel 1 button 3"}},      {"5", {"wheel 2 button 3"}},      {"6", {}},
        {"8", {"button 4", "release 4"}}, {"9", {"button 5", "release 5"}},
    };
    for (const auto& [button, expected] : cases)
        EXPECT_EQ(send("click " + button), expected) << button;
}

TEST_F(RealInput, DraggedMouseIsFollowedToTheEdgesAndScaled)
{
    send(moveTo(10, 20));
    EXPECT_EQ(send(moveTo(13, 18)), Texts{"move 13 18 by 3 -2"});
    // While a button is held, X keeps sending the motion to the window even beyond its edges.
    send("mousedown 1");
    EXPECT_TRUE(g_window.isMouseButtonPressed(Fw::MouseLeftButton));
    send(moveTo(700, -50));
    // The position 700 -50 is held at the window's edges.
    EXPECT_EQ(g_window.getMousePosition(), Point(600, 0));

    g_window.setDisplayDensity(2);
    send(moveTo(101, 51));
    // Both halves are cut: 101 / 2 gives 50 and 51 / 2 gives 25.
    EXPECT_EQ(g_window.getMousePosition(), Point(50, 25));
}

TEST_F(RealInput, ListenersHearKeysAndWhateverHappensUnderAModifier)
{
    // The listener is not removed here, so its log is static and outlives the test body.
    static InputLog heard;
    g_window.addKeyListener(heard.recorder());
    const auto hears = [this](const std::string& arguments, const std::string& event) {
        send(arguments);
        const Texts texts = heard.take();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& text) { return text.starts_with(event); });
    };
    // A plain move does not reach the listener; the same kind of move under Shift does, as the
    // last check shows.
    EXPECT_FALSE(hears(moveTo(1, 1), "move"));
    EXPECT_TRUE(hears("key Escape", "up 1"));
    EXPECT_TRUE(hears("keydown Shift_L " + moveTo(2, 2), "move 2 2 by 1 1 with 4"));
}

TEST_F(RealInput, LosingTheFocusReleasesEverything)
{
    send(moveTo(5, 5) + " keydown Shift_L keydown Left mousedown 1");
    // The focus goes to the root window, whose id is taken from the output of xwininfo. The keys
    // and the button are still down at that moment.
    display.run("xdotool windowfocus $(xwininfo -root -int | awk '/Window id/ {print $4}')");
    ASSERT_TRUE(pollUntil([] { return !g_window.hasFocus(); }));
    EXPECT_FALSE(g_window.isKeyPressed(Fw::KeyLeft));
    EXPECT_FALSE(g_window.isMouseButtonPressed(Fw::MouseNoButton));
    EXPECT_EQ(g_window.getKeyboardModifiers(), 0);
}

TEST_F(RealInput, ButtonsHeldAsTheFocusGoesAreReleasedOnceOutsideTheWindowAndThenPressAgain)
{
    std::vector<std::string> releases;
    // This replaces the callback, so each event is passed on to the recorder to keep send and
    // events working. The unary plus makes the button an integer for printing.
    g_window.setOnInputEvent([&releases, log = events.recorder()](const InputEvent& event) {
        log(event);
        if (event.type == MouseReleaseInputEvent)
            releases.push_back(fmt::format("{} at {}", +event.mouseButton, stdext::to_string(event.mousePos)));
    });
    g_window.setDisplayDensity(2);
    EXPECT_EQ(send(moveTo(10, 10) + " mousedown 1 mousedown 3 mousedown 8"),
              (Texts{"move 5 5 by 5 5", "button 1", "button 2", "button 4"}));
    display.run("xdotool windowfocus $(xwininfo -root -int | awk '/Window id/ {print $4}')");
    ASSERT_TRUE(pollUntil([] { return !g_window.hasFocus(); }));
    EXPECT_EQ(events.take(), (Texts{"release 1", "release 2", "release 4"}));
    // At density 2 the window measures 300 x 240, so this point lies just past its last column and
    // row. A release there cannot land on anything inside.
    EXPECT_EQ(releases, (Texts{"1 at 300 240", "2 at 300 240", "4 at 300 240"}));
    // The stored position is not touched by those releases.
    EXPECT_EQ(g_window.getMousePosition(), Point(5, 5));

    // Off the window, to nobody.
    display.xdotool(moveTo(700, 10) + " mouseup 1 mouseup 3 mouseup 8");
    // Before the clicks the window needs the focus again. The buttons came up elsewhere, so a
    // stale pressed state would now disturb the next press.
    display.xdotool("windowfocus " + display.findClientWindow());
    ASSERT_TRUE(pollUntil([] { return g_window.hasFocus(); }));
    Texts clicks = send(moveTo(20, 20) + " click 1 click 3 click 8");
    // The way to the new position adds moves that are of no interest here.
    std::erase_if(clicks, [](const std::string& event) { return event.starts_with("move"); });
    EXPECT_EQ(clicks, (Texts{"button 1", "release 1", "button 2", "release 2", "button 4", "release 4"}));
    // The three new releases are at 20 / 2 = 10, and the earlier ones have not been repeated.
    EXPECT_EQ(releases,
              (Texts{"1 at 300 240", "2 at 300 240", "4 at 300 240", "1 at 10 10", "2 at 10 10", "4 at 10 10"}));
}

} // namespace
