/*
 * Saves and loads the minimap's cache file, and colours unexplored positions from an image. A save
 * builds the whole file in memory from the blocks marked as seen and writes it at once; a load
 * takes in record after record until one is refused. Entries are stored as the raw bytes of
 * MinimapTile, so changing that struct or the side of a block changes the format. Errors are
 * thrown by the helpers, then caught and logged in the public methods.
 */
#include "client/map/minimap.h"
#include "framework/core/logger.h"
#include "framework/graphics/image/image.h"
#include "framework/resources/file_stream.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/bytes.h"
#include "framework/util/exception.h"

#include <zlib.h>

// The cache file, little-endian:
//   header  "QVMM", u16 offset of the first record, u16 version, u32 flags, u16 length and the description
//   record  u16 x, u16 y, u8 floor of the block's corner, u16 length and the block's entries as a zlib stream
//   end     the invalid position, as a corner

namespace {

constexpr std::string_view signature = "QVMM";
constexpr std::string_view description = "QVMM 1.0";
constexpr uint16_t formatVersion = 1;
// The fixed fields take 4 + 2 + 2 + 4 + 2 = 14 bytes and the description 8, so records begin at
// 22. This must match what appendHeader writes, since loading jumps to this offset.
constexpr uint16_t headerSize = 14 + description.size();
constexpr int compressionLevel = 3;

/// Holds the compressed form of any block.
using RecordBuffer = std::array<Bytef, 12'304>;

/// Image pixels of this colour, "#3300cc", stand for what is unexplored.
constexpr uint8_t skippedColor = 40;

// The type of the value sets the width of the field, which is why callers cast.
template<class T>
void append(std::string& file, T value)
{
    file.resize(file.size() + sizeof value);
    stdext::write_le(&file[file.size() - sizeof value], value);
}

void appendCorner(std::string& file, const Position& corner)
{
    append(file, static_cast<uint16_t>(corner.x));
    append(file, static_cast<uint16_t>(corner.y));
    // Written in the width of z itself; readBlockRecord expects a single byte here.
    append(file, corner.z);
}

void appendHeader(std::string& file)
{
    file += signature;
    append(file, headerSize);
    append(file, formatVersion);
    append(file, uint32_t{0});
    append(file, static_cast<uint16_t>(description.size()));
    file += description;
}

void appendEntries(std::string& file, const MinimapBlock::Tiles& tiles)
{
    // The entries take 64 * 64 * 3 = 12,288 bytes, for which zlib's upper bound is 12,304, so
    // there is room even if nothing shrinks. Any such length also fits the 16-bit field.
    RecordBuffer compressed;
    uLongf length = compressed.size();
    if (compress2(compressed.data(), &length, reinterpret_cast<const Bytef*>(tiles.data()), sizeof tiles,
                  compressionLevel) != Z_OK)
        throw stdext::exception("compression failed");
    append(file, static_cast<uint16_t>(length));
    file += stdext::as_text(std::span(compressed).first(length));
}

/// Leaves the stream at the first record.
void readHeader(FileStream& file)
{
    if (file.getU32() != stdext::read_le<uint32_t>(signature.data()))
        throw stdext::exception("invalid QVMM file");
    const uint16_t dataStart = file.getU16();
    if (file.getU16() != formatVersion)
        throw stdext::exception("QVMM version not supported");
    // Goes by the offset in the file and not by headerSize, so a header with a longer description
    // still loads.
    file.seek(dataStart);
}

uint8_t paletteIndexOf(const uint8_t* pixel, float factor)
{
    const auto level = [&](int channel) { return stdext::multiply(pixel[channel], factor) / 51; };
    // Each channel becomes a level in steps of 51, and the levels are the digits of a number in
    // base 6. At factor 1, #3300cc gives the levels 1, 0 and 4, hence 36 + 0 + 4 = 40, the skipped
    // colour.
    return static_cast<uint8_t>(level(0) * 36 + level(1) * 6 + level(2));
}

} // namespace

