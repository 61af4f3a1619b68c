#pragma once

#include "framework/window/platform_window.h"
#include "support/core/running_dispatchers.h"
#include "support/window/input_log.h"
#include "support/window/virtual_display.h"

#include <gtest/gtest.h>

/// The real window, still hidden, on a display of its own. The clock stands still, so held keys do not repeat.
class WindowFixture : public testing::Test {
protected:
    explicit WindowFixture(WindowManager windowManager = WindowManager::none);
    explicit WindowFixture(const VirtualDisplayOptions& options);
    ~WindowFixture() override;

    /// Makes the window tell the members below, as the program does after each `init`.
    void connectCallbacks();
    /// Polls the window and the dispatchers until the condition holds. False when it never does.
    bool pollUntil(const std::function<bool()>& condition);
    /// Shows the window and waits for the focus.
    void showWindow();
    /// Runs xdotool and gives the input events that came of it.
    std::vector<std::string> send(const std::string& xdotoolArguments);
    /// Runs a command that talks to the window, which is polled meanwhile.
    std::string runPolling(const std::string& command);

    VirtualDisplay display;
    ManualClock clock;
    RunningDispatchers dispatchers;
    InputLog events;
    std::vector<Size> resizes;
    int closeRequests = 0;
};
