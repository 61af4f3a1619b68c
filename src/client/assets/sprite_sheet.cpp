/*
 * Decodes a sheet file to RGBA pixels once and then cuts single sprites out of them. load claims
 * the sheet through the atomic state, decompress unpacks the LZMA data into a bitmap, and
 * pixelsOfBitmap turns that the right way up and reorders its colours. The pixels are read without
 * a lock, so cutSprite and toImage may run only after the caller has seen Loaded.
 */
#include "client/assets/sprite_sheet.h"

#include "client/assets/sprite_file.h"
#include "framework/core/logger.h"
#include "framework/graphics/image/image.h"
#include "framework/resources/file_stream.h"
#include "framework/resources/lzma_decoder.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/bytes.h"
#include "framework/util/exception.h"

#include <algorithm>
#include <array>

namespace {

constexpr size_t bytesPerPixel = 4;
constexpr size_t rowBytes = SpriteSheet::edge * bytesPerPixel;
constexpr size_t sheetBytes = SpriteSheet::edge * rowBytes;
constexpr size_t longestBitmapHeader = 122;

/// Gives the BMP file inside a sheet file. The bytes last until the calling thread's next call.
std::span<const uint8_t> decompress(FileStream& stream)
{
    // Zero padding, a marker of five bytes and a variable-length size, none of which we need.
    while (stream.getU8() == 0) {
    }
    // The loop above has already consumed the first marker byte, the one that was not zero, so
    // four of the five remain.
    stream.skip(4);
    // A set high bit means that another size byte follows; the loop also consumes the last one,
    // whose high bit is clear.
    while ((stream.getU8() & 0x80U) != 0) {
    }
    const uint8_t properties = stream.getU8();
    const uint32_t dictionarySize = stream.getU32();
    stream.skip(8);

    // One buffer for each thread lets sheets decode in parallel without a new allocation every
    // time. pixelsOfBitmap copies out of it before the thread can decode again.
    thread_local std::vector<uint8_t> buffer(longestBitmapHeader + sheetBytes);
    const LzmaResult result = decodeRawLzma(stream.data().subspan(stream.tell()), buffer, properties, dictionarySize);
    if (result.status == LzmaResult::Status::InitFailed)
        throw stdext::exception("failed to initialize lzma raw decoder result: {}", result.code);
    if (!result.ok())
        throw stdext::exception("LZMA decompression failed");
    // Only the decoded part is handed on, so a short result fails the size check in pixelsOfBitmap
    // instead of exposing bytes left from an earlier sheet.
    return {buffer.data(), result.size};
}

/// A bitmap holds BGRA rows from the bottom, in which magenta stands for transparency.
std::vector<uint8_t> pixelsOfBitmap(std::span<const uint8_t> bitmap)
{
    constexpr size_t pixelOffsetField = 10;
    constexpr uint32_t colorBits = 0x00FFFFFF;
    constexpr uint32_t magenta = 0x00FF00FF;

    // A bitmap too short for the pixels may lack even the offset field, so the field is not read;
    // offset 0 then makes the next check throw.
    const size_t offset = bitmap.size() < sheetBytes ? 0 : stdext::read_le<uint32_t>(&bitmap[pixelOffsetField]);
    if (offset + sheetBytes > bitmap.size())
        throw stdext::exception("sprite sheet image offset out of bounds");

    std::vector<uint8_t> pixels(sheetBytes);
    for (size_t row = 0; row < SpriteSheet::edge; ++row) {
        // Row 0 comes from the last stored row and row 383 from the one at `offset`, which turns
        // the picture upright.
        const uint8_t* source = &bitmap[offset + sheetBytes - (row + 1) * rowBytes];
        uint8_t* target = &pixels[row * rowBytes];
        for (size_t at = 0; at < rowBytes; at += bytesPerPixel) {
            const auto bgra = stdext::read_le<uint32_t>(source + at);
            // Swaps red and blue and keeps green and alpha: 0xFF302010 becomes 0xFF102030.
            const uint32_t rgba = (bgra & 0xFF00FF00U) | (bgra >> 16U & 0xFFU) | (bgra & 0xFFU) << 16U;
            stdext::write_le<uint32_t>(target + at, (bgra & colorBits) == magenta ? 0 : rgba);
        }
    }
    return pixels;
}

// Counts pixels whose alpha is exactly 0 and stops as soon as they exceed the tolerated number;
// partly transparent ones do not count.
bool hasTransparency(const std::vector<uint8_t>& pixels)
{
    size_t transparent = 0;
    for (size_t alpha = 3; alpha < pixels.size(); alpha += bytesPerPixel) {
        if (pixels[alpha] == 0 && ++transparent > toleratedTransparentPixels)
            return true;
    }
    return false;
}

} // namespace

