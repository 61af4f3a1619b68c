/*
 * Compiles GLSL text into a shader object and reports the result, leaving the log to the caller.
 * Files go through the same path as source strings.
 */
#include "framework/graphics/shader/shader.h"

#include "framework/core/logger.h"
#include "framework/graphics/gl/opengl.h"
#include "framework/graphics/graphics.h"
#include "framework/resources/resource_manager.h"

Shader::Shader(ShaderType type) : m_id(glCreateShader(static_cast<GLenum>(type)))
{
    if (m_id == 0)
        g_logger.fatal("Unable to create GL shader");
}

Shader::~Shader()
{
    // The id is copied because the Shader is gone by the time the posted deletion runs.
    g_graphics.deleteOnMainThread([id = m_id] { glDeleteShader(id); });
}

bool Shader::compileSourceCode(std::string_view source)
{
    std::string code = "#define lowp\n#define mediump\n#define highp\n";
    code += source;
    const char* text = code.c_str();
    glShaderSource(m_id, 1, &text, nullptr);
    glCompileShader(m_id);

    GLint status = GL_FALSE;
    glGetShaderiv(m_id, GL_COMPILE_STATUS, &status);
    return status == GL_TRUE;
}

bool Shader::compileSourceFile(const std::string& path)
{
    try {
        return compileSourceCode(g_resources.readFileContents(path));
    } catch (const std::exception& error) {
        g_logger.error("Unable to load shader source form file '{}': {}", path, error.what());
        return false;
    }
}

std::string Shader::log() const
{
    return readInfoLog(m_id, glGetShaderiv, glGetShaderInfoLog);
}
