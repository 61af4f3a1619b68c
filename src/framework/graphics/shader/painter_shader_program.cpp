/*
 * Sends uniform values and extra textures to a painter program, leaving out cached values that
 * have not changed. Linking has to come first: beforeLink fixes the attribute slots, then
 * afterLink looks up the painter's uniforms and points the samplers at their texture units. After
 * that, a cached setter asks noteChange, and prepare makes the program current before the value
 * goes to OpenGL. Before linking, the locations are -1 and the setters send nothing, because
 * prepare does not link for a missing location.
 */
#include "framework/graphics/shader/painter_shader_program.h"

#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/graphics/gl/opengl.h"
#include "framework/graphics/texture/texture.h"
#include "framework/graphics/texture/texture_manager.h"

namespace {

using Uniform = PainterShaderProgram::Uniform;

// Indexed by the value of Uniform, so the order must match the enum. The assertion below compares
// only the counts and does not notice two swapped names.
constexpr std::array uniformNames{
    "u_TransformMatrix",
    "u_ProjectionMatrix",
    "u_TextureMatrix",
    "u_Color",
    "u_Opacity",
    "u_Time",
    "u_Resolution",
    "u_Tex0",
    "u_Tex1",
    "u_Tex2",
    "u_Tex3",
    "u_ItemId",
    "u_OutfitId",
    "u_MountId",
    "u_MapZoom",
    "u_WalkOffset",
    "u_MapCenterCoord",
    "u_MapGlobalCoord",
    "u_Offset",
    "u_Center",
};
static_assert(uniformNames.size() == static_cast<std::size_t>(Uniform::Count));

constexpr std::size_t indexOf(Uniform uniform)
{
    return static_cast<std::size_t>(uniform);
}

/// Whether the value is new, in which case it is noted as sent.
template<typename T>
bool noteChange(std::optional<T>& sent, const T& value)
{
    // An empty optional equals no value, so the first value after linking always counts as new.
    if (sent == value)
        return false;
    sent = value;
    return true;
}

} // namespace

PainterShaderProgram::PainterShaderProgram(bool useFrameBuffer) : m_useFrameBuffer(useFrameBuffer)
{
    m_locations.fill(-1);
}

void PainterShaderProgram::beforeLink()
{
    // OpenGL applies these bindings at the next link, so setting them afterwards would leave the
    // old slots in force.
    glBindAttribLocation(getProgramId(), vertexAttribute, "a_Vertex");
    glBindAttribLocation(getProgramId(), textureCoordAttribute, "a_TexCoord");
}

void PainterShaderProgram::afterLink()
{
    m_startTime = g_clock.micros();
    // Linking resets a program's uniforms in OpenGL, so values sent earlier must go out again even
    // if they are unchanged.
    m_sent = {};
    m_locations.fill(-1);
    // Stops at Tex3. The later uniforms stay at -1 until bindUniformLocation is called for them,
    // and need that call again after a relink.
    for (std::size_t i = 0; i <= indexOf(Uniform::Tex3); ++i)
        bindUniformLocation(static_cast<Uniform>(i));

    // u_Tex0 reads unit 0, u_Tex1 unit 1 and so on, which must agree with the units used in
    // bindMultiTextures.
    int unit = 0;
    for (const Uniform sampler : {Uniform::Tex0, Uniform::Tex1, Uniform::Tex2, Uniform::Tex3})
        setUniformValue(sampler, unit++);
    // Sending the sampler units may have made this program current. Releasing it makes the next
    // bind select it afresh.
    release();
}

void PainterShaderProgram::bindUniformLocation(Uniform uniform)
{
    // link() must run before the lookup is stored, because afterLink wipes the locations. When
    // afterLink itself calls this, the state is already Linked and link() returns at once.
    if (link())
        m_locations[indexOf(uniform)] = glGetUniformLocation(getProgramId(), uniformNames[indexOf(uniform)]);
}

