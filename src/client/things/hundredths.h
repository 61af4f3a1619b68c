#pragma once

#include "framework/util/math.h"

/// A factor as scripts see it kept: the low 8 bits of its whole hundredths.
class Hundredths {
public:
    constexpr Hundredths() = default;
    constexpr explicit Hundredths(float factor)
        : m_value(static_cast<uint8_t>(stdext::saturate_cast<int64_t>(factor * 100.0F)))
    {
    }

    constexpr int count() const { return m_value; }
    constexpr float factor() const { return static_cast<float>(m_value) / 100.0F; }

private:
    uint8_t m_value = 100;
};
