#pragma once

#include <cstddef>
#include <cstdint>

/// The same numbers on every machine, unlike the distributions of the standard library.
class Dice {
public:
    explicit Dice(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ULL + 1) {}

    /// From 0 to `sides` - 1.
    int roll(int sides)
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return static_cast<int>(m_state % static_cast<uint64_t>(sides));
    }

    bool chance(int percent) { return roll(100) < percent; }

    template<class T, size_t N>
    const T& pick(const T (&choices)[N])
    {
        return choices[roll(static_cast<int>(N))];
    }

private:
    uint64_t m_state;
};
