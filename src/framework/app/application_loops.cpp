/*
 * Runs the program as two loops that end on the same stopping flag. The main thread polls the
 * window and draws recorded frames, while a pool thread polls events, sounds and particles and
 * records the next frame. Work for the other side is queued on a dispatcher, and recordFrame waits
 * for pending frames before it records again. Before the second thread exists, start plays both
 * parts on the calling thread.
 */
#include "framework/app/application.h"

#include "framework/app/application_client.h"
#include "framework/core/event_dispatcher.h"
#include "framework/core/stats.h"
#include "framework/core/thread_pool.h"
#include "framework/core/thread_roles.h"
#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/particles/particle_manager.h"
#include "framework/graphics/texture/texture_manager.h"
#include "framework/net/connection.h"
#include "framework/platform/exit_signals.h"
#include "framework/script/lua_events.h"
#include "framework/sound/sound_manager.h"
#include "framework/util/scope_exit.h"
#include "framework/window/platform_window.h"

#include <thread>

namespace {

// At 10 ms a turn, a loop makes at most about 100 turns a second while the window is off screen.
constexpr auto hiddenTurnSleep = std::chrono::milliseconds(10);
/// Well above any frame rate, so that input and the network never wait for a frame.
constexpr uint16_t limitedLogicRate = 500;

constexpr int64_t clientTextureSweepMillis = 2000;
// In minutes, 900'000 ms is 15 and the 1'800'000 ms below is 30.
constexpr int64_t scriptCollectionMillis = 900'000;
constexpr int64_t textureSweepMillis = 1'800'000;

template<class Step>
void timed(StatsType type, std::string_view name, const Step& step)
{
    // This has to be a named local: a temporary would be gone before the step ran, and nothing
    // would be measured.
    const StatsTimer timer(type, name);
    step();
}

bool hasPendingFrame(DrawPoolType type)
{
    return g_drawPool.get(type)->hasPendingFrame();
}

bool anyFramePending()
{
    // Each index is cast to a pool type, so the enumerators must count up from 0 without gaps to
    // drawPoolCount.
    for (size_t index = 0; index < drawPoolCount; ++index) {
        if (hasPendingFrame(static_cast<DrawPoolType>(index)))
            return true;
    }
    return false;
}

void recordPool(ApplicationDrawEvents& drawer, DrawPoolType type, std::string_view scope)
{
    timed(StatsRender, scope, [&] { drawer.draw(type); });
}

/// One pool after another, since neither the world nor the widgets are locked.
void recordWorld(ApplicationDrawEvents& drawer, bool withForeground)
{
    if (withForeground)
        recordPool(drawer, DrawPoolType::FOREGROUND, "DrawForegroundUI");
    // The map is not asked for canDraw here, because recordFrame has already done so.
    recordPool(drawer, DrawPoolType::MAP, "DrawMap");
    if (drawer.canDraw(DrawPoolType::LIGHT))
        recordPool(drawer, DrawPoolType::LIGHT, "DrawLight");
    if (drawer.canDraw(DrawPoolType::FOREGROUND_MAP))
        recordPool(drawer, DrawPoolType::FOREGROUND_MAP, "DrawForegroundMap");
}

void finishSecond()
{
    // A graphics limit of 0 counts as none. With vertical sync or a limit the logic loop aims at
    // 500 turns a second, otherwise its target is set to 0.
    const bool limited = g_window.hasVerticalSync() || g_appState.graphicsFrames().getLimit() != 0;
    g_appState.processingFrames().setTargetFps(limited ? limitedLogicRate : 0);
    // The rate is read now and travels by value, since the script call runs later, in a turn of
    // the logic loop.
    g_dispatcher.addEvent([fps = g_appState.getFps()] { g_lua.callGlobalField("g_app", "onFps", fps); });
}

} // namespace

void Application::start()
{
    // The running flag is still false, so resizes and input reported during these polls reach the
    // widgets directly. The second round handles what showing the window has caused, before
    // scripts get onRun.
    mainPoll();
    poll();
    g_window.show();
    mainPoll();
    poll();
    g_lua.callGlobalField("g_app", "onRun");
}

