/*
 * Weighs the loading of appearance catalogues and compressed sprite sheets against bare Protobuf,
 * JSON, liblzma and memcpy work. A generated Catalogue puts its files into the mounted resources
 * once for each size, and the loader then reads them from there. The sheet benchmarks share one
 * noisy bitmap that is written as a file in the same way. Several functions therefore start with a
 * call whose result they drop or only keep a reference to: it puts the files in place before
 * anything is measured.
 */
#include "client/assets/sprite_appearances.h"
#include "support/client_assets/asset_formats.h"
#include "support/client_assets/test_assets.h"
#include "support/comparison.h"

#include <fmt/core.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <lzma.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <random>

namespace {

// Gives 589,824 bytes; starting with size_t keeps the whole product in that type.
constexpr size_t sheetBytes = size_t{384} * 384 * 4;

const MountedResources& files()
{
    // As a static, the mounted resources stay in place for later callers.
    static const TestAssets assets({.version = 1310});
    return assets.files;
}

/// Eight items for each sheet.
struct Catalogue {
    explicit Catalogue(int items) : directory(fmt::format("/{}/", items))
    {
        std::string text;
        std::vector<std::string> entries{catalogEntry("appearances", "all.dat")};
        for (int id = 1; id <= items; ++id) {
            text += fmt::format(
                "object {{ id: {0} name: 'thing number {0}' flags {{ take: true market {{ category: 9 }} automap {{ "
                "color: 1 }} }}"
                "frame_group {{ sprite_info {{ pattern_width: 2 pattern_height: 1 pattern_depth: 1 layers: 1 "
                "sprite_id: [{1}, {1}] bounding_box_per_direction {{ width: 32 }} }} }} }}",
                id, id * 18);
            // A sheet is closed after every eighth item and covers 8 x 18 = 144 sprite ids. Item 8
            // closes the one with ids 1 to 144, item 16 the one with 145 to 288. Item 1 uses
            // sprite 18 and item 8 uses sprite 144, so both lie in the first sheet. The number of
            // items must be a multiple of 8, or the last ones have no sheet.
            if (id % 8 == 0)
                entries.push_back(catalogSheet(fmt::format("sprites-{}.bmp.lzma", id), 0, id * 18 - 143, id * 18));
        }
        json = makeCatalog(entries);
        appearances = encodeProtobuf("appearances.Appearances", text);
        files().add(directory + "catalog-content.json", json);
        files().add(directory + "all.dat", appearances);
        files().add(directory + "assets.json.sha256", "0");
    }

