/*
 * Feeds sprites to the global sprite store and the sheet store in the three forms they can arrive
 * in: run-coded .spr files, .cwm archives of PNGs and compressed sheets. Tests put bytes they have
 * built, whole or damaged, into the fixture's files, load them and compare pixels, null results
 * and logged errors. Errors pile up in the log until a test takes or clears them, so the order of
 * lookups and takeErrors calls matters. Two tests repeat the lookups from eight threads.
 */
#include "asset_fixture.h"

#include "framework/core/app_state.h"
#include "support/graphics/render_fixture.h"

#include <thread>

namespace {

constexpr Color clear(0, 0, 0, 0);

class Sprites : public AssetTest {
protected:
    // The extension in the name decides which format is found, because loading is asked for the
    // bare "/sprites". Files from earlier calls stay in place, so a .spr file can lie beside a
    // .cwm file.
    bool load(const std::string& name, const std::string& bytes) const
    {
        files.add(name, bytes);
        return g_sprites.loadSpr("/sprites");
    }

    // Registers one sheet for ids 1 to lastId under a fixed path, so a later call replaces the
    // sheet's bytes. The default last id fits a 384x384 sheet of 32x32 cells: 12 * 12 = 144.
    void useSheet(const std::string& bytes, int layout = 0, int lastId = 144) const
    {
        selectVersion(1310);
        files.add("/sheets/a", bytes);
        g_spriteAppearances.setSheets({std::make_shared<SpriteSheet>(1, lastId, layout, "a")}, "/sheets/");
    }

    // For lookups from one thread, where a busy answer would be an error. askFromEightThreads
    // calls getSpriteImage itself because busy is a legitimate answer there.
    static ImagePtr sprite(uint32_t id)
    {
        bool busy = false;
        ImagePtr image = g_sprites.getSpriteImage(id, busy);
        EXPECT_FALSE(busy);
        return image;
    }
};

// Builds one run of a .spr sprite: two 16-bit numbers, the clear pixels to skip and the coloured
// ones that follow, then the bytes of those coloured pixels. run(0, 10) is 4 + 10 * 3 = 34 bytes.
std::string run(int skipped, int coloured, const std::string& pixel = "\1\2\3")
{
    std::string bytes = littleEndian(2, {skipped, coloured});
    for (; coloured > 0; --coloured)
        bytes += pixel;
    return bytes;
}

int visiblePixels(const Image& image)
{
    int count = 0;
    // Alpha is the fourth byte of a pixel, so the walk starts at 3 and steps by 4.
    for (size_t alpha = 3; alpha < image.getPixels().size(); alpha += 4)
        count += image.getPixels()[alpha] != 0 ? 1 : 0;
    return count;
}

/// Eight threads keep asking for sprite 1 while the calling thread does `meanwhile`; none may hear "missing".
void askFromEightThreads(const std::function<void()>& meanwhile)
{
    std::atomic<int> missing = 0;
    std::vector<std::thread> threads(8);
    for (std::thread& thread : threads) {
        thread = std::thread([&missing] {
            // Busy answers do not count as served, so a thread goes on until it has had 50 real
            // ones.
            for (int served = 0; served < 50; std::this_thread::yield()) {
                bool busy = false;
                const ImagePtr image = g_sprites.getSpriteImage(1, busy);
                served += busy ? 0 : 1;
                // Pixel (31, 31) is the last of a 32x32 image, so an image handed out before it
                // was completely filled counts as missing too.
                missing += busy || (image && colorAt(*image, 31, 31) == Color(1, 2, 3)) ? 0 : 1;
            }
        });
    }
    meanwhile();
    // The threads hold a reference to missing, so they must be joined before it is read and goes
    // out of scope.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(missing, 0);
}

} // namespace

