/*
 * Collects compiled shaders in an OpenGL program, links it on demand and remembers which program
 * is current to save needless switches. Adding a shader marks the program as pending, and the next
 * link() or bind() does the linking, with the two virtual hooks run around it.
 */
#include "framework/graphics/shader/shader_program.h"

#include "framework/core/logger.h"
#include "framework/graphics/gl/opengl.h"
#include "framework/graphics/graphics.h"

namespace {

// Raised before use, so the first id is 1 and 0 in currentProgram can stand for no program.
uint64_t lastUniqueId = 0;
/// A unique id, because OpenGL may give a deleted program's name to a new one.
uint64_t currentProgram = 0;

} // namespace

ShaderProgram::ShaderProgram() : m_programId(glCreateProgram()), m_uniqueId(++lastUniqueId)
{
    if (m_programId == 0)
        g_logger.fatal("Unable to create GL shader program");
}

ShaderProgram::~ShaderProgram()
{
    g_graphics.deleteOnMainThread([id = m_programId] { glDeleteProgram(id); });
}

bool ShaderProgram::addShaderFromSourceCode(ShaderType type, std::string_view source)
{
    auto shader = std::make_unique<Shader>(type);
    const bool compiled = shader->compileSourceCode(source);
    return attach(std::move(shader), compiled);
}

bool ShaderProgram::addShaderFromSourceFile(ShaderType type, const std::string& path)
{
    auto shader = std::make_unique<Shader>(type);
    const bool compiled = shader->compileSourceFile(path);
    return attach(std::move(shader), compiled);
}

bool ShaderProgram::attach(std::unique_ptr<Shader> shader, bool compiled)
{
    // A shader that does not compile is dropped and leaves the link state as it was.
    if (!compiled) {
        g_logger.error("Failed to compile shader: {}", shader->log());
        return false;
    }
    glAttachShader(m_programId, shader->getId());
    m_shaders.push_back(std::move(shader));
    // Applies to a linked or failed program too, so the next link() tries again with the new
    // shader.
    m_linkState = LinkState::Pending;
    return true;
}

bool ShaderProgram::link()
{
    if (m_linkState != LinkState::Pending)
        return m_linkState == LinkState::Linked;

    beforeLink();
    glLinkProgram(m_programId);
    GLint status = GL_FALSE;
    glGetProgramiv(m_programId, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        m_linkState = LinkState::Failed;
        g_logger.traceWarning(readInfoLog(m_programId, glGetProgramiv, glGetProgramInfoLog));
        return false;
    }
    // Must be set before afterLink: an override may call link() or bind(), which would start
    // linking again while the state is Pending.
    m_linkState = LinkState::Linked;
    afterLink();
    return true;
}

bool ShaderProgram::bind()
{
    // link() goes first because its hook may release the current program, which changes the
    // comparison.
    if (!link() || currentProgram == m_uniqueId)
        return false;
    glUseProgram(m_programId);
    currentProgram = m_uniqueId;
    return true;
}

void ShaderProgram::release()
{
    if (currentProgram != 0)
        glUseProgram(0);
    currentProgram = 0;
}
