/*
 * Draws 2D vertex arrays with shader programs and keeps a copy of the OpenGL state it sets, to
 * skip calls that would change nothing. Colour, opacity, transform, texture and custom program
 * wait in members until a draw hands them over; composition mode, blend equation, clip rectangle,
 * alpha mask and resolution go to OpenGL as soon as they differ from the copy. The constructor
 * needs a current context and brings copy and context into agreement, which holds only while no
 * other code changes the same state.
 */
#include "framework/graphics/gl/painter.h"

#include "framework/graphics/gl/opengl.h"
#include "framework/graphics/shader/painter_shader_program.h"
#include "framework/graphics/shader/shader_sources.h"
#include "framework/graphics/texture/texture.h"

#include <algorithm>

std::unique_ptr<Painter> g_painter;

namespace {

constexpr GLuint vertexAttribute = PainterShaderProgram::vertexAttribute;
constexpr GLuint textureCoordAttribute = PainterShaderProgram::textureCoordAttribute;

PainterShaderProgramPtr makeProgram(std::string_view vertexSource, std::string_view fragmentSource)
{
    auto program = std::make_shared<PainterShaderProgram>();
    program->addShaderFromSourceCode(ShaderType::Vertex, vertexSource);
    program->addShaderFromSourceCode(ShaderType::Fragment, fragmentSource);
    program->link();
    return program;
}

// Hands OpenGL the address of the array's own memory, two tightly packed floats per vertex, so the
// array must stay alive and unchanged until the draw call has read it.
void pointAttributeAt(GLuint attribute, const VertexArray& array)
{
    glVertexAttribPointer(attribute, 2, GL_FLOAT, GL_FALSE, 0, array.floats().data());
}

void drawVertices(GLenum mode, const VertexArray& vertices)
{
    pointAttributeAt(vertexAttribute, vertices);
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.vertexCount()));
}

/// The texture coordinates still point into some earlier buffer, so OpenGL must not read them.
void drawUntexturedVertices(GLenum mode, const VertexArray& vertices)
{
    glDisableVertexAttribArray(textureCoordAttribute);
    drawVertices(mode, vertices);
    glEnableVertexAttribArray(textureCoordAttribute);
}

} // namespace

Painter::Painter(const Size& resolution)
    : m_resolution(-1, -1),
      m_texturedProgram(makeProgram(shaderSources::texturedVertex, shaderSources::texturedFragment)),
      m_solidColorProgram(makeProgram(shaderSources::plainVertex, shaderSources::solidColorFragment)),
      m_replaceColorProgram(makeProgram(shaderSources::texturedVertex, shaderSources::replaceColorFragment)),
      m_lineProgram(makeProgram(shaderSources::plainVertex, shaderSources::lineFragment))
{
    // The resolution starts at (-1, -1) so that this call sees a change and sets projection and
    // viewport. The lines below push the other defaults directly, since their setters would find
    // them unchanged and do nothing.
    setResolution(resolution);
    updateGlCompositionMode();
    updateGlClipRect();
    glBlendEquation(static_cast<GLenum>(m_blendEquation));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, m_alphaWriting);
    glEnableVertexAttribArray(vertexAttribute);
    glEnableVertexAttribArray(textureCoordAttribute);
}

void Painter::drawCoords(const CoordsBuffer& coords, DrawMode mode)
{
    const VertexArray& textureCoords = coords.textureCoords();
    const bool textured = !textureCoords.empty();
    // Each vertex needs its own texture coordinate, or glDrawArrays would read past the end of
    // that array: 6 vertices with 4 coordinates draw nothing, while 6 with none count as
    // untextured.
    if (coords.empty() || (textured && (m_textureId == 0 || textureCoords.vertexCount() < coords.getVertexCount())))
        return;

    PainterShaderProgram& builtIn = textured ? *m_texturedProgram : *m_solidColorProgram;
    // A custom program whose link() gives false yields to the built-in one, so the shape is still
    // drawn.
    PainterShaderProgram& program = m_shaderProgram && m_shaderProgram->link() ? *m_shaderProgram : builtIn;
    useProgram(program);
    program.setOpacity(m_opacity);
    program.setResolution(m_resolution);
    program.updateTime();

    if (!textured) {
        drawUntexturedVertices(static_cast<GLenum>(mode), coords.vertices());
        return;
    }
    program.setTextureMatrix(m_textureMatrix);
    // This may upload them, which binds them on the first unit too; so the draw's own texture comes after.
    program.bindMultiTextures();
    bindTexture(m_textureId);
    pointAttributeAt(textureCoordAttribute, textureCoords);
    drawVertices(static_cast<GLenum>(mode), coords.vertices());
}

