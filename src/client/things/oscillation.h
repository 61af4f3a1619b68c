#pragma once

#include "framework/core/timer.h"

/// A triangle wave behind bouncing, pulsing and fading. It starts when it is made.
struct Oscillation {
    uint8_t minimum = 0;
    uint8_t height = 0;
    /// The milliseconds that 100 units take, so a larger value is a slower motion.
    uint16_t speed = 0;
    Timer timer{};

    bool isActive() const { return height != 0 && speed != 0; }
    /// Rises from `minimum` to `minimum + height` and falls back, both times `scale`.
    int getValue(float scale) const;
};
