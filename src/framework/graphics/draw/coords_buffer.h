#pragma once

#include "framework/graphics/declarations.h"
#include "framework/util/rect.h"

#include <span>
#include <utility>
#include <vector>

/// A list of (x, y) pairs in pixels. A rectangle takes six: two triangles.
class VertexArray {
public:
    VertexArray() = default;
    VertexArray(const VertexArray&) = default;
    VertexArray(VertexArray&& other) noexcept
        : m_storage(std::move(other.m_storage)), m_size(std::exchange(other.m_size, 0))
    {
    }
    VertexArray& operator=(VertexArray other) noexcept
    {
        m_storage.swap(other.m_storage);
        m_size = other.m_size;
        return *this;
    }

    void addVertex(float x, float y)
    {
        float* out = extend(2);
        out[0] = x;
        out[1] = y;
    }
    void addTriangle(const Point& a, const Point& b, const Point& c);
    /// `right` and `bottom` are the far edges themselves, not the last pixels. Exchanging two edges mirrors the quad.
    void addQuad(float left, float top, float right, float bottom)
    {
        float* out = extend(12);
        out[0] = out[4] = out[6] = left;
        out[1] = out[3] = out[9] = top;
        out[2] = out[8] = out[10] = right;
        out[5] = out[7] = out[11] = bottom;
    }
    template<typename T>
    void addRect(const TRect<T>& rect)
    {
        addQuad(static_cast<float>(rect.left()), static_cast<float>(rect.top()), static_cast<float>(rect.right()) + 1,
                static_cast<float>(rect.bottom()) + 1);
    }
    /// `other` must be another array.
    void append(const VertexArray& other);
    /// Moves the vertices from index `first` on.
    void translate(std::size_t first, const Point& offset);
    /// Keeps the storage.
    void clear() { m_size = 0; }

    bool empty() const { return m_size == 0; }
    std::size_t vertexCount() const { return m_size / 2; }
    std::span<const float> floats() const { return std::span(m_storage).first(m_size); }

private:
    float* extend(std::size_t count)
    {
        if (m_size + count > m_storage.size())
            grow(count);
        m_size += count;
        return m_storage.data() + (m_size - count);
    }
    void grow(std::size_t count);

    /// Sized to its capacity, so that appending is a bounds test and plain stores.
    std::vector<float> m_storage;
    std::size_t m_size = 0;
};

/// Triangles as screen positions and, when they are textured, as many positions in the texture's own pixels.
class CoordsBuffer {
public:
    void addTriangle(const Point& a, const Point& b, const Point& c) { m_vertices.addTriangle(a, b, c); }
    void addRect(const Rect& dest) { m_vertices.addRect(dest); }
    /// An invalid source adds vertices only.
    void addRect(const Rect& dest, const Rect& src)
    {
        m_vertices.addRect(dest);
        if (src.isValid())
            m_textureCoords.addRect(src);
    }
    void addUpsideDownRect(const Rect& dest, const Rect& src);
    /// Four bars along the inside of the rectangle.
    void addBoundingRect(const Rect& dest, int innerLineWidth);
    /// Tiles the source over the destination from its top left corner; the last tiles are cut. Stops after 262,144
    /// tiles, so that an absurd size cannot exhaust the memory.
    void addRepeatedRects(const Rect& dest, const Rect& src);
    void append(const CoordsBuffer& other);
    void clear()
    {
        m_vertices.clear();
        m_textureCoords.clear();
    }

    bool empty() const { return m_vertices.empty(); }
    std::size_t getVertexCount() const { return m_vertices.vertexCount(); }
    VertexArray& vertices() { return m_vertices; }
    const VertexArray& vertices() const { return m_vertices; }
    VertexArray& textureCoords() { return m_textureCoords; }
    const VertexArray& textureCoords() const { return m_textureCoords; }

    /// Reads the whole contents.
    uint64_t hash() const;

private:
    VertexArray m_vertices;
    VertexArray m_textureCoords;
};
