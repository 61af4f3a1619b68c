/*
 * Builds images from raw bytes, encoded files or QR text and edits their pixels in place. A file
 * name is resolved to bytes, and those are offered to one decoder after another until one gives an
 * image. The pixel operations work on one flat buffer whose rows follow each other without
 * padding, so its length must stay width times height times bytes per pixel, and whatever changes
 * the size has to replace the pixels with it.
 */
#include "framework/graphics/image/image.h"

#include "framework/core/logger.h"
#include "framework/graphics/image/image_codecs.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/bytes.h"
#include "framework/util/exception.h"
#include "framework/util/rect.h"

#include <qrcodegen.hpp>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int rgbaBytes = 4;
/// The side of the largest texture that cards commonly take.
constexpr int64_t maxQrCodeSide = 16384;

bool hasFourZeroBytes(const std::vector<uint8_t>& bytes)
{
    // Each round cuts the text just past the zero it found, so the zeros need not be neighbours,
    // and the search ends at the fourth.
    std::string_view rest = stdext::as_text(bytes);
    for (int found = 0; found < 4; ++found) {
        const size_t position = rest.find('\0');
        if (position == std::string_view::npos)
            return false;
        rest.remove_prefix(position + 1);
    }
    return true;
}

/// Averages a block of the image. Nearly transparent pixels are left out, or their colour would bleed into edges.
void averageBlock(const Image& image, const Rect& block, uint8_t* average)
{
    constexpr int leastCountedAlpha = 16;
    std::array<int, rgbaBytes> sums{};
    int counted = 0;
    for (int y = block.top(); y <= block.bottom(); ++y) {
        for (int x = block.left(); x <= block.right(); ++x) {
            const uint8_t* pixel = image.getPixel(x, y);
            if (pixel[3] < leastCountedAlpha)
                continue;
            ++counted;
            for (int channel = 0; channel < rgbaBytes; ++channel)
                sums[channel] += pixel[channel];
        }
    }
    // Colours are divided by the counted pixels but alpha by the whole block, so an edge keeps its
    // colour and fades: one pixel of 200, 0, 0, 255 beside three clear ones gives 200, 0, 0, 63.
    for (int channel = 0; channel < 3; ++channel)
        average[channel] = counted == 0 ? 0 : sums[channel] / counted;
    average[3] = sums[3] / block.size().area();
}

} // namespace

Image::Image(const Size& size, int bytesPerPixel, const uint8_t* pixels)
    : m_size(size.expandedTo({0, 0})), m_bytesPerPixel(std::max(bytesPerPixel, 0))
{
    const size_t length = m_size.area() * m_bytesPerPixel;
    // The caller's buffer must hold at least `length` bytes.
    if (pixels)
        m_pixels.assign(pixels, pixels + length);
    else
        m_pixels.resize(length);
}

Image::Image(const Size& size, std::vector<uint8_t> pixels)
    : m_pixels(std::move(pixels)), m_size(size.expandedTo({0, 0})), m_bytesPerPixel(rgbaBytes)
{
    // The pixels are declared, and so initialised, before the size, which is why their length is
    // settled in the body.
    m_pixels.resize(m_size.area() * rgbaBytes);
}

ImagePtr Image::load(const std::string& file)
{
    return loadFromMemory(g_resources.readFileContents(g_resources.guessFilePath(file, "png")));
}

ImagePtr Image::loadFromMemory(const uint8_t* data, size_t length)
{
    // A null only passes the bytes on to the next reader, so null comes back when all three have
    // declined.
    for (const auto read : {readPngImage, readJpegImage, readGifImage}) {
        if (ImagePtr image = read({data, length})) {
            // The images of the frames are not touched here, only the one returned.
            image->m_transparent = hasFourZeroBytes(image->m_pixels);
            return image;
        }
    }
    return nullptr;
}

ImagePtr Image::loadFromMemory(std::string_view data)
{
    return loadFromMemory(stdext::as_bytes(data).data(), data.size());
}

ImagePtr Image::fromQRCode(const std::string& text, int border)
{
    try {
        const auto code = qrcodegen::QrCode::encodeText(text.c_str(), qrcodegen::QrCode::Ecc::MEDIUM);
        border = std::max(border, 0);
        // The sum is taken in 64 bits, since a border near the top of int would overflow before it
        // could be refused. A code of 21 modules with a border of 4 gives a side of 29.
        if (code.getSize() + 2 * int64_t{border} > maxQrCodeSide)
            throw stdext::exception("the border is too wide");

        const int side = code.getSize() + 2 * border;
        const Size size(side, side);
        // Filling with 0xFF makes everything opaque white, so the border and the light modules
        // need no further write.
        auto image = std::make_shared<Image>(size, std::vector<uint8_t>(size.area() * rgbaBytes, 0xFF));
        for (int y = 0; y < code.getSize(); ++y) {
            for (int x = 0; x < code.getSize(); ++x) {
                if (code.getModule(x, y))
                    stdext::write_le(image->getPixel(x + border, y + border), Color::black.packed());
            }
        }
        return image;
    } catch (const std::exception& error) {
        g_logger.error("Failed to encode qr-code: '{}': {}", text, error.what());
        return nullptr;
    }
}

