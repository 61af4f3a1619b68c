/*
 * Tests what the minimap remembers and how it and the satellite chunks are loaded and drawn,
 * through the global g_minimap and g_satelliteMap. The helpers build cache files byte by byte, so
 * that the tests can put intact and damaged ones among the fixture's files, load them and read
 * single entries back as short texts. The drawing tests render into a Shot and check its colours
 * and bounds by pixel. The satellite tests share that drawing fixture and pack bitmaps of their
 * own into LZMA chunks.
 */
#include "client/map/minimap.h"
#include "client/map/satellite_bitmap.h"
#include "client/map/satellite_map.h"
#include "map_fixture.h"
#include "support/graphics/render_fixture.h"
#include "support/resources/archives.h"

#include <cmath>
#include <zlib.h>

namespace {

using namespace std::string_literals;

std::string show(const MinimapTile& entry)
{
    return fmt::format("{} {} {}", entry.flags, entry.color, entry.speed);
}

std::string entryAt(const Position& position)
{
    return show(g_minimap.getTile(position));
}

// Takes the low bytes of the value as they lie in memory, so it relies on a little-endian host and
// a size of at most 8. Negative values come out in two's complement, which the bitmaps with
// negative heights need.
std::string littleEndian(int64_t value, size_t size)
{
    return {reinterpret_cast<const char*>(&value), size};
}

const std::string unknown = "0 255 10";
// Signature, data start 22 (0x16), version 1, four zero bytes and a text of length 8. That makes 4
// + 2 + 2 + 4 + 2 + 8 = 22 bytes, so the records begin right behind the text. Without the s suffix
// the string would end at its first zero byte.
const std::string header = "QVMM\x16\0\1\0\0\0\0\0\x08\0QVMM 1.0"s;
// Only a corner, with x and y 65535 and z 255; no length or data follows it.
const std::string endRecord(5, '\xFF');

// The head takes seven bytes. The length has two of them, so data beyond 65535 bytes would be
// recorded with a wrapped length.
std::string record(const Position& corner, const std::string& data)
{
    return littleEndian(corner.x, 2) + littleEndian(corner.y, 2) + littleEndian(corner.z, 1) +
           littleEndian(std::ssize(data), 2) + data;
}

/// Every entry is "1 1 1".
std::string deflatedOnes(size_t size = 12288)
{
    // The default of 12288 bytes is one block: 64 * 64 entries with a byte each for flags, colour
    // and speed.
    const std::vector<Bytef> entries(size, 1);
    // A run of equal bytes shrinks to far less than 256 bytes. compress() reads the room from
    // length and writes the size it used back, hence the cut at the end.
    std::string data(256, '\0');
    uLongf length = data.size();
    compress(reinterpret_cast<Bytef*>(data.data()), &length, entries.data(), entries.size());
    return data.substr(0, length);
}

using MinimapTest = MapTest;

TEST_F(MinimapTest, RemembersObstaclesColourAndSpeed)
{
    // A wall adds 6 to the flags of the ground under it. The coins lie on no ground, and get 5
    // instead of 1.
    const std::pair<std::vector<uint16_t>, std::string> cases[] = {
        {{TestItem::ground}, "1 24 15"}, {{TestItem::ground, TestItem::wall}, "7 186 15"},
        {{MapItem::roof}, "1 255 16"},   {{MapItem::swamp}, "1 255 255"},
        {{MapItem::stairs}, "3 210 15"}, {{TestItem::coins}, "5 255 10"},
    };
    for (const auto& [items, expected] : cases) {
        g_map.cleanTile(here);
        // The creature must leave no trace in the entry: ground reads "1 24 15" with it and
        // without it.
        world.spawn(1, here);
        for (const uint16_t id : items)
            world.put(id, here);
        EXPECT_EQ(entryAt(here), expected);
    }

    // Cleaning a place where nothing was put still writes an entry. Its flags are 6, while colour
    // and speed stay those of an unknown one.
    g_map.cleanTile({101, 100, 7});
    EXPECT_EQ(entryAt({101, 100, 7}), "6 255 10");
    for (const Position position : {Position(-1, 0, 7), Position(0, 0, 16), Position()}) {
        g_minimap.updateTile(position, nullptr);
        EXPECT_EQ(entryAt(position), unknown);
    }
}

TEST_F(MinimapTest, SavesSeenBlocksAndLoadsThemAgain)
{
    // The image gives the block at 0, 0, 0 a colour but no seen tile, so the saved file must leave
    // that block out.
    world.assets.files.add("/seed.png", encodePng(*makeImage({1, 1}, Color::red)));
    ASSERT_TRUE(g_minimap.loadImage("/seed.png", {0, 0, 0}, 1.0F));
    world.put(TestItem::ground, here);
    world.put(TestItem::slowGround, {65534, 65534, 15});
    lua.run("g_minimap.saveQvmm('/cache.qvmm') g_minimap.clean()");
    EXPECT_EQ(entryAt(here), unknown);

    const std::string file = world.assets.files.written.read("cache.qvmm");
    // `here` is 100, 100, 7 and a block is 64 tiles wide, so its corner is 64, 64, 7. This being
    // the first record also shows that the merely coloured block was not written.
    EXPECT_TRUE(file.starts_with(header + "\x40\0\x40\0\7"s));
    EXPECT_TRUE(file.ends_with(endRecord));
    EXPECT_EQ(lua.eval("g_minimap.loadQvmm('/cache.qvmm')"), "true");
    EXPECT_EQ(entryAt(here), "1 24 15");
    EXPECT_EQ(entryAt({65534, 65534, 15}), "1 121 30");
    EXPECT_FALSE(g_minimap.hasBlock({0, 0, 0}));

    g_minimap.saveQvmm("/missing/cache.qvmm");
    EXPECT_TRUE(log.contains("Failed to save QVMM minimap: "));
}

TEST_F(MinimapTest, ADamagedCacheKeepsTheBlocksBeforeTheDamage)
{
    // This block holds `here` and comes before the damage in each case, so it must survive them
    // all.
    const std::string first = record({64, 64, 7}, deflatedOnes());
    const std::string last = record({128, 64, 7}, deflatedOnes()) + endRecord;
    // A corner off the map, data that does not inflate, and data of the wrong size, be it by a
    // single byte, end the loading like an end record: the result is true and nothing is logged. A
    // file that breaks off before its end record gives false.
    const std::pair<std::string, bool> cases[] = {
        {record({0, 0, 16}, deflatedOnes()) + last, true},
        {record({65535, 0, 7}, deflatedOnes()) + last, true},
        {record({0, 0, 7}, "garbage") + last, true},
        {record({0, 0, 7}, deflatedOnes(12287)) + last, true},
        {record({0, 0, 7}, deflatedOnes(12289)) + last, true},
        {record({0, 0, 7}, std::string(60000, 'x')) + last, true},
        {last.substr(0, 12), false},
        {"", false},
    };
    for (const auto& [rest, loads] : cases) {
        g_minimap.clean();
        log.clear();
        world.assets.files.add("/cache.qvmm", header + first + rest);
        EXPECT_EQ(g_minimap.loadQvmm("/cache.qvmm"), loads);
        EXPECT_EQ(log.count("Failed to load QVMM minimap: "), loads ? 0 : 1);
        EXPECT_EQ(entryAt(here), "1 1 1");
        EXPECT_EQ(entryAt({0, 0, 7}), unknown);
        // The intact block behind a bad record is not picked up again, since loading does not
        // resume after the damage.
        EXPECT_EQ(entryAt({128, 64, 7}), unknown);
    }
}

TEST_F(MinimapTest, ChecksTheHeaderAndFollowsItsDataStart)
{
    const auto load = [&](const std::string& file) {
        world.assets.files.add("/cache.qvmm", file);
        return g_minimap.loadQvmm("/cache.qvmm");
    };
    EXPECT_FALSE(load("PNG!" + header));
    EXPECT_FALSE(load("QVMM\x16\0\2\0"s + header));
    EXPECT_EQ(log.errors(), (Texts{"Failed to load QVMM minimap: invalid QVMM file",
                                   "Failed to load QVMM minimap: QVMM version not supported"}));
    // The data start is 17 (0x11), which is 4 + 2 + 2 + 4 + 2 plus the three letters, though the
    // text claims a length of 1. The record is found only if the loader goes by the data start and
    // not by that length.
    EXPECT_TRUE(load("QVMM\x11\0\1\0\0\0\0\0\1\0abc"s + record({64, 64, 7}, deflatedOnes()) + endRecord));
    EXPECT_EQ(entryAt(here), "1 1 1");
}

TEST_F(MinimapTest, AnImageColoursWhatWasNotSeen)
{
    // In order: red, dark green, 0x3300CC, a fully transparent red and a darker red. A colour's
    // number is 36 * (r / 51) + 6 * (g / 51) + b / 51, so green 102 gives 12 and red 204 gives
    // 144.
    const std::vector<uint8_t> pixels{255, 0, 0, 255, 0, 102, 0, 255, 0x33, 0, 0xCC, 255, 255, 0, 0, 0, 204, 0, 0, 255};
    world.assets.files.add("/seed.png", encodePng(Image({5, 1}, pixels)));
    const auto colorsAfter = [&](const Position& topLeft, float factor) {
        EXPECT_TRUE(g_minimap.loadImage("/seed.png", topLeft, factor));
        std::vector<int> colors;
        for (int x = 0; x < 5; ++x)
            colors.push_back(g_minimap.getTile(topLeft.translated(x, 0)).color);
        return colors;
    };

    world.put(TestItem::ground, here);
    // The seen ground keeps its 24 under the red pixel. A factor of 0 leaves the colours as they
    // are, and 0x3300CC, which would be 40, counts as no colour.
    EXPECT_EQ(colorsAfter(here, 0.0F), (std::vector{24, 12, 255, 255, 144}));
    // The first pixel falls off the map. Doubling turns green 102 into 204, which is 24, and
    // 0x3300CC into 102, 0, 255 with blue capped, which is 72 + 5 = 77.
    EXPECT_EQ(colorsAfter({-1, 0, 7}, 2.0F), (std::vector{255, 24, 77, 255, 180}));
    // With a floor off the map the load still succeeds, but colours nothing.
    EXPECT_EQ(colorsAfter({0, 0, 200}, 1.0F), std::vector(5, 255));

    world.assets.files.add("/junk.png", "junk");
    EXPECT_EQ(lua.eval("g_minimap.loadImage('/junk.png', here), g_minimap.loadImage('/none.png', here)"),
              "false, false");
    EXPECT_EQ(log.count("Failed to load QVMM minimap: "), 2);
}

class MinimapDrawingTest : public MapTest {
protected:
    RenderContext context;
};

TEST_F(MinimapDrawingTest, DrawsCellsWhereItSaysTheyAre)
{
    const Rect view(10, 20, 102, 50);
    const Position camera(128, 100, 7);
    const Rgba green(0, 204, 0);
    const auto draw = [&](float scale) {
        return context.render([&] { g_minimap.draw(view, camera, scale, Color::blue); });
    };

    world.put(TestItem::ground, {126, 101, 7});
    // Creates an entry without a colour in the block that begins at x 128, so that this block
    // exists but has nothing to show.
    g_minimap.updateTile(camera, nullptr);
    Shot shot = draw(4.0F);
    // The view's middle is 61, 45 and the camera's cell spans 59 to 62 and 43 to 46. Two cells
    // left and one down gives 51, 47. getTilePoint returns the middle of that cell, two pixels
    // further each way.
    EXPECT_EQ(shot.boundsOf(green), Rect(51, 47, 4, 4));
    EXPECT_EQ(Minimap::getTilePoint({126, 101, 7}, view, camera, 4.0F), Point(53, 49));
    EXPECT_EQ(Minimap::getTilePoint({126, 101, 6}, view, camera, 4.0F), Point(-1, -1));
    // The block with a colour is black elsewhere, and the one without any shows nothing.
    EXPECT_EQ(shot.boundsOf(Color::blue), Rect(59, 20, 53, 50));

    world.put(TestItem::ground, camera);
    EXPECT_EQ(draw(4.0F).at(60, 44), green);
    // Scales that cannot be drawn leave the background alone, over the whole view.
    for (const float scale : {0.0F, -1.0F, 0.01F, NAN})
        EXPECT_EQ(draw(scale).count(Color::blue), 102 * 50);
    // Nothing is compared here; the call only has to return.
    draw(INFINITY);
}

// The defaults describe one uncompressed 24-bit pixel, so each case names just what differs.
struct Bitmap {
    int width = 1;
    int height = 1;
    int depth = 24;
    int compression = 0;
    std::string masks;
    std::string pixels;

