#pragma once

#include "framework/util/math.h"

#include <string_view>

/// An RGBA colour in four bytes; pass it by value. Opaque white by default.
class Color {
public:
    constexpr Color() = default;

    /// Takes the low byte of each channel.
    constexpr Color(int r, int g, int b, int a = 255)
        : m_packed(at(r, redShift) | at(g, greenShift) | at(b, blueShift) | at(a, alphaShift))
    {
    }

    /// 0xAABBGGRR
    constexpr explicit Color(uint32_t packed) : m_packed(packed) {}

    /// Lenient: a text that is no colour gives white. Raises what read() raises.
    explicit Color(std::string_view text) { read(text); }

    /// From channels of 0 to 1. Each byte is the low 8 bits of the truncated channel times 255.
    static constexpr Color fromFloats(float r, float g, float b, float a = 1.0f)
    {
        return {toByte(r), toByte(g), toByte(b), toByte(a)};
    }

    /// A colour of the 6 x 6 x 6 palette; an index outside 1 to 215 gives Color::alpha.
    static constexpr Color from8bit(int index, float brightness = 1.0f)
    {
        if (index <= 0 || index >= 216)
            return {0, 0, 0, 0};
        const auto channel = [brightness](int level) { return stdext::multiply(level % 6 * 51, brightness); };
        return {channel(index / 36), channel(index / 6), channel(index)};
    }

    /// Reads "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", rgb(), rgba(), hsl(), hsla() or a name. True when the
    /// colour is the whole text; with text left over the colour is still set. A malformed hexadecimal pair
    /// raises stdext::string_error, a malformed integer std::invalid_argument or std::out_of_range.
    bool read(std::string_view text);

    constexpr uint8_t r() const { return static_cast<uint8_t>(m_packed >> redShift); }
    constexpr uint8_t g() const { return static_cast<uint8_t>(m_packed >> greenShift); }
    constexpr uint8_t b() const { return static_cast<uint8_t>(m_packed >> blueShift); }
    constexpr uint8_t a() const { return static_cast<uint8_t>(m_packed >> alphaShift); }
    constexpr float rF() const { return toFloat(r()); }
    constexpr float gF() const { return toFloat(g()); }
    constexpr float bF() const { return toFloat(b()); }
    constexpr float aF() const { return toFloat(a()); }

    /// 0xAABBGGRR, which in memory is the bytes red, green, blue, alpha.
    constexpr uint32_t packed() const { return m_packed; }

    constexpr void setRed(uint8_t value) { *this = Color(value, g(), b(), a()); }
    constexpr void setGreen(uint8_t value) { *this = Color(r(), value, b(), a()); }
    constexpr void setBlue(uint8_t value) { *this = Color(r(), g(), value, a()); }
    constexpr void setAlpha(uint8_t value) { *this = withAlpha(value); }
    constexpr Color withAlpha(uint8_t value) const { return {r(), g(), b(), value}; }
    constexpr Color withAlphaF(float value) const { return {r(), g(), b(), toByte(value)}; }

    constexpr bool operator==(const Color&) const = default;

    static const Color alpha, black, white, red, darkRed, green, darkGreen, blue, darkBlue, pink, darkPink, yellow,
        darkYellow, teal, darkTeal, gray, darkGray, lightGray, orange;

private:
    static constexpr int redShift = 0;
    static constexpr int greenShift = 8;
    static constexpr int blueShift = 16;
    static constexpr int alphaShift = 24;

    static constexpr uint32_t at(int channel, int shift) { return (static_cast<uint32_t>(channel) & 0xFFU) << shift; }
    static constexpr float toFloat(uint8_t channel) { return static_cast<float>(channel) * (1.0f / 255.0f); }
    static constexpr int toByte(float channel) { return stdext::saturate_cast<int>(channel * 255.0f); }

    uint32_t m_packed = 0xFFFFFFFF;
};

inline constexpr Color Color::alpha{0, 0, 0, 0};
inline constexpr Color Color::black{0, 0, 0};
inline constexpr Color Color::white{255, 255, 255};
inline constexpr Color Color::red{255, 0, 0};
inline constexpr Color Color::darkRed{128, 0, 0};
inline constexpr Color Color::green{0, 255, 0};
inline constexpr Color Color::darkGreen{0, 128, 0};
inline constexpr Color Color::blue{0, 0, 255};
inline constexpr Color Color::darkBlue{0, 0, 128};
inline constexpr Color Color::pink{255, 0, 255};
inline constexpr Color Color::darkPink{128, 0, 128};
inline constexpr Color Color::yellow{255, 255, 0};
inline constexpr Color Color::darkYellow{128, 128, 0};
inline constexpr Color Color::teal{0, 255, 255};
inline constexpr Color Color::darkTeal{0, 128, 128};
inline constexpr Color Color::gray{160, 160, 160};
inline constexpr Color Color::darkGray{128, 128, 128};
inline constexpr Color Color::lightGray{192, 192, 192};
inline constexpr Color Color::orange{255, 140, 0};
