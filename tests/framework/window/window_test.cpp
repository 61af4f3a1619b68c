/*
 * Runs the real g_window on an X display of 1280 x 1024, alone or under a window manager, and
 * checks it from both sides: what its getters and callbacks say, and what outside tools read from
 * the X server. Requests to the server and the manager are answered later, so a test asks for
 * something and then polls the window until both sides agree or the wait runs out. The state tests
 * mix hiding, minimizing, maximizing and fullscreen in many orders, since a place remembered in
 * one state must survive the others. The rest covers the clipboard, typed text, other threads, X
 * errors and scripts.
 */
#include "framework/util/cast.h"
#include "framework/util/rect.h"
#include "framework/window/sdl/window_manager.h"
#include "support/core/log_capture.h"
#include "support/graphics/image_files.h"
#include "support/resources/mounted_resources.h"
#include "support/script/script_engine.h"
#include "support/window/clipboard_owner.h"
#include "support/window/window_facts.h"
#include "support/window/window_fixture.h"

#include <gmock/gmock.h>

#include <SDL_events.h>
#include <SDL_video.h>
#include <X11/Xlib.h>

#include <future>

namespace {

using Texts = std::vector<std::string>;

/// What every getter of the window says, and each key that it takes for held.
std::string everyGetter()
{
    // One text for the whole state lets a test compare two moments with a single check. Held keys
    // are listed by number, so with none held the text ends in "keys".
    std::string held;
    for (int key = 0; key < Fw::keyCount; ++key) {
        if (g_window.isKeyPressed(static_cast<Fw::Key>(key)))
            held += " " + std::to_string(key);
    }
    return fmt::format(
        "{} at {}, minimum {}, unmaximized {} at {}, display {}; visible {}, on screen {}, fullscreen {}, "
        "maximized {}, focused {}, vertical sync {}, density {}; mouse at {}, modifiers {}, buttons {}, "
        "keys{}",
        stdext::to_string(g_window.getSize()), stdext::to_string(g_window.getPosition()),
        stdext::to_string(g_window.getMinimumSize()), stdext::to_string(g_window.getUnmaximizedSize()),
        stdext::to_string(g_window.getUnmaximizedPos()), stdext::to_string(g_window.getDisplaySize()),
        g_window.isVisible(), g_window.isOnScreen(), g_window.isFullscreen(), g_window.isMaximized(),
        g_window.hasFocus(), g_window.hasVerticalSync(), g_window.getDisplayDensity(),
        stdext::to_string(g_window.getMousePosition()), g_window.getKeyboardModifiers(),
        g_window.isMouseButtonPressed(Fw::MouseNoButton), held);
}

/// The parameter is the window manager that runs, if any.
class WindowTest : public testing::WithParamInterface<WindowManager>, public WindowFixture {
protected:
    WindowTest() : WindowFixture(GetParam()) {}

    static bool managed() { return GetParam() != WindowManager::none; }

