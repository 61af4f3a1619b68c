#include "framework/app/application.h"

#include "framework/config/config_manager.h"
#include "framework/core/logger.h"
#include "framework/core/thread_roles.h"
#include "framework/script/lua_events.h"
#include "framework/script/module_manager.h"
#include "framework/window/platform_window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

/// Long enough for any logic turn that is not stuck, short enough that a lost display ends the program soon.
constexpr auto logicStopTimeout = std::chrono::seconds(3);

[[noreturn]] void waitForTheEnd()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

[[noreturn]] void endNow(int status)
{
    static_cast<void>(std::fflush(nullptr));
    std::_Exit(status);
}

bool waitUntilStopped(const std::atomic<bool>& running)
{
    const auto deadline = std::chrono::steady_clock::now() + logicStopTimeout;
    while (running) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

void Application::endOnExitCall(int status)
{
    if (g_appState.isTerminated())
        return;
    // A second caller leaves the end to the first.
    if (m_endingOnExitCall.exchange(true))
        waitForTheEnd();
    // Part of the services is down already, and `terminate` is not safe to enter twice.
    if (m_terminating)
        endNow(status);

    g_window.abandon();
    g_appState.setStopping(true);
    // The scripts belong to the logic thread while it runs, and to the main thread before and after.
    const bool ownsScripts = hasLogicThread() ? isScriptThread() || waitUntilStopped(m_logicRunning) : isMainThread();
    // From here on, this thread's log lines are written at once: no dispatcher turn will come.
    releaseLogicThread();
    g_logger.error("The program was ended with status {} before it had shut down", status);
    if (ownsScripts)
        saveWithoutWindow();
    else
        g_logger.error("The logic loop did not stop, so nothing could be saved");
    endNow(status);
}

void Application::holdLaterExitCall() const
{
    if (m_endingOnExitCall)
        waitForTheEnd();
}

void Application::saveWithoutWindow()
{
    g_lua.callGlobalField("g_app", "onTerminate");
    g_modules.unloadModules();
    g_configs.terminate();
}
