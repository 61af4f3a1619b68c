/*
 * Runs a complete application, with window, Lua scripts and drawing, and checks it from start-up
 * to exit. Most tests share a fixture whose client paints one square, so a frame or a screenshot
 * can be judged by where that colour appears. The tests advance the application by hand with poll
 * and drawFrame, and the fixture's clock moves only when a test sets it. Tests that need other
 * arguments or watch the start-up itself build their own application.
 */
#include "support/app/running_application.h"

#include "framework/core/thread_pool.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image/image.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/scope_exit.h"
#include "framework/window/platform_window.h"
#include "support/core/log_capture.h"

#include <gmock/gmock.h>
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <thread>

using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Le;

namespace {

/// Draws a square of a colour that the test chooses in the top left corner.
struct SquareClient : ApplicationClient {
    void draw(DrawPoolType type) override
    {
        const Rect window({0, 0}, g_graphics.getViewportSize());
        g_drawPool.preDraw(
            type, [this] { g_drawPool.addFilledRect(Rect(0, 0, 10, 10), color); }, {}, window);
    }
    bool isForcingAsyncTextures() const override { return forcesAsync; }
    void onLoadingAsyncTextureChange(bool enabled) override { asyncChanges.push_back(enabled); }
    void collectUnusedTextures() override { ++sweeps; }

    Color color = Color::red;
    bool forcesAsync = false;
    std::vector<bool> asyncChanges;
    int sweeps = 0;
};

class ApplicationTest : public testing::Test {
protected:
    Shot readScreenshot(const std::string& name)
    {
        // The image is written by a task of the thread pool, so the file may not be complete until
        // the pool is idle.
        g_threadPool.wait();
        return Shot(Image::loadFromMemory(m_app.written.read(name)));
    }

