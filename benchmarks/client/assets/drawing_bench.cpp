/*
 * Weighs drawing and building a thing type against the plainest code that does similar work. The
 * functions here are the sides that the Comparison and Limit objects at the bottom pair up, and
 * they share one vial type whose first use loads the test assets. Drawing only records into the
 * map pool, so it runs inside withPools, which opens the pools before the work and closes them
 * after it.
 */
#include "client/assets/sprite_manager.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "support/client_assets/test_assets.h"
#include "support/comparison.h"

namespace {

constexpr int drawsPerFrame = 1000;

ThingType& vial()
{
    static const TestAssets assets;
    return *g_things.getThingType(TestItem::vial, ThingCategory::Item);
}

void buildPhase(benchmark::State& state)
{
    // The first call loads the assets, which must not fall into a timed turn.
    vial();
    for ([[maybe_unused]] auto turn : state) {
        state.PauseTiming();
        g_things.loadDat("/things/korvu");
        state.ResumeTiming();
        // The type is looked up again after each reload instead of being held across it.
        benchmark::DoNotOptimize(vial().getTexture(0).get());
    }
}

void decodeSprites(benchmark::State& state)
{
    const std::vector<uint32_t> ids = vial().getSprites();
    bool busy = false;
    for ([[maybe_unused]] auto turn : state) {
        for (const uint32_t id : ids)
            benchmark::DoNotOptimize(g_sprites.getSpriteImage(id, busy));
    }
}

void drawTypes()
{
    ThingType& type = vial();
    for (int index = 0; index < drawsPerFrame; ++index)
        type.draw({index, 0}, 0, 1, 1, 0, 0, Color::white);
}

void drawRectangles()
{
    const TexturePtr& texture = vial().getTexture(0);
    for (int index = 0; index < drawsPerFrame; ++index)
        g_drawPool.addTexturedRect({index + 8, 8, 16, 16}, texture, {40, 40, 16, 16}, Color::white);
}

/// Runs `work` while the pools exist and the texture is built.
void withPools(const std::function<void()>& work)
{
    // Building the texture here keeps that single cost out of the recorded frames.
    vial().getTexture(0);
    g_drawPool.init({});
    work();
    g_drawPool.terminate();
}

template<auto draw>
void recordFrames(benchmark::State& state)
{
    withPools([&state] {
        for ([[maybe_unused]] auto turn : state)
            g_drawPool.preDraw(DrawPoolType::MAP, draw);
    });
}

double allocationsOf(void (*draw)())
{
    size_t allocations = 0;
    // Only the preDraw call is measured; opening and closing the pools stays outside.
    withPools(
        [&] { allocations = bench::measureHeap([draw] { g_drawPool.preDraw(DrawPoolType::MAP, draw); }).allocations; });
    return static_cast<double>(allocations);
}

const bench::Comparison building("Building a phase texture against decoding its sprites", 4, buildPhase, decodeSprites);
const bench::Comparison drawing("Drawing a thing type against addTexturedRect", 1.5, recordFrames<drawTypes>,
                                recordFrames<drawRectangles>);
const bench::Limit allocating("Allocations of drawing a thing type beyond those of addTexturedRect", 0, [] {
    // If both frames allocate 12 times, the result is 0, which the limit allows.
    const double floor = allocationsOf(drawRectangles);
    return allocationsOf(drawTypes) - floor;
});

} // namespace
