#pragma once

#include <cstdint>
#include <optional>

/// Turns the byte counts of one transfer into reports, few enough not to flood the logic thread.
class ProgressMeter {
public:
    struct Report {
        int percent = 0;
        int bytesPerSecond = 0;

        bool operator==(const Report&) const = default;
    };

    explicit ProgressMeter(int64_t nowMillis) : m_measuredAt(nowMillis) {}

    /// The first update reports, and so does every one at 100 percent; the others at most every 100 ms.
    std::optional<Report> update(int64_t received, int64_t total, int64_t nowMillis);

private:
    int64_t m_measuredAt;
    int64_t m_measuredBytes = 0;
    int m_speed = 0;
    std::optional<int64_t> m_reportedAt;
};