int PainterShaderProgram::prepare(Uniform uniform)
{
    const int location = m_locations[indexOf(uniform)];
    // The glUniform calls act on the current program, so it is bound before the location is handed
    // out.
    if (location >= 0)
        bind();
    return location;
}

void PainterShaderProgram::setUniformValue(Uniform uniform, int value)
{
    if (const int location = prepare(uniform); location >= 0)
        glUniform1i(location, value);
}

void PainterShaderProgram::setUniformValue(Uniform uniform, float value)
{
    if (const int location = prepare(uniform); location >= 0)
        glUniform1f(location, value);
}

void PainterShaderProgram::setUniformValue(Uniform uniform, float x, float y)
{
    if (const int location = prepare(uniform); location >= 0)
        glUniform2f(location, x, y);
}

void PainterShaderProgram::sendMatrix(Uniform uniform, const Matrix3& matrix)
{
    // With GL_FALSE, OpenGL reads the nine floats column by column.
    if (const int location = prepare(uniform); location >= 0)
        glUniformMatrix3fv(location, 1, GL_FALSE, matrix.values().data());
}

void PainterShaderProgram::setTransformMatrix(const Matrix3& matrix)
{
    if (noteChange(m_sent.transformMatrix, matrix.hash()))
        sendMatrix(Uniform::TransformMatrix, matrix);
}

void PainterShaderProgram::setProjectionMatrix(const Matrix3& matrix)
{
    if (noteChange(m_sent.projectionMatrix, matrix.hash()))
        sendMatrix(Uniform::ProjectionMatrix, matrix);
}

void PainterShaderProgram::setTextureMatrix(const Matrix3& matrix)
{
    if (noteChange(m_sent.textureMatrix, matrix.hash()))
        sendMatrix(Uniform::TextureMatrix, matrix);
}

void PainterShaderProgram::setColor(const Color& color)
{
    if (!noteChange(m_sent.color, color.packed()))
        return;
    if (const int location = prepare(Uniform::Color); location >= 0)
        glUniform4f(location, color.rF(), color.gF(), color.bF(), color.aF());
}

void PainterShaderProgram::setOpacity(float opacity)
{
    if (noteChange(m_sent.opacity, opacity))
        setUniformValue(Uniform::Opacity, opacity);
}

void PainterShaderProgram::setResolution(const Size& resolution)
{
    if (noteChange(m_sent.resolution, resolution))
        setUniformValue(Uniform::Resolution, static_cast<float>(resolution.width()),
                        static_cast<float>(resolution.height()));
}

void PainterShaderProgram::updateTime()
{
    // The subtraction is done in integers, before any rounding to float. 2,500,000 microseconds
    // become 2.5.
    const float seconds = static_cast<float>(g_clock.micros() - m_startTime) / 1e6F;
    if (noteChange(m_sent.time, seconds))
        setUniformValue(Uniform::Time, seconds);
}

void PainterShaderProgram::addMultiTexture(const std::string& file)
{
    const std::scoped_lock lock(m_multiTextureMutex);
    const std::size_t count = m_multiTextureCount;
    if (count == m_multiTextures.size()) {
        g_logger.error("Cannot add more multi textures to shader, the max is 3");
        return;
    }

    TexturePtr texture = g_textures.getTexture(file, true);
    // A file that does not load takes up no slot, so the next texture added gets its sampler
    // number.
    if (!texture)
        return;
    texture->setRepeat(true);
    // Slot 0 is read as u_Tex1 and slot 2 as u_Tex3.
    m_multiTextures[count] = std::move(texture);
    m_multiTextureCount = count + 1;
}

void PainterShaderProgram::bindMultiTextures()
{
    const std::size_t count = m_multiTextureCount;
    for (std::size_t i = 0; i < count; ++i) {
        m_multiTextures[i]->create();
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE1 + i));
        glBindTexture(GL_TEXTURE_2D, m_multiTextures[i]->getId());
        // Goes back to unit 0, so that a later glBindTexture does not replace the extra texture
        // just bound.
        glActiveTexture(GL_TEXTURE0);
    }
}
