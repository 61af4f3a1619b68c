/*
 * Takes the process from its command line to shutdown. The resources come first, since they may
 * hand over to another executable and must find the directory of init.lua. Only then is the
 * application initialised, the script run and the loops entered, with terminate after they return.
 * A std::exception that escapes a step is reported as fatal.
 */
#include "framework/app/program.h"

#include "framework/app/application.h"
#include "framework/core/logger.h"
#include "framework/resources/resource_manager.h"
#include "framework/script/lua_interface.h"
#include "framework/window/platform_window.h"

#include <algorithm>
#include <array>
#include <ctime>

namespace {

constexpr const char* initScript = "init.lua";
constexpr std::string_view userDirOption = "--user-dir=";

// clang-format off
constexpr std::string_view usageText = R"( [options]

General options:
  --help, -h, /?              Show this help message and exit
  --user-dir=<path>           Use <path> for configs/profiles instead of the default user dir
  --encrypt <password>        Encrypt assets (requires ENABLE_ENCRYPTION == 1 && ENABLE_ENCRYPTION_BUILDER == 1 build)

DAT debugging:
  --dump-dat-to-json=<path|ver> Dump the specified Korvu DAT file or version as JSON (requires FRAMEWORK_EDITOR build)
    --dump-dat-output=<path>    Write JSON to file instead of stdout
    --dump-dat-compact          Emit compact (single-line) JSON
)";
// clang-format on

std::string localTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    std::array<char, 64> text{};
    // When strftime returns 0 the contents of the buffer are unspecified, so the text is used only
    // after both calls have succeeded.
    const bool formatted =
        localtime_r(&now, &local) && std::strftime(text.data(), text.size(), "%b %d %Y %H:%M:%S", &local) > 0;
    return formatted ? text.data() : "unknown";
}

std::string userDirOf(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments) {
        // The first match wins, and the equals sign is part of the prefix: "--user-dir=/tmp/a"
        // gives "/tmp/a".
        if (argument.starts_with(userDirOption))
            return argument.substr(userDirOption.size());
    }
    return {};
}

bool isHelpOption(const std::string& argument)
{
    return argument == "--help" || argument == "-h" || argument == "/?";
}

void runSteps(const std::vector<std::string>& arguments, ApplicationClient& client)
{
    g_logger.info("Application started at {}", localTimeText());

    g_resources.init(arguments.front());
    g_resources.setUserDirOption(userDirOf(arguments));
    // The program's own path is left out of the arguments passed on. A true result ends this run
    // before g_app.init, so no terminate is due.
    if (g_resources.launchNewestExecutable({arguments.begin() + 1, arguments.end()}))
        return;
    if (!g_resources.discoverWorkDir(initScript))
        g_logger.fatal("Unable to find work directory, the application cannot be initialized.");

    // Help is answered after the work directory is found but before g_app.init, whatever the
    // option's position.
    if (std::ranges::any_of(arguments, isHelpOption)) {
        fmt::print("Usage: {}{}", arguments.front(), usageText);
        return;
    }

    g_app.init(arguments, client);
    if (!g_lua.runScriptSafely(initScript))
        g_logger.fatal("Unable to run script init.lua!");
    g_app.run();
    g_app.terminate();
}

} // namespace

void runProgram(const std::vector<std::string>& arguments, ApplicationClient& client)
{
    // Installed before the first step, so that a fatal error in any of them can be displayed.
    g_logger.setFatalErrorDisplay([](std::string_view text) { g_window.displayFatalError(text); });
    try {
        // runSteps reads the first argument unchecked, so an empty list is replaced by one empty
        // path.
        runSteps(arguments.empty() ? std::vector<std::string>{""} : arguments, client);
    } catch (const std::exception& failure) {
        g_logger.fatal("Unhandled exception: {}", failure.what());
    }
}
