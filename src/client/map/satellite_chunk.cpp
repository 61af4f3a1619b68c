/*
 * Recognizes chunk files by their names and turns their contents into images. identifyChunkFile
 * works on the name alone and opens nothing, so a chunk can be indexed long before loadChunkImage
 * reads it. Loading runs through decompression and then bitmap decoding, and a failure in either
 * ends as a null image.
 */
#include "client/map/satellite_chunk.h"

#include "client/map/satellite_bitmap.h"
#include "framework/core/logger.h"
#include "framework/graphics/image/image.h"
#include "framework/resources/lzma_decoder.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/bytes.h"

#include <algorithm>
#include <charconv>

namespace {

// A chunk file is a header of no interest to us, and then a bitmap as an ".lzma" stream.
constexpr size_t chunkHeaderSize = 32;
constexpr size_t lzmaHeaderSize = 13;
constexpr size_t lzmaLengthOffset = 5;
constexpr size_t decoderMemoryLimit = size_t{64} << 20;
// A bitmap of 4096 by 4096 pixels with 4 bytes each takes exactly 64 MiB, so the extra bytes leave
// room for its headers.
constexpr size_t maxBitmapSize = decoderMemoryLimit + 2048;

/// Reads a hyphen and a number off the front of the text.
bool takeField(std::string_view& text, int32_t& value)
{
    if (!text.starts_with('-'))
        return false;
    // from_chars accepts a minus sign itself, so "-100" reads as 100 and "--5" as -5. The text is
    // cut even when parsing fails, and the caller gives up then.
    const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), value);
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return error == std::errc();
}

void logDecodingFailure(const LzmaResult& result)
{
    if (result.status == LzmaResult::Status::TooLarge)
        g_logger.warning("SatelliteMap: decompressed size exceeds limit, aborting '{}'", "chunk");
    else if (result.status == LzmaResult::Status::Damaged)
        g_logger.warning("SatelliteMap: LZMA decompression error ({})", result.code);
    else if (result.exceededMemoryLimit())
        g_logger.warning("SatelliteMap: LZMA decoder init failed: memory limit exceeded");
    else
        g_logger.warning("SatelliteMap: failed to init LZMA decoder");
}

/// Empty on failure.
std::string decompressChunk(std::string contents)
{
    // At least one byte must follow the 32 + 13 header bytes. This also keeps the 8-byte write
    // below inside the string.
    if (contents.size() <= chunkHeaderSize + lzmaHeaderSize)
        return {};

    // The stated length cannot be trusted; as "unknown" it makes the decoder run to the end marker.
    stdext::write_le(&contents[chunkHeaderSize + lzmaLengthOffset], UINT64_MAX);
    std::string bitmap;
    const LzmaResult result =
        decodeLzmaAlone(std::string_view(contents).substr(chunkHeaderSize), bitmap, maxBitmapSize, decoderMemoryLimit);
    if (result.ok())
        return bitmap;
    logDecodingFailure(result);
    return {};
}

} // namespace

std::optional<SatelliteChunkFile> identifyChunkFile(const std::string& directory, const std::string& name)
{
    const std::string_view kind = std::string_view(name).substr(0, name.find('-'));
    if ((kind != "satellite" && kind != "minimap") || name.find(".bmp.lzma") == std::string::npos)
        return std::nullopt;

    SatelliteChunkKey key;
    // For "satellite-32-100-200-7-a.bmp.lzma" the fields start at "-32", and each call strips one:
    // scale 32, x 100, y 200, floor 7. The calls must stay in this order; the remaining
    // "-a.bmp.lzma" is ignored.
    std::string_view fields = std::string_view(name).substr(kind.size());
    if (!takeField(fields, key.scale) || !takeField(fields, key.x) || !takeField(fields, key.y) ||
        !takeField(fields, key.floor))
        return std::nullopt;
    if (std::ranges::count(satelliteChunkScales, key.scale) == 0 || key.floor < 0 || key.floor > lastSatelliteFloor)
        return std::nullopt;
    return SatelliteChunkFile{kind == "satellite" ? SatelliteChunkKind::Satellite : SatelliteChunkKind::Minimap, key,
                              directory + "/" + name};
}

ImagePtr loadChunkImage(const std::string& path)
{
    std::string contents;
    try {
        contents = g_resources.readFileContents(path);
    } catch (const std::exception& error) {
        g_logger.warning("SatelliteMap: cannot read '{}': {}", path, error.what());
        return nullptr;
    }

    // Failed decompression gives an empty string, which is too short for a bitmap header and so
    // becomes null here.
    ImagePtr image = readSatelliteBitmap(decompressChunk(std::move(contents)));
    if (image && image->getSize() != Size(satelliteChunkSide, satelliteChunkSide)) {
        g_logger.error("SatelliteMap: chunk '{}' has unexpected size {}x{} (expected 512x512), skipping", path,
                       image->getWidth(), image->getHeight());
        return nullptr;
    }
    return image;
}
