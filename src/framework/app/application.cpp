#include "framework/app/application.h"

#include "framework/app/application_client.h"
#include "framework/app/input_event_scope.h"
#include "framework/bindings/framework_bindings.h"
#include "framework/config/config_manager.h"
#include "framework/core/event_dispatcher.h"
#include "framework/core/frame_counter.h"
#include "framework/core/logger.h"
#include "framework/core/thread_pool.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/particles/particle_manager.h"
#include "framework/graphics/shader/shader_manager.h"
#include "framework/graphics/text/font_manager.h"
#include "framework/graphics/text/ttf_loader.h"
#include "framework/graphics/texture/texture_manager.h"
#include "framework/html/html_manager.h"
#include "framework/net/connection.h"
#include "framework/net/http/http.h"
#include "framework/net/http/login_http.h"
#include "framework/net/proxy/proxy_manager.h"
#include "framework/platform/crash_reporter.h"
#include "framework/platform/exit_signals.h"
#include "framework/platform/platform.h"
#include "framework/resources/resource_manager.h"
#include "framework/script/lua_events.h"
#include "framework/script/module_manager.h"
#include "framework/sound/sound_manager.h"
#include "framework/ui/ui_manager.h"
#include "framework/util/strings.h"
#include "framework/window/mouse.h"
#include "framework/window/platform_window.h"

#include <cstdlib>

Application g_app;

namespace {

void installCrashReporter()
{
    crash_reporter::setApplicationName(g_appState.getName());
    crash_reporter::install(
        {
            .version = g_appState.getVersion(),
            .compiler = g_appState.getBuildCompiler(),
            .arch = g_appState.getBuildArch(),
            .date = g_appState.getBuildDate(),
            .type = g_appState.getBuildType(),
            .revision = g_appState.getBuildRevision(),
            .commit = g_appState.getBuildCommit(),
        },
        {
            .logInfo = [](std::string_view text) { g_logger.info(text); },
            .logError = [](std::string_view text) { g_logger.error(text); },
            .showMessage = [](std::string_view caption,
                              std::string_view text) { g_window.displayError(caption, text); },
        });
}

} // namespace

void Application::init(const std::vector<std::string>& arguments, ApplicationClient& client)
{
    m_client = &client;
    m_terminating = false;
    // The clean-up counts from the clock's start, also when the program is brought up again in one process.
    m_clientTextureSweep = Timer{0};
    m_textureSweep = Timer{0};
    m_scriptCollection = Timer{0};
    g_appState.setTerminated(false);
    exit_signals::install();
    installCrashReporter();

    g_dispatcher.init();
    g_mapTextDispatcher.init();
    g_mainThreadDispatcher.init();
    g_platform.setScheduler([](EventCallback task, int delay) { g_dispatcher.scheduleEvent(std::move(task), delay); });

    applyArguments(arguments);
    g_configs.init();
    g_configs.loadStartupConfig("config.ini");
    initScripts();

    // The window comes before every thread of ours: the window system's start-up may fork a helper (the session bus
    // library does to find a bus), and under the sanitizers a child forked while another thread allocates can wait
    // for ever on the allocator, and start-up on the child.
    initWindow();
    g_proxy.init();
    g_ui.init();
    initGraphics();
    g_sounds.init();
    // A run that follows another in one process counts its frames from nothing, as the first run does.
    for (FrameCounter* counter : {&g_appState.graphicsFrames(), &g_appState.processingFrames()}) {
        counter->forgetCounts();
        counter->reset();
    }

    client.init();
    g_http.init();
    // Last, so that they run before the handlers of the libraries that init started, which exit() calls in reverse.
    // exit() gives each handler to one caller only: a second thread that calls it meanwhile goes on with the next
    // handler and then the static destructors, under the feet of the first. The handler that runs next holds it back.
    static const bool exitCallsWatched =
        on_exit([](int /*status*/, void* /*unused*/) { g_app.holdLaterExitCall(); }, nullptr) == 0 &&
        on_exit([](int status, void* /*unused*/) { g_app.endOnExitCall(status); }, nullptr) == 0;
    static_cast<void>(exitCallsWatched);
}

