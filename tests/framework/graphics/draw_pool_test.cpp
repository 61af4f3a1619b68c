// Recording and committing, without a display.
#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/image/image.h"
#include "framework/graphics/texture/texture.h"
#include "support/core/manual_clock.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

using enum DrawPoolType;
using Draw = std::function<void()>;
using Shape = std::vector<std::size_t>;

// Drawing goes through this const reference, while init and terminate are called on g_drawPool
// itself.
const DrawPoolManager& pools = g_drawPool;
constexpr Rect box(0, 0, 10, 10);
constexpr Rect otherBox(20, 0, 10, 10);

class DrawPoolTest : public testing::Test {
protected:
    // The clock and the texture are members, so they exist before the pools start and are
    // destroyed after terminate.
    DrawPoolTest() { g_drawPool.init({}); }
    ~DrawPoolTest() override { g_drawPool.terminate(); }

    static std::span<const DrawObject> record(DrawPoolType type, const Draw& draw)
    {
        // Without this request, a recording equal to the previous one would not be handed over,
        // and tests that record the same draws repeatedly would get no new frame.
        pools.repaint(type);
        pools.preDraw(type, draw);
        // The span owns nothing, so it should be read before the next recording into the same
        // pool.
        return pools.get(type)->takeFrame();
    }

    /// The vertex count of each object; 0 stands for an action.
    static Shape shapeOf(std::span<const DrawObject> frame)
    {
        Shape shape;
        for (const DrawObject& object : frame)
            shape.push_back(object.coords ? object.coords->getVertexCount() : 0);
        return shape;
    }

    static bool takePending(DrawPoolType type)
    {
        // Has to be asked before the frame is taken, since taking it uses up the pending state.
        // Taking it also lets the next call start afresh.
        const bool pending = pools.get(type)->hasPendingFrame();
        pools.get(type)->takeFrame();
        return pending;
    }

    static bool handsOver(DrawPoolType type, const Draw& draw)
    {
        // Unlike record, this asks for no repaint, so the answer is the pool's own decision on
        // whether the content changed.
        pools.preDraw(type, draw);
        return takePending(type);
    }

    // Time stands still unless a test moves it, so a refresh delay cannot run out by accident.
    ManualClock clock;
    TexturePtr texture = std::make_shared<Texture>(std::make_shared<Image>(Size(16, 16)));
};

void drawRedBlueRed()
{
    pools.addFilledRect(box, Color::red);
    pools.addFilledRect(box, Color::blue);
    pools.addFilledRect(otherBox, Color::red);
    pools.addFilledRect(box, Color::red);
}

void drawBox()
{
    pools.addFilledRect(box, Color::red);
}

TEST_F(DrawPoolTest, MergesNeighboursAndInGroupingPoolsTheWholeFrame)
{
    // LIGHT merges neighbours alone: red, blue, then two reds together. CREATURE_INFORMATION also
    // reaches back past the blue box, joining all three reds into 18 vertices although the last
    // one overlaps the blue.
    EXPECT_EQ(shapeOf(record(LIGHT, drawRedBlueRed)), (Shape{6, 6, 12}));
    EXPECT_EQ(shapeOf(record(CREATURE_INFORMATION, drawRedBlueRed)), (Shape{18, 6}));
    EXPECT_EQ(shapeOf(record(CREATURE_INFORMATION,
                             [] {
                                 drawRedBlueRed();
                                 // A flush closes the groups so far: the red box after it starts
                                 // an object of its own and does not join the 18.
                                 pools.flush();
                                 drawBox();
                             })),
              (Shape{18, 6, 6}));
}

TEST_F(DrawPoolTest, EveryPartOfTheStateKeepsDrawsApart)
{
    const std::pair<const char*, Draw> changes[] = {
        {"opacity", [] { pools.setOpacity(0.5F); }},
        {"clip size",
         [] {
             pools.setClipRect({0, 0, 5, 6});
         }},
        {"composition", [] { pools.setCompositionMode(CompositionMode::MULTIPLY); }},
        {"equation", [] { pools.setBlendEquation(BlendEquation::MAX); }},
        {"transform", [] { pools.translate(1, 0); }},
    };
    for (const auto& change : changes) {
        // The pool is a grouping one, so the two equal boxes would become a single object of 12
        // vertices if the change between them went unnoticed.
        const auto frame = record(CREATURE_INFORMATION, [&] {
            pools.setClipRect({0, 0, 5, 5});
            drawBox();
            change.second();
            drawBox();
        });
        EXPECT_EQ(shapeOf(frame), (Shape{6, 6})) << change.first;
    }
}

