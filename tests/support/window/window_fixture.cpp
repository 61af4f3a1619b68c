#include "support/window/window_fixture.h"

#include <future>

WindowFixture::WindowFixture(WindowManager windowManager) : WindowFixture({.windowManager = windowManager}) {}

WindowFixture::WindowFixture(const VirtualDisplayOptions& options) : display(options)
{
    g_window.init();
    connectCallbacks();
}

// The window forgets the callbacks, and all else that a test did to it, when it terminates.
WindowFixture::~WindowFixture()
{
    // What the test asked of the window is done while the window is there. Left to the dispatchers' shutdown, it
    // would run after `terminate`, and what applies without a window, the minimum size, would reach the next one.
    dispatchers.poll();
    g_window.terminate();
}

void WindowFixture::connectCallbacks()
{
    g_window.setOnInputEvent(events.recorder());
    g_window.setOnResize([this](const Size& size) { resizes.push_back(size); });
    g_window.setOnClose([this] { ++closeRequests; });
}

bool WindowFixture::pollUntil(const std::function<bool()>& condition)
{
    return dispatchers.pollUntil([&condition] {
        g_window.poll();
        return condition();
    });
}

void WindowFixture::showWindow()
{
    // Away from where the window appears, so that no mouse event comes unasked.
    display.xdotool("mousemove 0 1000");
    g_window.show();
    ASSERT_TRUE(pollUntil([] { return g_window.hasFocus(); }));
}

std::vector<std::string> WindowFixture::send(const std::string& xdotoolArguments)
{
    // Events arrive in order, so a last key that no test uses tells when all have come.
    const std::string marker = " " + std::to_string(Fw::KeyPause);
    runPolling("xdotool " + xdotoolArguments + " && xdotool key Pause");
    std::vector<std::string> received;
    bool complete = false;
    EXPECT_TRUE(pollUntil([&] {
        for (const std::string& event : events.take()) {
            const bool isKey = event.starts_with("down") || event.starts_with("press") || event.starts_with("up");
            if (!isKey || !(event + " ").substr(event.find(' ')).starts_with(marker + " "))
                received.push_back(event);
            else if (event.starts_with("up"))
                complete = true;
        }
        return complete;
    }));
    return received;
}

std::string WindowFixture::runPolling(const std::string& command)
{
    auto output = std::async(std::launch::async, [this, &command] { return display.run(command); });
    EXPECT_TRUE(pollUntil([&output] { return output.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return output.get();
}
