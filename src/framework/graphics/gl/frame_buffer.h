#pragma once

#include "framework/graphics/draw/composition_mode.h"
#include "framework/graphics/draw/coords_buffer.h"
#include "framework/graphics/gl/flip.h"
#include "framework/util/color.h"

#include <string>

/// An off-screen target with one RGBA texture. Main thread only, except for construction (which makes no OpenGL
/// call), destruction and `doScreenshot`.
class FrameBuffer : public std::enable_shared_from_this<FrameBuffer> {
public:
    struct Options {
        bool smooth = true;
        bool alphaWriting = true;
        bool disableBlending = false; ///< When the buffer is drawn.
        bool resetPainterOnBind = false;
        bool clearOnBind = true;
    };

    explicit FrameBuffer(const Options& options) : m_options(options) {}
    /// Draws into the given texture, which may wait for its storage until `grow`.
    FrameBuffer(const Options& options, TexturePtr texture);
    ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    /// Makes a new texture, unless there is one of this size. A size that no texture can have leaves none.
    bool resize(const Size& size);
    /// Gives the texture storage of the new size, keeping its picture in place from the top left and the texture
    /// object itself, so that whoever holds the texture draws the larger picture. The rest is undefined.
    void grow(const Size& size);
    /// Applies to the present texture and to later ones.
    void setSmooth(bool smooth);
    /// Null before the first `resize`, unless the buffer was made with one.
    const TexturePtr& getTexture() const { return m_texture; }

    /// Redirects drawing into the buffer, which must have a texture, until `release`. Different buffers nest.
    void bind();
    void release();

    /// Says how `draw` shows the buffer, and what the next `bind` clears it to. An invalid rectangle stands for the
    /// whole buffer.
    void prepare(const Rect& dest, const Rect& src, const Color& clearColor = Color::alpha, Flip flip = Flip::None);
    void draw();

    /// Saves the buffer as a PNG file, less a margin, a third of which lies at the left and at the top.
    void doScreenshot(std::string file, uint16_t marginX = 0, uint16_t marginY = 0);

private:
    void attachTexture();
    /// Whether the buffer can draw into the texture.
    bool attach(uint32_t textureId);
    void clear();
    void takeScreenshot(const std::string& file, int marginX, int marginY);

    Options m_options;
    uint32_t m_id = 0;
    TexturePtr m_texture;
    Color m_clearColor = Color::alpha;
    CoordsBuffer m_screenCoords;

    uint32_t m_previousId = 0;
    Size m_previousResolution;
    bool m_previousAlphaWriting = false;
};
