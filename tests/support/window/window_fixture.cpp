#include "support/window/window_fixture.h"

#include <future>

WindowFixture::WindowFixture(WindowManager windowManager) : display({.windowManager = windowManager})
{
    // The window object outlives each test, and a test may have scaled its mouse positions.
    g_window.setDisplayDensity(1.0F);
    g_window.init();
    g_window.setOnInputEvent(events.recorder());
    g_window.setOnResize([this](const Size& size) { resizes.push_back(size); });
    g_window.setOnClose([this] { ++closeRequests; });
}

WindowFixture::~WindowFixture()
{
    g_window.setOnInputEvent({});
    g_window.setOnResize({});
    g_window.setOnClose({});
    g_window.terminate();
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
