#include "support/app/running_application.h"

#include "framework/graphics/gl/screenshot.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image/image.h"
#include "framework/resources/resource_manager.h"
#include "framework/window/platform_window.h"
#include "support/app/app_defaults.h"
#include "support/core/running_dispatchers.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool mountWorkDir(const std::string& directory)
{
    const fs::path previous = fs::current_path();
    fs::current_path(directory);
    const bool found = g_resources.discoverWorkDir("init.lua");
    fs::current_path(previous);
    return found;
}

} // namespace

RunningApplication::RunningApplication(const ApplicationOptions& options)
{
    work.write("init.lua", "");
    work.write("config.ini", "[graphics]\nmapAtlasSize = 1024\nforegroundAtlasSize = 1024\n");
    if (options.prepare)
        options.prepare(work);

    restoreApplicationDefaults();
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("XDG_DATA_HOME", written.path().c_str(), 1);
    g_resources.init("korvu");
    if (!mountWorkDir(options.workDir.empty() ? work.path() : options.workDir) ||
        !g_resources.setWriteDir(written.path()))
        throw std::runtime_error("cannot mount the application's directories");

    std::vector<std::string> arguments = options.arguments;
    arguments.insert(arguments.begin(), "korvu");
    g_app.init(arguments, options.client ? *options.client : m_noGame);
    m_lua.emplace();
    EXPECT_TRUE(g_lua.runScriptSafely("init.lua"));
    g_app.start();
}

RunningApplication::~RunningApplication()
{
    shutDown();
}

void RunningApplication::poll()
{
    g_app.mainPoll();
    g_app.poll();
}

bool RunningApplication::pollUntil(const std::function<bool()>& condition)
{
    return waitUntil([&] {
        poll();
        return condition();
    });
}

Shot RunningApplication::drawFrame()
{
    poll();
    for (size_t pool = 0; pool < drawPoolCount; ++pool)
        g_drawPool.repaint(static_cast<DrawPoolType>(pool));
    g_app.recordFrame();
    g_mainThreadDispatcher.poll();
    g_window.swapBuffers(); // The driver gives the back buffer a new window size only at a swap.
    g_app.drawFrame();

    const ImagePtr image = readPixels(Rect({0, 0}, g_graphics.getViewportSize()));
    image->flipVertically();
    return Shot(image);
}

void RunningApplication::shutDown()
{
    if (g_appState.isTerminated())
        return;
    m_lua.reset();
    g_app.terminate();
    restoreApplicationDefaults();
}
