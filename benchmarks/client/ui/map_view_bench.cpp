/*
 * Weighs the map view step by step: collecting visible tiles, recording the map and light passes,
 * and drawing a whole frame with OpenGL. A Scene builds the screen with its floors, walkers and
 * torches, and warms it up with a few frames before anything is measured. The light benchmarks do
 * without it and open the draw pools around a LightView of their own. Recording only fills the
 * pools; the two whole-frame functions also draw and wait for the result.
 */
#include "client/client.h"
#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/gl/frame_buffer.h"
#include "framework/graphics/gl/opengl.h"
#include "framework/graphics/gl/painter.h"
#include "framework/graphics/texture/texture.h"
#include "support/client_ui/game_screen.h"
#include "support/comparison.h"

namespace {

constexpr Size windowSize{1280, 720};
constexpr Position center = GameScreen::center;

/// A view of 15 by 11 cells at night, over full floors that no roof hides, with 50 walkers and 20 torches.
struct Scene : GameScreen {
    explicit Scene(int floors) : GameScreen(windowSize)
    {
        // Goes upwards, since a smaller z is a higher floor. Three floors are the centre's own and
        // the two above it.
        for (int floor = center.z; floor > center.z - floors; --floor)
            paveArea({70, 75, floor}, 75, 60);
        for (int index = 0; index < 50; ++index) {
            // Five rows of ten walkers, two cells apart, so each one can step down into a free
            // row. Walker 23 starts 2 cells left of the centre, in its row.
            const Position start = center.translated(index % 10 - 5, index / 10 * 2 - 4);
            moveCreature(placeCreature(std::make_shared<Monster>(), index + 1, start), start.translated(0, 1));
            // Four rows of five torches, three cells apart. The last one, 19, is 6 cells right of
            // the centre and 4 below it.
            if (index < 20)
                putItem(TestItem::torch, center.translated(index % 5 * 3 - 6, index / 5 * 3 - 5));
        }
        g_map.setLight({.intensity = 40});
        map = showMap(windowSize, 11);
        map->setVisibleDimension({15, 11});
        map->setKeepAspectRatio(true);
        view().setFloorViewMode(Qvn::FLOOR_VIEW_ALWAYS);
        advance(200);
        // The first frames fill the atlas and grow the lists.
        for (int frame = 0; frame < 4; ++frame)
            shot();
    }

    // Needs the map widget, which the constructor sets only after paving and placing; it must not
    // be called before that.
    MapView& view() const { return map->getView(); }