    // The file header takes 14 bytes and the info header 40, so the pixels start at 54, or later
    // by the length of the masks between them.
    std::string encode() const
    {
        return "BM" + std::string(8, '\0') + littleEndian(54 + std::ssize(masks), 4) + littleEndian(40, 4) +
               littleEndian(width, 4) + littleEndian(height, 4) + littleEndian(1, 2) + littleEndian(depth, 2) +
               littleEndian(compression, 4) + std::string(20, '\0') + masks + pixels;
    }
};

TEST(SatelliteBitmapTest, ReadsItsThreeFormatsAndNothingElse)
{
    using Bytes = std::vector<uint8_t>;
    const std::string masks = "\xFF\0\0\0\0\xFF\0\0"s;
    // Rows of 24-bit pixels are padded to four bytes, here with a dot, and run from the bottom up
    // unless the height is negative. Colours are stored blue first, or where the masks say. The
    // empty results stand for refused files, among them one that lacks its padding and one whose
    // height cannot be negated in 32 bits.
    const std::pair<Bitmap, Bytes> cases[] = {
        {{.height = 2, .pixels = "\1\2\3.\4\5\6."}, {6, 5, 4, 255, 3, 2, 1, 255}},
        {{.height = -2, .pixels = "\1\2\3.\4\5\6."}, {3, 2, 1, 255, 6, 5, 4, 255}},
        {{.depth = 32, .pixels = "\1\2\3\4"}, {3, 2, 1, 4}},
        {{.depth = 32, .compression = 3, .masks = masks + "\0\0\0\xFF"s, .pixels = "\1\2\3\4"}, {1, 2, 4, 3}},
        {{.depth = 32, .compression = 3, .masks = masks + "\0\0\0\0"s, .pixels = "\1\2\3\4"}, {1, 2, 0, 3}},
        {{.pixels = "\1\2\3"}, {}},
        {{.height = INT32_MIN, .pixels = "1234"}, {}},
        {{.depth = 8, .pixels = "1234"}, {}},
        {{.compression = 1, .pixels = "1234"}, {}},
        {{.compression = 3, .masks = masks + "1234", .pixels = "1234"}, {}},
        {{.depth = 32, .compression = 3, .pixels = "1234"}, {}},
    };
    for (const auto& [bitmap, expected] : cases) {
        const ImagePtr image = readSatelliteBitmap(bitmap.encode());
        EXPECT_EQ(image ? image->getPixels() : Bytes(), expected);
    }
}

class SatelliteTest : public MinimapDrawingTest {
protected:
    // Rows are written without padding, so side * 3 must be a multiple of four, as it is for 512
    // and 256. The 32 bytes in front stand for the chunk's own header, which precedes the LZMA
    // stream.
    static std::string chunkOf(Color color, int side = 512)
    {
        Bitmap bitmap{.width = side, .height = side};
        const std::string pixel = littleEndian(color.b() | color.g() << 8 | color.r() << 16, 3);
        for (int count = 0; count < side * side; ++count)
            bitmap.pixels += pixel;
        // With a wrong length in the stream's header, as real chunks have it.
        return std::string(32, 'h') + compressLzmaAlone(bitmap.encode()).replace(5, 8, littleEndian(9, 8));
    }

