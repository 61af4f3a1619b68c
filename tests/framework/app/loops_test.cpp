/*
 * Checks how frames pass from recording to drawing, first by hand with recordFrame and drawFrame,
 * then with both loops started by run. The client counts the draws of each pool and can call back
 * into a test, which is how tests look at threads, throw or end the run from inside a frame.
 */
#include "support/app/running_application.h"

#include "framework/core/thread_roles.h"
#include "framework/window/platform_window.h"

#include <gmock/gmock.h>

#include <array>
#include <atomic>

namespace {

/// An online game that counts what it is asked to draw.
struct CountingClient : ApplicationClient {
    bool isOnline() const override { return online; }
    bool canDraw(DrawPoolType type) const override { return online || type == DrawPoolType::FOREGROUND; }
    void draw(DrawPoolType type) override
    {
        // The counter is atomic because draws may come from the logic thread. It also moves the
        // square, so successive frames differ.
        const int frame = ++frames.at(static_cast<size_t>(type));
        g_drawPool.preDraw(type, [&] { g_drawPool.addFilledRect(Rect(frame % 100, 0, 5, 5), Color::green); });
        if (onDraw)
            onDraw(type);
    }

    /// MAP, LIGHT, FOREGROUND_MAP and FOREGROUND.
    std::array<int, 4> counts() const { return {frames[0], frames[2], frames[3], frames[4]}; }

    bool online = true;
    std::array<std::atomic<int>, drawPoolCount> frames{};
    std::function<void(DrawPoolType)> onDraw;
};

class LoopsTest : public testing::Test {
protected:
    CountingClient m_client;
    RunningApplication m_app{{.client = &m_client}};
};

TEST_F(LoopsTest, NothingIsRecordedWhileAFrameWaitsToBeTaken)
{
    g_app.recordFrame();
    g_app.recordFrame();
    EXPECT_EQ(m_client.counts(), (std::array{1, 1, 1, 1}));
    g_app.drawFrame();
    g_app.recordFrame();
    EXPECT_EQ(m_client.counts(), (std::array{2, 2, 2, 2}));

    // Offline, canDraw admits only FOREGROUND, so that count alone rises to 3.
    m_client.online = false;
    g_app.drawFrame();
    g_app.recordFrame();
    EXPECT_EQ(m_client.counts(), (std::array{2, 2, 2, 3}));
}

TEST_F(LoopsTest, AllPoolsAndEventsRunOnTheLogicThread)
{
    std::atomic<int> misplaced = 0;
    m_client.onDraw = [&](DrawPoolType type) {
        misplaced += isMainThread() || !isScriptThread() ? 1 : 0;
        // The MAP count equals 10 in a single draw, so the event that ends the run is added once.
        if (type == DrawPoolType::MAP && m_client.counts()[0] == 10) {
            g_dispatcher.addEvent([&] {
                misplaced += isMainThread() || !g_appState.isRunning() ? 1 : 0;
                g_app.exit();
            });
        }
    };
    g_app.run();
    EXPECT_EQ(misplaced, 0);
    EXPECT_FALSE(g_appState.isRunning() || g_appState.isStopping() || hasLogicThread());
}

TEST_F(LoopsTest, FailureInATurnEndsBothLoops)
{
    m_client.onDraw = [](DrawPoolType type) {
        if (type == DrawPoolType::MAP)
            throw std::range_error("broken map");
    };
    EXPECT_THROW(g_app.run(), std::range_error);
    // FOREGROUND was drawn before MAP threw; the two other pools were never reached. The exception
    // crosses from the logic thread to the caller of run.
    EXPECT_EQ(m_client.counts(), (std::array{1, 0, 0, 1}));
}

TEST_F(LoopsTest, LogicLoopIsLimitedOnlyWhileTheWindowLoopIs)
{
    g_window.setVerticalSync(false);
    std::vector<int> limits;
    m_app.lua().run("seconds = 0 function g_app.onFps() seconds = seconds + 1 end");
    const auto watch = g_dispatcher.cycleEvent(
        [&] {
            const int limit = g_appState.processingFrames().getLimit();
            // Only changes are kept, so the list shows the sequence of limits however often the
            // event runs.
            if (limits.empty() || limits.back() != limit)
                limits.push_back(limit);
            if (limit == 500)
                g_appState.resetTargetFps();
            if (limit == 0)
                g_app.exit();
        },
        0);
    g_app.run();
    // The event refers to locals of this test and must not run once they are gone.
    watch->cancel();
    EXPECT_THAT(limits, testing::ElementsAre(60, 500, 0));
    EXPECT_EQ(m_app.lua().eval("seconds > 0"), "true");
}

} // namespace
