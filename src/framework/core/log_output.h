#pragma once

#include "framework/core/logger.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// The console and the log file behind the logger, whose lock guards it.
class LogOutput {
public:
    LogOutput();
    ~LogOutput();

    /// Writes and flushes one message, and returns the line as the history should keep it.
    std::string write(Fw::LogLevel level, std::string_view text);

    /// Returns the errors to log. The previous file stays in use when the new one cannot be opened at all.
    std::vector<std::string> openFile(const std::string& path);

private:
    struct Sinks;
    Sinks& sinks();

    std::unique_ptr<Sinks> m_sinks;
};
