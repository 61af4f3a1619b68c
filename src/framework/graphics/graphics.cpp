/*
 * Starts and stops the renderer around one OpenGL context. Starting goes in a fixed order: driver
 * strings, entry points, the check of the driver, global state, and then the painter, which
 * already needs all of these. An atomic flag tells other threads whether the context can still be
 * used, and deletions of OpenGL objects pass through the main thread's event queue under that
 * flag.
 */
#include "framework/graphics/graphics.h"

#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"
#include "framework/graphics/gl/opengl.h"
#include "framework/graphics/gl/painter.h"
#include "framework/graphics/shader/shader_program.h"
#include "framework/graphics/text/ttf_loader.h"

Graphics g_graphics;

namespace {

std::string toText(const GLubyte* text)
{
    // glGetString returns null on failure, and a std::string must not be built from null.
    return text ? reinterpret_cast<const char*>(text) : "";
}

void loadEntryPoints()
{
    // A context that GLX did not make (on Wayland, say) still has every entry point of OpenGL itself.
    const GLenum result = glewInit();
    if (result != GLEW_OK && result != GLEW_ERROR_NO_GLX_DISPLAY)
        g_logger.fatal("Unable to init GLEW: {}", toText(glewGetErrorString(result)));

    // Drivers that offer framebuffers only as the older extension get its functions under the core
    // names, so callers need a single set of names. This has to precede isDriverUsable, which
    // tests those names.
    if (GLEW_EXT_framebuffer_object && !GLEW_ARB_framebuffer_object) {
        glGenFramebuffers = glGenFramebuffersEXT;
        glDeleteFramebuffers = glDeleteFramebuffersEXT;
        glBindFramebuffer = glBindFramebufferEXT;
        glFramebufferTexture2D = glFramebufferTexture2DEXT;
        glCheckFramebufferStatus = glCheckFramebufferStatusEXT;
        glGenerateMipmap = glGenerateMipmapEXT;
    }
}

bool allPresent(auto... entryPoints)
{
    return ((entryPoints != nullptr) && ...);
}

bool isDriverUsable()
{
    // The version alone is not enough: framebuffer objects and glGenerateMipmap are not part of
    // OpenGL 2.0, so each function is also checked for a null pointer.
    return GLEW_VERSION_2_0 &&
           allPresent(glCreateProgram, glDeleteProgram, glCreateShader, glDeleteShader, glShaderSource, glCompileShader,
                      glGetShaderiv, glGetShaderInfoLog, glAttachShader, glDetachShader, glLinkProgram, glGetProgramiv,
                      glUseProgram, glBindAttribLocation, glGetAttribLocation, glGetUniformLocation, glUniform1i,
                      glUniform1f, glUniform2f, glUniform3f, glUniform4f, glUniformMatrix2fv, glUniformMatrix3fv,
                      glVertexAttribPointer, glEnableVertexAttribArray, glDisableVertexAttribArray, glActiveTexture,
                      glBlendFuncSeparate, glBlendEquation, glGenFramebuffers, glDeleteFramebuffers, glBindFramebuffer,
                      glFramebufferTexture2D, glCheckFramebufferStatus, glGenerateMipmap);
}

} // namespace

void Graphics::init(const Size& windowSize)
{
    // Read before the entry points are loaded and checked, so that a refusal can name the driver.
    m_vendor = toText(glGetString(GL_VENDOR));
    m_renderer = toText(glGetString(GL_RENDERER));
    m_version = toText(glGetString(GL_VERSION));
    g_logger.info("GPU {}", m_renderer);
    g_logger.info("OpenGL {}", m_version);

    loadEntryPoints();
    if (!isDriverUsable())
        refuseDriver(m_version, m_renderer);

    glEnable(GL_BLEND);
    // The rows of an image follow each other without padding, whatever its number of channels.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);

    m_initialized = true;
    m_viewportSize = windowSize;
    g_painter = std::make_unique<Painter>(windowSize);
    TTFLoader::init();
}

void Graphics::terminate()
{
    // The exchange makes a second call, or one without init, do nothing. Lowering the flag first
    // also means that deletions requested during the teardown below are dropped by
    // deleteOnMainThread.
    if (!m_initialized.exchange(false))
        return;
    ShaderProgram::release();
    g_painter.reset();
}

void Graphics::deleteOnMainThread(std::function<void()> deletion) const
{
    if (!m_initialized)
        return;
    g_mainThreadDispatcher.addEvent([this, deletion = std::move(deletion)] {
        // Checked again because terminate may have run between queueing and this event, and the
        // OpenGL names must not be touched after that.
        if (m_initialized)
            deletion();
    });
}

void Graphics::refuseDriver(std::string_view version, std::string_view renderer)
{
    g_logger.refuseToRun(fmt::format("OpenGL 2.0 or newer is required.\n\nDetected: OpenGL {} ({})",
                                     version.empty() ? "unknown" : version,
                                     renderer.empty() ? "unknown renderer" : renderer));
}
