/*
 * Builds the bytes of the client's asset files in memory, almost all of them out of littleEndian()
 * pieces. The results nest: encodeRuns() gives the runs that makeSprFile() lays out, and
 * makeSheetFile() compresses what makeSheetBitmap() returns. The legacy writers ask for the global
 * client version and features when they are called, so the version has to be selected first and
 * stay the same until the loader has read the files. encodeProtobuf() is different: it runs protoc
 * as a separate process.
 */
#include "support/client_assets/asset_formats.h"

#include "client/assets/game_version.h"
#include "framework/util/bytes.h"
#include "framework/util/strings.h"
#include "support/util/files.h"
#include "support/util/project_paths.h"

#include <fmt/core.h>
#include <lzma.h>

#include <cstdlib>
#include <stdexcept>

// Copies the first `width` bytes of each value as they lie in memory, which relies on a
// little-endian host and a width of at most 8. Higher bytes are dropped without an error: 300 in
// one byte becomes 44. A -1 becomes 0xFF in every byte.
std::string littleEndian(int width, std::initializer_list<int64_t> values)
{
    std::string bytes;
    for (const int64_t value : values)
        bytes.append(reinterpret_cast<const char*>(&value), width);
    return bytes;
}

// Both loops include the right and bottom edge, and nothing is clipped here, so the area must lie
// inside the image.
void fillRect(Image& image, const Rect& area, Color color)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            stdext::write_le(image.getPixel(x, y), color.packed());
}

Color colorAt(const Image& image, int x, int y)
{
    return Color(stdext::read_le<uint32_t>(image.getPixel(x, y)));
}