    // The order of these members matters: the clock, the client and the log exist before the
    // application starts, so start-up messages are captured too, and they outlive it. m_lua refers
    // into m_app and has to follow it.
    ManualClock m_clock{0};
    SquareClient m_client;
    LogCapture m_log;
    RunningApplication m_app{{.client = &m_client}};
    ScriptEngine& m_lua = m_app.lua();
};

TEST_F(ApplicationTest, StartsAndEndsWithoutComplaints)
{
    EXPECT_EQ(m_lua.eval("g_app.getStartupOptions(), g_app.getOs(), g_app.getVersion(), g_platform.isDesktop()"),
              "'', 'linux', '4.x', true");
    m_app.shutDown();
    EXPECT_THAT(m_log.errors(), IsEmpty());
    EXPECT_THAT(m_log.warnings(), IsEmpty());
    EXPECT_FALSE(m_log.contains("Startup options"));
}

TEST(ApplicationOptionsTest, MobileOptionMatchesInsideOtherArguments)
{
    // The option is found as a part of any argument, so this one counts although it says the
    // opposite. Each argument is joined with a space before it, hence the leading one in the
    // result.
    RunningApplication app({.arguments = {"x", "--not-mobile-at-all"}});
    EXPECT_EQ(app.lua().eval("g_app.getStartupOptions(), g_platform.getDevice()"),
              "' x --not-mobile-at-all', {os=4, type=2}");
}

/// While a test watches: how many threads the process had as each fork began.
std::vector<size_t>* threadsAtForks = nullptr;

size_t countThreads()
{
    // Linux lists one entry for each thread of the process here.
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<size_t>(std::distance(begin(tasks), end(tasks)));
}

void noteThreadsAtFork()
{
    // A fork handler cannot be unregistered, so it stays for the rest of the process and does
    // nothing while no test watches.
    if (threadsAtForks)
        threadsAtForks->push_back(countThreads());
}

/// Takes a variable out of the environment until the scope ends.
auto withoutVariable(const char* name)
{
    // The value is copied because the pointer from getenv may not survive unsetenv. The guard
    // keeps only the pointer to the name, which must outlive it, as a string literal does.
    std::optional<std::string> previous;
    if (const char* value = std::getenv(name))
        previous = value;
    unsetenv(name);
    return stdext::scope_exit([name, previous] {
        if (previous)
            setenv(name, previous->c_str(), 1);
    });
}

TEST(ApplicationStartUpTest, ForksBeforeItStartsAThreadOfItsOwn)
{
    // With no session bus named, the bus library that the window system loads forks a helper to find one. Under the
    // sanitizers a child forked while another thread allocates may wait for ever on the allocator, and start-up on
    // the child.
    static const bool watching = pthread_atfork(noteThreadsAtFork, nullptr, nullptr) == 0;
    // The static registers the handler once, even if the test is repeated in one process; a second
    // registration would note each fork twice.
    ASSERT_TRUE(watching);
    const auto bus = withoutVariable("DBUS_SESSION_BUS_ADDRESS");
    const auto runtime = withoutVariable("XDG_RUNTIME_DIR");

    std::vector<size_t> seen;
    const size_t before = countThreads();
    {
        threadsAtForks = &seen;
        // Declared before the application, this guard ends after it, so forks during shutdown are
        // noted as well.
        const stdext::scope_exit unwatch([] { threadsAtForks = nullptr; });
        const RunningApplication app;
    }
    // Each also matches an empty list, so without this the test would pass with nothing checked.
    if (seen.empty())
        GTEST_SKIP() << "No fork in this start-up; the window system may have given up on the bus earlier.";
    EXPECT_THAT(seen, Each(Le(before)));
}

TEST_F(ApplicationTest, RefusedCloseKeepsRunningAndLaterSignalsAreIgnored)
{
    // Returning true refuses the close. The count stays at 1 because the second signal no longer
    // reaches onClose.
    m_lua.run("closes = 0 function g_app.onClose() closes = closes + 1 return true end");
    for (int i = 0; i < 2; ++i) {
        raise(SIGINT);
        m_app.poll();
    }
    EXPECT_EQ(m_lua.eval("closes, g_app.isStopping(), g_app.isOnInputEvent()"), "1, false, false");
}

TEST_F(ApplicationTest, HudScaleEnlargesTheInterfaceAndIgnoresNonsense)
{
    EXPECT_EQ(m_app.drawFrame().boundsOf(Color::red), Rect(0, 0, 10, 10));
    m_lua.run("for _, scale in ipairs{0, -1, 0/0, math.huge} do g_app.setHUDScale(scale) end");
    EXPECT_EQ(m_lua.eval("g_app.isScaled()"), "false");

    // These extremes are finite and positive, unlike the values above, and a frame has to survive
    // them. At scale 2 the square then ends at pixel 20, between the two points tested.
    m_lua.run("g_app.setHUDScale(1e-30) g_app.setHUDScale(1e30)");
    m_app.drawFrame();
    m_lua.run("g_app.setHUDScale(2)");
    const Shot shot = m_app.drawFrame();
    EXPECT_EQ(shot.at(17, 17), Rgba(Color::red));
    EXPECT_EQ(shot.at(22, 22), Rgba(Color::black));
    EXPECT_EQ(m_lua.eval("g_app.isScaled()"), "true");
}

TEST_F(ApplicationTest, ViewportFollowsTheWindow)
{
    g_window.resize({800, 600});
    EXPECT_TRUE(m_app.pollUntil([] { return g_graphics.getViewportSize() == Size(800, 600); }));
    EXPECT_EQ(m_app.drawFrame().boundsOf(Color::red), Rect(0, 0, 10, 10));
}

TEST_F(ApplicationTest, ScreenshotShowsTheNextFrameUpright)
{
    m_app.drawFrame();
    m_lua.run("g_app.doScreenshot('') g_app.doScreenshot('no/such/directory.png')");
    // The colour changes after the request, so blue in the file proves that the next frame was
    // taken, and its place in the top left corner that the rows are not upside down.
    m_client.color = Color::blue;
    m_app.drawFrame();

    const Shot shot = readScreenshot("screenshot.png");
    EXPECT_EQ(shot.getSize(), g_window.getSize());
    EXPECT_EQ(shot.boundsOf(Color::blue), Rect(0, 0, 10, 10));
    EXPECT_TRUE(m_app.pollUntil([this] { return m_log.contains("Can't do screenshot: "); }));
}

TEST_F(ApplicationTest, ScreenshotAskedForAtTheVeryEndIsStillWritten)
{
    m_app.drawFrame();
    m_lua.run("function g_app.onTerminate() g_app.doScreenshot('last.png') end");
    m_app.shutDown();
    EXPECT_EQ(readScreenshot("last.png").at(5, 5), Rgba(Color::red));
}

TEST_F(ApplicationTest, ClientMayForceAsynchronousTextures)
{
    m_lua.run("g_app.setLoadingAsyncTexture(false)");
    m_client.forcesAsync = true;
    m_lua.run("g_app.setLoadingAsyncTexture(false)");
    EXPECT_THAT(m_client.asyncChanges, ElementsAre(false, true));
    EXPECT_TRUE(g_appState.isLoadingAsyncTexture());
}

TEST_F(ApplicationTest, CleanUpRunsOnItsOwnSchedule)
{
    // With Lua's own collector stopped, only a collection by the application can empty the weak
    // table.
    m_lua.run("collectgarbage() collectgarbage('stop') weak = setmetatable({{}}, {__mode = 'v'})");
    for (const int millis : {1999, 2000, 3999, 899'999}) {
        m_clock.set(millis);
        m_app.poll();
    }
    // The first sweep comes at 2000. By 899'999 many periods have passed, yet that poll adds just
    // one more.
    EXPECT_EQ(m_client.sweeps, 2);
    EXPECT_EQ(m_lua.eval("#weak"), "1");
    m_clock.set(900'000);
    m_app.poll();
    EXPECT_EQ(m_lua.eval("#weak"), "0");
}

TEST_F(ApplicationTest, ShutdownWaitsForTasksBeforeTheFileSystemGoes)
{
    auto task = g_threadPool.submit([] {
        // The task outlasts the stop of the dispatcher on purpose; shutdown must still wait for it
        // before the files become unreachable.
        waitUntil([] { return g_mainThreadDispatcher.isStopped(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // Gives a wrong order the time to show.
        return g_resources.fileExists("/init.lua");
    });
    m_app.shutDown();
    EXPECT_TRUE(task.get());
}

} // namespace

TEST_F(ApplicationTest, AnExitOfAnotherThreadWaitsWhileAnEarlierOneSavesAndEnds)
{
    // This style starts the test program afresh for the child, which then builds its own
    // application instead of inheriting one by fork without its threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The later caller would go on to the static destructors, which would end the process with its own status, or
    // worse, while the first is still saving.
    m_lua.run("function g_app.onTerminate() local done = os.clock() + 1 while os.clock() < done do end end");
    EXPECT_EXIT(
        {
            std::thread([] {
                // The delay puts this exit inside the second that onTerminate spends busy, so
                // status 7 would show that it overtook the first.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                std::exit(7);
            }).detach();
            std::exit(5);
        },
        testing::ExitedWithCode(5), "");
}
