/*
 * Writes log lines through spdlog, or through plain streams where spdlog fails. `write` and
 * `openFile` share the lazily made `Sinks`. The log file is either the logger's second sink or
 * `fallbackFile`, and opening one gives up the other.
 */
#include "framework/core/log_output.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <array>
#include <fstream>
#include <iostream>

namespace {

constexpr const char* consolePattern = "[%Y-%m-%d %H:%M:%S.%e] [%^%l%$] %v";
constexpr const char* filePattern = "[%Y-%m-%d %H:%M:%S.%e] [%l] %v";

struct LevelStyle {
    spdlog::level::level_enum level;
    std::string_view fallbackPrefix;
};

const LevelStyle& styleOf(Fw::LogLevel level)
{
    static constexpr std::array<LevelStyle, 6> styles{{
        {spdlog::level::trace, ""},
        {spdlog::level::debug, ""},
        {spdlog::level::info, ""},
        {spdlog::level::warn, "WARNING: "},
        {spdlog::level::err, "ERROR: "},
        {spdlog::level::critical, "FATAL ERROR: "},
    }};
    // Indexed by the level's number, so the order of the table matters; a number beyond it is
    // styled as info.
    return styles[level < styles.size() ? level : Fw::LogInfo];
}

std::unique_ptr<spdlog::logger> createConsoleLogger()
{
    try {
        auto logger =
            std::make_unique<spdlog::logger>("quorvane", std::make_shared<spdlog::sinks::stdout_color_sink_mt>());
        logger->set_pattern(consolePattern);
        // spdlog starts at info and would drop trace and debug messages.
        logger->set_level(spdlog::level::trace);
        logger->flush_on(spdlog::level::trace);
        return logger;
    } catch (const spdlog::spdlog_ex&) {
        // Without a logger, `write` uses `std::cout` and the prefixes.
        return nullptr;
    }
}

} // namespace

struct LogOutput::Sinks {
    /// Its first sink is the console; the second, if any, is the file.
    std::unique_ptr<spdlog::logger> logger = createConsoleLogger();
    std::ofstream fallbackFile;
};

LogOutput::LogOutput() = default;
LogOutput::~LogOutput() = default;

LogOutput::Sinks& LogOutput::sinks()
{
    // Made on first use, so constructing a global logger opens no sinks yet.
    if (!m_sinks)
        m_sinks = std::make_unique<Sinks>();
    return *m_sinks;
}

std::string LogOutput::write(Fw::LogLevel level, std::string_view text)
{
    auto& [logger, fallbackFile] = sinks();
    std::string line(text);
    if (logger) {
        logger->log(styleOf(level).level, spdlog::string_view_t(line));
    } else {
        // The prefix becomes part of the returned line: a warning "low memory" is kept as
        // "WARNING: low memory", but unchanged when spdlog prints the level.
        line.insert(0, styleOf(level).fallbackPrefix);
        std::cout << line << '\n' << std::flush;
    }
    if (fallbackFile.is_open())
        fallbackFile << line << '\n' << std::flush;
    return line;
}

std::vector<std::string> LogOutput::openFile(const std::string& path)
{
    auto& [logger, fallbackFile] = sinks();
    std::vector<std::string> errors;
    if (logger) {
        try {
            // Truncates an existing file, whereas the fallback below appends. A failure throws
            // here, before the sinks in use are touched.
            auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
            sink->set_pattern(filePattern);
            logger->sinks().resize(1);
            logger->sinks().push_back(std::move(sink));
            fallbackFile.close();
            return errors;
        } catch (const spdlog::spdlog_ex& failure) {
            errors.push_back(fmt::format("Unable to save log to '{}' using spdlog: {}", path, failure.what()));
        }
    }

    std::ofstream file(path, std::ios::app);
    if (!file) {
        errors.push_back(fmt::format("Unable to save log to '{}'", path));
        return errors;
    }
    fallbackFile = std::move(file);
    // Drops the former file sink, or messages would go to both files.
    if (logger)
        logger->sinks().resize(1);
    return errors;
}