void Image::savePNG(const std::string& path) const
{
    // Encoding comes first, so that its failure leaves an existing file alone; the write logs its own reason and
    // leaves no cut file.
    if (!g_resources.writeFileContents(path, writePngImage(*this)))
        throw stdext::exception("failed to open file '{}' for write", path);
}

void Image::blit(const Point& position, const Image& other)
{
    if (m_bytesPerPixel != rgbaBytes || other.m_bytesPerPixel != rgbaBytes)
        return;
    const Rect area = Rect(position, other.m_size).intersection(Rect(Point(), m_size));
    // Read in little-endian order, the alpha of the first pixel is the top byte of the low half,
    // and that of the second the top byte of the high half.
    constexpr uint64_t firstAlpha = 0xFF000000;
    constexpr uint64_t secondAlpha = firstAlpha << 32U;
    constexpr size_t pairBytes = 2 * rgbaBytes;
    const size_t rowBytes = static_cast<size_t>(area.width()) * rgbaBytes;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // With a position of -3, 0 the area starts at column 0, so reading starts at source column
        // 3.
        const uint8_t* source = other.getPixel(area.left() - position.x, y - position.y);
        uint8_t* target = getPixel(area.left(), y);
        // Two pixels at a time, since sprites are mostly runs of clear or of solid pixels. A clear one leaves
        // what lies below it.
        size_t offset = 0;
        for (; offset + pairBytes <= rowBytes; offset += pairBytes) {
            const auto pair = stdext::read_le<uint64_t>(source + offset);
            // The copies use memmove because source and target may overlap when an image is drawn
            // onto itself.
            if ((pair & firstAlpha) != 0 && (pair & secondAlpha) != 0)
                std::memmove(target + offset, source + offset, pairBytes);
            else if ((pair & firstAlpha) != 0)
                std::memmove(target + offset, source + offset, rgbaBytes);
            else if ((pair & secondAlpha) != 0)
                std::memmove(target + offset + rgbaBytes, source + offset + rgbaBytes, rgbaBytes);
        }
        // An odd width leaves one pixel over: 5 pixels are 20 bytes, of which the pairs cover 16.
        if (offset < rowBytes && source[offset + 3] != 0)
            std::memmove(target + offset, source + offset, rgbaBytes);
    }
}

void Image::overwriteMask(Color color)
{
    if (m_bytesPerPixel != rgbaBytes)
        return;
    uint8_t* const end = m_pixels.data() + m_pixels.size();
    // The loop stops only on meeting `end` exactly, so the buffer must hold whole pixels.
    for (uint8_t* pixel = m_pixels.data(); pixel != end; pixel += rgbaBytes) {
        // All four channels are compared, so a pixel of the same colour with another alpha does
        // not match.
        const bool matches = stdext::read_le<uint32_t>(pixel) == color.packed();
        stdext::write_le(pixel, matches ? Color::white.packed() : Color::alpha.packed());
    }
}

void Image::flipVertically()
{
    // The start of the next row serves as the end of this one. The middle row of an odd height
    // stays where it is.
    for (int top = 0, bottom = getHeight() - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(getPixel(0, top), getPixel(0, top + 1), getPixel(0, bottom));
}

bool Image::nextMipmap()
{
    if (m_bytesPerPixel != rgbaBytes || m_pixels.empty() || m_size == Size(1, 1))
        return false;

    // A side of 1 gives a block of 1 on that side, so no block reaches outside the image. A 5 x 1
    // image becomes 2 x 1 from columns 0 to 3, and column 4 is dropped.
    const Size block = m_size.boundedTo({2, 2});
    Image half((m_size / 2).expandedTo({1, 1}));
    for (int y = 0; y < half.getHeight(); ++y) {
        for (int x = 0; x < half.getWidth(); ++x)
            averageBlock(*this, Rect(2 * x, 2 * y, block), half.getPixel(x, y));
    }
    // The old pixels are read until the last block is averaged, so size and buffer are replaced
    // together only now. Frames keep their size.
    m_size = half.m_size;
    m_pixels = std::move(half.m_pixels);
    return true;
}