TEST_F(DrawPoolTest, InvalidDrawsRecordNothingButUseUpOnceValues)
{
    CoordsBuffer textured;
    textured.addRect(box, box);
    CoordsBuffer halfTextured = textured;
    // Now there are vertices for two rectangles but texture coordinates for one, a mismatch that
    // must be refused when a texture is used.
    halfTextured.addRect(box);

    const Draw draws[] = {
        [] { pools.addFilledRect(Rect::fromEdges(5, 5, 4, 10), Color::red); },
        [] {
            pools.addFilledTriangle({1, 1}, {5, 5}, {1, 1}, Color::red);
        },
        [] { pools.addBoundingRect(box, Color::red, 0); },
        [&] { pools.addTexturedRect(box, texture, Rect()); },
        [] { pools.addTexturedRect(box, nullptr, box); },
        [&] { pools.addTexturedCoordsBuffer(texture, CoordsBuffer()); },
        [&] { pools.addTexturedCoordsBuffer(nullptr, textured); },
        [&] { pools.addTexturedCoordsBuffer(texture, halfTextured); },
    };
    for (const Draw& draw : draws) {
        const auto frame = record(LIGHT, [&] {
            pools.setOpacity(0.5F, true);
            draw();
            // The refused draw has still consumed the once value. Otherwise the 0.5 would leak
            // into whichever draw came next.
            EXPECT_EQ(pools.getOpacity(), 1.0F);
        });
        EXPECT_TRUE(frame.empty()) << &draw - draws;
    }
}

TEST_F(DrawPoolTest, OnceValuesHoldForOneDrawAndTheFirstSavedValueReturns)
{
    const auto frame = record(LIGHT, [] {
        pools.setOpacity(0.8F);
        pools.setOpacity(0.5F, true);
        // A second once value replaces the first but must not save it as the value to go back to.
        // The first box is drawn with 0.25 and the second with 0.8, not 0.5.
        pools.setOpacity(0.25F, true);
        pools.setClipRect(otherBox, true);
        pools.setCompositionMode(CompositionMode::ADD, true);
        pools.setBlendEquation(BlendEquation::MAX, true);
        drawBox();
        drawBox();
    });
    const auto valuesOf = [](const PoolState& state) {
        return std::tuple(state.opacity, state.clipRect.isValid(), state.compositionMode, state.blendEquation);
    };
    ASSERT_EQ(frame.size(), 2U);
    EXPECT_EQ(valuesOf(frame[0].state), std::tuple(0.25F, true, CompositionMode::ADD, BlendEquation::MAX));
    EXPECT_EQ(valuesOf(frame[1].state), std::tuple(0.8F, false, CompositionMode::NORMAL, BlendEquation::ADD));
}

TEST_F(DrawPoolTest, ScaleReplacesTheTransformOnlyWhenTheFactorChanges)
{
    const auto frame = record(LIGHT, [] {
        pools.translate(10, 0);
        // A new factor replaces the whole matrix, so the move by 10 is lost. The later move by (3,
        // 4) stays, because scaling by 2 again changes nothing.
        pools.scale(2);
        pools.translate(3, 4);
        pools.scale(2);
        pools.pushTransformMatrix();
        pools.rotate({5, 5}, 1);
        pools.popTransformMatrix();
        // One pop more than there were pushes; it leaves the matrix alone.
        pools.popTransformMatrix();
        drawBox();
    });
    EXPECT_EQ(frame[0].state.transformMatrix.values(), (Matrix3::Values{2, 0, 0, 0, 2, 0, 3, 4, 1}));
}

TEST_F(DrawPoolTest, OrdersAreCommittedInTurnAndActionsIgnoreThem)
{
    const Draw draw = [] {
        pools.setDrawOrder(DrawOrder::FOURTH);
        pools.addBoundingRect(box, Color::red);
        pools.addAction([] {});
        pools.setDrawOrder(DrawOrder::SECOND);
        pools.addFilledTriangle({0, 0}, {1, 0}, {0, 1}, Color::blue);
        // A value beyond the last order is treated as FOURTH, so this box joins the bounding
        // rectangle: four sides of 6 vertices plus 6 make 30.
        pools.setDrawOrder(static_cast<DrawOrder>(200));
        drawBox();
    };
    EXPECT_EQ(shapeOf(record(LIGHT, draw)), (Shape{0, 3, 30}));
    // The second action places the map's frame buffer on the screen.
    EXPECT_EQ(shapeOf(record(MAP, draw)), (Shape{3, 0, 0, 30}));
}

TEST_F(DrawPoolTest, FrameBufferPoolDropsOnlyATrulyIdenticalConsecutiveDraw)
{
    CoordsBuffer coords;
    // Same geometry as drawBox, but drawn through another call. That is enough for it not to count
    // as identical, so both are kept and give 12 vertices.
    coords.addRect(box);
    const std::pair<Draw, std::size_t> cases[] = {
        {drawBox, 6},
        {[] {
             pools.addFilledRect({0, 0, 10, 11}, Color::red);
         },
         12},
        {[] { pools.addBoundingRect(box, Color::red); }, 30},
        {[&] { pools.addTexturedCoordsBuffer(nullptr, coords, Color::red); }, 12},
    };
    for (const auto& test : cases) {
        const auto frame = record(MAP, [&] {
            drawBox();
            test.first();
        });
        // The trailing 0 is the action that places the frame buffer.
        EXPECT_EQ(shapeOf(frame), (Shape{test.second, 0}));
    }
}

