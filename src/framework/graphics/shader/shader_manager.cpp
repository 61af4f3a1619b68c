/*
 * Builds named shader programs on the main thread and hands them out to any thread. A creation
 * call posts work that compiles, links and then registers the program under its name and a small
 * id; setup calls post a lookup by name. The mutex guards the two containers and the screen
 * shader, and the getters return shared pointers, so a program outlives its removal for as long as
 * someone holds it.
 */
#include "framework/graphics/shader/shader_manager.h"
#include "framework/graphics/file_names.h"

#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/shader/painter_shader_program.h"
#include "framework/graphics/shader/shader_sources.h"
#include "framework/resources/resource_manager.h"

#include <limits>

ShaderManager g_shaders;

namespace {

using Uniform = PainterShaderProgram::Uniform;

// Work that comes up while the graphics are not initialized is dropped, since creating a program
// calls OpenGL.
void postCreation(std::function<void()> work)
{
    g_mainThreadDispatcher.addEvent([work = std::move(work)] {
        if (g_graphics.isInitialized())
            work();
    });
}

PainterShaderProgramPtr makeProgramWithVertexShader(bool useFrameBuffer)
{
    auto program = std::make_shared<PainterShaderProgram>(useFrameBuffer);
    program->addShaderFromSourceCode(ShaderType::Vertex, shaderSources::texturedVertex);
    return program;
}

void postUniformLookup(const ShaderManager& manager, const std::string& name, std::vector<Uniform> uniforms)
{
    // The name is resolved when the event runs, because a program just asked for is not yet
    // registered at the time of the call. The manager is captured by reference and must outlive
    // the event.
    g_mainThreadDispatcher.addEvent([&manager, name, uniforms = std::move(uniforms)] {
        if (const PainterShaderProgramPtr program = manager.getShader(name)) {
            // The first lookup links the program if that is still pending. One that does not link
            // keeps its locations at -1.
            for (const Uniform uniform : uniforms)
                program->bindUniformLocation(uniform);
        }
    });
}

} // namespace

void ShaderManager::createShader(const std::string& name, bool useFrameBuffer)
{
    // This program is registered without shaders, and link() returns false until some are added to
    // it.
    postCreation([=, this] { registerShader(name, std::make_shared<PainterShaderProgram>(useFrameBuffer)); });
}

void ShaderManager::createFragmentShader(const std::string& name, const std::string& file, bool useFrameBuffer)
{
    // A relative path depends on the running script, which only the calling thread knows.
    const std::string path = withDefaultExtension(g_resources.resolvePath(file), "frag");
    postCreation([=, this] {
        // A program is registered only once it has compiled and linked, so a broken one is never
        // found by name. It is released when this work ends.
        const PainterShaderProgramPtr program = makeProgramWithVertexShader(useFrameBuffer);
        if (!program->addShaderFromSourceFile(ShaderType::Fragment, path))
            g_logger.error("Unable to load fragment shader '{}' from source file '{}'", name, path);
        else if (!program->link())
            g_logger.error("Unable to link shader '{}' from file '{}'", name, path);
        else
            registerShader(name, program);
    });
}

void ShaderManager::createFragmentShaderFromCode(const std::string& name, const std::string& code, bool useFrameBuffer)
{
    postCreation([=, this] {
        const PainterShaderProgramPtr program = makeProgramWithVertexShader(useFrameBuffer);
        if (!program->addShaderFromSourceCode(ShaderType::Fragment, code))
            g_logger.error("Unable to load fragment shader '{}'", name);
        else if (!program->link())
            g_logger.error("Unable to link shader '{}'", name);
        else
            registerShader(name, program);
    });
}

void ShaderManager::setupItemShader(const std::string& name)
{
    postUniformLookup(*this, name, {Uniform::ItemId});
}

void ShaderManager::setupOutfitShader(const std::string& name)
{
    postUniformLookup(*this, name, {Uniform::OutfitId});
}

void ShaderManager::setupMountShader(const std::string& name)
{
    postUniformLookup(*this, name, {Uniform::MountId});
}

void ShaderManager::setupMapShader(const std::string& name)
{
    postUniformLookup(*this, name,
                      {Uniform::MapCenterCoord, Uniform::MapGlobalCoord, Uniform::WalkOffset, Uniform::MapZoom});
}

void ShaderManager::setupTextShader(const std::string& name)
{
    postUniformLookup(*this, name, {Uniform::TextOffset, Uniform::TextCenter});
}

void ShaderManager::addMultiTexture(const std::string& name, const std::string& file)
{
    // The capture resolves the path on the calling thread; only the loading is left to the main
    // thread.
    g_mainThreadDispatcher.addEvent([this, name, path = g_resources.resolvePath(file)] {
        if (const PainterShaderProgramPtr program = getShader(name))
            program->addMultiTexture(path);
    });
}

void ShaderManager::setScreenShader(const std::string& name)
{
    g_mainThreadDispatcher.addEvent([this, name] {
        // getShader takes the same mutex, which is not recursive, so it has to finish before the
        // lock below or the thread would block itself.
        PainterShaderProgramPtr program = name.empty() ? nullptr : getShader(name);
        const std::scoped_lock lock(m_mutex);
        m_screenShader = std::move(program);
    });
}

void ShaderManager::clear()
{
    g_mainThreadDispatcher.addEvent([this] { terminate(); });
}

// Ids start again from 1 afterwards, so an id kept from before may come to mean another program.
void ShaderManager::terminate()
{
    const std::scoped_lock lock(m_mutex);
    m_screenShader.reset();
    m_programs.clear();
    m_programsById.clear();
}

PainterShaderProgramPtr ShaderManager::getShader(std::string_view name) const
{
    const std::scoped_lock lock(m_mutex);
    const auto found = m_programs.find(name);
    return found != m_programs.end() ? found->second : nullptr;
}

PainterShaderProgramPtr ShaderManager::getShaderById(uint8_t id) const
{
    // Without this check, id 0 would pass the size test below and index the element before the
    // first.
    if (id == 0)
        return nullptr;
    const std::scoped_lock lock(m_mutex);
    // Ids count from 1 and the vector from 0, so id 3 is element 2.
    return id <= m_programsById.size() ? m_programsById[id - 1] : nullptr;
}

PainterShaderProgramPtr ShaderManager::getScreenShader() const
{
    const std::scoped_lock lock(m_mutex);
    return m_screenShader;
}

void ShaderManager::registerShader(const std::string& name, const PainterShaderProgramPtr& program)
{
    const std::scoped_lock lock(m_mutex);
    // A name already taken leaves the new program unregistered. Once 255 ids are given out, a
    // further program can still be found by name but keeps id 0, as the id has to fit in a
    // uint8_t.
    if (!m_programs.try_emplace(name, program).second || m_programsById.size() == std::numeric_limits<uint8_t>::max())
        return;
    m_programsById.push_back(program);
    // Taken after the push, so the first program gets id 1 and 0 stays free to mean none.
    program->setId(static_cast<uint8_t>(m_programsById.size()));
}
