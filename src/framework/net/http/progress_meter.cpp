#include "framework/net/http/progress_meter.h"

#include "framework/util/math.h"

#include <algorithm>

namespace {

constexpr int64_t reportPeriodMillis = 100;

int percentOf(int64_t received, int64_t total)
{
    if (total <= 0)
        return 0;
    return static_cast<int>(std::clamp(static_cast<double>(received) / static_cast<double>(total) * 100, 0.0, 100.0));
}

} // namespace

std::optional<ProgressMeter::Report> ProgressMeter::update(int64_t received, int64_t total, int64_t nowMillis)
{
    if (const int64_t elapsed = nowMillis - m_measuredAt; elapsed > 0) {
        m_speed = stdext::saturate_cast<int>((received - m_measuredBytes) * 1000 / elapsed);
        m_measuredAt = nowMillis;
        m_measuredBytes = received;
    }

    const int percent = percentOf(received, total);
    if (percent < 100 && m_reportedAt && nowMillis - *m_reportedAt < reportPeriodMillis)
        return std::nullopt;
    m_reportedAt = nowMillis;
    return Report{percent, m_speed};
}