TEST_F(DrawPoolTest, AnyChangeOfGeometryMakesANewFrame)
{
    const auto bufferOf = [](const Rect& dest, const Rect& src) {
        CoordsBuffer coords;
        coords.addRect(dest, src);
        return coords;
    };
    const auto nested = [](const Size& size, const Rect& dest, Flip flip) {
        pools.bindFrameBuffer(size);
        drawBox();
        pools.releaseFrameBuffer(dest, flip);
    };
    // Each scene is drawn with 0 and then 1, and differs between the two in one property, such as
    // a size, a source, a flip or an order.
    const std::function<void(int)> scenes[] = {
        [](int n) {
            pools.addFilledRect({0, 0, 10, 10 + n}, Color::red);
        },
        [&](int n) { pools.addTexturedRect(box, texture, Rect(0, 0, 8 + n, 8)); },
        [](int n) {
            pools.addBoundingRect({n, 0, 10, 10}, Color::red);
        },
        [](int n) { pools.addBoundingRect(box, Color::red, static_cast<uint16_t>(1 + n)); },
        [](int n) {
            // Both coordinates of the corner change together, from (0, 15) to (1, 0).
            pools.addFilledTriangle({n, 15 - 15 * n}, {50, 0}, {50, 50}, Color::red);
        },
        [&](int n) {
            pools.addTexturedCoordsBuffer(texture, bufferOf({0, 0, 10, 10 + n}, box));
        },
        [&](int n) {
            pools.addTexturedCoordsBuffer(texture, bufferOf(box, {n, 0, 10, 10}));
        },
        [&](int n) {
            nested({10 + n, 10}, box, Flip::None);
        },
        [&](int n) {
            nested({10, 10}, {0, 0, 10 + n, 10}, Flip::None);
        },
        [&](int n) {
            nested({10, 10}, box, static_cast<Flip>(n));
        },
        [](int n) {
            pools.setDrawOrder(static_cast<DrawOrder>(n));
            drawBox();
        },
    };
    for (const auto& scene : scenes) {
        SCOPED_TRACE(&scene - scenes);
        EXPECT_TRUE(handsOver(MAP, [&] { scene(0); }));
        // The repeated scene must be recognised as unchanged; without this check, a pool that
        // always handed over would pass.
        EXPECT_FALSE(handsOver(MAP, [&] { scene(0); }));
        EXPECT_TRUE(handsOver(MAP, [&] { scene(1); }));
    }
}

TEST_F(DrawPoolTest, MovingThePoolOnTheScreenMakesANewFrame)
{
    const auto show = [](const Rect& dest, const Rect& src, const Color& clear) {
        pools.preDraw(MAP, drawBox, {}, dest, src, clear);
        return takePending(MAP);
    };
    EXPECT_TRUE(show(box, box, Color::black));
    EXPECT_FALSE(show(box, box, Color::black));
    // From here on each call alters one argument: the destination, then the source, then the clear
    // colour.
    EXPECT_TRUE(show(otherBox, box, Color::black));
    EXPECT_TRUE(show(otherBox, otherBox, Color::black));
    EXPECT_TRUE(show(otherBox, otherBox, Color::red));
}

TEST_F(DrawPoolTest, RepaintBetweenOrDuringRecordingsForcesOneHandOver)
{
    ASSERT_TRUE(handsOver(MAP, drawBox));
    pools.repaint(MAP);
    EXPECT_TRUE(handsOver(MAP, drawBox));
    // The request has been used up by the hand-over before, so an equal recording is dropped
    // again.
    EXPECT_FALSE(handsOver(MAP, drawBox));
    EXPECT_TRUE(handsOver(MAP, [] {
        // A request made during a recording applies to that same recording and does not carry over
        // to the next.
        pools.repaint(MAP);
        drawBox();
    }));
    EXPECT_FALSE(handsOver(MAP, drawBox));
}

