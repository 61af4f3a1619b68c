#pragma once

#include "framework/graphics/draw/draw_hash.h"
#include "framework/util/size.h"

#include <array>

/// A 2D transform for row vectors: the translation is in the seventh and eighth numbers, and `a * b` applies `a`
/// first. It is hashed when it is made, so a comparison costs one word.
class Matrix3 {
public:
    using Values = std::array<float, 9>;

    /// The identity.
    constexpr Matrix3() : Matrix3(Values{1, 0, 0, 0, 1, 0, 0, 0, 1}) {}
    constexpr explicit Matrix3(const Values& values) : m_values(values)
    {
        DrawHash hash;
        for (std::size_t i = 0; i < 8; i += 2)
            hash.add(values[i], values[i + 1]);
        m_hash = hash.add(values[8], 0.0F).value();
    }

    static Matrix3 translation(float x, float y);
    /// With the screen's y axis pointing down, a positive angle turns clockwise.
    static Matrix3 rotation(float radians);
    static Matrix3 scaling(float factor);
    /// From the pixels of a target, counted from its top left corner, to OpenGL's clip space.
    static Matrix3 projection(const Size& resolution);
    /// From the pixels of a texture to coordinates between 0 and 1.
    static Matrix3 textureMapping(const Size& size, bool upsideDown);

    Matrix3 operator*(const Matrix3& other) const;
    bool operator==(const Matrix3& other) const { return m_hash == other.m_hash; }

    const Values& values() const { return m_values; }
    uint64_t hash() const { return m_hash; }

private:
    Values m_values;
    uint64_t m_hash = 0;
};
