// Frames recorded through the pools, executed by OpenGL and read back.
#include "framework/core/thread_pool.h"
#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/gl/frame_buffer.h"
#include "framework/graphics/gl/painter.h"
#include "framework/graphics/image/image.h"
#include "framework/graphics/texture/texture.h"
#include "support/core/log_capture.h"
#include "support/graphics/render_fixture.h"
#include "support/resources/mounted_resources.h"

#include <climits>
#include <numbers>

namespace {

using enum DrawPoolType;
using Drawing = RenderTest;

// Namespace scope lets the recording lambdas below use the pools with an empty capture list.
const DrawPoolManager& pools = g_drawPool;
// Larger than most clip rectangles and buffers in these tests, so a fill with it shows exactly
// what clipping or a buffer's size leaves over.
constexpr Rect screen(0, 0, 256, 256);

TEST_F(Drawing, ShapesCoverExactlyTheirPixels)
{
    const Shot shot = render([] {
        pools.addFilledRect({10, 20, 30, 40}, Color::red);
        pools.addBoundingRect({100, 20, 30, 40}, Color(0, 0, 255), 3);
        pools.addFilledTriangle({0, 100}, {100, 100}, {0, 200}, Color::green);
    });
    EXPECT_EQ(shot.boundsOf(Color::red), Rect(10, 20, 30, 40));
    EXPECT_EQ(shot.count(Color::red), 30 * 40);
    EXPECT_EQ(shot.boundsOf(Color::blue), Rect(100, 20, 30, 40));
    // The border lies inside the rectangle: 3 pixels off each side leave a hole of 24 x 34, so
    // 1200 - 816 = 384 pixels are blue.
    EXPECT_EQ(shot.count(Color::blue), 30 * 40 - 24 * 34);
    // The slanted edge runs where x + (y - 100) = 100. The point (45, 145) gives 90 and lies
    // inside, (55, 155) gives 110 and lies outside.
    EXPECT_EQ(shot.at(45, 145), Color::green);
    EXPECT_EQ(shot.at(55, 155), Color::black);
}

TEST_F(Drawing, TexturesAreCutStretchedTintedTiledAndTurnedOver)
{
    const auto texture = std::make_shared<Texture>(makeQuarteredImage({4, 4}));
    const auto draw = [&](DrawMethodType type, const Rect& dest) {
        return render([&] {
            pools.getCurrentPool()->add(Color::white, texture, {.type = type, .dest = dest, .src = {0, 0, 4, 4}});
        });
    };
    // Red is the top left quarter of the texture and green the top right one, so green fills the
    // right half of the upper half. Turned upside down, it moves 10 pixels down and stays on the
    // right.
    EXPECT_EQ(draw(DrawMethodType::RECT, {10, 10, 40, 20}).boundsOf(Color::green), Rect(30, 10, 20, 10));
    EXPECT_EQ(draw(DrawMethodType::UPSIDEDOWN_RECT, {10, 10, 40, 20}).boundsOf(Color::green), Rect(30, 20, 20, 10));
    // Tiles of 4 x 4 start at columns 0, 4 and 8 and the last is cut after 2 pixels. Each has 2 x
    // 2 red pixels at its left, which gives 6 columns x 2 rows = 12.
    EXPECT_EQ(draw(DrawMethodType::REPEATED_RECT, {10, 10, 10, 4}).count(Color::red), 12);

    // The source is the bottom right quarter alone. A tint multiplies the texture, so exact orange
    // over the whole target also shows that no neighbouring quarter bleeds in when the 2 x 2
    // pixels are stretched.
    const Shot tinted = render([&] { pools.addTexturedRect({0, 0, 8, 8}, texture, {2, 2, 2, 2}, Color::orange); });
    EXPECT_EQ(tinted.boundsOf(Color::orange), Rect(0, 0, 8, 8));
}

TEST_F(Drawing, ClipRectCutsInEveryPool)
{
    for (const DrawPoolType type : {MAP, LIGHT, FOREGROUND}) {
        const Shot shot = render(
            [] {
                pools.setClipRect({10, 20, 100, 50});
                pools.addFilledRect(screen, Color::red);
                // Edges at INT_MAX must not overflow on the way to the clip rectangle. What
                // remains of the screen is 256 - 200 = 56 by 256 - 240 = 16 pixels.
                pools.setClipRect(Rect::fromEdges(200, 240, INT_MAX, INT_MAX));
                pools.addFilledRect(screen, Color::green);
                // This rectangle ends at -30 on both axes, so it misses the screen and nothing
                // blue may appear.
                pools.setClipRect({-50, -50, 20, 20});
                pools.addFilledRect(screen, Color::blue);
            },
            type);
        EXPECT_EQ(shot.boundsOf(Color::red), Rect(10, 20, 100, 50));
        EXPECT_EQ(shot.boundsOf(Color::green), Rect(200, 240, 56, 16));
        EXPECT_EQ(shot.count(Color::blue), 0);
        // A pool keeps its last picture, so an empty frame is drawn to keep this one out of the
        // next round's shot.
        render({}, type);
    }
}

TEST_F(Drawing, OpacityAndCompositionModesBlend)
{
    // Expected values for source (51, 102, 255) on (200, 100, 50), by red channel: NORMAL at 0.25
    // gives 200 * 0.75 + 51 * 0.25 = 162.75. MULTIPLY gives 200 * 51 / 255 = 40, and at 0.5 half
    // of the 200 is added to it: 140. ADD gives (51 + 200) * (1 - 51 / 255) = 200.8. REPLACE and
    // LIGHT come out as if the opacity were 1.
    const struct {
        CompositionMode mode;
        float opacity;
        Rgba expected;
    } cases[] = {
        {CompositionMode::NORMAL, 1.0F, {51, 102, 255}},
        {CompositionMode::NORMAL, 0.25F, {163, 101, 101}},
        {CompositionMode::MULTIPLY, 1.0F, {40, 40, 50}},
        {CompositionMode::MULTIPLY, 0.5F, {140, 90, 75}},
        {CompositionMode::ADD, 1.0F, {201, 121, 0}},
        {CompositionMode::REPLACE, 0.5F, {51, 102, 255}},
        {CompositionMode::DESTINATION_BLENDING, 1.0F, {200, 100, 50}},
        {CompositionMode::LIGHT, 0.5F, {40, 40, 50}},
    };
    for (const auto& test : cases) {
        const Shot shot = render(
            [&] {
                // Destination blending reads the alpha channel, which is not written on the screen by default.
                pools.setCompositionMode(CompositionMode::REPLACE);
                // Queued as an action so that it takes effect when the pool is executed, before
                // the background fill that has to write its alpha.
                pools.addAction([] { g_painter->setAlphaWriting(true); });
                pools.addFilledRect(screen, Color(200, 100, 50));
                pools.setCompositionMode(test.mode);
                pools.setOpacity(test.opacity);
                pools.addFilledRect(screen, Color(51, 102, 255));
            },
            LIGHT);
        EXPECT_TRUE(isNear(shot.at(5, 5), test.expected)) << static_cast<int>(test.mode);
    }
}

TEST_F(Drawing, RotationTurnsClockwiseAfterEarlierTransforms)
{
    const Shot shot = render([] {
        pools.scale(2);
        pools.translate(100, 100);
        pools.rotate({100, 100}, std::numbers::pi_v<float> / 2);
        pools.addFilledRect({10, 0, 20, 5}, Color::red);
    });
    // The calls apply to the points in order. Scaling gives x 20 to 60 and y 0 to 10, moving gives
    // x 120 to 160 and y 100 to 110, and a quarter turn about (100, 100) gives x 90 to 100 and y
    // 120 to 160.
    EXPECT_EQ(shot.boundsOf(Color::red), Rect(90, 120, 10, 40));
}

TEST_F(Drawing, NestedFrameBufferIsScaledAndFlippedInEveryPoolAndOrder)
{
    const auto texture = std::make_shared<Texture>(makeQuarteredImage({4, 4}));
    // The 10 x 10 buffer is shown at four times its size, so its red quarter becomes 20 x 20 and a
    // flip moves it by 20. The value 7 is no flag combination to act on and must draw like None.
    const std::pair<Flip, Rect> flips[] = {{Flip::None, {100, 50, 20, 20}},
                                           {Flip::Horizontal, {120, 50, 20, 20}},
                                           {Flip::Vertical, {100, 70, 20, 20}},
                                           {static_cast<Flip>(7), {100, 50, 20, 20}}};
    for (const DrawPoolType type : {MAP, FOREGROUND_MAP, FOREGROUND}) {
        for (const auto& flip : flips) {
            const Shot shot = render(
                [&] {
                    pools.setDrawOrder(DrawOrder::SECOND);
                    pools.bindFrameBuffer({10, 10});
                    pools.addTexturedRect({0, 0, 10, 10}, texture);
                    pools.releaseFrameBuffer({100, 50, 40, 40}, flip.first);
                },
                type);
            EXPECT_EQ(shot.boundsOf(Color::red), flip.second) << static_cast<int>(type);
        }
        render({}, type);
    }
}

TEST_F(Drawing, OuterStateAppliesToTheBufferAsAWholeAndOnceValuesEndWithIt)
{
    const Shot shot = render(
        [] {
            pools.setClipRect({0, 0, 30, 256});
            pools.setOpacity(0.5F, true);
            pools.bindFrameBuffer({40, 40});
            // This clip is in the buffer's own coordinates and would reach 10 + 30 = 40 on the
            // screen, so the black pixel at x = 30 below is owed to the outer clip.
            pools.setClipRect({0, 0, 30, 256});
            pools.addFilledRect(screen, Color::red);
            pools.addFilledRect(screen, Color::blue);
            pools.releaseFrameBuffer({10, 100, 40, 40});
            pools.addFilledRect({0, 0, 50, 10}, Color::green);
        },
        LIGHT);
    // Blue covers red at full strength within the buffer, and the half opacity then applies to the
    // result. Applied to each fill instead, it would let some red through.
    EXPECT_TRUE(isNear(shot.at(29, 120), {0, 0, 128}));
    EXPECT_EQ(shot.at(30, 120), Color::black);
    // The exact green shows that the opacity set for one use is gone, and the width of 30 that the
    // outer clip is still in force.
    EXPECT_EQ(shot.boundsOf(Color::green), Rect(0, 0, 30, 10));
}

TEST_F(Drawing, DeepUnbalancedAndEmptyFrameBuffersDoNoHarm)
{
    render(
        [] {
            for (int depth = 0; depth < 20; ++depth)
                pools.bindFrameBuffer({8, 8});
            pools.addFilledRect(screen, Color::red);
            for (int depth = 0; depth < 20; ++depth)
                pools.releaseFrameBuffer({0, 0, 8, 8});
            // A size without area, and no release to match it.
            pools.bindFrameBuffer({0, -5});
            pools.addFilledRect(screen, Color::blue);
        },
        LIGHT);
    const Shot shot = render([] { pools.addFilledRect({50, 50, 5, 5}, Color::green); });
    // Red comes from the LIGHT pool's earlier picture, which is still composed although this frame
    // was recorded elsewhere. It also shows that a draw passes through all 20 nested buffers.
    EXPECT_EQ(shot.boundsOf(Color::red), Rect(0, 0, 8, 8));
    EXPECT_EQ(shot.boundsOf(Color::green), Rect(50, 50, 5, 5));
    EXPECT_EQ(shot.count(Color::blue), 0);
}

TEST_F(Drawing, PoolsStackInOrderAndADisabledOneIsLeftOut)
{
    // Listed from the top layer to the bottom one and drawn in that order, so the stacking cannot
    // come from the order of recording. Each pass below checks the topmost colour and then
    // disables its pool to bare the next.
    const std::pair<DrawPoolType, Color> layers[] = {{FOREGROUND, Color::red},
                                                     {FOREGROUND_MAP, Color::green},
                                                     {LIGHT, Color::blue},
                                                     {CREATURE_INFORMATION, Color::yellow},
                                                     {MAP, Color::white}};
    for (const auto& layer : layers)
        render([&] { pools.addFilledRect(screen, layer.second); }, layer.first);
    for (const auto& [type, color] : layers) {
        EXPECT_EQ(present().at(5, 5), color);
        pools.get(type)->setEnabled(false);
    }
}

TEST_F(Drawing, MapIsExecutedOnceAndThenComposedFromItsBuffer)
{
    int executions = 0;
    std::string calls;
    DrawPool& map = *pools.get(MAP);
    map.resize({64, 64});
    // The picture is enlarged twofold, and exact bounds need hard edges.
    map.getFrameBuffer()->setSmooth(false);
    map.onBeforeDraw([&] { calls += "before "; });
    map.onAfterDraw([&] { calls += "after "; });
    for (int frame = 0; frame < 2; ++frame) {
        pools.preDraw(
            MAP,
            [] {
                pools.addFilledRect({16, 16, 8, 8}, Color::red);
            },
            [&] { pools.addAction([&] { ++executions; }); }, {100, 100, 64, 64}, {16, 8, 32, 32});
        // The 32 x 32 source is shown at 64 x 64: red starts at 100 + (16 - 16) * 2 = 100 and 100
        // + (16 - 8) * 2 = 116, and its 8 pixels become 16.
        EXPECT_EQ(present().boundsOf(Color::red), Rect(100, 116, 16, 16));
    }
    // Both frames record the same content, so the action ran for the first alone, while the two
    // callbacks ran at each composition.
    EXPECT_EQ(executions, 1);
    EXPECT_EQ(calls, "before after before after ");
}

TEST_F(Drawing, ClearColorFillsTheBufferFromTheNextFrameOn)
{
    pools.get(MAP)->resize({64, 64});
    for (int frame = 0; frame < 2; ++frame) {
        pools.repaint(MAP);
        pools.preDraw(MAP, {}, {}, {}, {}, Color::blue);
        // The count is 0 for the first frame and 4096 for the second: a clear colour handed over
        // with a frame is not yet used for that one.
        EXPECT_EQ(present().count(Color::blue), frame * 64 * 64);
    }
}

TEST_F(Drawing, ResizingKeepsTheLastPictureAndAPoolWithoutABufferStillTakesItsFrame)
{
    render([] { pools.addFilledRect({5, 5, 10, 10}, Color::red); });
    // The map pool was given no size here, so its frame has nowhere to go. It must still be taken,
    // or it would stay pending.
    pools.preDraw(MAP, [] { pools.addFilledRect(screen, Color::blue); });
    context.resize({100, 300});
    const Shot shot = present();
    EXPECT_EQ(shot.boundsOf(Color::red), Rect(5, 5, 10, 10));
    EXPECT_EQ(shot.count(Color::blue), 0);
    EXPECT_FALSE(pools.get(MAP)->hasPendingFrame());
}

TEST_F(Drawing, LinesIgnoreOpacity)
{
    const Shot shot = render([] {
        pools.addAction([] {
            VertexArray points;
            points.addVertex(10, 50);
            points.addVertex(100, 50);
            g_painter->setColor(Color::red);
            g_painter->setOpacity(0.1F);
            g_painter->drawLine(points, 4);
        });
    });
    EXPECT_TRUE(isNear(shot.at(50, 50), Color::red));
    EXPECT_EQ(shot.at(50, 56), Color::black);
}

TEST_F(Drawing, MapScreenshotLeavesOutTheMargin)
{
    const MountedResources files;
    const LogCapture log;
    render(
        [] {
            pools.addFilledRect(screen, Color::blue);
            pools.addFilledRect({10, 10, 226, 1}, Color::red);
        },
        MAP);
    FrameBuffer& buffer = *pools.get(MAP)->getFrameBuffer();
    buffer.doScreenshot("map.png", 30, 30);
    // A margin as wide as the buffer leaves no columns to save. This call and the next, into a
    // folder that does not exist, account for the two logged failures.
    buffer.doScreenshot("nothing.png", 256, 0);
    buffer.doScreenshot("no/such/folder.png");
    // The pictures are saved on the thread pool, so reading the files or counting the messages has
    // to wait for it.
    g_threadPool.wait();

    const Shot saved(Image::loadFromMemory(files.written.read("map.png")));
    EXPECT_EQ(saved.getSize(), Size(226, 226));
    // Red began at (10, 10) and lands at (0, 0): of the margin of 30, 10 pixels go at the left and
    // top and 20 at the right and bottom, 10 + 226 + 20 = 256.
    EXPECT_EQ(saved.boundsOf(Color::red), Rect(0, 0, 226, 1));
    EXPECT_EQ(Image::load("/map.png")->getPixel(5, 5)[3], 255);
    EXPECT_FALSE(files.written.exists("nothing.png"));
    EXPECT_EQ(log.count("Can't do map screenshot: "), 2);
}

} // namespace