    std::string directory;
    std::string json;
    std::string appearances;
};

template<int items>
const Catalogue& catalogue()
{
    // Each template argument has its own static, so a size is generated once, on its first use.
    static const Catalogue made(items);
    return made;
}

template<int items>
void loadCatalogue(benchmark::State& state)
{
    const std::string& directory = catalogue<items>().directory;
    for ([[maybe_unused]] auto turn : state) {
        // Unloading and starting again is left out of the time, so that each turn measures one
        // load that does not build on the turn before.
        state.PauseTiming();
        unloadTestAssets();
        g_things.init();
        state.ResumeTiming();
        if (!g_things.loadAppearances(directory))
            state.SkipWithError("the catalogue does not load");
    }
}

void parseBare(benchmark::State& state)
{
    using namespace google::protobuf;
    const Catalogue& source = catalogue<40'000>();
    // The generated message class is found by its full name at run time. The prototype serves only
    // to make an empty message for each turn.
    const Message* prototype = MessageFactory::generated_factory()->GetPrototype(
        DescriptorPool::generated_pool()->FindMessageTypeByName("quorvane.protobuf.appearances.Appearances"));
    for ([[maybe_unused]] auto turn : state) {
        benchmark::DoNotOptimize(std::unique_ptr<Message>(prototype->New())->ParseFromString(source.appearances));
        benchmark::DoNotOptimize(nlohmann::json::parse(source.json).size());
    }
}

double countSheetsDecodedByLoading()
{
    const Catalogue& source = catalogue<4'000>();
    // This is the file of the first sheet. With it in place, a loader that decoded the sheet at
    // once would find its data, and the state asked for below would show it.
    files().add(source.directory + "sprites-8.bmp.lzma", makeSheetFile(makeSheetBitmap(Image(Size(384, 384)))));
    g_things.loadAppearances(source.directory);
    return g_spriteAppearances.getSheetBySpriteId(1)->getState() == SpriteSheet::State::NotLoaded ? 0 : 1;
}

/// An opaque sheet that compresses about 8 to 1. Also writes it as "/sheet".
const std::string& noisyBitmap()
{
    static const std::string bitmap = [] {
        Image sheet(Size(384, 384));
        // A fixed seed gives the same pixels, and so the same compressed size, in each run.
        std::mt19937 random(1);
        for (int y = 0; y < 384; ++y)
            for (int x = 0; x < 384; ++x)
                fillRect(sheet, {x, y, 1, 1}, Color::from8bit(static_cast<int>(1 + random() % 12)));
        std::string bytes = makeSheetBitmap(sheet);
        files().add("/sheet", makeSheetFile(bytes));
        return bytes;
    }();
    return bitmap;
}

void loadSheet(benchmark::State& state)
{
    noisyBitmap();
    // A new sheet object for each turn makes load read and decode the file again.
    for ([[maybe_unused]] auto turn : state)
        benchmark::DoNotOptimize(SpriteSheet(1, 144, 0, "sheet").load("/"));
}

void decodeBare(benchmark::State& state)
{
    const std::string stream = compressRawLzma(noisyBitmap());
    // The output buffer is allocated once, so the timed part is decoding alone.
    std::vector<uint8_t> output(noisyBitmap().size());
    // A raw stream has no header that names its settings, so these must fit the ones it was
    // compressed with. The dictionary of 1,048,576 bytes is larger than the whole bitmap.
    lzma_options_lzma options{.dict_size = 1U << 20U, .lc = 3, .lp = 0, .pb = 2};
    // liblzma finds the end of the filter chain by the entry with LZMA_VLI_UNKNOWN.
    const std::array<lzma_filter, 2> filters{{{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}}};
    for ([[maybe_unused]] auto turn : state) {
        // The decoder advances both positions, so each turn has to start them at zero again.
        size_t read = 0;
        size_t written = 0;
        benchmark::DoNotOptimize(lzma_raw_buffer_decode(filters.data(), nullptr,
                                                        reinterpret_cast<const uint8_t*>(stream.data()), &read,
                                                        stream.size(), output.data(), &written, output.size()));
    }
}

double bytesKeptBeyondThePixels()
{
    noisyBitmap();
    // This first load is thrown away, so that memory which is allocated once and then kept is not
    // charged to the sheet below.
    SpriteSheet(1, 144, 0, "sheet").load("/");
    SpriteSheet sheet(1, 144, 0, "sheet");
    // The sheet outlives the measurement, so its pixels count as kept. If 590,000 bytes were kept,
    // the result would be 176.
    return static_cast<double>(bench::measureHeap([&sheet] { sheet.load("/"); }).keptBytes) - sheetBytes;
}

void cutSprite(benchmark::State& state)
{
    noisyBitmap();
    g_spriteAppearances.setSheets({std::make_shared<SpriteSheet>(1, 144, 0, "sheet")}, "/");
    bool loading = false;
    // Asking for sprite 1 brings the decoding of the sheet forward, out of the timed part. The
    // turns then cut another sprite from the same sheet.
    g_spriteAppearances.getSpriteImage(1, loading);
    for ([[maybe_unused]] auto turn : state)
        benchmark::DoNotOptimize(g_spriteAppearances.getSpriteImage(20, loading));
}

void cutBare(benchmark::State& state)
{
    const std::vector<uint8_t> sheet(sheetBytes, 255);
    for ([[maybe_unused]] auto turn : state) {
        // Allocating inside the loop is part of the bare work. 4,096 bytes are 32 x 32 pixels of 4
        // bytes, a row of the sprite is 128 bytes, and a row of the sheet is 384 x 4 = 1,536.
        std::vector<uint8_t> pixels(4096);
        for (size_t row = 0; row < 32; ++row)
            std::memcpy(&pixels[row * 128], &sheet[row * 1536], 128);
        benchmark::DoNotOptimize(pixels.data());
        int transparent = 0;
        // Alpha is the last of the four bytes of a pixel. The sheet is filled with 255, so the
        // scan runs to its end and counts none.
        for (size_t alpha = 3; alpha < pixels.size(); alpha += 4)
            transparent += pixels[alpha] == 0 ? 1 : 0;
        benchmark::DoNotOptimize(transparent);
    }
}

const bench::Comparison loading("Loading 40,000 appearances and 5,000 sheets against the bare parsers", 2.5,
                                loadCatalogue<40'000>, parseBare);
// Ten times the items may cost somewhat more than ten times as much, but not the hundredfold of a
// quadratic load.
const bench::Comparison scaling("Loading 40,000 appearances and 5,000 sheets against a tenth", 15,
                                loadCatalogue<40'000>, loadCatalogue<4'000>);
const bench::Limit laziness("Sheets decoded by loading a catalogue", 0, countSheetsDecodedByLoading);
const bench::Comparison decoding("Loading a sprite sheet against liblzma", 1.25, loadSheet, decodeBare);
const bench::Limit memory("Bytes that a loaded sheet keeps beyond its pixels (allocator rounding)", 4096,
                          bytesKeptBeyondThePixels);
const bench::Comparison cutting("Cutting a sprite against allocating, copying and scanning it", 4, cutSprite, cutBare);

} // namespace