SpriteSheet::SpriteSheet(int firstId, int lastId, int layout, std::string file)
    : m_firstId(firstId), m_lastId(lastId), m_layout(layout), m_file(std::move(file))
{
}

Size SpriteSheet::getSpriteSize(int layout)
{
    // The layout number is the index here, so the order must not change. Each side divides 384,
    // which leaves no partial cells.
    static constexpr auto cells = std::to_array<Size>({
        {32, 32},   {32, 64},   {64, 32},   {64, 64},   {32, 96},   {32, 128},  {32, 192},  {32, 384},  {64, 96},
        {64, 128},  {64, 192},  {64, 384},  {96, 32},   {96, 64},   {96, 96},   {96, 128},  {96, 192},  {96, 384},
        {128, 32},  {128, 64},  {128, 96},  {128, 128}, {128, 192}, {128, 384}, {192, 32},  {192, 64},  {192, 96},
        {192, 128}, {192, 192}, {192, 384}, {384, 32},  {384, 64},  {384, 96},  {384, 128}, {384, 192}, {384, 384},
    });
    // The cast makes a negative layout huge, so one comparison catches both ends: -1 and 36 both
    // give 32 by 32.
    return cells[static_cast<size_t>(layout) < cells.size() ? layout : 0];
}

int SpriteSheet::getSpritesPerSheet(int layout)
{
    const Size cell = getSpriteSize(layout);
    // Layout 4 has cells of 32 by 96, so 12 columns times 4 rows make 48 sprites.
    return (edge / cell.width()) * (edge / cell.height());
}

SpriteSheet::State SpriteSheet::load(const std::string& directory)
{
    State state = State::NotLoaded;
    // Only one thread can move the state from NotLoaded to Loading. For the others the failed
    // exchange writes the current state into `state`, which is what they get back.
    if (!m_state.compare_exchange_strong(state, State::Loading))
        return state;

    try {
        const std::string path = directory + m_file;
        if (g_resources.fileExists(path)) {
            const FileStreamPtr stream = g_resources.openFile(path);
            stream->cache();
            m_pixels = pixelsOfBitmap(decompress(*stream));
            state = State::Loaded;
        }
    } catch (const std::exception& error) {
        g_logger.error("Failed to load single sprite sheet '{}': {}", m_file, error.what());
    }
    // Comes after the pixels are complete, because this store publishes them to other threads.
    // After a failure `state` is still NotLoaded, which frees the claim for another try.
    m_state = state;
    return state;
}

ImagePtr SpriteSheet::cutSprite(int id) const
{
    const int capacity = getSpritesPerSheet(m_layout);
    const int64_t offset = int64_t{id} - m_firstId;
    if (offset < 0 || offset >= capacity) {
        g_logger.error("Sprite id {} is out of bounds for sheet {} (offset {}, max {})", id, m_file, offset, capacity);
        return nullptr;
    }

    const Size cell = getSpriteSize();
    const int columns = edge / cell.width();
    const size_t cellRowBytes = cell.width() * bytesPerPixel;
    // The whole-number division must come first, to find the cell's row. With 64 by 64 cells there
    // are 6 columns, so offset 7 is row 1, column 1: 64 * 1536 + 256 = 98560.
    const size_t corner = offset / columns * cell.height() * rowBytes + offset % columns * cellRowBytes;

    auto image = std::make_shared<Image>(cell);
    for (int row = 0; row < cell.height(); ++row)
        std::memcpy(image->getPixel(0, row), &m_pixels[corner + row * rowBytes], cellRowBytes);
    image->setTransparent(hasTransparency(image->getPixels()));
    return image;
}

ImagePtr SpriteSheet::toImage() const
{
    return std::make_shared<Image>(Size(edge, edge), m_pixels);
}
