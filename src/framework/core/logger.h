#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>

namespace Fw {
enum LogLevel : uint8_t { LogFine = 0, LogDebug, LogInfo, LogWarning, LogError, LogFatal };
}

struct LogMessage {
    Fw::LogLevel level = Fw::LogInfo;
    std::string text;
    int64_t time = 0; ///< Seconds since 1970.
};

/// The program's log: console, log file, a history and a callback. Any thread may call anything. While the loops run,
/// messages of other threads are posted to the logic thread and so appear a turn later; fatal ones never wait.
///
/// The overloads that take a single text never treat it as a format.
class Logger {
public:
    using OnLog = std::function<void(Fw::LogLevel level, const std::string& text, int64_t time)>;

    static constexpr size_t historySize = 1000;

    Logger();
    ~Logger();

    /// Debug messages are never emitted. A fatal one ends the process with status 255.
    void log(Fw::LogLevel level, std::string_view text);
    /// Logs the text with the script call stack, if a script is running, and the function named in `location`.
    void logFunc(Fw::LogLevel level, std::string_view text, std::string_view location);
    /// Logs the failure of a script callback as an error. While the on-log callback is running, the line is kept from
    /// it: a callback that fails would otherwise be fed its own failure for ever.
    void logCallbackFailure(std::string_view text);

    void debug(std::string_view text) { log(Fw::LogDebug, text); }
    void info(std::string_view text) { log(Fw::LogInfo, text); }
    void warning(std::string_view text) { log(Fw::LogWarning, text); }
    void error(std::string_view text) { log(Fw::LogError, text); }
    /// Logs, shows the message box and ends the process with status 255, without running static destructors.
    [[noreturn]] void fatal(std::string_view text);
    /// Ends a process that this machine cannot run: logs an error and then ends as `fatal` does, box and status 255
    /// included, since a launcher takes status 0 for a run that went well.
    [[noreturn]] void refuseToRun(std::string_view text);

    void traceDebug(std::string_view text) { logFunc(Fw::LogDebug, text, "Logger::traceDebug"); }
    void traceWarning(std::string_view text) { logFunc(Fw::LogWarning, text, "Logger::traceWarning"); }
    void traceError(std::string_view text) { logFunc(Fw::LogError, text, "Logger::traceError"); }

    template<typename First, typename... Rest>
    void debug(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest)
    {
        if (accepts(Fw::LogDebug))
            debug(fmt::format(format, first, rest...));
    }
    template<typename First, typename... Rest>
    void info(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest)
    {
        info(fmt::format(format, first, rest...));
    }
    template<typename First, typename... Rest>
    void warning(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest)
    {
        warning(fmt::format(format, first, rest...));
    }
    template<typename First, typename... Rest>
    void error(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest)
    {
        error(fmt::format(format, first, rest...));
    }
    template<typename First, typename... Rest>
    [[noreturn]] void fatal(fmt::format_string<const First&, const Rest&...> format, const First& first,
                            const Rest&... rest)
    {
        fatal(fmt::format(format, first, rest...));
    }
    template<typename First, typename... Rest>
    void traceDebug(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest)
    {
        if (accepts(Fw::LogDebug))
            traceDebug(fmt::format(format, first, rest...));
    }
    template<typename First, typename... Rest>
    void traceWarning(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest)
    {
        traceWarning(fmt::format(format, first, rest...));
    }
    template<typename First, typename... Rest>
    void traceError(fmt::format_string<const First&, const Rest&...> format, const First& first, const Rest&... rest)
    {
        traceError(fmt::format(format, first, rest...));
    }

    /// Whether a message of this level would be logged.
    bool accepts(Fw::LogLevel level) const;
    void setLevel(Fw::LogLevel level) { m_level = level; }
    Fw::LogLevel getLevel() const { return m_level; }

    /// Truncates the file at this real path and writes every later message to it, in place of the previous file.
    void setLogFile(const std::string& path);
    /// The callback runs on the logic thread, one dispatcher turn after the message.
    void setOnLog(OnLog callback);
    /// Replays the history to the callback at once, oldest first.
    void fireOldMessages();
    std::vector<LogMessage> getHistory() const;
    void clearHistory();

    /// Set by the script engine: the call stack of the running script, or "" when none is running.
    void setTracebackProvider(std::function<std::string()> provider);
    /// Set by the application: shows a fatal message to the user, on whichever thread logged it.
    void setFatalErrorDisplay(std::function<void(std::string_view text)> display);

private:
    struct State;

    void write(Fw::LogLevel level, std::string_view text, bool notify);
    [[noreturn]] void end(std::string_view text, int status);
    void deliver(const LogMessage& message);

    std::unique_ptr<State> m_state;
    std::atomic<Fw::LogLevel> m_level{Fw::LogDebug};
    std::atomic<bool> m_fatalSeen{false};
};

extern Logger g_logger;