    /// Waits until both the X server and the window's own getters give this client rectangle.
    testing::AssertionResult settlesAt(const Rect& expected)
    {
        // Kept outside the lambda so that the failure message can show the last values read.
        Rect real;
        Rect reported;
        if (pollUntil([&] {
                real = placeOnScreen();
                reported = Rect(g_window.getPosition(), g_window.getSize());
                return real == expected && reported == expected;
            }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "is at " << stdext::to_string(real) << " and reports " << stdext::to_string(reported);
    }

    /// The client area as the X server has it.
    Rect placeOnScreen()
    {
        // Only the lines with the absolute corner and the size match, and xargs joins their last
        // fields into one line, such as "300 200 640 480", in the order of a Rect.
        const std::string query =
            "xwininfo -id " + display.findClientWindow() + " | awk '/Absolute|Width|Height/ {print $NF}' | xargs";
        return stdext::cast_or_default<Rect>(display.run(query));
    }

    /// Waits until the window covers the width of the display, where it is maximized. Without a window manager
    /// it covers the whole display. An invalid rectangle when that never happens.
    Rect settledMaximized()
    {
        Rect real;
        if (!pollUntil([&] {
                real = placeOnScreen();
                // A manager may keep part of the height for its title bar, so under one only the
                // width is fixed. The getters must agree as well, or the rectangle returned could
                // be one that the window has not heard of yet.
                return g_window.isMaximized() && real.width() == 1280 && (managed() || real.height() == 1024) &&
                       real == Rect(g_window.getPosition(), g_window.getSize());
            }))
            return {};
        return real;
    }

    bool isMapped()
    {
        // The server says IsViewable only when the window and its ancestors are mapped, so a
        // minimized window counts as not mapped here.
        return display.run("xwininfo -id " + display.findClientWindow()).find("Map State: IsViewable") !=
               std::string::npos;
    }

    std::string property(const std::string& name)
    {
        // Polls the window while the command runs, so that it goes on handling its events
        // meanwhile.
        return runPolling("xprop -notype -id " + display.findClientWindow() + " " + name);
    }

    // Reads afresh on each call, so a wait has to call it again in each round.
    WindowFacts facts() { return WindowFacts::read(display, display.findClientWindow()); }

    /// Where every case of the window's state starts: shown normally, 640 x 480 at (300, 200).
    void startNormal()
    {
        showWindow();
        g_window.setMinimumSize({200, 200});
        g_window.move({300, 200});
        g_window.resize({640, 480});
        // A failed assertion here leaves only this helper, not the test that called it. Such
        // assertions also need a function that returns void.
        ASSERT_TRUE(settlesAt({300, 200, 640, 480}));
    }

    /// As the window manager's iconify, which no script can ask for.
    void minimizeByUser()
    {
        display.xdotool("windowminimize " + display.findClientWindow());
        // Polls as it waits, so the window may take the events of the minimize. A test that needs
        // them still unread has to wait with waitUntil instead.
        ASSERT_TRUE(pollUntil([&] { return facts().minimized; }));
    }
    // Does not wait for the result; the caller has to. Activating goes through the window manager,
    // so this is for managed tests only.
    void restoreByUser() { display.xdotool("windowactivate " + display.findClientWindow()); }
    /// As the user's drag of the title bar, from a point away from its buttons.
    void dragByUser(const Point& by)
    {
        // The press lands 8 pixels above the client area, on the title bar. The first step of (8,
        // 8) is taken off the second, so a drag by (-90, 40) moves by (8, 8) and then (-98, 32).
        // The "--" keeps xdotool from reading a negative number as an option.
        const Rect client(g_window.getPosition(), g_window.getSize());
        // A manager starts the move once the pointer has left the press by a few pixels.
        display.xdotool(fmt::format("mousemove {} {} mousedown 1 sleep 0.05 mousemove_relative -- 8 8 sleep 0.05 "
                                    "mousemove_relative -- {} {} sleep 0.05 mouseup 1",
                                    client.horizontalCenter(), client.top() - 8, by.x - 8, by.y - 8));
    }

    /// Waits until what the getters and the last resize callback say of a window that the program has not hidden
    /// is what the X server and the window manager say.
    testing::AssertionResult agreesWithTheWindowSystem()
    {
        WindowFacts real;
        if (pollUntil([&] {
                real = facts();
                if (!real.viewable) {
                    // A minimized window is where the X server has it, whatever a manager did to it meanwhile.
                    return !g_window.isVisible() && (!managed() || g_window.isMaximized() == real.maximized) &&
                           Rect(g_window.getPosition(), g_window.getSize()) == real.clientRect && !resizes.empty() &&
                           resizes.back() == real.clientRect.size();
                }
                // Without a manager nothing on the server says "maximized", so a window that
                // covers the display exactly stands for it.
                const bool maximized = managed() ? real.maximized : real.clientRect == Rect(0, 0, 1280, 1024);
                // The last size told to the resize callback must match too. A test that has just
                // cleared resizes therefore fails here unless another resize is reported.
                return g_window.isVisible() && g_window.isMaximized() == maximized &&
                       Rect(g_window.getPosition(), g_window.getSize()) == real.clientRect && !resizes.empty() &&
                       resizes.back() == real.clientRect.size();
            }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "the window system says " << real.describe() << ", the window "
               << stdext::to_string(Rect(g_window.getPosition(), g_window.getSize()))
               << (g_window.isVisible() ? " visible" : " not visible") << (g_window.isMaximized() ? " maximized" : "")
               << ", last resize to " << (resizes.empty() ? "none" : stdext::to_string(resizes.back()));
    }
};

// These two only give the same fixture other parameters. Tests written for WindowTest are not run
// again for them.
class ManagedWindow : public WindowTest {};
class UnmanagedWindow : public WindowTest {};

std::string nameOf(const testing::TestParamInfo<WindowManager>& info)
{
    switch (info.param) {
    case WindowManager::none: return "Unmanaged";
    case WindowManager::openbox: return "Openbox";
    case WindowManager::icewm: return "Icewm";
    }
    // Reached only by a value outside the enumeration. A new window manager needs a case above,
    // since the test framework does not accept an empty name.
    return "";
}

// The empty prefix is left out of the names, which read like
// WindowTest.EachCloseRequestIsReportedOnce/Openbox.
INSTANTIATE_TEST_SUITE_P(, WindowTest,
                         testing::Values(WindowManager::none, WindowManager::openbox, WindowManager::icewm), nameOf);
INSTANTIATE_TEST_SUITE_P(, ManagedWindow, testing::Values(WindowManager::openbox, WindowManager::icewm), nameOf);
INSTANTIATE_TEST_SUITE_P(, UnmanagedWindow, testing::Values(WindowManager::none), nameOf);

TEST_P(WindowTest, StartsHiddenAndCentredAndReportsItsSizeWhenShown)
{
    g_window.poll();
    EXPECT_FALSE(g_window.isVisible());
    // Centred on the display: (1280 - 600) / 2 = 340 and (1024 - 480) / 2 = 272.
    EXPECT_EQ(g_window.getPosition(), Point(340, 272));

    g_window.show();
    EXPECT_TRUE(g_window.isVisible());
    // Nothing has polled since show(), so show() itself reports the size, and once.
    EXPECT_EQ(resizes, std::vector{Size(600, 480)});

    showWindow();
    g_window.hide();
    ASSERT_TRUE(pollUntil([] { return !g_window.hasFocus(); }));
    // A hide by the program does not clear isVisible, though the window was not visible before its
    // first show. It is minimizing that clears it.
    EXPECT_TRUE(g_window.isVisible());
}

TEST_P(WindowTest, MovesAndResizesDownToTheMinimum)
{
    showWindow();
    g_window.move({100, 120});
    ASSERT_TRUE(settlesAt({100, 120, 600, 480}));
    g_window.resize({800, 600});
    EXPECT_TRUE(settlesAt({100, 120, 800, 600}));
    EXPECT_EQ(resizes.back(), Size(800, 600));

    // Both calls leave the window as it is. The width of 599 is refused together with its height
    // of 700, not raised to the minimum, and a larger minimum does not stretch a window that is
    // already smaller.
    g_window.resize({599, 700});
    g_window.setMinimumSize({900, 700});
    EXPECT_TRUE(settlesAt({100, 120, 800, 600}));
    g_window.setMinimumSize({200, 200});
    g_window.resize({300, 200});
    EXPECT_TRUE(settlesAt({100, 120, 300, 200}));

    // Another client resizes the window here, so the new size can reach the getters and the
    // callback only through X events.
    display.xdotool("windowsize " + display.findClientWindow() + " 640 400");
    EXPECT_TRUE(settlesAt({100, 120, 640, 400}));
    EXPECT_EQ(resizes.back(), Size(640, 400));
}

TEST_P(WindowTest, AppearsWhereItWasPutWhileHidden)
{
    g_window.resize({700, 500});
    g_window.move({50, 60});
    // While the window is hidden the getters give the new size at once, before anything is shown.
    EXPECT_EQ(g_window.getSize(), Size(700, 500));
    EXPECT_FALSE(g_window.isVisible());
    showWindow();
    EXPECT_TRUE(settlesAt({50, 60, 700, 500}));
}

TEST_P(WindowTest, ComesBackFromFullscreenToItsPlace)
{
    showWindow();
    g_window.move({100, 120});
    ASSERT_TRUE(settlesAt({100, 120, 600, 480}));
    g_window.setFullscreen(true);
    EXPECT_TRUE(settlesAt({0, 0, 1280, 1024}));
    // The normal size is remembered apart from the current one, which is now the display's.
    EXPECT_EQ(g_window.getUnmaximizedSize(), Size(600, 480));
    g_window.setFullscreen(false);
    EXPECT_TRUE(settlesAt({100, 120, 600, 480}));
}

TEST_P(WindowTest, TakesThePlaceAskedForInFullscreenWhenItLeaves)
{
    startNormal();
    g_window.setFullscreen(true);
    ASSERT_TRUE(settlesAt({0, 0, 1280, 1024}));
    g_window.move({100, 120});
    g_window.resize({700, 500});
    // The requests are kept for later and must not disturb fullscreen. Leaving it then uses them
    // instead of the (300, 200) and 640 x 480 from before.
    EXPECT_TRUE(settlesAt({0, 0, 1280, 1024}));
    g_window.setFullscreen(false);
    EXPECT_TRUE(settlesAt({100, 120, 700, 500}));
    EXPECT_TRUE(agreesWithTheWindowSystem());
}

TEST_P(WindowTest, FullscreenAskedForWhileHiddenTakesEffectWhenShown)
{
    g_window.move({50, 60});
    g_window.setFullscreen(true);
    showWindow();
    EXPECT_TRUE(settlesAt({0, 0, 1280, 1024}));
    g_window.setFullscreen(false);
    EXPECT_TRUE(settlesAt({50, 60, 600, 480}));
}

TEST_P(WindowTest, ComesBackFromFullscreenMaximizedAndKeepsItsNormalPlace)
{
    showWindow();
    g_window.setMinimumSize({200, 200});
    g_window.move({100, 50});
    g_window.resize({400, 300});
    ASSERT_TRUE(settlesAt({100, 50, 400, 300}));
    g_window.maximize();
    const Rect maximized = settledMaximized();
    ASSERT_TRUE(maximized.isValid());

    g_window.setFullscreen(true);
    EXPECT_TRUE(settlesAt({0, 0, 1280, 1024}));
    // The size 400 x 300 was reported when the window was first resized, so only what is told from
    // here on may count.
    resizes.clear();
    g_window.setFullscreen(false);
    // The window does not take its normal size on the way, so nobody is to lay out for it.
    EXPECT_THAT(resizes, testing::Not(testing::Contains(Size(400, 300))));
    EXPECT_TRUE(settlesAt(maximized));
    EXPECT_TRUE(g_window.isMaximized());
    EXPECT_EQ(g_window.getUnmaximizedPos(), Point(100, 50));
    EXPECT_EQ(g_window.getUnmaximizedSize(), Size(400, 300));
    // Without a manager there is no title bar to click. With one, this shows that the manager too
    // still knows the normal place, not only the window.
    if (managed()) {
        // A double click on the title bar restores it.
        display.xdotool("mousemove 600 8 click --repeat 2 --delay 10 1");
        EXPECT_TRUE(settlesAt({100, 50, 400, 300}));
        EXPECT_FALSE(g_window.isMaximized());
    }
}

TEST_P(WindowTest, MaximizingInFullscreenTakesEffectWhenItLeaves)
{
    showWindow();
    g_window.move({100, 50});
    ASSERT_TRUE(settlesAt({100, 50, 600, 480}));
    g_window.setFullscreen(true);
    ASSERT_TRUE(settlesAt({0, 0, 1280, 1024}));
    g_window.maximize();
    g_window.setFullscreen(false);
    EXPECT_TRUE(settledMaximized().isValid());
    // The normal place is the one from before fullscreen, although the window covered the display
    // when it was asked to maximize.
    EXPECT_EQ(g_window.getUnmaximizedPos(), Point(100, 50));
    EXPECT_EQ(g_window.getUnmaximizedSize(), Size(600, 480));
}

TEST_P(WindowTest, KeepsItsPlaceWhenHiddenAndShown)
{
    showWindow();
    g_window.move({300, 200});
    ASSERT_TRUE(settlesAt({300, 200, 600, 480}));
    // An error of the size of the frame would add up with each round, so several rounds make a
    // small drift show.
    for (int round = 0; round < 3; ++round) {
        g_window.hide();
        // A window manager gives the window back to the root window at the corner of the frame.
        ASSERT_TRUE(pollUntil([&] { return !isMapped() && (!managed() || placeOnScreen().x() != 300); }));
        // Takes the events of the manager's move to the frame's corner, which must not pass for a
        // move of the window.
        g_window.poll();
        EXPECT_EQ(g_window.getPosition(), Point(300, 200));
        g_window.show();
        ASSERT_TRUE(settlesAt({300, 200, 600, 480})) << "in round " << round;
    }
    EXPECT_EQ(g_window.getUnmaximizedPos(), Point(300, 200));
}

TEST_P(WindowTest, AMoveOrResizeOfAMaximizedWindowEndsThatAndPlacesIt)
{
    startNormal();
    g_window.maximize();
    ASSERT_TRUE(settledMaximized().isValid());
    // The first call already ends the maximized state, so the resize after it applies to a normal
    // window at (100, 100).
    g_window.move({100, 100});
    g_window.resize({700, 500});
    EXPECT_TRUE(settlesAt({100, 100, 700, 500}));
    EXPECT_TRUE(agreesWithTheWindowSystem());
    EXPECT_FALSE(g_window.isMaximized());
    EXPECT_EQ(g_window.getUnmaximizedPos(), Point(100, 100));
}

TEST_P(WindowTest, LeavingFullscreenWhileHiddenRestoresThePlaceAtOnce)
{
    startNormal();
    g_window.setFullscreen(true);
    ASSERT_TRUE(settlesAt({0, 0, 1280, 1024}));
    g_window.hide();
    g_window.setFullscreen(false);
    ASSERT_TRUE(pollUntil([&] { return !isMapped(); }));
    // Only the getters are asked, since a manager may have left the hidden window elsewhere on the
    // server.
    EXPECT_EQ(Rect(g_window.getPosition(), g_window.getSize()), Rect(300, 200, 640, 480));
    EXPECT_EQ(Rect(g_window.getUnmaximizedPos(), g_window.getUnmaximizedSize()), Rect(300, 200, 640, 480));

    // The place comes from this move and the size from what leaving fullscreen restored.
    g_window.move({328, 257});
    g_window.show();
    EXPECT_TRUE(settlesAt({328, 257, 640, 480}));
    EXPECT_TRUE(agreesWithTheWindowSystem());
}

TEST_P(WindowTest, AWindowMadeAfterTerminateStartsAsTheFirstDid)
{
    const std::string first = everyGetter();
    // Static, since a listener that the window kept would outlive the test.
    static InputLog heard;
    // From here to the mouse press the test changes what a new window could inherit: listener, key
    // delay, density, sync, minimum, place, state, and keys and a button still held.
    g_window.addKeyListener(heard.recorder());
    g_window.setKeyDelay(Fw::KeyW, 100);
    g_window.setDisplayDensity(2);
    g_window.setVerticalSync(true);
    showWindow();
    g_window.setMinimumSize({200, 200});
    g_window.move({100, 120});
    g_window.resize({300, 250});
    ASSERT_TRUE(settlesAt({100, 120, 300, 250}));
    g_window.maximize();
    ASSERT_TRUE(settledMaximized().isValid());
    g_window.setFullscreen(true);
    ASSERT_TRUE(settlesAt({0, 0, 1280, 1024}));
    send("mousemove 50 60 keydown Shift_L keydown w mousedown 1");
    ASSERT_TRUE(g_window.isKeyPressed(Fw::KeyW) && g_window.isMouseButtonPressed(Fw::MouseLeftButton));
    heard.take();

    g_window.terminate();
    // Let go only once no window can hear it.
    display.xdotool("mouseup 1 keyup w keyup Shift_L");
    g_window.init();
    EXPECT_EQ(everyGetter(), first);

    // The callbacks went with the old window; the program sets its own again.
    const std::vector<Size> toldBefore = resizes;
    showWindow();
    // The window was shown again and nothing was told, so the old resize callback is gone.
    EXPECT_EQ(resizes, toldBefore);
    connectCallbacks();
    send("keydown w");
    clock.advance(30);
    g_window.poll();
    // The earlier send took the first press, so the repeat comes first here. Had the delay of 100
    // stayed, there would be no repeat at 30.
    EXPECT_EQ(send("keyup w").front(), "press 87 after 30") << "the delay is the default one again";
    EXPECT_EQ(heard.take(), Texts{});
    EXPECT_TRUE(settlesAt({340, 272, 600, 480}));
    const WindowFacts real = facts();
    EXPECT_FALSE(real.maximized || real.fullscreen) << real.describe();
}

TEST_P(WindowTest, ExchangesLatin1WithTheClipboard)
{
    showWindow();
    EXPECT_EQ(g_window.getClipboardText(), "");
    g_window.setClipboardText("caf\xE9\r\n!");
    // The owner of a selection has to answer each request for it, so our window must be polled
    // while xclip waits for the text.
    EXPECT_EQ(runPolling("xclip -selection clipboard -o"), "caf\xC3\xA9\r\n!");

    // The bytes are a u with two dots, the euro sign and a question mark. The euro sign is not in
    // Latin-1 and is dropped; putting a question mark in its place would give two of them. xclip
    // stays in the background to serve the text, so its output is redirected to hold no pipe open.
    display.run("printf '\xC3\xBC\xE2\x82\xAC?' | xclip -selection clipboard >/dev/null 2>&1");
    EXPECT_TRUE(pollUntil([] { return g_window.getClipboardText() == "\xFC?"; }));
}

TEST_F(WindowFixture, ClipboardTextThatIsNotUtf8GivesNothingAndOneWarning)
{
    showWindow();
    LogCapture log;
    const auto fromOtherThread = [] {
        return std::async(std::launch::async, [] { return g_window.getClipboardText(); });
    };
    // Each an owner may hand over: bytes that no UTF-8 has, a sequence cut off, a surrogate's code.
    for (const char* bytes : {"ab\xFF\xFE"
                              "cd\xC3",
                              "ab\xC3", "\xED\xA0\x80"}) {
        // Prints the bytes escaped, so that a failure can be read. The first text above is written
        // in two parts because "c" is a hex digit, which the escape before it would take in.
        SCOPED_TRACE(testing::PrintToString(bytes));
        display.giveClipboard("xclip -selection clipboard", bytes);
        EXPECT_EQ(g_window.getClipboardText(), "");
        auto answer = fromOtherThread();
        // The other thread gets its answer through the main thread, so this one has to poll.
        // Calling get() straight away would only block it.
        pollUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        EXPECT_EQ(answer.get(), "");
        // One warning for each of the two reads, on this thread and on the other.
        EXPECT_EQ(log.warnings(), Texts(2, "Clipboard text ignored: it is not valid UTF-8"));
        log.clear();
    }
    // Good text is read again after the bad, so nothing of the failures is left over.
    display.giveClipboard("xclip -selection clipboard", "ok");
    EXPECT_EQ(g_window.getClipboardText(), "ok");
}

/// A text of that many bytes of UTF-8, and what it is in Latin-1. Its two-byte letters fall across the pieces of
/// any transfer in pieces.
std::pair<std::string, std::string> utf8AndLatin1OfSize(std::size_t bytes)
{
    // For 4,001 bytes the loop adds 1,333 groups of three, 3,999 bytes, and two letters z fill the
    // rest. The Latin-1 text is then 2,666 + 2 = 2,668 long.
    std::string utf8;
    std::string latin1;
    for (; utf8.size() + 3 <= bytes; latin1 += "a\xE9")
        utf8 += "a\xC3\xA9";
    // Has to come before the resize below, after which no bytes would be left to count.
    latin1 += std::string(bytes - utf8.size(), 'z');
    utf8.resize(bytes, 'z');
    return {utf8, latin1};
}

TEST_F(WindowFixture, ClipboardTextsHandedOverInPiecesArriveWhole)
{
    showWindow();
    const LogCapture log;
    // xsel hands over in pieces anything above 4,000 bytes, xclip from 1 MiB on; below, a text comes in one piece.
    const std::pair<const char*, std::size_t> cases[] = {
        {"xsel --clipboard --input", 4'001},         {"xclip -selection clipboard", (1 << 20) - 1},
        {"xsel --clipboard --input", (1 << 20) - 1}, {"xclip -selection clipboard", 1 << 20},
        {"xsel --clipboard --input", 1 << 20},
    };
    for (const auto& [owner, bytes] : cases) {
        SCOPED_TRACE(fmt::format("{} bytes from {}", bytes, owner));
        const auto [utf8, latin1] = utf8AndLatin1OfSize(bytes);
        display.giveClipboard(owner, utf8);
        const std::string pasted = g_window.getClipboardText();
        EXPECT_EQ(pasted.size(), latin1.size());
        // Compared outside EXPECT_EQ, which would print up to a megabyte of text on failure. The
        // sizes checked above give the first hint.
        EXPECT_TRUE(pasted == latin1);
        // Anything that the first transfer left behind would spoil a second one that follows
        // directly.
        EXPECT_TRUE(g_window.getClipboardText() == latin1) << "pasted again at once";
    }
    EXPECT_EQ(log.warnings(), Texts{});
}

TEST_F(WindowFixture, AClipboardTextTooLargeOrHeldBackGivesNothingAndSaysWhy)
{
    showWindow();
    LogCapture log;
    constexpr std::size_t limit = 8 << 20;
    const std::string quarter(limit / 4, 'q');
    const std::string tooLarge = "Clipboard text ignored: it is larger than 8388608 bytes";
    // The first case is exactly at the limit, four quarters of 2,097,152 bytes, and is pasted. The
    // second is refused for the size it announces, though only two bytes would come. The third
    // announces 8 bytes but sends one more than the limit, so the pieces are counted as well. The
    // last never finishes.
    const struct {
        ClipboardOwner::Transfer transfer;
        std::size_t pasted;
        const char* warning;
    } cases[] = {
        {{limit, {quarter, quarter, quarter, quarter}}, limit, nullptr},
        {{limit + 1, {"ab"}}, 0, tooLarge.c_str()},
        {{8, {quarter, quarter, quarter, quarter, "q"}}, 0, tooLarge.c_str()},
        {{8, {"abcd"}, false}, 0, "Clipboard text ignored: its owner did not hand it over in time"},
    };
    for (const auto& [transfer, pasted, warning] : cases) {
        SCOPED_TRACE(fmt::format("{} announced, {} pieces", transfer.announced, transfer.pieces.size()));
        const ClipboardOwner owner(transfer);
        EXPECT_EQ(g_window.getClipboardText(), std::string(pasted, 'q'));
        // No warning stands for a paste that succeeds, which must leave the log empty.
        EXPECT_EQ(log.warnings(), warning ? Texts{warning} : Texts{});
        log.clear();
    }

    // The owner of a transfer given up goes on sending, which the next transfer does not take for its own.
    const ClipboardOwner givenUp({8, {quarter, quarter, quarter, quarter, "q", "late", "late"}});
    EXPECT_EQ(g_window.getClipboardText(), "");
    const ClipboardOwner next({8, {"one", "two"}});
    EXPECT_EQ(g_window.getClipboardText(), "onetwo");
    log.clear();

    // An owner that answers a transfer after it was given up, while the next one waits for the owner's answer.
    using std::chrono::milliseconds;
    const ClipboardOwner late({8, {"one", "two"}, true, {milliseconds(1300), milliseconds(200)}});
    // This read runs out of time and leaves the one warning. The next must wait for its own text
    // and not take the late answer to this one for it.
    EXPECT_EQ(g_window.getClipboardText(), "");
    EXPECT_EQ(g_window.getClipboardText(), "onetwo");
    EXPECT_EQ(log.warnings(), Texts{"Clipboard text ignored: its owner did not hand it over in time"});
}

TEST_F(WindowFixture, TypedTextThatIsNotUtf8TypesNothingAndWarns)
{
    showWindow();
    const LogCapture log;
    // An input method hands SDL its text over D-Bus as it is; no X client can type such bytes.
    for (const std::string text : {"a\xFF"
                                   "b",
                                   "\xC3", "\xC3\xA9"}) {
        // Zeroed, and the copy below leaves the last byte alone, so the text stays terminated
        // although copy() adds no terminator.
        SDL_Event event{};
        event.text.type = SDL_TEXTINPUT;
        // SDL marks text input with the window that has the focus, so the window has to be shown
        // and focused by now.
        event.text.windowID = SDL_GetWindowID(SDL_GetKeyboardFocus());
        text.copy(event.text.text, sizeof(event.text.text) - 1);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    g_window.poll();
    // A bad byte drops the whole event: the valid letters around it in the first text are not
    // typed either. Only the third text comes through, as one Latin-1 letter.
    EXPECT_EQ(events.take(), Texts{"text \xE9"});
    EXPECT_EQ(log.warnings(), Texts(2, "Text input ignored: it is not valid UTF-8"));
}

TEST_F(WindowFixture, TheWindowOffersNoPlaceToDropFilesOrTexts)
{
    // Nothing in the program takes a drop, and SDL would keep each dropped name for a program to free.
    showWindow();
    // A program that drags something looks for this property to learn whether a window takes
    // drops, so without it none is offered.
    EXPECT_EQ(display.run("xprop -id " + display.findClientWindow() + " XdndAware"), "XdndAware:  not found.");
}

TEST_P(WindowTest, EachCloseRequestIsReportedOnce)
{
    showWindow();
    // The keys that ask for the close must not show up as events themselves. The request may come
    // later than they do, hence the wait below.
    EXPECT_EQ(send("keydown Alt_L key 70 keyup Alt_L sleep 0.1"), Texts{});
    ASSERT_TRUE(pollUntil([this] { return closeRequests > 0; }));
    // One more round of input gives a second report of the same request time to arrive before the
    // count.
    send("key a");
    EXPECT_EQ(closeRequests, 1);
}

TEST_P(ManagedWindow, MaximizingWhileHiddenTakesEffectWhenShown)
{
    g_window.resize({700, 500});
    g_window.maximize();
    EXPECT_FALSE(g_window.isVisible());
    showWindow();
    // The manager acts only after the window is shown, so the width has to be waited for.
    ASSERT_TRUE(pollUntil([] { return g_window.getWidth() == 1280; }));
    EXPECT_TRUE(g_window.isMaximized());
    EXPECT_EQ(g_window.getUnmaximizedSize(), Size(700, 500));

    // A double click on the title bar restores it.
    display.xdotool("mousemove 600 8 click --repeat 2 --delay 10 1");
    EXPECT_TRUE(pollUntil([] { return !g_window.isMaximized() && g_window.getSize() == Size(700, 500); }));
}

TEST_P(ManagedWindow, MaximizedAndHiddenBeforeTheManagerActsIsMaximizedWhenShown)
{
    showWindow();
    g_window.maximize();
    // Nothing polls between the two calls, so the window goes into hiding with its maximize still
    // unanswered.
    g_window.hide();
    ASSERT_TRUE(pollUntil([&] { return !isMapped(); }));
    // Long past the time that a manager has to maximize a shown window.
    clock.advance(10'000);
    g_window.poll();
    // The time spent hidden must not count as the manager's refusal.
    EXPECT_TRUE(g_window.isMaximized());
    g_window.show();
    EXPECT_TRUE(settledMaximized().isValid());
}

TEST_P(ManagedWindow, RestoredByTheUserRightAfterAnotherMaximizeIsNotMaximized)
{
    showWindow();
    g_window.maximize();
    ASSERT_TRUE(settledMaximized().isValid());
    // The clock stands still, so only what the manager says can end the maximized state.
    g_window.maximize();
    display.xdotool("mousemove 600 8 click --repeat 2 --delay 10 1");
    // The window was never moved, so its normal place is the centred one it started with.
    EXPECT_TRUE(settlesAt({340, 272, 600, 480}));
    EXPECT_FALSE(g_window.isMaximized());
}

TEST_P(UnmanagedWindow, IsMaximizedUntilMovedOrResized)
{
    g_window.maximize();
    showWindow();
    ASSERT_TRUE(settledMaximized().isValid());
    EXPECT_EQ(g_window.getUnmaximizedSize(), Size(600, 480));

    g_window.move({10, 20});
    // A move ends the maximized state but keeps the size; without a manager the normal size does
    // not come back by itself. The resize further down likewise keeps the corner at (0, 0).
    EXPECT_TRUE(settlesAt({10, 20, 1280, 1024}));
    EXPECT_FALSE(g_window.isMaximized());
    g_window.maximize();
    ASSERT_TRUE(settledMaximized().isValid());
    g_window.resize({700, 500});
    EXPECT_TRUE(settlesAt({0, 0, 700, 500}));
    EXPECT_FALSE(g_window.isMaximized());
    EXPECT_EQ(g_window.getUnmaximizedSize(), Size(700, 500));
}

TEST_P(UnmanagedWindow, IsNoLongerMaximizedOnceAnotherClientMovesOrResizesIt)
{
    const struct {
        // The braces take the window's id. The text is not a constant, so fmt needs it marked as a
        // runtime format.
        std::string command;
        Rect placed;
    } cases[] = {{"windowmove {} 10 20", {10, 20, 1280, 1024}}, {"windowsize {} 700 500", {0, 0, 700, 500}}};
    showWindow();
    for (const auto& [command, placed] : cases) {
        // The second round starts from where the first left the window, so it also shows that such
        // a window can be maximized again.
        g_window.maximize();
        ASSERT_TRUE(settledMaximized().isValid()) << command;
        display.xdotool(fmt::format(fmt::runtime(command), display.findClientWindow()));
        EXPECT_TRUE(settlesAt(placed)) << command;
        EXPECT_FALSE(g_window.isMaximized()) << command;
        // The place that the other client chose becomes the normal one, in place of the one from
        // before the maximize.
        EXPECT_EQ(Rect(g_window.getUnmaximizedPos(), g_window.getUnmaximizedSize()), placed) << command;
    }
}

TEST_P(ManagedWindow, CoversTheDisplayWhenMaximizedOnceTheWindowManagerHasEnded)
{
    startNormal();
    display.killWindowManager();
    // The server gives the window back to the root window, without the frame; the name of the manager's window
    // stays on the root window, and the extents of the frame on the client's.
    const std::string frame = "xprop -notype -id " + display.findClientWindow() + " _NET_FRAME_EXTENTS";
    ASSERT_TRUE(pollUntil([&] { return facts().viewable && display.run(frame).ends_with("= 0, 0, 0, 0"); }));
    g_window.poll();
    // Nobody is left to carry out a request to maximize, so the window must notice that, whatever
    // the manager left behind, and cover the display itself.
    g_window.maximize();
    // In a managed test the helper checks only the width, so the full rectangle is compared here.
    EXPECT_EQ(settledMaximized(), Rect(0, 0, 1280, 1024));
    g_window.setFullscreen(true);
    EXPECT_TRUE(settlesAt({0, 0, 1280, 1024}));
    EXPECT_TRUE(g_window.isFullscreen());
}

TEST_P(ManagedWindow, IsNotVisibleWhileMinimized)
{
    showWindow();
    const std::string id = display.findClientWindow();
    display.xdotool("windowminimize " + id);
    ASSERT_TRUE(pollUntil([] { return !g_window.isVisible(); }));

    // The size does not change while the window is minimized, yet it must be reported again, once,
    // when the window is back.
    resizes.clear();
    display.xdotool("windowactivate " + id);
    ASSERT_TRUE(pollUntil([] { return g_window.isVisible(); }));
    EXPECT_EQ(resizes, std::vector{Size(600, 480)});
}

TEST_P(ManagedWindow, MinimizedByTheUserThenHiddenAndShownKeepsItsPlace)
{
    startNormal();
    minimizeByUser();
    // The first round hides a window that is minimized, the second one that is on the screen.
    for (int round = 0; round < 2; ++round) {
        g_window.hide();
        // Hiding takes the window away from the manager altogether, which ends the minimized
        // state.
        ASSERT_TRUE(pollUntil([&] { return !facts().minimized; })) << "in round " << round;
        g_window.show();
        EXPECT_TRUE(settlesAt({300, 200, 640, 480})) << "in round " << round;
        EXPECT_EQ(g_window.getUnmaximizedPos(), Point(300, 200));
        EXPECT_TRUE(agreesWithTheWindowSystem());
    }
}

TEST_P(ManagedWindow, MaximizingAMinimizedWindowShowsItMaximized)
{
    startNormal();
    minimizeByUser();
    g_window.maximize();
    EXPECT_TRUE(settledMaximized().isValid());
    // The maximize also brought the window back, without a restore by the user.
    EXPECT_TRUE(isMapped());
    EXPECT_TRUE(agreesWithTheWindowSystem());
    EXPECT_EQ(Rect(g_window.getUnmaximizedPos(), g_window.getUnmaximizedSize()), Rect(300, 200, 640, 480));
}

TEST_P(ManagedWindow, IsStillMaximizedAfterTheUserMinimizesAndRestoresIt)
{
    startNormal();
    g_window.maximize();
    const Rect maximized = settledMaximized();
    ASSERT_TRUE(maximized.isValid());

    minimizeByUser();
    // Not visible while minimized, however recent the maximize.
    EXPECT_TRUE(agreesWithTheWindowSystem());
    EXPECT_FALSE(g_window.isVisible());
    restoreByUser();
    EXPECT_TRUE(settlesAt(maximized));
    EXPECT_TRUE(agreesWithTheWindowSystem());
    EXPECT_TRUE(g_window.isMaximized());
    EXPECT_EQ(Rect(g_window.getUnmaximizedPos(), g_window.getUnmaximizedSize()), Rect(300, 200, 640, 480));
}

TEST_P(ManagedWindow, LeavesFullscreenWhileMinimizedAndComesBackAsItWent)
{
    // The same course from a normal and from a maximized window, since leaving fullscreen leads
    // back to a different state in each.
    for (const bool maximized : {false, true}) {
        startNormal();
        if (maximized) {
            g_window.maximize();
            ASSERT_TRUE(settledMaximized().isValid());
        }
        g_window.setFullscreen(true);
        ASSERT_TRUE(settlesAt({0, 0, 1280, 1024}));
        minimizeByUser();
        g_window.setFullscreen(false);
        EXPECT_TRUE(pollUntil([&] { return !facts().fullscreen; })) << maximized;
        // Still minimized, it is already where it comes back to, and its normal place is not the display's.
        if (!maximized) {
            EXPECT_TRUE(settlesAt({300, 200, 640, 480}));
        }
        EXPECT_TRUE(agreesWithTheWindowSystem()) << maximized;
        EXPECT_EQ(Rect(g_window.getUnmaximizedPos(), g_window.getUnmaximizedSize()), Rect(300, 200, 640, 480))
            << maximized;

        restoreByUser();
        if (maximized)
            EXPECT_TRUE(settledMaximized().isValid());
        else
            EXPECT_TRUE(settlesAt({300, 200, 640, 480}));
        EXPECT_TRUE(agreesWithTheWindowSystem()) << maximized;
        EXPECT_EQ(g_window.isMaximized(), maximized);
        if (maximized) {
            // Under a manager a move of a maximized window brings back its normal size, 640 x 480,
            // unlike without one, where the size stays.
            g_window.move({300, 200});
            ASSERT_TRUE(settlesAt({300, 200, 640, 480}));
        }
    }
}

TEST_P(ManagedWindow, GoesFullscreenWhileMinimizedAsTheWindowSystemHasIt)
{
    startNormal();
    // The place now comes from the manager, not from a call, so the window has to learn its normal
    // place from events before it goes fullscreen.
    dragByUser({-90, 40});
    ASSERT_TRUE(pollUntil([] { return g_window.getPosition() != Point(300, 200); }));
    g_window.resize({971, 563});
    ASSERT_TRUE(agreesWithTheWindowSystem());
    // Read back, not computed, since the manager decides where the drag ends.
    const Rect normal(g_window.getPosition(), g_window.getSize());
    ASSERT_EQ(normal.size(), Size(971, 563));
    minimizeByUser();

    g_window.setFullscreen(true);
    EXPECT_TRUE(pollUntil([&] { return facts().fullscreen; }));
    EXPECT_TRUE(settlesAt({0, 0, 1280, 1024}));
    EXPECT_TRUE(agreesWithTheWindowSystem());
    EXPECT_EQ(Rect(g_window.getUnmaximizedPos(), g_window.getUnmaximizedSize()), normal);

    restoreByUser();
    EXPECT_TRUE(settlesAt({0, 0, 1280, 1024}));
    g_window.setFullscreen(false);
    EXPECT_TRUE(settlesAt(normal));
    EXPECT_TRUE(agreesWithTheWindowSystem());
}

TEST_P(ManagedWindow, GoesFullscreenWhenAskedBeforeItHasTakenTheUsersMinimizeAndStaysSo)
{
    startNormal();
    // The manager has iconified the window, and the window has read none of its events since.
    display.xdotool("windowminimize " + display.findClientWindow());
    // Waits without polling, so the window still believes that it is shown when the next request
    // comes.
    ASSERT_TRUE(waitUntil([&] { return facts().minimized; }));

    g_window.setFullscreen(true);
    // Some managers show the window that they make fullscreen.
    EXPECT_TRUE(pollUntil([&] { return facts().fullscreen; }));
    // Long enough for the window to take the events of the minimize, which must not undo the request.
    for (int poll = 0; poll < 20; ++poll)
        g_window.poll();
    EXPECT_TRUE(facts().fullscreen) << facts().describe();
    EXPECT_TRUE(settlesAt({0, 0, 1280, 1024}));
    EXPECT_TRUE(agreesWithTheWindowSystem());

    restoreByUser();
    EXPECT_TRUE(settlesAt({0, 0, 1280, 1024}));
    EXPECT_TRUE(pollUntil([&] { return facts().fullscreen && facts().viewable; })) << facts().describe();
    g_window.setFullscreen(false);
    // The normal place must survive both the minimize and the fullscreen that overtook it.
    EXPECT_TRUE(settlesAt({300, 200, 640, 480}));
    EXPECT_FALSE(facts().fullscreen);
}

TEST_P(ManagedWindow, LeavesFullscreenForWhereAScriptPutItWhileGoingThereWaitedForTheUsersMinimize)
{
    startNormal();
    // The manager has iconified the window, and the window has read none of its events since.
    display.xdotool("windowminimize " + display.findClientWindow());
    ASSERT_TRUE(waitUntil([&] { return facts().minimized; }));
    g_window.setFullscreen(true);
    // Both calls come while the window has yet to go fullscreen, and must count as the place to
    // return to, not cancel the request.
    g_window.move({100, 100});
    g_window.resize({700, 500});
    EXPECT_TRUE(pollUntil([&] { return facts().fullscreen; }));
    restoreByUser();
    EXPECT_TRUE(settlesAt({0, 0, 1280, 1024}));
    g_window.setFullscreen(false);
    EXPECT_TRUE(settlesAt({100, 100, 700, 500}));
}

TEST_P(ManagedWindow, ShowsTitleAndIcon)
{
    const MountedResources files;
    const LogCapture log;
    // The pixel 1, 2, 3 with alpha 255 reaches the property as 0xff010203, after the width and
    // height of 1. The icon is asked for below without its extension.
    files.add("/icon.png", makeApng(1, 1, {{{bytesOf({1, 2, 3, 255})}}}));
    files.add("/broken.png", "no image");
    g_window.setTitle("K\xF6rvu");
    for (const char* file : {"/icon", "/broken", "/missing"})
        g_window.setIcon(file);
    showWindow();

    EXPECT_EQ(property("-f _NET_WM_NAME 8x _NET_WM_NAME"), "_NET_WM_NAME = 0x4b, 0xc3, 0xb6, 0x72, 0x76, 0x75");
    EXPECT_EQ(property("-f _NET_WM_ICON 32x _NET_WM_ICON"), "_NET_WM_ICON = 0x1, 0x1, 0xff010203");
    // One for the broken file and one for the missing one. Neither takes away the icon that was
    // set first.
    EXPECT_EQ(log.count("unable to load icon file /"), 2);
}

TEST_F(WindowFixture, OtherThreadsGoThroughTheMainThread)
{
    const auto onOtherThread = [](auto work) { return std::async(std::launch::async, work); };
    const auto unanswered = [] {
        g_window.resize({640, 500});
        g_window.setClipboardText("shared");
        g_window.poll();
        return g_window.getClipboardText();
    };
    // The main thread blocks here without polling, so nothing that the other thread asked for is
    // carried out: the text is empty and the size unchanged. A poll() from the other thread does
    // not help.
    EXPECT_EQ(onOtherThread(unanswered).get(), "");
    EXPECT_EQ(g_window.getSize(), Size(600, 480));

    auto answered = onOtherThread([] { return waitUntil([] { return g_window.getClipboardText() == "shared"; }); });
    // Polling now carries out what was queued above as well, which is why the size has changed at
    // the end.
    pollUntil([&] { return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    EXPECT_TRUE(answered.get());
    EXPECT_EQ(g_window.getSize(), Size(640, 500));
}

/// The errors that reach the handler under ours, which in the program is Xlib's, ending the process.
std::vector<std::pair<int, XID>> passedOnErrors;

// Returns to Xlib instead of ending the process, so a test can count the errors. Xlib ignores the
// value.
int recordError(Display*, XErrorEvent* error)
{
    passedOnErrors.emplace_back(error->error_code, error->resourceid);
    return 0;
}

TEST_F(WindowFixture, OnlyAnErrorOnAWindowThatAnotherClientDestroyedIsIgnored)
{
    // Goes in first, so that the handler installed next finds it underneath and passes on to it
    // whatever it does not ignore.
    XSetErrorHandler(recordError);
    tolerateVanishedWindows();
    // Two connections stand for two clients. The server gives each its own range of ids, so an id
    // tells which of them made the window.
    Display* ours = XOpenDisplay(nullptr);
    Display* manager = XOpenDisplay(nullptr);
    ASSERT_TRUE(ours && manager);
    const auto destroyedWindowOf = [](Display* client) {
        const Window window = XCreateSimpleWindow(client, DefaultRootWindow(client), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow(client, window);
        // Waits until the server has destroyed the window, so that the other connection surely
        // finds it gone.
        XSync(client, False);
        return window;
    };
    const Window frame = destroyedWindowOf(manager);
    const Window own = destroyedWindowOf(ours);

    XMapWindow(ours, frame);
    XMapWindow(ours, own);
    XMapWindow(ours, None);
    XResizeWindow(ours, DefaultRootWindow(ours), 0, 0);
    // Errors come back later than the calls that cause them; this collects them before the check.
    XSync(ours, False);
    // The frame's error is missing, as it should be. For BadValue the id field holds the refused
    // value, here the width of 0.
    EXPECT_EQ(passedOnErrors, (std::vector<std::pair<int, XID>>{{BadWindow, own}, {BadWindow, None}, {BadValue, 0}}));

    XCloseDisplay(manager);
    XCloseDisplay(ours);
    // Brings back Xlib's own handler, then puts the tolerant one over it again for the tests that
    // follow.
    XSetErrorHandler(nullptr);
    tolerateVanishedWindows();
}

TEST_F(WindowFixture, ScriptsDriveTheWindowWithAnyNumbers)
{
    ScriptEngine lua;
    lua.run(
        "g_window.resize({width = 700, height = 500}) g_window.move({x = 10, y = 20}) g_window.show() g_window.poll()");
    EXPECT_EQ(
        lua.eval(
            "g_window.getSize(), g_window.getPosition(), g_window.getUnmaximizedPos(), g_window.getDisplayHeight()"),
        "{height=500, width=700}, {x=10, y=20}, {x=10, y=20}, 1024");
    EXPECT_EQ(lua.eval("g_window.getPlatformType(), g_window.getDisplayDensity(), g_window.isVisible()"),
              "'SDL2-GL', 1, true");

    // Scripts pass plain numbers where the program has enumerations, so odd ones must do nothing
    // and the queries below must answer false.
    lua.run("g_window.setKeyDelay(200, 5) g_window.setMouseCursor(-7) g_window.setMouseCursor(99) "
            "g_window.setSystemCursor(nil)");
    EXPECT_EQ(lua.eval("g_window.isKeyPressed(200), g_window.isMouseButtonPressed(255), g_mouse.isPressed(-1)"),
              "false, false, false");
    lua.run("g_window.setMinimumSize({width = -5, height = -5}) g_window.resize({width = 0, height = 2^31 - 1})");
    // The largest and smallest 32-bit integers, 2147483647 and -2147483648, which leave no room
    // for adding a size or a frame to them.
    lua.run("g_window.move({x = 2^31 - 1, y = -2^31}) g_window.poll()");
    // The width of 0 is raised to 32, even with a negative minimum asked for, and the height of
    // 2147483647 is cut to 4320.
    EXPECT_EQ(lua.eval("g_window.getSize()"), "{height=4320, width=32}");
}

} // namespace
