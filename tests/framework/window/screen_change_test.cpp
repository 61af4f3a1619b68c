#include "framework/util/cast.h"
#include "support/window/window_facts.h"
#include "support/window/window_fixture.h"

#include <chrono>
#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

enum class State { normal, maximized, fullscreen, hiddenFullscreen };

/// A screen whose size changes under the window, as `xrandr -s` changes it. The parameters are the window manager
/// and the state that the window is in meanwhile.
class ScreenChange : public testing::WithParamInterface<std::tuple<WindowManager, State>>, public WindowFixture {
protected:
    ScreenChange()
        : WindowFixture({.windowManager = std::get<0>(GetParam()),
                         .width = 1920,
                         .height = 1080,
                         .resizableScreen = !VirtualDisplay::whyNoResizableScreen()})
    {
    }

    void SetUp() override
    {
        // Then the window is on a screen of a fixed size.
        if (const std::optional<std::string> lack = VirtualDisplay::whyNoResizableScreen()) {
            GTEST_SKIP() << "No screen that changes its size: " << *lack;
        }
    }

    static bool managed() { return std::get<0>(GetParam()) != WindowManager::none; }
    static State state() { return std::get<1>(GetParam()); }

    testing::AssertionResult toldOncePerChangeOfSize();

    /// The number of resize callbacks before the change of the screen.
    size_t told = 0;

    WindowFacts facts() { return WindowFacts::read(display, display.findClientWindow()); }

    void enterState()
    {
        showWindow();
        g_window.setMinimumSize({200, 200});
        g_window.move({300, 200});
        g_window.resize({640, 480});
        switch (state()) {
        case State::normal: break;
        case State::maximized: g_window.maximize(); break;
        case State::fullscreen:
        case State::hiddenFullscreen: g_window.setFullscreen(true); break;
        }
    }

    /// Waits until the display size is the screen's, and the window is where its state puts it on that screen and
    /// its getters and the last resize say what the X server has.
    testing::AssertionResult followsTheScreen(const Size& screen)
    {
        WindowFacts real;
        const auto placed = [&] {
            switch (state()) {
            case State::normal: return real.clientRect == Rect(300, 200, 640, 480);
            // Under the title bar, with a window manager.
            case State::maximized:
                return g_window.isMaximized() && real.clientRect.width() == screen.width() &&
                       Rect(Point(), screen).contains(real.clientRect) &&
                       (managed() || real.clientRect.height() == screen.height());
            case State::fullscreen:
            case State::hiddenFullscreen: return g_window.isFullscreen() && real.clientRect == Rect(Point(), screen);
            }
            return false;
        };
        if (pollUntil([&] {
                real = facts();
                return g_window.getDisplaySize() == screen && real.viewable && placed() &&
                       Rect(g_window.getPosition(), g_window.getSize()) == real.clientRect && !resizes.empty() &&
                       resizes.back() == real.clientRect.size();
            }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "the display is " << stdext::to_string(g_window.getDisplaySize()) << ", the X server has "
               << real.describe() << ", the window says "
               << stdext::to_string(Rect(g_window.getPosition(), g_window.getSize()))
               << (g_window.isMaximized() ? " maximized" : "") << (g_window.isFullscreen() ? " fullscreen" : "")
               << ", last resize to " << (resizes.empty() ? "none" : stdext::to_string(resizes.back()));
    }
};

/// Whether the resize callback has told each size that the window took since `told` callbacks, once, and nothing
/// when it kept its size, also once the window system has had its time.
testing::AssertionResult ScreenChange::toldOncePerChangeOfSize()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    pollUntil([&] { return std::chrono::steady_clock::now() >= end; });
    const std::vector<Size> since(resizes.begin() + static_cast<std::ptrdiff_t>(told), resizes.end());
    std::vector<Size> changes;
    for (Size before = told == 0 ? Size() : resizes[told - 1]; const Size size : since) {
        if (size != before)
            changes.push_back(size);
        before = size;
    }
    if (since == changes && since.size() <= 1)
        return testing::AssertionSuccess();
    std::string list;
    for (const Size size : since)
        list += " " + stdext::to_string(size);
    return testing::AssertionFailure() << "the resize callback told" << list;
}

TEST_P(ScreenChange, DisplaySizeAndTheWindowFollowTheScreen)
{
    enterState();
    ASSERT_TRUE(followsTheScreen({1920, 1080}));
    for (const Size screen : {Size(1280, 720), Size(1024, 768), Size(1920, 1080)}) {
        told = resizes.size();
        if (state() == State::hiddenFullscreen)
            g_window.hide();
        runPolling(fmt::format("xrandr -s {}x{}", screen.width(), screen.height()));
        if (state() == State::hiddenFullscreen) {
            ASSERT_TRUE(pollUntil([&] { return g_window.getDisplaySize() == screen; })) << stdext::to_string(screen);
            g_window.show();
        }
        EXPECT_TRUE(followsTheScreen(screen)) << "on a screen of " << stdext::to_string(screen);
        // A window that is shown tells its size whether it changed or not.
        if (state() != State::hiddenFullscreen) {
            EXPECT_TRUE(toldOncePerChangeOfSize()) << "on a screen of " << stdext::to_string(screen);
        }
    }
}

TEST_P(ScreenChange, AWindowThatCoversTheScreenLaterCoversTheScreenThatThereIsThen)
{
    g_window.poll();
    runPolling("xrandr -s 1280x720");
    ASSERT_TRUE(pollUntil([] { return g_window.getDisplaySize() == Size(1280, 720); }));
    enterState();
    if (state() == State::hiddenFullscreen) {
        g_window.hide();
        g_window.show();
    }
    EXPECT_TRUE(followsTheScreen({1280, 720}));
}

std::string nameOf(const testing::TestParamInfo<ScreenChange::ParamType>& info)
{
    const char* managers[] = {"Unmanaged", "Openbox", "Icewm"};
    const char* states[] = {"Normal", "Maximized", "Fullscreen", "HiddenFullscreen"};
    return std::string(managers[static_cast<int>(std::get<0>(info.param))]) +
           states[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(, ScreenChange,
                         testing::Combine(testing::Values(WindowManager::none, WindowManager::openbox),
                                          testing::Values(State::normal, State::maximized, State::fullscreen,
                                                          State::hiddenFullscreen)),
                         nameOf);

} // namespace
