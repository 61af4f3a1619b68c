#pragma once

#include "framework/core/logger.h"

#include <string>
#include <string_view>
#include <vector>

/// What has been logged since this object was made or cleared. It reads the logger's history, so it needs no
/// dispatcher and leaves the on-log callback to the test.
class LogCapture {
public:
    LogCapture() { clear(); }

    void clear() { g_logger.clearHistory(); }

    std::vector<std::string> texts() const;
    std::vector<std::string> texts(Fw::LogLevel level) const;
    std::vector<std::string> errors() const { return texts(Fw::LogError); }
    std::vector<std::string> warnings() const { return texts(Fw::LogWarning); }

    /// How many messages hold the text somewhere.
    int count(std::string_view part) const;
    bool contains(std::string_view part) const { return count(part) > 0; }
};