std::string makeLegacyGroup(const SpriteLayout& layout, const std::vector<uint32_t>& sprites,
                            const std::string& animatorBlock)
{
    std::string bytes = littleEndian(1, {layout.columns, layout.rows});
    // The extra size byte exists only for groups larger than one tile: two columns by one row
    // write 64. A single tile must not have it, or every later field would be read one byte off.
    if (layout.columns > 1 || layout.rows > 1)
        bytes += littleEndian(1, {32 * std::max(layout.columns, layout.rows)});
    bytes += littleEndian(1, {layout.layers, layout.patternX, layout.patternY});
    // Before 755 the format has no such byte, so legacyRecord() passes a patternZ of 1 there to
    // keep the number of ids in step.
    if (clientVersion() >= 755)
        bytes += littleEndian(1, {layout.patternZ});
    bytes += littleEndian(1, {layout.phases}) + animatorBlock;

    const int idWidth = hasFeature(Feature::WideSpriteIds) ? 4 : 2;
    // Numbered ids stop at 10,000, so a layout with a huge sprite count still gives a small
    // string. Given ids are all written, without a check against the layout.
    const auto count =
        static_cast<uint32_t>(sprites.empty() ? std::min<uint64_t>(layout.spriteCount(), 10'000) : sprites.size());
    for (uint32_t index = 0; index < count; ++index)
        bytes += littleEndian(idWidth, {sprites.empty() ? index + 1 : sprites[index]});
    return bytes;
}

std::string makeDatFile(const std::vector<std::string>& items, const std::vector<std::string>& creatures,
                        const std::vector<std::string>& effects, const std::vector<std::string>& missiles)
{
    // The header holds the highest id of each category, not a count. Items start at 100, so 13
    // items write 112, and none writes 99. Records follow without lengths or separators, so one
    // record of a wrong length shifts all that come after it.
    return littleEndian(4, {testDatSignature}) +
           littleEndian(2, {99 + std::ssize(items), std::ssize(creatures), std::ssize(effects), std::ssize(missiles)}) +
           stdext::join(items, "") + stdext::join(creatures, "") + stdext::join(effects, "") +
           stdext::join(missiles, "");
}

// Each run is a two-byte count of transparent pixels, a two-byte count of coloured ones and the
// colours. Five clear pixels and then three opaque ones give 5, 3 and nine colour bytes without
// Feature::SpriteAlpha, twelve with it. Only an alpha of 0 counts as transparent.
std::string encodeRuns(const Image& sprite)
{
    const size_t channels = hasFeature(Feature::SpriteAlpha) ? 4 : 3;
    const std::string_view pixels = stdext::as_text(sprite.getPixels());
    std::string runs;
    for (size_t at = 0; at < pixels.size();) {
        int skipped = 0;
        for (; at < pixels.size() && pixels[at + 3] == 0; at += 4)
            ++skipped;
        std::string coloured;
        for (; at < pixels.size() && pixels[at + 3] != 0; at += 4)
            coloured += pixels.substr(at, channels);
        // Transparent pixels at the end make no run, so a wholly transparent sprite gives an empty
        // string, which makeSprFile() turns into the address 0.
        if (!coloured.empty())
            runs += littleEndian(2, {skipped, static_cast<int64_t>(coloured.size() / channels)}) + coloured;
    }
    return runs;
}

std::string makeSprFile(const std::vector<std::string>& runsOfSprites)
{
    std::string header = littleEndian(4, {testSprSignature}) +
                         littleEndian(hasFeature(Feature::WideSpriteIds) ? 4 : 2, {std::ssize(runsOfSprites)});
    // Addresses count from the start of the file, so the whole address table is included before it
    // is filled: two sprites with a two-byte count give 6 + 8 = 14. This has to be worked out
    // before the loop, because the loop makes `header` longer.
    const int64_t recordsOffset = std::ssize(header) + 4 * std::ssize(runsOfSprites);
    std::string records;
    for (const std::string& runs : runsOfSprites) {
        header += littleEndian(4, {runs.empty() ? 0 : recordsOffset + std::ssize(records)});
        // The length covers the runs alone, not the three bytes before it.
        if (!runs.empty())
            records += littleEndian(1, {255, 0, 255}) + littleEndian(2, {std::ssize(runs)}) + runs;
    }
    return header + records;
}

std::string makeCwmFile(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string table =
        littleEndian(1, {1}) + littleEndian(2, {std::ssize(entries)}) + littleEndian(4, {std::ssize(entries)});
    std::string data;
    for (const auto& [name, bytes] : entries) {
        // Offsets count from the start of the data block, not of the file: entries of 10 and 20
        // bytes get 0 and 10.
        table += littleEndian(4, {std::ssize(data), std::ssize(bytes)}) + littleEndian(2, {std::ssize(name)}) + name;
        data += bytes;
    }
    return table + data;
}

std::string makeSheetBitmap(const Image& sheet, uint32_t pixelOffset)
{
    // These 14 bytes are the BMP file header, with the pixel offset in its last four. The resize
    // fills the gap up to the pixels with zeros, so `pixelOffset` must be at least 14 or it would
    // cut the header.
    std::string bitmap = "BM" + littleEndian(4, {0, 0, pixelOffset});
    bitmap.resize(pixelOffset);
    // BMP stores the bottom row first.
    for (int y = sheet.getHeight() - 1; y >= 0; --y)
        bitmap.append(reinterpret_cast<const char*>(sheet.getPixel(0, y)), static_cast<size_t>(sheet.getWidth()) * 4);
    // BMP orders a pixel as blue, green, red, alpha, so red and blue change places.
    for (char* pixel = &bitmap[pixelOffset]; pixel != bitmap.data() + bitmap.size(); pixel += 4)
        std::swap(pixel[0], pixel[2]);
    return bitmap;
}

std::string compressRawLzma(const std::string& bytes)
{
    lzma_options_lzma options{};
    lzma_lzma_preset(&options, 0);
    const std::array<lzma_filter, 2> filters{{{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}}};

    // Leaves room for input that does not shrink, and for short input. If it were still too small,
    // the encoder would fail and the function throw.
    std::string stream(bytes.size() * 2 + 1024, '\0');
    size_t size = 0;
    if (lzma_raw_buffer_encode(filters.data(), nullptr, stdext::as_bytes(bytes).data(), bytes.size(),
                               reinterpret_cast<uint8_t*>(stream.data()), &size, stream.size()) != LZMA_OK)
        throw std::runtime_error("cannot compress");
    return stream.substr(0, size);
}

std::string makeSheetFile(const std::string& bitmap, size_t padding)
{
    constexpr int defaultProperties = 0x5D;
    constexpr int dictionarySize = 1 << 25;
    const std::string markerAndLength = littleEndian(1, {0x4B, 0, 1, 0x82, 3}) + littleEndian(1, {0x81, 0x82, 0x03});
    // A raw stream has no header of its own, so the properties, dictionary size and unpacked size
    // are written before it. The properties byte has to match the preset in compressRawLzma(). A
    // size of -1 means unknown, which makes the decoder depend on the end marker.
    return std::string(padding, '\0') + markerAndLength + littleEndian(1, {defaultProperties}) +
           littleEndian(4, {dictionarySize}) + littleEndian(8, {-1}) + compressRawLzma(bitmap);
}

std::string encodeProtobuf(const std::string& message, const std::string& text)
{
    const TempDir dir;
    // The part of `message` before the dot names the schema: "appearances.Appearances" is looked
    // up in "appearances.proto". protoc must be on the PATH, and text that does not fit the schema
    // makes it fail, which throws below.
    const std::string command = fmt::format("protoc --encode=quorvane.protobuf.{} -I'{}' {}.proto <'{}' >'{}'", message,
                                            sourcePath("src/client/assets/proto"), message.substr(0, message.find('.')),
                                            dir.write("text", text), dir.path("bytes"));
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
    return dir.read("bytes");
}

std::string catalogEntry(const std::string& type, const std::string& file)
{
    return fmt::format(R"({{"type": "{}", "file": "{}"}})", type, file);
}

// `lastId` is inclusive.
std::string catalogSheet(const std::string& file, int layout, int64_t firstId, int64_t lastId)
{
    return fmt::format(
        R"({{"type": "sprite", "file": "{}", "spritetype": {}, "firstspriteid": {}, "lastspriteid": {}}})", file,
        layout, firstId, lastId);
}

std::string makeCatalog(const std::vector<std::string>& entries)
{
    return "[" + stdext::join(entries, ",\n") + "]";
}
