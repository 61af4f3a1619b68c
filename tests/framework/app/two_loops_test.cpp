// The real loops on their real threads, watched from a third.
#include "framework/app/application.h"
#include "framework/app/application_client.h"
#include "framework/core/thread_pool.h"
#include "framework/core/thread_roles.h"
#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/gl/frame_buffer.h"
#include "framework/graphics/image/image.h"
#include "framework/graphics/shader/painter_shader_program.h"
#include "framework/graphics/shader/shader_manager.h"
#include "framework/graphics/texture/animated_texture.h"
#include "framework/graphics/texture/texture_manager.h"
#include "framework/window/platform_window.h"
#include "support/app/app_defaults.h"
#include "support/graphics/render_fixture.h"
#include "support/resources/mounted_resources.h"

#include <dlfcn.h>

#include <thread>

namespace {

using enum DrawPoolType;

std::atomic<int> mainSleeps = 0;
std::atomic<int> logicSleeps = 0;
// Null until a thread chooses its counter, so sleeps of the observer thread, waitUntil included,
// leave both counts alone.
thread_local std::atomic<int>* sleepsOfThisThread = nullptr;

} // namespace

// Counting the sleeps shows the pacing however busy the machine is; measuring frame rates would not.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int nanosleep(const timespec* duration, timespec* remaining)
{
    // RTLD_NEXT finds the definition that follows this one in the search order, which is the
    // system's. Calling nanosleep by name here would recurse.
    static const auto real = reinterpret_cast<decltype(&nanosleep)>(dlsym(RTLD_NEXT, "nanosleep"));
    if (sleepsOfThisThread)
        ++*sleepsOfThisThread;
    return real(duration, remaining);
}

namespace {

/// Counts the turns of both loops, and draws a scene into every pool.
class TestClient : public ApplicationClient {
public:
    bool isOnline() const override { return true; }
    // The light pool takes part only in tests that set a scene.
    bool canDraw(DrawPoolType type) const override { return type != LIGHT || scene; }

    void preLoad() override
    {
        // The variable is per thread, so the logic thread has to set it from within. Repeating
        // that on later turns does no harm.
        sleepsOfThisThread = &logicSleeps;
        if (onTurn)
            onTurn();
        // Raised after onTurn, so a counted turn has finished its changes.
        ++logicTurns;
    }

    void draw(DrawPoolType type) override
    {
        g_drawPool.preDraw(type, [&] {
            if (scene)
                scene();
            // A pool without a frame buffer is executed in every frame.
            if (type == FOREGROUND_MAP)
                g_drawPool.addAction([this] { ++frames; });
        });
    }

    std::function<void()> onTurn;
    std::function<void()> scene;
    std::atomic<int> logicTurns = 0;
    // Raised by an action when the pool is executed, not when draw records it, so it counts frames
    // that were really drawn.
    std::atomic<int> frames = 0;
};

// Initializes the global application on the test's thread and runs both loops until an observer
// thread has seen enough. Defaults are restored before and after, because the globals outlive the
// test.
class TwoLoops : public testing::Test {
protected:
    TwoLoops()
    {
        restoreApplicationDefaults();
        // The file has to be there before init. The small atlas sizes keep the graphics setup
        // light.
        files.add("config.ini", "[graphics]\nmapAtlasSize = 256\nforegroundAtlasSize = 256\n");
        g_app.init({"korvu"}, client);
        sleepsOfThisThread = &mainSleeps;
    }
    ~TwoLoops() override
    {
        g_app.terminate();
        restoreApplicationDefaults();
    }

    /// Runs the loops for as long as the observer takes.
    static void runWhile(const std::function<void()>& observe)
    {
        // The observer must exist before run, which blocks this thread until exit. A failed ASSERT
        // in observe returns from observe alone, so the exit event is still posted and the loops
        // end. The jthread joins when this function returns.
        const std::jthread observer([&] {
            EXPECT_TRUE(waitUntil([] { return hasLogicThread(); }));
            observe();
            g_dispatcher.addEvent([] { g_app.exit(); });
        });
        g_app.run();
    }

    static bool grows(const std::atomic<int>& counter, int amount)
    {
        // The goal is relative to the count at the call: with a count of 7 and an amount of 2 it
        // waits for 9.
        const int goal = counter + amount;
        return waitUntil([&] { return counter >= goal; });
    }

    static bool logicRateBecomes(int rate)
    {
        return waitUntil([rate] { return g_appState.processingFrames().getLimit() == rate; });
    }

    bool removeLimits()
    {
        // A turn that began under the old limit may still sleep. Two more turns of both loops see
        // it through, so that callers can take their snapshot afterwards.
        g_appState.resetTargetFps();
        return logicRateBecomes(0) && grows(client.logicTurns, 2) && grows(client.frames, 2);
    }

