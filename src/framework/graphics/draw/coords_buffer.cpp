#include "framework/graphics/draw/coords_buffer.h"

#include "framework/graphics/draw/draw_hash.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t initialFloatCount = 64;
constexpr int maxTileCount = 1 << 18;

/// The outer edges of a rectangle's pixels.
struct Edges {
    explicit Edges(const Rect& rect)
        : left(static_cast<float>(rect.left())), top(static_cast<float>(rect.top())),
          right(static_cast<float>(rect.right()) + 1), bottom(static_cast<float>(rect.bottom()) + 1)
    {
    }

    float left, top, right, bottom;
};

uint64_t wordAt(const VertexArray& array, std::size_t vertex)
{
    uint64_t word = 0;
    std::memcpy(&word, &array.floats()[vertex * 2], sizeof word);
    return word;
}

/// One chain for each corner of a triangle, so that the processor can overlap the multiplications.
uint64_t hashVertices(const VertexArray& array)
{
    DrawHash first, second, third;
    std::size_t i = 0;
    for (; i + 3 <= array.vertexCount(); i += 3) {
        first.add(wordAt(array, i));
        second.add(wordAt(array, i + 1));
        third.add(wordAt(array, i + 2));
    }
    for (; i < array.vertexCount(); ++i)
        first.add(wordAt(array, i));
    return DrawHash().add(first.value()).add(second.value()).add(third.value()).value();
}

} // namespace

void VertexArray::addTriangle(const Point& a, const Point& b, const Point& c)
{
    for (const Point& corner : {a, b, c})
        addVertex(static_cast<float>(corner.x), static_cast<float>(corner.y));
}

void VertexArray::append(const VertexArray& other)
{
    if (!other.empty())
        std::copy_n(other.m_storage.data(), other.m_size, extend(other.m_size));
}

void VertexArray::translate(std::size_t first, const Point& offset)
{
    const PointF delta(offset);
    for (std::size_t i = first * 2; i < m_size; i += 2) {
        m_storage[i] += delta.x;
        m_storage[i + 1] += delta.y;
    }
}

void VertexArray::grow(std::size_t count)
{
    m_storage.resize(std::max({m_size + count, m_storage.size() * 2, initialFloatCount}));
}

void CoordsBuffer::addUpsideDownRect(const Rect& dest, const Rect& src)
{
    const Edges edges(dest);
    m_vertices.addQuad(edges.left, edges.bottom, edges.right, edges.top);
    if (src.isValid())
        m_textureCoords.addRect(src);
}

void CoordsBuffer::addBoundingRect(const Rect& dest, int innerLineWidth)
{
    const auto [left, top, right, bottom] = Edges(dest);
    const auto width = static_cast<float>(innerLineWidth);
    m_vertices.addQuad(left, top, right - width, top + width);
    m_vertices.addQuad(right - width, top, right, bottom - width);
    m_vertices.addQuad(left + width, bottom - width, right, bottom);
    m_vertices.addQuad(left, top + width, left + width, bottom);
}

void CoordsBuffer::addRepeatedRects(const Rect& dest, const Rect& src)
{
    if (dest.size().isEmpty() || src.size().isEmpty() || !dest.isValid() || !src.isValid())
        return;

    int tileCount = 0;
    for (int y = 0; y < dest.height();) {
        const int height = std::min(src.height(), dest.height() - y);
        for (int x = 0; x < dest.width();) {
            if (++tileCount > maxTileCount)
                return;
            const Size tile(std::min(src.width(), dest.width() - x), height);
            addRect(Rect(dest.topLeft().translated(x, y), tile), Rect(src.topLeft(), tile));
            x += tile.width();
        }
        y += height;
    }
}

void CoordsBuffer::append(const CoordsBuffer& other)
{
    m_vertices.append(other.m_vertices);
    m_textureCoords.append(other.m_textureCoords);
}

uint64_t CoordsBuffer::hash() const
{
    return DrawHash().add(hashVertices(m_vertices)).add(hashVertices(m_textureCoords)).value();
}