bool Minimap::loadImage(const std::string& fileName, const Position& topLeft, float colorFactor)
{
    try {
        const ImagePtr image = Image::load(fileName);
        if (!image)
            throw stdext::exception("unable to decode image '{}'", fileName);
        // A factor of 0.01 or less, negative ones included, counts as 1; it would turn the picture
        // black.
        paint(*image, topLeft, colorFactor > 0.01F ? colorFactor : 1.0F);
        return true;
    } catch (const std::exception& error) {
        g_logger.error("Failed to load QVMM minimap: {}", error.what());
        return false;
    }
}

void Minimap::paint(const Image& image, const Position& topLeft, float colorFactor)
{
    for (int y = 0; y < image.getHeight(); ++y) {
        // Locked anew for each row, so that readers on other threads get their turn during a large
        // image.
        const SpinLockGuard guard(m_lock);
        for (int x = 0; x < image.getWidth(); ++x) {
            const uint8_t* pixel = image.getPixel(x, y);
            const uint8_t color = paletteIndexOf(pixel, colorFactor);
            const Position position = topLeft.translated(x, y);
            if (color == skippedColor || pixel[3] == 0 || !contains(position))
                continue;

            MinimapBlock& block = getBlock(position);
            const MinimapTile& known = block.getTile(position.x, position.y);
            // What the player has seen wins over the image. Elsewhere the flags are cleared, also
            // those of an obstacle left by a null tile, and the speed stays. The block is not
            // marked as seen, so colours from an image alone are not saved.
            if (!known.hasAny(MinimapTile::Seen))
                block.setTile(position.x, position.y, {.flags = 0, .color = color, .speed = known.speed});
        }
    }
}

bool Minimap::loadQvmm(const std::string& fileName)
{
    try {
        const FileStreamPtr file = g_resources.openFile(fileName);
        file->cache();
        readHeader(*file);
        while (readBlockRecord(*file)) {
        }
        return true;
    } catch (const std::exception& error) {
        g_logger.error("Failed to load QVMM minimap: {}", error.what());
        return false;
    }
}

/// False at the end record and at a damaged one.
bool Minimap::readBlockRecord(FileStream& file)
{
    Position corner;
    corner.x = file.getU16();
    corner.y = file.getU16();
    corner.z = file.getU8();
    // The end record fails this test by its invalid position, and so does a floor that the minimap
    // does not have.
    if (!contains(corner))
        return false;

    RecordBuffer compressed;
    const uint16_t length = file.getU16();
    // Checked before reading, because a 16-bit length can reach 65,535 and would overrun the
    // buffer.
    if (length > compressed.size())
        return false;
    file.readExactly(compressed.data(), length);

    // Unpacked into a local array, so a damaged record leaves the known block untouched and the
    // lock is not held meanwhile.
    MinimapBlock::Tiles tiles;
    // Goes in as the room available and comes back as the bytes unpacked; a stream that yields
    // fewer than a whole block is refused.
    uLongf size = sizeof tiles;
    if (uncompress(reinterpret_cast<Bytef*>(tiles.data()), &size, compressed.data(), length) != Z_OK ||
        size != sizeof tiles)
        return false;

    const SpinLockGuard guard(m_lock);
    MinimapBlock& block = getBlock(corner);
    block.setTiles(tiles);
    // Without this mark the next save would leave the loaded block out.
    block.markSeen();
    return true;
}

void Minimap::saveQvmm(const std::string& fileName) const
{
    try {
        std::string file;
        appendHeader(file);
        for (size_t floor = 0; floor < m_floors.size(); ++floor) {
            for (const auto& [key, block] : m_floors[floor]) {
                if (!block->wasSeen())
                    continue;
                appendCorner(file, cornerOf(key, floor));
                appendEntries(file, block->getTiles());
            }
        }
        // No block can have this corner, so it tells readBlockRecord where to stop.
        appendCorner(file, Position());

        // The file is all that the player has ever explored: a failed save must leave the old one.
        if (!g_resources.writeFileContents(fileName, file))
            throw stdext::exception("write failed");
    } catch (const std::exception& error) {
        g_logger.error("Failed to save QVMM minimap: {}", error.what());
    }
}