void Painter::drawLine(const VertexArray& points, int width)
{
    if (points.empty())
        return;
    useProgram(*m_lineProgram);
    glEnable(GL_LINE_SMOOTH);
    // glLineWidth rejects a width of zero or less, hence the minimum of 1.
    glLineWidth(static_cast<float>(std::max(width, 1)));
    drawUntexturedVertices(GL_LINE_STRIP, points);
    glDisable(GL_LINE_SMOOTH);
}

void Painter::useProgram(PainterShaderProgram& program) const
{
    program.bind();
    program.setTransformMatrix(m_transformMatrix);
    program.setProjectionMatrix(m_projectionMatrix);
    program.setColor(m_color);
}

// The colour mask applies here too: while alpha writing is off, the target keeps its old alpha
// values.
void Painter::clear(const Color& color)
{
    glClearColor(color.rF(), color.gF(), color.bF(), color.aF());
    glClear(GL_COLOR_BUFFER_BIT);
}

void Painter::resetState()
{
    static constexpr Matrix3 identity;
    setColor(Color::white);
    setOpacity(1.0F);
    setCompositionMode(CompositionMode::NORMAL);
    setBlendEquation(BlendEquation::ADD);
    setClipRect({});
    setShaderProgram(nullptr);
    setAlphaWriting(false);
    setTransformMatrix(identity);
}

void Painter::setCompositionMode(CompositionMode mode)
{
    if (std::exchange(m_compositionMode, mode) != mode)
        updateGlCompositionMode();
}

void Painter::setBlending(bool enabled)
{
    if (enabled)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

void Painter::setBlendEquation(BlendEquation equation)
{
    if (std::exchange(m_blendEquation, equation) != equation)
        glBlendEquation(static_cast<GLenum>(equation));
}

void Painter::setClipRect(const Rect& rect)
{
    if (std::exchange(m_clipRect, rect) != rect)
        updateGlClipRect();
}

void Painter::setAlphaWriting(bool enabled)
{
    if (std::exchange(m_alphaWriting, enabled) != enabled)
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, enabled);
}

void Painter::setResolution(const Size& resolution)
{
    if (std::exchange(m_resolution, resolution) == resolution)
        return;
    m_projectionMatrix = Matrix3::projection(resolution);
    glViewport(0, 0, resolution.width(), resolution.height());
    // The scissor box counts from the bottom edge, which has moved.
    if (m_clipRect.isValid())
        updateGlClipRect();
}

void Painter::setTexture(const TexturePtr& texture)
{
    if (!texture) {
        m_textureId = 0;
        return;
    }
    // Creation comes first because the id and matrix are read right after it. Only these two are
    // kept, not the pointer, so the caller must keep the texture alive until it has been drawn.
    texture->create();
    setTexture(texture->getId(), texture->getMatrix());
}

void Painter::setTexture(uint32_t textureId, const Matrix3& textureMatrix)
{
    m_textureId = textureId;
    m_textureMatrix = textureMatrix;
}

void Painter::bindTexture(uint32_t textureId)
{
    if (std::exchange(m_boundTextureId, textureId) != textureId)
        glBindTexture(GL_TEXTURE_2D, textureId);
}

void Painter::deleteTexture(uint32_t textureId)
{
    glDeleteTextures(1, &textureId);
    // OpenGL unbinds a deleted texture and may give its number to a new one. With the old number
    // still cached, bindTexture would skip the bind that the new texture needs.
    if (m_boundTextureId == textureId)
        m_boundTextureId = 0;
    if (m_textureId == textureId)
        m_textureId = 0;
}

void Painter::updateGlCompositionMode() const
{
    switch (m_compositionMode) {
    // Colour is mixed by the source alpha while alpha values add up: 0.25 over 0.5 stores 0.75, if
    // alpha writing is on.
    case CompositionMode::NORMAL: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE); break;
    // An opaque 0.5 over 0.8 gives 0.4, as the second factor is zero; a source with colour and
    // alpha all zero leaves the target as it was.
    case CompositionMode::MULTIPLY: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
    case CompositionMode::ADD: glBlendFunc(GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR); break;
    case CompositionMode::REPLACE: glBlendFunc(GL_ONE, GL_ZERO); break;
    case CompositionMode::DESTINATION_BLENDING: glBlendFunc(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA); break;
    case CompositionMode::LIGHT: glBlendFunc(GL_ZERO, GL_SRC_COLOR); break;
    }
}

void Painter::updateGlClipRect() const
{
    if (!m_clipRect.isValid()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Cut to the target, the box is within the range of its numbers however far out the rectangle reaches.
    const Rect box = m_clipRect.intersection(Rect(0, 0, m_resolution));
    glEnable(GL_SCISSOR_TEST);
    // The bottom of a Rect is its last row inside, hence the extra 1. In a target 600 high, a box
    // with top 10 and height 20 has bottom 29 and starts 600 - 29 - 1 = 570 rows from below.
    glScissor(box.left(), m_resolution.height() - box.bottom() - 1, box.width(), box.height());
}
