#pragma once

#include <bit>
#include <cstdint>

/// The renderer takes equal hashes for equal states and equal frames. Its inputs are small numbers that differ in a
/// bit or two, so every step spreads them over the whole word.
class DrawHash {
public:
    constexpr DrawHash() = default;
    constexpr explicit DrawHash(uint64_t seed) : m_value(seed) {}

    constexpr DrawHash& add(uint64_t word)
    {
        m_value = (m_value ^ word) * 0xFF51AFD7ED558CCD;
        m_value ^= m_value >> 33;
        return *this;
    }
    constexpr DrawHash& add(int32_t high, int32_t low)
    {
        return add(uint64_t{static_cast<uint32_t>(high)} << 32 | static_cast<uint32_t>(low));
    }
    /// Adding zero makes 0.0 and -0.0 alike.
    constexpr DrawHash& add(float high, float low)
    {
        return add(std::bit_cast<int32_t>(high + 0.0F), std::bit_cast<int32_t>(low + 0.0F));
    }

    constexpr uint64_t value() const { return m_value; }

private:
    uint64_t m_value = 0x9E3779B97F4A7C15;
};

/// Sums up one recording of a pool, so that an unchanged frame need not be drawn again.
class FrameHash {
public:
    /// Refuses the value that was put just before.
    bool put(uint64_t value)
    {
        if (value == m_last)
            return false;
        putAlways(value);
        return true;
    }
    void putAlways(uint64_t value)
    {
        m_running = DrawHash(m_running).add(value).value();
        m_last = value;
    }

    /// Starts the next frame.
    void reset()
    {
        m_previous = m_running;
        m_running = DrawHash().value();
        m_last = 0;
    }
    /// Whether the values put since `reset` differ from those of the frame before.
    bool hasChanged() const { return m_running != m_previous; }

private:
    uint64_t m_previous = 0;
    uint64_t m_running = 0;
    uint64_t m_last = 0;
};