void Application::run()
{
    start();

    // Both flags are set before the logic loop can start. From here on window reports are queued
    // for the logic thread, and whoever waits on m_logicRunning does not take a loop that is about
    // to start for one that has ended.
    g_appState.setRunning(true);
    m_logicRunning = true;
    std::future<void> logic = g_threadPool.submit([this] {
        // Without the logic loop the window would go on showing a dead program.
        const stdext::scope_exit stop([this] {
            g_appState.setStopping(true);
            m_logicRunning = false;
        });
        claimLogicThread();
        logicLoop();
    });

    mainLoop();
    // Waiting does not rethrow. The flags are reset and the logic role is released first, and only
    // the get at the end passes on an exception that ended the logic loop.
    logic.wait();
    // Another thread's exit() is ending the process, and takes down what `terminate` would.
    while (m_endingOnExitCall)
        std::this_thread::sleep_for(hiddenTurnSleep);
    g_appState.setRunning(false);
    g_appState.setStopping(false);
    releaseLogicThread();
    logic.get();
}

void Application::mainLoop()
{
    while (!g_appState.isStopping()) {
        mainPoll();
        if (!g_window.isOnScreen()) {
            // A request accepted by the dispatcher poll can still be waiting if the window left
            // the screen later in the same mainPoll, and this turn draws no frame that would serve
            // it.
            takeScreenshots();
            std::this_thread::sleep_for(hiddenTurnSleep);
            continue;
        }

        drawFrame();
        timed(StatsRender, "SwapBuffers", [] { g_window.swapBuffers(); });
        if (g_appState.graphicsFrames().update())
            finishSecond();
    }
}

void Application::logicLoop()
{
    while (!g_appState.isStopping()) {
        poll();
        // Off screen, events, sounds and the network are still polled, but nothing is recorded.
        if (!g_window.isOnScreen()) {
            std::this_thread::sleep_for(hiddenTurnSleep);
            continue;
        }

        recordFrame();
        g_appState.processingFrames().update();
    }
}

void Application::mainPoll()
{
    // Covers the whole turn, while the timers below split it by stage.
    const StatsTimer timer(StatsMain, "MainPoll");
    timed(StatsMain, "ClockUpdate", [] { g_clock.update(); });
    timed(StatsMain, "DispatcherPoll", [] { g_mainThreadDispatcher.poll(); });
    timed(StatsMain, "WindowPoll", [] { g_window.poll(); });
    timed(StatsMain, "TexturePoll", [] { g_textures.poll(); });
}

void Application::poll()
{
    // Once the loops have ended, a signal asks for what is already happening.
    if (!m_terminating && !g_appState.isStopping() && exit_signals::takeRequest())
        g_dispatcher.addEvent([this] { close(); });

    collectUnusedResources();
    pollEvents();
    g_sounds.poll();
    g_particles.poll();
    g_mapTextDispatcher.poll();
}

void Application::pollEvents()
{
    // The clock is updated before the events and again after them, because handlers take time and
    // the rest of the turn should not read the older value.
    g_clock.update();
    Connection::poll();
    g_dispatcher.poll();
    // What the events have sent leaves in this turn.
    Connection::poll();
    g_clock.update();
}

void Application::collectUnusedResources()
{
    // The three timers run independently and are looked at once a logic turn, so a sweep comes
    // with the first turn after its interval, not at an exact moment.
    if (m_clientTextureSweep.restartAfter(clientTextureSweepMillis))
        m_client->collectUnusedTextures();
    if (m_textureSweep.restartAfter(textureSweepMillis))
        g_textures.collectUnused();
    if (m_scriptCollection.restartAfter(scriptCollectionMillis))
        g_lua.collectGarbage();
}

void Application::recordFrame()
{
    const bool online = m_client->isOnline();
    if (online)
        timed(StatsRender, "DrawPreload", [this] { m_client->preLoad(); });

    // Offline, a foreground that is ready is recorded alone. Online, it waits until the map can be
    // drawn and no pool has a pending frame, and is then recorded with the world. If LIGHT is
    // still pending, for example, an online turn records nothing.
    const bool foreground = !hasPendingFrame(DrawPoolType::FOREGROUND) && m_client->canDraw(DrawPoolType::FOREGROUND);
    if (foreground && !online)
        recordPool(*m_client, DrawPoolType::FOREGROUND, "DrawForegroundUI");
    else if (m_client->canDraw(DrawPoolType::MAP) && !anyFramePending())
        recordWorld(*m_client, foreground);
}

void Application::drawFrame()
{
    timed(StatsRender, "DrawPool", [] { g_drawPool.draw(); });
    // Has to come before mainLoop swaps the buffers, while the new frame can still be read.
    takeScreenshots();
}
