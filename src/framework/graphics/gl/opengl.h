#pragma once

// For the renderer's source files only: no header that another folder includes may pull OpenGL in.
#include <GL/glew.h>

#include <string>

/// The information log of a shader or a program, read with the matching pair of OpenGL functions.
inline std::string readInfoLog(GLuint object, PFNGLGETSHADERIVPROC getParameter, PFNGLGETSHADERINFOLOGPROC getLog)
{
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1)
        return {};
    std::string log(static_cast<std::size_t>(length), '\0');
    getLog(object, length, nullptr, log.data());
    log.pop_back();
    return log;
}
