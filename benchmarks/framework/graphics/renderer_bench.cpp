/*
 * Measures the stages of drawing: recording rectangles into the global g_drawPool, executing a
 * recorded frame through OpenGL, and placing textures in the map's atlas. Recording and execution
 * are timed against loops that do the bare minimum, while the other figures are counts or ratios
 * worked out by a lambda. The pool is shared by every benchmark here, so each sets it up through
 * init or a RenderContext before use. Warm-up frames come before the timed or counted ones so that
 * first-time growth is left out.
 */
#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/texture/texture_atlas.h"
#include "support/comparison.h"
#include "support/graphics/render_fixture.h"

#include <GL/glew.h>

#include <algorithm>
#include <random>

namespace {

using enum DrawPoolType;

constexpr Rect source(0, 0, 32, 32);
constexpr int objectCount = 2000;
constexpr int warmUpFrames = 3;

// Spreads the rectangles over a grid of 200 by 200 places, one unit apart, so neighbours overlap.
// Index 405 lands at (5, 2), and from index 40,000 on the places repeat.
Rect placeOf(int index)
{
    return {index % 200, index / 200 % 200, 4, 4};
}

TexturePtr makeTexture(const Color& color)
{
    return std::make_shared<Texture>(makeImage(source.size(), color));
}

std::size_t recordRects(DrawPoolType type, const TexturePtr& texture, int count)
{
    // Each call records the same content, so a repaint is requested first; `unchangedMap` below
    // covers the case without one.
    g_drawPool.repaint(type);
    g_drawPool.preDraw(type, [&] {
        for (int i = 0; i < count; ++i)
            g_drawPool.addTexturedRect(placeOf(i), texture, source);
    });
    // The number of objects left after merging, which compareRecording checks.
    return g_drawPool.get(type)->takeFrame().size();
}

bench::Comparison compareRecording(const std::string& name, int count)
{
    // Captures by value because the callable is run after compareRecording has returned.
    const auto ours = [count](benchmark::State& state) {
        g_drawPool.init({});
        const TexturePtr texture = makeTexture(Color::red);
        for (int frame = 0; frame < warmUpFrames; ++frame)
            recordRects(MAP, texture, count);
        for (auto _ : state) {
            // The frame hash makes the map the dearest pool. It holds one batch and the action that shows it.
            if (recordRects(MAP, texture, count) != 2)
                state.SkipWithError("the rectangles were not merged");
        }
    };
    const auto floor = [count](benchmark::State& state) {
        CoordsBuffer coords;
        // A copy that can be modified, since `source` is constexpr. Passing it to DoNotOptimize in
        // each fill stops the compiler from working out the coordinates in advance.
        Rect src = source;
        const auto fill = [&] {
            benchmark::DoNotOptimize(src);
            coords.clear();
            for (int i = 0; i < count; ++i)
                coords.addRect(placeOf(i), src);
            benchmark::DoNotOptimize(coords);
        };
        // One untimed fill, so that growing the buffer from empty is not charged to the loop.
        fill();
        for (auto _ : state)
            fill();
    };
    return {"Recording " + name + " rects against bare addRect calls", 5, ours, floor};
}

const bench::Comparison recording = compareRecording("10,000", 10'000);
const bench::Comparison recordingMore = compareRecording("100,000", 100'000);

const bench::Limit warmFrame("Allocations of a frame of 10,000 rects after three", 0, [] {
    g_drawPool.init({});
    const TexturePtr texture = makeTexture(Color::red);
    for (int frame = 0; frame < warmUpFrames; ++frame)
        recordRects(LIGHT, texture, 10'000);
    // Only this fourth frame is counted; the three before it have had the chance to grow whatever
    // storage is kept between frames.
    return static_cast<double>(bench::measureHeap([&] { recordRects(LIGHT, texture, 10'000); }).allocations);
});

/// A frame of small quads with alternating textures, executed once so that all is uploaded and bound.
struct AlternatingFrame {
    // Switching texture with every rectangle keeps neighbours from being merged, so the 2,000
    // rectangles stay separate objects, as drawBare needs.
    AlternatingFrame()
    {
        context.render(
            [&] {
                for (int i = 0; i < objectCount; ++i)
                    g_drawPool.addTexturedRect(placeOf(i), textures[i % 2], source);
            },
            LIGHT);
        pool->draw();
    }

    // The order of the members matters: they are built from top to bottom and destroyed in
    // reverse. The textures are thus made after the context and released while it still exists.
    RunningDispatchers dispatchers;
    RenderContext context;
    std::array<TexturePtr, 2> textures{makeTexture(Color::red), makeTexture(Color::blue)};
    DrawPool* pool = g_drawPool.get(LIGHT);
};

// Sets no shader program or matrix and relies on what the draw in AlternatingFrame's constructor
// left bound.
void drawBare(DrawPool& pool)
{
    for (const DrawObject& object : pool.takeFrame()) {
        glBindTexture(GL_TEXTURE_2D, object.state.texture->getId());
        // The pointers lead to client memory, which OpenGL accepts only while no buffer is bound
        // to GL_ARRAY_BUFFER; otherwise they would be read as offsets.
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, object.coords->textureCoords().floats().data());
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, object.coords->vertices().floats().data());
        // Six vertices are the two triangles of one rectangle, so an object with more would be
        // drawn only in part.
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
}

// std::function can call a member function on its first argument, which lets &DrawPool::draw and
// the free drawBare share this harness.
bench::Comparison::Side timeExecution(const std::function<void(DrawPool&)>& draw)
{
    return [draw](benchmark::State& state) {
        const AlternatingFrame frame;
        const auto drawAndWait = [&] {
            draw(*frame.pool);
            // Waits until the commands have completed; without it the time would cover little more
            // than queueing them.
            glFinish();
        };
        for (int i = 0; i < warmUpFrames; ++i)
            drawAndWait();
        for (auto _ : state)
            drawAndWait();
    };
}

const bench::Comparison executing("Executing 2,000 objects against bare OpenGL calls", 1.5,
                                  timeExecution(&DrawPool::draw), timeExecution(drawBare));

const bench::Limit unchangedMap("Objects executed for an unchanged map", 0, [] {
    const RunningDispatchers dispatchers;
    RenderContext context;
    int executed = 0;
    const auto draw = [&] {
        g_drawPool.addFilledRect(source, Color::red);
        g_drawPool.addAction([&] { ++executed; });
    };
    context.render(draw, MAP);
    // The first render runs the action, so the count starts again before the identical frame is
    // recorded and presented. If that frame is skipped, the result stays 0.
    executed = 0;
    g_drawPool.preDraw(MAP, draw);
    context.present();
    return static_cast<double>(executed);
});

const bench::Limit atlasGrowth("Atlas layers added by 100,000 short-lived textures", 0, [] {
    const RunningDispatchers dispatchers;
    const RenderContext context;
    TextureAtlas& atlas = *g_drawPool.get(MAP)->getAtlas();
    const ImagePtr image = makeImage(source.size(), Color::red);
    for (int i = 0; i < 100'000; ++i) {
        // Destroyed at the end of each turn, so its place in the atlas can be given to the next
        // texture.
        Texture texture(image);
        texture.create();
        atlas.placeTexture(texture);
    }
    const std::string stats = atlas.getStats();
    const std::string label = "nearest:layers=";
    // std::stod reads the number after the label and stops at the first character that is not part
    // of it. One layer is taken off, so "nearest:layers=1" gives 0. The label has to match the
    // wording of getStats().
    return std::stod(stats.substr(stats.find(label) + label.size())) - 1;
});

/// The kinds of textures that a small village draws: mostly tiles and items, some large things and creatures.
const bench::Limit atlasStorage("Map atlas bytes for a village's textures against those textures' bytes", 2, [] {
    const RunningDispatchers dispatchers;
    const RenderContext context({256, 256}, {.map = 0});
    TextureAtlas& atlas = *g_drawPool.get(MAP)->getAtlas();
    // These make 1,210 textures of 8,683,520 bytes in total at four bytes a pixel, so atlas
    // storage of 17,367,040 bytes would give 2.
    const std::pair<Size, int> kinds[] = {{{32, 32}, 900}, {{64, 64}, 160}, {{64, 32}, 60},
                                          {{32, 64}, 60},  {{96, 96}, 20},  {{128, 128}, 10}};
    std::vector<Size> sizes;
    for (const auto& [size, count] : kinds)
        sizes.insert(sizes.end(), count, size);
    // They arrive in the order in which the map first shows them, which no size dictates.
    std::shuffle(sizes.begin(), sizes.end(), std::mt19937(7));

    // Keeps each texture alive until the storage is read, so no place is freed for reuse. Holding
    // pointers also keeps the textures where they are as the vector grows.
    std::vector<std::unique_ptr<Texture>> textures;
    int64_t textureBytes = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        auto& texture = *textures.emplace_back(std::make_unique<Texture>(makeImage(sizes[i], Color::red)));
        texture.create();
        atlas.placeTexture(texture);
        textureBytes += sizes[i].area() * 4;
        // Flushes after textures 0, 50 and so on up to 1,200; the flush after the loop takes in
        // the last nine.
        if (i % 50 == 0)
            atlas.flush();
    }
    atlas.flush();
    return static_cast<double>(atlas.getStorageBytes()) / static_cast<double>(textureBytes);
});

} // namespace