TEST_F(Sprites, RunsFillTheImageAndDecideItsTransparency)
{
    struct Case {
        std::string runs;
        int visible;
        bool transparent;
    };
    // Up to four clear pixels still pass as opaque: 500 + 520 leaves 1024 - 1020 = 4, while 500 +
    // 519 leaves 5 and makes the image transparent. Runs are clipped at the image's end: 2000
    // pixels fill 1024, and a skip of 1015 after 10 pixels lands at 1025, past the last one. A run
    // short of one byte, 33 of 34, is dropped whole. Three bytes are too few for a header but
    // still give a clear image, not null.
    const std::vector<Case> cases{
        {run(0, 1024), 1024, false},
        {run(2, 500) + run(1, 520), 1020, false},
        {run(2, 500) + run(1, 519), 1019, true},
        {run(0, 2000), 1024, false},
        {"\1\1\1", 0, true},
        {run(0, 10) + run(1015, 1), 10, true},
        {run(0, 10) + run(0, 10).substr(0, 33), 10, true},
        {run(1024, 3), 0, true},
    };
    for (size_t index = 0; index < cases.size(); ++index) {
        ASSERT_TRUE(load("/sprites.spr", makeSprFile({cases[index].runs})));
        EXPECT_EQ(visiblePixels(*sprite(1)), cases[index].visible) << index;
        EXPECT_EQ(sprite(1)->isTransparent(), cases[index].transparent) << index;
    }
}

TEST_F(Sprites, FeaturesWidenTheCountAndAddAlpha)
{
    selectVersion(1098, {Feature::WideSpriteIds, Feature::SpriteAlpha});
    // Skipping 33 pixels lands on (1, 1) of a 32-wide image. The second sprite has no clear pixel
    // at all, yet its alpha of 254 is enough to make it transparent.
    ASSERT_TRUE(load("/sprites.spr", makeSprFile({run(33, 1, "\1\2\3\xFF"), run(0, 1024, "\1\2\3\xFE")})));
    EXPECT_EQ(colorAt(*sprite(1), 0, 1), clear);
    EXPECT_EQ(colorAt(*sprite(1), 1, 1), Color(1, 2, 3));
    EXPECT_EQ(colorAt(*sprite(2), 0, 0), Color(1, 2, 3, 254));
    EXPECT_TRUE(sprite(2)->isTransparent());
}

TEST_F(Sprites, ARunIsCutAt4096Pixels)
{
    // 96 * 96 = 9216 pixels leave room for more than 4096, so the cut comes from the run limit and
    // not from the image's edge.
    g_gameConfig.setSetup({.spriteSize = 96});
    // The first header claims 5000 pixels, but 4096 follow and then a new run. The reader has to
    // take up that next header for the total to be 4096 + 1 = 4097.
    ASSERT_TRUE(load("/sprites.spr", makeSprFile({littleEndian(2, {0, 5000}) + run(0, 4096).substr(4) + run(1, 1)})));
    EXPECT_EQ(visiblePixels(*sprite(1)), 4097);
}

TEST_F(Sprites, EmptySpritesAreQuietAndCutOnesAreLogged)
{
    for (const bool async : {false, true}) {
        g_appState.storeLoadingAsyncTexture(async);
        const std::string file = makeSprFile({run(0, 9), "", run(0, 9)});
        // Without its last byte the file has a damaged sprite 3. The load itself still succeeds,
        // and the damage shows when that sprite is looked up.
        ASSERT_TRUE(load("/sprites.spr", file.substr(0, file.size() - 1)));
        // Id 0, an entry without data and ids past the end give null and no error, which the
        // single error taken below confirms.
        for (const uint32_t id : {0U, 2U, 4U, 0xFFFFFFFFU})
            EXPECT_EQ(sprite(id), nullptr);
        EXPECT_EQ(sprite(3), nullptr);
        EXPECT_THAT(takeErrors(),
                    ElementsAre(testing::AllOf(HasSubstr("Failed to get sprite id 3: "), HasSubstr("read failed"))));
        EXPECT_NE(sprite(1), nullptr);
    }

    g_sprites.unload();
    EXPECT_EQ(sprite(1), nullptr);
    EXPECT_TRUE(g_sprites.isLoaded());
    // A missing file leaves no error behind; the one taken below belongs to the five-byte file.
    EXPECT_FALSE(g_sprites.loadSpr("/missing"));
    EXPECT_FALSE(load("/sprites.spr", "12345"));
    EXPECT_THAT(takeErrors(), ElementsAre(HasSubstr("Failed to load sprites from '/sprites.spr': ")));
}