TEST_F(DrawPoolTest, UnchangedFrameIsRefreshedAfterTheShorterDelay)
{
    const Draw withShader = [] {
        // FOREGROUND refreshes after 100 ms by itself, and a shader shortens that to 50. The map
        // pool gets a delay of 50 here through the shader.
        pools.getCurrentPool()->useShaderRefreshDelay();
        drawBox();
    };
    const struct {
        DrawPoolType type;
        Draw draw;
        int delay;
    } cases[] = {{FOREGROUND, drawBox, 100}, {FOREGROUND, withShader, 50}, {MAP, withShader, 50}};
    for (const auto& [type, draw, delay] : cases) {
        record(type, draw);
        clock.advance(delay - 1);
        EXPECT_FALSE(pools.get(type)->canRepaint());
        // The recording refused at this point must not restart the delay, or the pool would not be
        // due one millisecond later.
        EXPECT_FALSE(handsOver(type, draw));
        clock.advance(1);
        EXPECT_TRUE(pools.get(type)->canRepaint());
        EXPECT_TRUE(handsOver(type, draw));
    }
}

TEST_F(DrawPoolTest, CanRepaintNeedsADelayAnEnabledPoolAndATakenFrame)
{
    // LIGHT has no refresh delay, so even an explicit request does not make canRepaint true.
    pools.repaint(LIGHT);
    EXPECT_FALSE(pools.get(LIGHT)->canRepaint());

    DrawPool& pool = *pools.get(FOREGROUND);
    pools.preDraw(FOREGROUND, drawBox);
    pool.repaint();
    // The frame recorded above has not been taken yet, which holds back another one despite the
    // request.
    EXPECT_FALSE(pool.canRepaint());
    pool.takeFrame();
    EXPECT_TRUE(pool.canRepaint());
    pool.setEnabled(false);
    EXPECT_FALSE(pool.canRepaint());
}

TEST_F(DrawPoolTest, DrawsRecordedFromAnotherPoolWaitForTheirOwnCommit)
{
    // Several rounds show that nothing piles up: the information pool gives 18 and 6 vertices each
    // time.
    for (int frame = 0; frame < 3; ++frame) {
        const auto map = record(MAP, [] {
            {
                // While this object lives, draws go to the other pool. When it is destroyed, the
                // map is selected again and receives the box.
                const DrawPoolManager::Selection information(CREATURE_INFORMATION);
                drawRedBlueRed();
            }
            drawBox();
        });
        EXPECT_EQ(shapeOf(map), (Shape{6, 0}));
        // The empty function adds nothing; it merely commits what was recorded into this pool
        // during the map's turn.
        EXPECT_EQ(shapeOf(record(CREATURE_INFORMATION, {})), (Shape{18, 6}));
    }
}

TEST_F(DrawPoolTest, CallsWithoutAPoolOrABindDoNothing)
{
    // Outside preDraw no pool is selected, so these calls have no state to change and the opacity
    // reads as its default of 1.
    pools.setOpacity(0.5F);
    pools.bindFrameBuffer({10, 10});
    drawBox();
    // LAST stands for no pool, so the function must not be run.
    pools.preDraw(LAST, [] { ADD_FAILURE(); });
    EXPECT_EQ(pools.getOpacity(), 1.0F);
    EXPECT_TRUE(record(LIGHT, [] { pools.releaseFrameBuffer(box); }).empty());
}

TEST_F(DrawPoolTest, ExceptionDropsTheRecordingAndDeselectsThePool)
{
    const Draw failing = [] {
        drawBox();
        // The bind is left open by the exception. Neither it nor the box before it may appear in
        // the next recording, which has to hold 6 vertices and nothing else.
        pools.bindFrameBuffer({10, 10});
        throw std::runtime_error("a script failed");
    };
    EXPECT_THROW(pools.preDraw(LIGHT, failing), std::runtime_error);
    EXPECT_EQ(pools.getCurrentType(), LAST);
    EXPECT_FALSE(pools.get(LIGHT)->hasPendingFrame());
    EXPECT_EQ(shapeOf(record(LIGHT, drawBox)), Shape{6});
}

TEST_F(DrawPoolTest, FrameKeepsItsTextureUntilItIsReplaced)
{
    const std::weak_ptr<Texture> weak = texture;
    // The exchange empties the fixture's pointer, so once the call returns the recorded frame is
    // what keeps the texture alive.
    record(LIGHT, [&] { pools.addTexturedRect(box, std::exchange(texture, nullptr)); });
    EXPECT_FALSE(weak.expired());
    record(LIGHT, drawBox);
    // The release is checked after two further frames, not straight after the first replacement.
    record(LIGHT, drawBox);
    EXPECT_TRUE(weak.expired());
}

TEST_F(DrawPoolTest, ThreeFramesOfVertexBuffersServeForEver)
{
    std::set<const CoordsBuffer*> seen;
    for (int frame = 0; frame < 10; ++frame) {
        for (const DrawObject& object : record(LIGHT, drawRedBlueRed))
            seen.insert(object.coords.get());
    }
    // Ten frames of three objects would need 30 buffers if each were new. Three frames' worth are
    // reused in turn, which makes nine distinct addresses.
    EXPECT_EQ(seen.size(), 9U);
}

} // namespace
