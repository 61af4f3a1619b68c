/*
 * Weighs tile look-ups, path searches and the minimap's cache file against bare containers, zlib
 * or a smaller run of the same search. The work goes through the global map and minimap, and one
 * TestWorld, made on first use, puts the tiles there. The positions to look up and the minimap
 * blocks are made once and shared, so the functions fetch them before they time or measure
 * anything.
 */
#include "client/map/minimap.h"
#include "support/client_map/test_world.h"
#include "support/comparison.h"

#include <zlib.h>

#include <random>

namespace {

constexpr Position center(1000, 1000, 7);
constexpr int blockCount = 2000;

TestWorld& world()
{
    static TestWorld instance;
    return instance;
}

// Looking tiles up

const std::vector<Position>& awareArea()
{
    static const std::vector<Position> positions = [] {
        // Each floor up lies one cell further right and down, as the view shows it. The ground
        // floor starts at (992, 994, 7) and the top one at (999, 1001, 0). Eight floors of 18 x 14
        // cells make 2,016 tiles.
        for (int floor = 0; floor <= center.z; ++floor)
            world().pave(center.translated(floor - 8, floor - 6, -floor), 18, 14);
        std::vector<Position> all;
        for (const TilePtr& tile : g_map.getTiles())
            all.push_back(tile->getPosition());
        return all;
    }();
    return positions;
}

void getAllTiles()
{
    for (const Position& position : awareArea())
        benchmark::DoNotOptimize(g_map.getTile(position).get());
}

void getTiles(benchmark::State& state)
{
    awareArea();
    for ([[maybe_unused]] auto turn : state)
        getAllTiles();
}

void lookUpBlocks(benchmark::State& state)
{
    // Floor, block row and block column each take their own bits. The centre has 1000 >> 5 = 31
    // for both row and column, so its key is 7 << 22 | 31 << 11 | 31. Keys stay distinct while
    // coordinates are below 65,536.
    const auto keyOf = [](const Position& p) { return static_cast<uint32_t>(p.z << 22 | p.y >> 5 << 11 | p.x >> 5); };
    std::unordered_map<uint32_t, std::array<TilePtr, 1024>> blocks;
    // Creates the blocks with null tiles, which is enough to time the look-up. Because every key
    // of the area is inserted here, find below never gives end(). Within its block the centre has
    // index 8 << 5 | 8 = 264.
    for (const Position& position : awareArea())
        blocks[keyOf(position)];
    for ([[maybe_unused]] auto turn : state) {
        for (const Position& p : awareArea())
            benchmark::DoNotOptimize(blocks.find(keyOf(p))->second[(p.y & 31) << 5 | (p.x & 31)].get());
    }
}

double countLookUpAllocations()
{
    // Paving the area allocates, so it has to happen before the measurement.
    awareArea();
    return static_cast<double>(bench::measureHeap(getAllTiles).allocations);
}

double countBlocksAfterWalk()
{
    world();
    for (int step = 0; step < 10'000; ++step) {
        g_map.setCentralPosition(center.translated(step, 0));
        // Each step paves only the new column of 14 cells at the right edge, 9 cells from the
        // centre. If the map kept what falls behind, the number of blocks would grow with the
        // steps.
        world().pave(center.translated(step + 9, -6), 1, 14);
        world().poll();
    }
    return static_cast<double>(g_map.getTileGrid().getBlockCount());
}

// Searches

void paveOpenGround()
{
    // The if makes the world first and only then asks the map for a tile. On a later call the tile
    // is there and nothing is paved again.
    if (world(); g_map.getTile(center))
        return;
    g_map.setCentralPosition(center);
    g_map.setAwareRange({120, 120, 120, 120});
    // 120 cells on either side and the centre make 241 in each direction.
    world().pave(center.translated(-120, -120), 241, 241);
}

/// The goal is too far away, so the search visits as many positions as it may.
bench::Comparison::Side findPathVisiting(int positions)
{
    // The number is captured by value, as the returned function outlives this call.
    return [positions](benchmark::State& state) {
        paveOpenGround();
        for ([[maybe_unused]] auto turn : state)
            benchmark::DoNotOptimize(g_map.findPath(center, center.translated(120, 120), positions, 0));
    };
}

/// Straight steps are the cheaper ones, so about 2 x steps x steps positions are reached.
bench::Comparison::Side findEveryPathWithin(int steps)
{
    return [steps](benchmark::State& state) {
        paveOpenGround();
        for ([[maybe_unused]] auto turn : state)
            benchmark::DoNotOptimize(g_map.findEveryPath(center, steps, {}));
    };
}

// The cache file

/// Fills the minimap with blocks of random runs of colour, and gives their entries.
const std::vector<MinimapBlock::Tiles>& variedBlocks()
{
    static const std::vector<MinimapBlock::Tiles> blocks = [] {
        // Null is one of the five kinds and stands for a cell without a tile.
        std::vector<TilePtr> kinds{nullptr};
        // The item id serves as the x coordinate too, so each item gets a tile of its own.
        for (const uint16_t id : {TestItem::ground, TestItem::slowGround, TestItem::wall, TestItem::coins})
            kinds.push_back(world().put(id, {id, 0, 0})->getTile());
        g_minimap.clean();

        // The default seed makes the same blocks in each run.
        std::minstd_rand random;
        std::vector<MinimapBlock::Tiles> all(blockCount);
        size_t kind = 0;
        for (int block = 0; block < blockCount; ++block) {
            for (int cell = 0; cell < 64 * 64; ++cell) {
                // Blocks lie in rows of 50, and cells in rows of 64. Block 51 therefore starts at
                // (64, 64), and its cell 65 is at (65, 65).
                const Position position(block % 50 * 64 + cell % 64, block / 50 * 64 + cell / 64, 7);
                // One cell in eight draws a kind, and one draw in five gives the same kind again,
                // so a run averages ten cells. Runs carry on from one block into the next.
                if (random() % 8 == 0)
                    kind = random() % kinds.size();
                g_minimap.updateTile(position, kinds[kind]);
                // Reading the entry back gives zlib the very data that the minimap holds.
                all[block][cell] = g_minimap.getTile(position);
            }
        }
        // loadCache needs the file even when saveCache has not run.
        g_minimap.saveQvmm("/cache.qvmm");
        return all;
    }();
    return blocks;
}

std::vector<Bytef> deflated(const MinimapBlock::Tiles& tiles)
{
    // compressBound gives the most that compress2 can need, so the buffer is never too small. The
    // length goes in as the capacity and comes back as the size used.
    std::vector<Bytef> data(compressBound(sizeof tiles));
    uLongf length = data.size();
    compress2(data.data(), &length, reinterpret_cast<const Bytef*>(tiles.data()), sizeof tiles, 3);
    data.resize(length);
    return data;
}

void saveCache(benchmark::State& state)
{
    variedBlocks();
    for ([[maybe_unused]] auto turn : state)
        g_minimap.saveQvmm("/cache.qvmm");
}

void deflateBlocks(benchmark::State& state)
{
    const auto& blocks = variedBlocks();
    for ([[maybe_unused]] auto turn : state) {
        for (const MinimapBlock::Tiles& tiles : blocks)
            benchmark::DoNotOptimize(deflated(tiles));
    }
}

void loadCache(benchmark::State& state)
{
    variedBlocks();
    for ([[maybe_unused]] auto turn : state) {
        // Emptying the minimap is timed as part of loading; without it a turn would load over the
        // blocks of the one before.
        g_minimap.clean();
        if (!g_minimap.loadQvmm("/cache.qvmm"))
            state.SkipWithError("the cache does not load");
    }
}

void inflateBlocks(benchmark::State& state)
{
    std::vector<std::vector<Bytef>> records;
    for (const MinimapBlock::Tiles& tiles : variedBlocks())
        records.push_back(deflated(tiles));
    MinimapBlock::Tiles tiles;
    for ([[maybe_unused]] auto turn : state) {
        for (const std::vector<Bytef>& data : records) {
            // uncompress overwrites the size with what it wrote, so the capacity is set anew for
            // each record.
            uLongf size = sizeof tiles;
            uncompress(reinterpret_cast<Bytef*>(tiles.data()), &size, data.data(), data.size());
        }
    }
}

double measureUndrawnBlock()
{
    world();
    g_minimap.clean();
    const bench::HeapUse use = bench::measureHeap([] {
        // Steps of 64 cells touch a new block each time. The result is an average that includes
        // what the minimap itself needs to hold the blocks.
        for (int block = 0; block < 1000; ++block)
            g_minimap.updateTile({block * 64, 0, 7}, nullptr);
    });
    return static_cast<double>(use.keptBytes) / 1000;
}

const bench::Comparison lookUp("getTile over the aware area against a hash look-up and an index", 2, getTiles,
                               lookUpBlocks);
const bench::Limit lookUpAllocations("Allocations of getTile over the aware area", 0, countLookUpAllocations);
const bench::Limit blocksAfterWalk("Tile blocks after a walk of 10,000 cells", 4, countBlocksAfterWalk);
const bench::Comparison directSearch("findPath visiting 10,000 positions against 1,000", 15, findPathVisiting(10'000),
                                     findPathVisiting(1000));
// By the estimate above, 69 steps reach about 9,522 positions and 21 steps about 882, so the work
// grows nearly elevenfold.
const bench::Comparison reachSearch("findEveryPath reaching 10,000 positions against 1,000", 15,
                                    findEveryPathWithin(69), findEveryPathWithin(21));
const bench::Comparison saving("Saving a minimap of 2,000 blocks against zlib", 2, saveCache, deflateBlocks);
const bench::Comparison loading("Loading a minimap of 2,000 blocks against zlib", 2, loadCache, inflateBlocks);
const bench::Limit blockSize("Bytes of a minimap block that was never drawn", 13'000, measureUndrawnBlock);

} // namespace