TEST_F(Sprites, ReloadingDoesNotDisturbRunningDecodes)
{
    ASSERT_TRUE(load("/sprites.spr", makeSprFile({run(0, 1024)})));
    askFromEightThreads([] {
        // Changing between asynchronous and direct loading on every turn makes reloads of both
        // kinds meet lookups in progress.
        for (int turn = 0; turn < 40; ++turn) {
            g_appState.storeLoadingAsyncTexture(turn % 2 == 0);
            g_sprites.reload();
        }
    });
}

TEST_F(Sprites, ACwmFileServesImagesByTheNumberInTheirName)
{
    g_gameConfig.setSetup({.spriteSize = 64});
    const auto png = [](Color color) { return encodePng(*makeImage({64, 64}, color)); };
    // Names are read as stoi does it: leading blanks are skipped and reading stops at the dot.
    // "17" and " 17.png" are therefore the same id, and the later entry, blue, wins.
    std::string file =
        makeCwmFile({{"5", "oversized"}, {"17", png(Color::red)}, {" 17.png", png(Color::blue)}, {"3", "no image"}});
    // The archive still loads with these four bytes overwritten; the damage comes out when sprite
    // 5 is looked up.
    file.replace(11, 4, littleEndian(4, {0xFFFFFFFF}));
    ASSERT_TRUE(load("/sprites.cwm", file));

    EXPECT_EQ(colorAt(*sprite(17), 63, 63), Color::blue);
    EXPECT_EQ(sprite(4), nullptr);
    EXPECT_EQ(sprite(3), nullptr);
    // Cleared so that the one error expected next can come from sprite 5 alone.
    log.clear();
    EXPECT_EQ(sprite(5), nullptr);
    EXPECT_THAT(log.errors(), ElementsAre(HasSubstr("Failed to get sprite id 5: ")));
}

TEST_F(Sprites, ACwmFileWinsOverAnSprFileEvenWhenItFails)
{
    files.add("/sprites.spr", makeSprFile({run(0, 1)}));
    // A .spr file lies ready beside the archive, and the load must still fail instead of falling
    // back to it. The sprite size has not been raised to 64 yet, which is the first reason for a
    // refusal.
    EXPECT_FALSE(load("/sprites.cwm", makeCwmFile({{"1", ""}})));
    EXPECT_THAT(takeErrors(), ElementsAre("Change your sprite size to 64x64 or larger for CWM support '/sprites.cwm'"));

    g_gameConfig.setSetup({.spriteSize = 64});
    const std::vector<std::pair<std::string, std::string>> cases{
        {"\2", "Invalid CWM file version - /sprites.cwm"},
        {makeCwmFile({}), "Failed to load sprites from '/sprites.cwm' - no sprites"},
        {makeCwmFile({{"rat.png", ""}}), "Failed to load sprites from '/sprites.cwm': invalid stoi argument"},
        {makeCwmFile({{"9999999999", ""}}), "Failed to load sprites from '/sprites.cwm': stoi argument out of range"},
        {bytesOf({1, 1, 0, 255, 255, 255, 255}), "read failed"}};
    for (const auto& [file, error] : cases) {
        EXPECT_FALSE(load("/sprites.cwm", file));
        EXPECT_THAT(takeErrors(), ElementsAre(HasSubstr(error)));
    }
}

