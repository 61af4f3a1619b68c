/*
 * Builds the 2D transforms used for drawing and chains them by multiplication. The nine numbers
 * are stored row by row, and a point is the row (x, y, 1).
 */
#include "framework/graphics/draw/matrix3.h"

#include <algorithm>
#include <cmath>

namespace {

// A side of 0 or less counts as 1, so an empty size doesn't divide by zero.
float inverse(int length)
{
    return 1.0F / static_cast<float>(std::max(length, 1));
}

} // namespace

Matrix3 Matrix3::translation(float x, float y)
{
    return Matrix3({1, 0, 0, 0, 1, 0, x, y, 1});
}

Matrix3 Matrix3::rotation(float radians)
{
    const float cos = std::cos(radians);
    const float sin = std::sin(radians);
    return Matrix3({cos, sin, 0, -sin, cos, 0, 0, 0, 1});
}

Matrix3 Matrix3::scaling(float factor)
{
    return Matrix3({factor, 0, 0, 0, factor, 0, 0, 0, 1});
}

Matrix3 Matrix3::projection(const Size& resolution)
{
    // For 800 x 600, the point (0,0) goes to (-1,1), (400,300) to (0,0) and (800,600) to (1,-1).
    return Matrix3({2 * inverse(resolution.width()), 0, 0, 0, -2 * inverse(resolution.height()), 0, -1, 1, 1});
}

Matrix3 Matrix3::textureMapping(const Size& size, bool upsideDown)
{
    const float x = inverse(size.width());
    const float y = inverse(size.height());
    // Upside down, y runs from 1 at pixel 0 to 0 at the full height.
    return upsideDown ? Matrix3({x, 0, 0, 0, -y, 0, 0, 1, 1}) : Matrix3({x, 0, 0, 0, y, 0, 0, 0, 1});
}

Matrix3 Matrix3::operator*(const Matrix3& other) const
{
    Values product{};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            for (std::size_t k = 0; k < 3; ++k)
                product[row * 3 + column] += m_values[row * 3 + k] * other.m_values[k * 3 + column];
        }
    }
    return Matrix3(product);
}