    void add(const std::string& name, const std::string& bytes = "") const
    {
        world.assets.files.add("/maps/" + name + ".bmp.lzma", bytes);
    }

    /// The camera stands where the chunks with the corners 84 and 100 meet, in the middle of the view.
    Shot draw(int floor, float scale, float lowerFloorOpacity = 1.0F)
    {
        return context.render([&] {
            g_satelliteMap.drawSatelliteChunks({0, 0, 201, 201}, {3200, 3200, floor}, scale, Color::white,
                                               lowerFloorOpacity);
        });
    }
};

TEST_F(SatelliteTest, IndexesWellNamedChunksFloorByFloor)
{
    // The names ending in x and y share one place and count once. 4294967297 is 2^32 + 1 and must
    // not wrap round to 1.
    for (const char* name : {"satellite-32-100-200-7-x", "satellite-32-100-200-7-y", "satellite-16-1-1-6",
                             "satellite-64-1-1-8", "minimap-32-100-200-7", "satellite-48-1-1-7", "satellite-32-1-1-16",
                             "Satellite-32-1-1-7", "satellite-32-1-7", "satellite-32-4294967297-1-7"})
        add(name);
    world.assets.files.add("/maps/satellite-32-1-1-7.png", "");

    lua.run("s = g_satelliteMap");
    // Floors already indexed are not counted again: the second call adds just floor 6, the third
    // nothing.
    EXPECT_EQ(lua.eval("s.loadFloors('/maps', 7, 7), s.loadFloors('/maps', 6, 7), s.loadFloors('/maps', 7, 7)"),
              "2, 1, 0");
    // Floor 5 has no chunk of its own, but its view takes in those of 6 and 7. Floor 8 has one,
    // yet no satellite view.
    EXPECT_EQ(lua.eval("s.loadDirectory('/maps'), s.hasChunksForFloor(8), s.hasChunksForView(8), "
                       "s.hasChunksForFloor(5), s.hasChunksForView(5), s.hasMinimapChunksForFloor(7)"),
              "4, true, false, false, true, true");
    EXPECT_EQ(lua.eval("s.loadFloors('/other', 0, 15), s.hasChunksForFloor(7)"), "0, false");
}

TEST_F(SatelliteTest, DrawsFinerChunksAndHigherFloorsOnTop)
{
    add("satellite-64-84-84-7", chunkOf(Color::red));
    add("satellite-32-100-100-7", chunkOf(Color::green));
    add("satellite-16-92-100-7", chunkOf(Color::blue));
    add("satellite-32-100-84-6", chunkOf(Color::white));
    add("minimap-32-100-100-9", chunkOf(Color::yellow));
    g_satelliteMap.loadDirectory("/maps");

    // At this scale the coarse chunk alone is drawn, though finer ones exist.
    EXPECT_EQ(draw(7, 0.5F).count(Color::red), 201 * 201);
    EXPECT_EQ(draw(7, 1.0F).boundsOf(Color::green), Rect(100, 100, 101, 101));
    const Shot close = draw(7, 4.0F);
    EXPECT_EQ(close.boundsOf(Color::blue), Rect(0, 100, 100, 101));
    // The coarse red chunk covers this point but is left out at scale 4, so the plain fill shows.
    EXPECT_EQ(close.at(50, 50), Rgba(39, 76, 165));

    const Shot upstairs = draw(6, 1.0F, 0.5F);
    // Red from floor 7 at half opacity over black: 255 * 0.5 is about 128.
    EXPECT_TRUE(isNear(upstairs.at(50, 50), {128, 0, 0}));
    EXPECT_EQ(upstairs.at(150, 50), Color::white);
    EXPECT_EQ(draw(6, 1.0F, 0.0F).at(50, 50), Color::black);

    const Shot cave = context.render([] {
        g_satelliteMap.drawMinimapChunks({0, 0, 201, 201}, {3200, 3200, 9}, 1.0F, Color::white);
    });
    EXPECT_EQ(cave.boundsOf(Color::yellow), Rect(100, 100, 101, 101));
}

TEST_F(SatelliteTest, ADamagedChunkCostsOnlyItselfAndIsReportedOnce)
{
    const std::string good = chunkOf(Color::green);
    add("satellite-32-100-100-7", good);
    add("satellite-32-100-84-7", good.substr(0, good.size() / 2));
    // 32 bytes of chunk header and the 13 of the LZMA header, with no data behind them.
    add("satellite-32-84-100-7", good.substr(0, 45));
    add("satellite-32-84-84-7", chunkOf(Color::red, 256));
    // Lies far outside the view. Reading it would add a fourth message to the three counted below.
    add("satellite-32-500-500-7", "never read");
    g_satelliteMap.loadDirectory("/maps");
    log.clear();

    draw(7, 1.0F);
    // The second draw must not try the bad chunks again, or the counts below would double.
    EXPECT_EQ(draw(7, 1.0F).boundsOf(Color::green), Rect(100, 100, 101, 101));
    EXPECT_EQ(log.count("SatelliteMap: failed to load chunk '/maps/satellite-32-"), 3);
    EXPECT_EQ(log.count("SatelliteMap: LZMA decompression error (10)"), 1);
    EXPECT_EQ(log.errors(), Texts{"SatelliteMap: chunk '/maps/satellite-32-84-84-7.bmp.lzma' has unexpected size "
                                  "256x256 (expected 512x512), skipping"});
}

} // namespace
