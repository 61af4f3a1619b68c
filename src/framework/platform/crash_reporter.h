#pragma once

#include <functional>
#include <string>
#include <string_view>

// On a fatal signal, appends a report to "crashreport.log" in the current directory, tells the user, and lets the
// signal end the process.
namespace crash_reporter {

struct BuildFacts {
    std::string_view version;
    std::string_view compiler;
    std::string_view arch;
    std::string_view date;
    std::string_view type;
    std::string_view revision;
    std::string_view commit;
};

/// Called on the failing thread, once the report's header is safely in the file.
struct Hooks {
    std::function<void(std::string_view text)> logInfo;
    std::function<void(std::string_view text)> logError;
    std::function<void(std::string_view caption, std::string_view text)> showMessage;
};

void install(const BuildFacts& build, Hooks hooks);
void setApplicationName(std::string_view name);

/// Gives the calling thread a spare stack, without which its stack overflow cannot be reported. Cheap to repeat.
void prepareThread();

} // namespace crash_reporter