TEST_F(Sprites, AreCutFromTheirSheetsCell)
{
    const ImagePtr sheet = makeImage({384, 384}, Color(1, 2, 3));
    // Layout 1 has cells of 32x64, twelve to a row. Sprite 14 has offset 13, which is column 1 of
    // row 1, so its cell starts at (32, 64).
    fillRect(*sheet, {32, 64, 32, 64}, Color(10, 20, 30, 40));
    // Magenta becomes clear whatever its alpha, while the neighbour with blue 254 must survive.
    // These four pixels stay within the limit for an opaque image; the five clear ones at the
    // corner of sprite 1 exceed it.
    fillRect(*sheet, {32, 64, 4, 1}, Color(255, 0, 255, 7));
    fillRect(*sheet, {36, 64, 1, 1}, Color(255, 0, 254));
    fillRect(*sheet, {0, 0, 5, 1}, Color(9, 9, 9, 0));
    // Two different offsets show that the start of the pixels is read from the bitmap and not
    // assumed.
    for (const auto& [pixelOffset, padding] : {std::pair(122, 0), std::pair(54, 3)}) {
        useSheet(makeSheetFile(makeSheetBitmap(*sheet, pixelOffset), padding), 1);
        const ImagePtr cut = sprite(14);
        EXPECT_EQ(cut->getSize(), Size(32, 64));
        EXPECT_EQ(colorAt(*cut, 3, 0), clear);
        EXPECT_EQ(colorAt(*cut, 4, 0), Color(255, 0, 254));
        EXPECT_EQ(colorAt(*cut, 31, 63), Color(10, 20, 30, 40));
        EXPECT_FALSE(cut->isTransparent());
        EXPECT_TRUE(sprite(1)->isTransparent());
    }
    // Id 145 is outside the sheet's range of 1 to 144 and fails silently. Id 73 is inside it, but
    // 12 * 6 tall cells end at offset 71, so the lookup is reported.
    EXPECT_EQ(sprite(145), nullptr);
    EXPECT_EQ(sprite(73), nullptr);
    EXPECT_THAT(log.errors(), ElementsAre("Sprite id 73 is out of bounds for sheet a (offset 72, max 72)"));

    g_spriteAppearances.saveSpriteToFile(14, "sprite.png");
    g_spriteAppearances.saveSheetToFileBySprite(14, "sheet.png");
    // No sheet holds sprite 0, so no file may be written for it.
    g_spriteAppearances.saveSheetToFileBySprite(0, "none.png");
    EXPECT_THAT(files.written.files(), ElementsAre("sheet.png", "sprite.png"));
    EXPECT_EQ(Image::loadFromMemory(files.written.read("sprite.png"))->getPixels(), sprite(14)->getPixels());
    EXPECT_EQ(colorAt(*Image::loadFromMemory(files.written.read("sheet.png")), 36, 64), Color(255, 0, 254));
}

TEST_F(Sprites, ABadSheetFailsAndIsTriedAgain)
{
    const ImagePtr sheet = makeImage({384, 384}, Color(1, 2, 3));
    const std::string bitmap = makeSheetBitmap(*sheet);
    const std::string good = makeSheetFile(bitmap, 0);
    // Bytes 10 to 13 of a BMP file hold the offset of its pixels, so this misdirects the reader
    // while the rest of the sheet stays good.
    const auto withOffset = [&](int64_t offset) {
        return makeSheetFile(std::string(bitmap).replace(10, 4, littleEndian(4, {offset})));
    };
    const std::vector<std::pair<std::string, std::string>> cases{
        {good.substr(0, good.size() - 3), "LZMA decompression failed"},
        {makeSheetFile(bitmap + "more"), "LZMA decompression failed"},
        {withOffset(123), "sprite sheet image offset out of bounds"},
        {withOffset(0xFFFFFFFF), "sprite sheet image offset out of bounds"},
        {makeSheetFile(bitmap.substr(0, bitmap.size() - 1)), "sprite sheet image offset out of bounds"},
        {makeSheetFile("BM"), "sprite sheet image offset out of bounds"},
        {std::string(good).replace(8, 1, "\xFF"), "failed to initialize lzma raw decoder result: "},
        {std::string(40, '\0'), "read failed"}};
    for (const auto& [file, error] : cases) {
        useSheet(file);
        EXPECT_EQ(sprite(1), nullptr);
        EXPECT_THAT(takeErrors(), ElementsAre(testing::AllOf(HasSubstr("Failed to load single sprite sheet 'a': "),
                                                             HasSubstr(error))));
        // The good file replaces the bad one without a new setSheets call, so the lookup succeeds
        // only if the failure was not remembered. The four bytes overwritten here must not keep a
        // good sheet from loading.
        files.add("/sheets/a", std::string(good).replace(9, 4, littleEndian(4, {0xFFFFFFFF})));
        EXPECT_NE(sprite(1), nullptr);
    }
}

TEST_F(Sprites, ThreadsThatRaceForASheetGetItsPixelsOrWait)
{
    useSheet(makeSheetFile(makeSheetBitmap(*makeImage({384, 384}, Color(1, 2, 3)))));
    askFromEightThreads([] {});
    // A decoded sheet must not be read again: its file now holds junk, and another of its sprites
    // still comes out.
    files.add("/sheets/a", "the pixels stay in memory");
    EXPECT_NE(sprite(2), nullptr);
}