    UIMapPtr map;
};

template<auto work, int Floors>
void repeatIn(benchmark::State& state)
{
    // The scene is built once for each run, outside the timed loop.
    Scene scene(Floors);
    for ([[maybe_unused]] auto turn : state)
        work(scene);
}

// Collection

void collectByDay(benchmark::State& state, Size dimension)
{
    Scene scene(8);
    // Without lights the time is that of the tiles alone.
    scene.view().setDrawLights(false);
    scene.view().setVisibleDimension(dimension);
    for ([[maybe_unused]] auto turn : state)
        scene.view().updateVisibleTiles();
}

void collectSmallView(benchmark::State& state)
{
    collectByDay(state, {15, 11});
}

void collectTenfoldView(benchmark::State& state)
{
    collectByDay(state, {57, 39}); // A picture of 60 by 42 cells against one of 18 by 14.
}

void lookTilesUp(benchmark::State& state)
{
    const Scene scene(8);
    std::vector<TilePtr> tiles;
    for ([[maybe_unused]] auto turn : state) {
        // clear keeps the capacity, so after the first turn the list no longer allocates.
        tiles.clear();
        for (int up = 0; up < 8; ++up) {
            for (int y = -6; y <= 8; ++y) {
                // Each floor up is shifted by one more cell in both directions. 18 columns, 15
                // rows and 8 floors make 2,160 look-ups.
                for (int x = -8; x <= 9; ++x)
                    tiles.push_back(g_map.getTile(center.translated(x + up, y + up, -up)));
            }
        }
        benchmark::DoNotOptimize(tiles.data());
    }
}

void prepareIdleFrame(Scene& scene)
{
    scene.map->preLoad();
}

// The map pass

void recordMap(const std::function<void()>& draw)
{
    g_drawPool.preDraw(DrawPoolType::MAP, draw);
    // Both ways of drawing the map go through here, so this second pool costs them the same.
    g_drawPool.preDraw(DrawPoolType::CREATURE_INFORMATION, {});
}

void drawFloors(Scene& scene)
{
    recordMap([&] { scene.view().drawFloor(false); });
}

void drawTilesDirectly(Scene& scene)
{
    recordMap([&view = scene.view()] {
        const VisibleTiles& tiles = view.getVisibleTiles();
        // The lowest floor has the greatest z and is drawn first, so that higher floors cover it.
        for (int floor = tiles.getFloorMax(); floor >= tiles.getFloorMin(); --floor) {
            for (const TilePtr& tile : tiles.getFloor(floor).tiles) {
                tile->draw(view.getPosInfo(), view.getGeometry().toPicture(tile->getPosition(), center),
                           Qvn::DrawThings | Qvn::DrawCreatureInformation);
            }
            g_drawPool.flush();
        }
    });
}

double countOwnAllocationsOfMapPass()
{
    Scene scene(3);
    const auto allocationsOf = [&](void (*draw)(Scene&)) {
        // Four frames let the lists grow for this way of drawing before one frame is counted.
        for (int frame = 0; frame < 4; ++frame)
            draw(scene);
        return static_cast<double>(bench::measureHeap([&] { draw(scene); }).allocations);
    };
    // C++ leaves open which operand is evaluated first. Each call warms up by itself, so the order
    // need not be known.
    return allocationsOf(drawFloors) - allocationsOf(drawTilesDirectly);
}

double countBytesKeptByCameraSteps()
{
    Scene scene(3);
    const auto walk = [&](int steps) {
        for (int step = 0; step < steps; ++step) {
            // The camera goes through 50 places, ten across and five down, and then starts over.
            // Step 37 is 7 cells right and 3 down.
            scene.view().setCameraPosition(center.translated(step % 10, step / 10 % 5));
            scene.map->preLoad();
            scene.map->drawPool(DrawPoolType::LIGHT);
        }
    };
    // Visits each place twice, so that memory needed once for a place is there before the
    // measurement. The 10,000 steps after it should then keep nothing.
    walk(100);
    return static_cast<double>(bench::measureHeap([&] { walk(10'000); }).keptBytes);
}

// Light

template<int Width, bool Changing>
void drawLight(benchmark::State& state)
{
    constexpr int height = 24;
    g_drawPool.init({});
    LightView light;
    light.resize({Width, height}, 32);
    light.setGlobalLight({.intensity = 40});
    int shift = 0;
    for ([[maybe_unused]] auto turn : state) {
        // With Changing, the shift flips between 0 and 1, so the sources move by one pixel in each
        // frame and the last result cannot serve again. Otherwise each frame repeats the one
        // before.
        shift ^= Changing ? 1 : 0;
        g_drawPool.preDraw(DrawPoolType::LIGHT, [&] {
            // The sources are given anew in each frame, whether or not they changed.
            light.reset();
            // One source for every 4 x 4 cells: a width of 32 has 8 x 6 = 48 of them, a width of
            // 320 has 480.
            for (int y = 0; y < height; y += 4) {
                for (int x = 0; x < Width; x += 4)
                    light.addLightSource({x * 32 + shift, y * 32}, {5, 206});
            }
            light.draw({0, 0, windowSize}, {32, 32, 480, 352});
        });
    }
    g_drawPool.terminate();
}

// A whole frame

void drawWholeFrame(Scene& /*scene*/)
{
    using enum DrawPoolType;
    // Nothing in the scene changes between turns, so the map pool is told to repaint; the frame
    // would not be a whole one otherwise.
    g_drawPool.repaint(MAP);
    g_client.preLoad();
    for (const DrawPoolType pool : {MAP, LIGHT, FOREGROUND_MAP})
        g_client.draw(pool);
    g_drawPool.draw();
    // OpenGL may return before the work is done. Waiting here brings the drawing itself into the
    // time, as in drawBareFrame.
    glFinish();
}

// The draw calls are summed over all pools, the quads over the map pool alone.
struct FrameLoad {
    size_t drawCalls = 0;
    size_t mapQuads = 0;
};

FrameLoad measureLoad()
{
    // Callers build a Scene just before, so the frames that it recorded are the ones counted.
    FrameLoad load;
    for (size_t index = 0; index < drawPoolCount; ++index) {
        const auto type = static_cast<DrawPoolType>(index);
        for (const DrawObject& object : g_drawPool.get(type)->takeFrame()) {
            // An object without coordinates draws no vertices and is not counted.
            load.drawCalls += object.coords ? 1 : 0;
            // A quad is two triangles, hence six vertices: 600 of them count as 100 quads.
            load.mapQuads += object.coords && type == DrawPoolType::MAP ? object.coords->getVertexCount() / 6 : 0;
        }
    }
    return load;
}

/// Three draw calls of ready-made vertices; the painter adds only their uniforms.
void drawBareFrame(benchmark::State& state)
{
    const Scene scene(3);
    const MapPosInfo& view = scene.view().getPosInfo();
    const auto sprite = std::make_shared<Texture>(makeImage({32, 32}, Color::green));
    const auto light = std::make_shared<Texture>(makeImage({18, 14}, Color::gray));
    // The image has one pixel for each cell; smoothing blends them when it is stretched over the
    // view.
    light->setSmooth(true);
    CoordsBuffer quads;
    // Draws as many quads as the real map pass and wraps them into the picture of 18 by 14 cells.
    // Quad 300 lands in column 12 and row 2.
    for (int quad = static_cast<int>(measureLoad().mapQuads); quad > 0; --quad)
        quads.addRect({quad % 18 * 32, quad / 18 % 14 * 32, 32, 32}, {0, 0, 32, 32});
    CoordsBuffer overlay;
    // Leaves out the border of the light image and stretches its 15 by 11 inner cells over the
    // view.
    overlay.addRect(view.rect, {1, 1, 15, 11});
    FrameBuffer picture({.alphaWriting = false, .disableBlending = true});
    picture.resize({18 * 32, 14 * 32});
    picture.prepare(view.rect, view.srcRect);

    for ([[maybe_unused]] auto turn : state) {
        // The turn before ended in MULTIPLY mode, which must not carry over to the map.
        g_painter->resetState();
        Painter::clear(Color::black);
        // Until the release, drawing goes into the picture; picture.draw then puts it on the
        // screen, and the light is multiplied over it.
        picture.bind();
        g_painter->setTexture(sprite);
        g_painter->drawCoords(quads);
        picture.release();
        picture.draw();
        g_painter->setCompositionMode(CompositionMode::MULTIPLY);
        g_painter->setTexture(light);
        g_painter->drawCoords(overlay);
        glFinish();
    }
}

const bench::Comparison collecting("Collecting eight floors against looking their tiles up", 3, collectSmallView,
                                   lookTilesUp);
// 2,520 cells against 252 on each floor.
const bench::Comparison collectingMore("Collecting ten times the cells", 13, collectTenfoldView, collectSmallView);
const bench::Comparison idling("Preparing a frame in which nothing changed against a collection", 0.05,
                               repeatIn<prepareIdleFrame, 8>, collectSmallView);
const bench::Comparison mapPass("The map pass against a bare loop of Tile::draw", 1.5, repeatIn<drawFloors, 3>,
                                repeatIn<drawTilesDirectly, 3>);
const bench::Limit mapPassAllocations("Allocations of the map pass beyond those of its tiles", 0,
                                      countOwnAllocationsOfMapPass);
const bench::Comparison moreLight("Light for ten times the cells and sources", 15, drawLight<320, true>,
                                  drawLight<32, true>);
// Both sides have the same size and sources; only the moving shift sets them apart.
const bench::Comparison sameLight("Unchanged light against a recomputation", 0.2, drawLight<32, false>,
                                  drawLight<32, true>);
const bench::Limit walking("Bytes that a map view keeps over 10,000 camera steps", 0, countBytesKeptByCameraSteps);
const bench::Comparison wholeFrame("A whole frame against three bare draw calls", 2, repeatIn<drawWholeFrame, 3>,
                                   drawBareFrame);
const bench::Limit drawCalls("Batches of a whole frame", 99, [] {
    const Scene scene(3);
    return static_cast<double>(measureLoad().drawCalls);
});

} // namespace
