#include "client/things/oscillation.h"

#include "framework/util/math.h"

#include <cmath>

int Oscillation::getValue(float scale) const
{
    const float peak = static_cast<float>(height) * scale;
    const float floor = static_cast<float>(minimum) * scale;
    const auto period = stdext::saturate_cast<int64_t>(2.0F * peak);
    if (period <= 0 || speed == 0)
        return stdext::saturate_cast<int>(floor);

    // In integers, since a float no longer holds every millisecond after a few hours.
    const int64_t units = timer.elapsedMillis() * 100 / speed;
    return stdext::saturate_cast<int>(peak - std::abs(peak - static_cast<float>(units % period)) + floor);
}
