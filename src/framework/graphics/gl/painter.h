#pragma once

#include "framework/graphics/draw/composition_mode.h"
#include "framework/graphics/draw/coords_buffer.h"
#include "framework/graphics/draw/matrix3.h"
#include "framework/util/color.h"

/// The values are OpenGL's.
enum class DrawMode : uint32_t { TRIANGLES = 4, TRIANGLE_STRIP = 5 };

/// Draws with OpenGL, and caches its state so that only changes reach the driver. Main thread only, except for
/// `getReplaceColorShader`.
class Painter {
public:
    explicit Painter(const Size& resolution);

    /// A buffer with texture coordinates draws nothing while there is no texture.
    void drawCoords(const CoordsBuffer& coords, DrawMode mode = DrawMode::TRIANGLES);
    /// A line strip in the current colour; the opacity does not apply.
    void drawLine(const VertexArray& points, int width);
    /// Fills the target, as far as the clip rectangle allows, without blending.
    static void clear(const Color& color);

    /// Everything but the resolution and the texture returns to its default.
    void resetState();

    void setColor(const Color& color) { m_color = color; }
    void setOpacity(float opacity) { m_opacity = opacity; }
    void setTransformMatrix(const Matrix3& matrix) { m_transformMatrix = matrix; }
    /// Null selects the built-in programs. The program is borrowed until the next call or `resetState`.
    void setShaderProgram(PainterShaderProgram* program) { m_shaderProgram = program; }
    void setCompositionMode(CompositionMode mode);
    /// Blending is on, except between a pair of these calls.
    static void setBlending(bool enabled);
    void setBlendEquation(BlendEquation equation);
    void setClipRect(const Rect& rect);
    void setAlphaWriting(bool enabled);
    bool isAlphaWriting() const { return m_alphaWriting; }
    /// Sets the viewport, and a projection that counts pixels from the top left corner.
    void setResolution(const Size& resolution);
    Size getResolution() const { return m_resolution; }

    /// Uploads the texture when it has not been yet. Null selects none.
    void setTexture(const TexturePtr& texture);
    void setTexture(uint32_t textureId, const Matrix3& textureMatrix);
    /// Binds a texture in order to change it, without affecting what the next draw uses. Every bind on the first
    /// texture unit and every deletion must come through here, or the cache goes stale.
    void bindTexture(uint32_t textureId);
    void deleteTexture(uint32_t textureId);

    /// Paints the silhouette of a texture in the draw's colour.
    const PainterShaderProgramPtr& getReplaceColorShader() const { return m_replaceColorProgram; }

private:
    void useProgram(PainterShaderProgram& program) const;
    void updateGlCompositionMode() const;
    void updateGlClipRect() const;

    Matrix3 m_transformMatrix;
    Matrix3 m_projectionMatrix;
    Matrix3 m_textureMatrix;
    Color m_color = Color::white;
    float m_opacity = 1.0F;
    CompositionMode m_compositionMode = CompositionMode::NORMAL;
    BlendEquation m_blendEquation = BlendEquation::ADD;
    bool m_alphaWriting = false;
    Size m_resolution;
    Rect m_clipRect;
    uint32_t m_textureId = 0;
    uint32_t m_boundTextureId = 0;
    PainterShaderProgram* m_shaderProgram = nullptr;

    const PainterShaderProgramPtr m_texturedProgram;
    const PainterShaderProgramPtr m_solidColorProgram;
    const PainterShaderProgramPtr m_replaceColorProgram;
    const PainterShaderProgramPtr m_lineProgram;
};

/// Null while the graphics are not initialised.
extern std::unique_ptr<Painter> g_painter;