void Application::applyArguments(const std::vector<std::string>& arguments)
{
    m_restartArguments.assign(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());

    std::string options;
    for (const std::string& argument : m_restartArguments)
        options += ' ' + argument;
    if (!options.empty())
        g_logger.info("Startup options: {}", options);
    if (stdext::contains(options, "-mobile"))
        g_platform.setDevice({DeviceType::Mobile, OperatingSystem::Android});
    g_appState.setStartupOptions(std::move(options));
}

void Application::initScripts()
{
    g_lua.init();
    bindFramework(g_lua);
    bindApplication(g_lua);
    g_modules.setTitleSetter([](const std::string& title) { g_window.setTitle(title); });
}

void Application::initGraphics()
{
    const StartupConfig& config = g_configs.getStartupConfig();
    g_graphics.init(g_window.getSize());
    g_drawPool.init({.map = config.mapAtlasSize, .foreground = config.foregroundAtlasSize, .max = config.maxAtlasSize});
    resize(g_window.getSize());
}

/// Ends what scripts and events do, while every service that they use is still up.
void Application::deinit()
{
    g_window.hide();
    g_lua.callGlobalField("g_app", "onTerminate");
    poll();
    pollEvents();

    g_mapTextDispatcher.shutdown();
    g_dispatcher.shutdown();
    g_mainThreadDispatcher.shutdown();
    if (!m_waitingScreenshots.empty())
        drawFrame();

    g_modules.unloadModules();
    g_modules.terminate();
    g_lua.collectGarbage();
}

void Application::terminate()
{
    m_terminating = true;
    // Whether the atlases hold about what was drawn from them, or far more, is worth a line in every log.
    if (const auto atlases = g_drawPool.getAtlasBytes(); atlases.storage > 0)
        g_logger.info("Texture atlases held {} KiB of video memory for {} KiB of textures", atlases.storage / 1024,
                      atlases.drawn / 1024);
    deinit();
    LoginHttp::abortAll();
    // Tasks use the client's assets, the file system and objects that scripts hold.
    g_threadPool.wait();
    m_client->terminate();

    g_particles.terminate();
    g_html.terminate();
    g_ui.terminate();

    g_threadPool.wait();
    Connection::terminate();
    g_configs.terminate();
    g_resources.terminate();
    g_logger.setOnLog(nullptr);
    g_lua.terminate();
    g_proxy.terminate();
    g_threadPool.terminate();
    exit_signals::restoreDefaults();

    g_sounds.terminate();
    g_mouse.terminate();
    g_shaders.terminate();
    g_drawPool.terminate();
    g_fonts.clearFonts();
    TTFLoader::terminate();
    g_textures.terminate();
    g_graphics.terminate();
    g_window.terminate();
    g_http.terminate();

    m_client = nullptr;
    g_appState.setTerminated(true);
}

void Application::exit()
{
    g_lua.callGlobalField("g_app", "onExit");
    g_appState.setStopping(true);
}

void Application::close()
{
    const InputEventScope scope;
    if (!g_lua.callGlobalField<bool>("g_app", "onClose"))
        exit();
}

void Application::restart()
{
    g_lua.callGlobalField("g_app", "onRestart");
    if (!g_platform.spawnProcess(g_resources.getExecutablePath(), m_restartArguments))
        g_logger.error("Unable to start '{}' again", g_resources.getExecutablePath());
    exit();
}

void Application::setLoadingAsyncTexture(bool enable)
{
    enable = enable || (m_client && m_client->isForcingAsyncTextures());
    g_appState.storeLoadingAsyncTexture(enable);
    if (m_client)
        m_client->onLoadingAsyncTextureChange(enable);
}

void Application::doMapScreenshot(const std::string& file)
{
    if (m_client)
        m_client->doMapScreenshot(file);
}