    MountedResources files;
    TestClient client;
};

TEST_F(TwoLoops, BothSleepUnderAFrameLimitAndNeitherWithoutOne)
{
    EXPECT_EQ(g_appState.graphicsFrames().getLimit(), 60);
    EXPECT_EQ(g_appState.processingFrames().getLimit(), 60);
    // Low enough that even a slow machine has time left in each frame.
    g_appState.setTargetFps(5);

    runWhile([&] {
        // A target of 5 frames slows the drawing, while the logic loop goes to a limit of 500.
        ASSERT_TRUE(logicRateBecomes(500));
        EXPECT_TRUE(grows(mainSleeps, 2));
        EXPECT_TRUE(grows(logicSleeps, 10));
        // Two above the target, to leave room for measuring error.
        EXPECT_LE(g_appState.getFps(), 7);

        ASSERT_TRUE(removeLimits());
        const std::pair<int, int> before(mainSleeps, logicSleeps);
        EXPECT_TRUE(grows(client.frames, 10) && grows(client.logicTurns, 10));
        // One sleep on either thread during those ten frames and turns would make the pairs
        // differ.
        EXPECT_EQ(before, std::pair(mainSleeps.load(), logicSleeps.load()));

        g_appState.setMaxFps(5);
        EXPECT_TRUE(logicRateBecomes(500));
    });
}

TEST_F(TwoLoops, BothSleepAndDrawNothingWhileTheWindowIsHidden)
{
    runWhile([&] {
        ASSERT_TRUE(removeLimits());
        g_dispatcher.addEvent([] { g_window.hide(); });
        // Without limits the hidden window is what is left to make the loops sleep. Two sleeps
        // also let a frame already under way finish before the snapshot.
        ASSERT_TRUE(grows(mainSleeps, 2) && grows(logicSleeps, 2));

        const std::pair<int, int> before(client.frames, client.logicTurns);
        EXPECT_TRUE(grows(mainSleeps, 5) && grows(logicSleeps, 5));
        EXPECT_EQ(before, std::pair(client.frames.load(), client.logicTurns.load()));

        g_dispatcher.addEvent([] { g_window.show(); });
        EXPECT_TRUE(grows(client.frames, 2));
    });
}

// Its worth is in running under the thread sanitizer: all that the two loops share changes all the time.
TEST_F(TwoLoops, ShareTexturesShadersAndFramesWhileAllOfThemChange)
{
    files.add("tile.png", encodePng(*makeQuarteredImage({16, 16})));
    const std::vector frames{makeImage({8, 8}, Color::red), makeImage({8, 8}, Color::blue)};
    const auto animation = std::make_shared<AnimatedTexture>(Size(8, 8), frames, std::vector<uint16_t>{1, 1}, 0);
    animation->allowAtlasCache();
    TexturePtr passing;
    bool smooth = false;
    g_textures.liveReload();
    g_appState.setTargetFps(200);

    // The lambda keeps lastFrame between turns. It starts at -1, which no frame count equals, so
    // the first turn already makes its changes.
    client.onTurn = [&, lastFrame = -1]() mutable {
        animation->update();
        const int frame = client.frames;
        // Stores the new count and compares the old one in one step. The logic loop may turn
        // several times within a frame, and the changes below are made once per count.
        if (std::exchange(lastFrame, frame) == frame)
            return;

        // Frames 0 to 3 are smooth, 4 to 7 are not, and 8 begins again, so the same file is asked
        // for in both forms.
        smooth = frame % 8 < 4;
        if (frame % 3 == 0) {
            passing = std::make_shared<Texture>(makeImage({16, 16}, Color::green));
            passing->allowAtlasCache();
        }
        if (frame % 10 == 0) {
            g_shaders.clear();
            g_shaders.createFragmentShaderFromCode("plain", "void main() { gl_FragColor = vec4(1.0); }", false);
            g_textures.clearCache();
            // As frame is a multiple of 10 here, the width alternates between 640 and 650.
            g_window.resize({640 + frame % 20, 480});
        } else if (const auto program = g_shaders.getShader("plain"); program && frame % 10 == 5) {
            // Runs at counts such as 5 and 15, halfway between two clearings, on a program that
            // may already be in use for drawing.
            program->addMultiTexture("/tile");
            g_drawPool.get(MAP)->getFrameBuffer()->doScreenshot("map.png");
        }
        EXPECT_FALSE(g_drawPool.getStats().empty());
    };
    client.scene = [&] {
        g_drawPool.addTexturedRect({0, 0, 32, 32}, passing);
        g_drawPool.addTexturedRect({32, 0, 32, 32}, animation);
        g_drawPool.setShaderProgram(g_shaders.getShader("plain"), true);
        g_drawPool.bindFrameBuffer({16, 16});
        g_drawPool.addTexturedRect({0, 0, 16, 16}, animation->getCurrentFrame());
        g_drawPool.releaseFrameBuffer({0, 32, 16, 16});
        g_drawPool.addTexturedRect({100, 100, 16, 16}, g_textures.getTexture("/tile", smooth));
    };
    g_drawPool.get(MAP)->resize({64, 64});

    runWhile([&] {
        // Ten waits of ten frames give each batch a waiting time of its own, so a slow machine
        // does not fail the whole hundred at once.
        for (int batch = 0; batch < 10; ++batch)
            ASSERT_TRUE(grows(client.frames, 10));
        // Frames go on while a busy logic thread has not yet passed the request on, so they count from then.
        const auto asked = std::make_shared<std::atomic<bool>>(false);
        // The event shares ownership of the flag, as it may run after a failed ASSERT has already
        // left this function.
        g_dispatcher.addEvent([asked] {
            g_app.doScreenshot("screen.png");
            *asked = true;
        });
        ASSERT_TRUE(waitUntil([&] { return asked->load(); }));
        ASSERT_TRUE(grows(client.frames, 5));
    });
    // The screenshot has to be finished by the pool before its file can be read.
    g_threadPool.wait();

    const Shot shot(Image::loadFromMemory(files.written.read("screen.png")));
    EXPECT_EQ(shot.at(10, 10), Color::green);
    // This point is 2 right and 13 down inside the tile drawn at (100, 100), in its lower left
    // quarter.
    EXPECT_EQ(shot.at(102, 113), Color::blue);
}

} // namespace
