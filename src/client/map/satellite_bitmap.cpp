/*
 * Turns the bytes of a BMP file into an image of packed colors. The magic and the size in the
 * header are checked first, then the pixel format is worked out, and then the file's length is
 * compared with what the rows need. The copying loop relies on all of this and checks nothing
 * itself. A failure gives null, and only some failures are logged.
 */
#include "client/map/satellite_bitmap.h"

#include "framework/core/logger.h"
#include "framework/graphics/image/image.h"
#include "framework/util/bytes.h"

#include <bit>
#include <cstdlib>
#include <optional>

namespace {

constexpr size_t pixelOffsetField = 10;
constexpr size_t widthField = 18;
constexpr size_t heightField = 22;
constexpr size_t depthField = 28;
constexpr size_t compressionField = 30;
constexpr size_t headerSize = 54;
/// Red, green and blue, behind the header.
constexpr size_t masksSize = 12;

constexpr uint32_t uncompressed = 0;
constexpr uint32_t bitFields = 3;
constexpr int maxSide = 4096;

// The caller must have made sure that the field lies inside the file.
template<class T>
T fieldAt(std::string_view file, size_t offset)
{
    return stdext::read_le<T>(file.data() + offset);
}

struct PixelFormat {
    size_t bytes = 0;
    uint32_t redMask = 0x00FF0000;
    uint32_t greenMask = 0x0000FF00;
    uint32_t blueMask = 0x000000FF;

    Color read(const char* pixel) const
    {
        uint32_t value = 0;
        std::memcpy(&value, pixel, bytes);
        const auto channel = [value](uint32_t mask) {
            // Shifting by the mask's trailing zeros brings the channel down to bit 0: 0x00112233
            // with the mask 0x00FF0000 gives 0x00110000, and 16 bits lower 0x11.
            return mask != 0 ? static_cast<uint8_t>((value & mask) >> std::countr_zero(mask)) : uint8_t{0};
        };
        // In a 32-bit pixel the bits that no color mask claims are alpha, 0xFF000000 with the
        // default masks. A 24-bit pixel has none and becomes opaque.
        const uint32_t alphaMask = bytes == sizeof value ? ~(redMask | greenMask | blueMask) : 0;
        return {channel(redMask), channel(greenMask), channel(blueMask), alphaMask != 0 ? channel(alphaMask) : 255};
    }
};

std::optional<PixelFormat> readPixelFormat(std::string_view file)
{
    const auto compression = fieldAt<uint32_t>(file, compressionField);
    if (compression != uncompressed && compression != bitFields) {
        g_logger.warning("SatelliteMap: unsupported BMP compression {}", compression);
        return std::nullopt;
    }
    const size_t depth = fieldAt<uint16_t>(file, depthField);
    if (depth != 24 && depth != 32)
        return std::nullopt;
    if (compression == uncompressed)
        return PixelFormat{depth / 8};

    if (depth != 32) {
        g_logger.warning("SatelliteMap: BI_BITFIELDS only supported for 32-bpp");
        return std::nullopt;
    }
    if (file.size() < headerSize + masksSize)
        return std::nullopt;
    return PixelFormat{depth / 8, fieldAt<uint32_t>(file, headerSize), fieldAt<uint32_t>(file, headerSize + 4),
                       fieldAt<uint32_t>(file, headerSize + 8)};
}

} // namespace

ImagePtr readSatelliteBitmap(std::string_view file)
{
    if (file.size() < headerSize || !file.starts_with("BM"))
        return nullptr;

    // Rows are stored from the bottom up, unless the height is negative.
    const auto width = fieldAt<int32_t>(file, widthField);
    const auto signedHeight = fieldAt<int32_t>(file, heightField);
    // The range check has to come before std::abs, which is undefined for the lowest int32_t, and
    // it also bounds the sizes computed below.
    if (width < 1 || width > maxSide || signedHeight == 0 || signedHeight < -maxSide || signedHeight > maxSide)
        return nullptr;
    const int height = std::abs(signedHeight);
    const std::optional<PixelFormat> format = readPixelFormat(file);
    if (!format)
        return nullptr;

    const size_t pixelOffset = fieldAt<uint32_t>(file, pixelOffsetField);
    // Rows are padded to a multiple of four bytes: 5 pixels of 3 bytes make 15, and (15 + 3) / 4 *
    // 4 is 16.
    const size_t stride = (width * format->bytes + 3) / 4 * 4;
    if (file.size() < pixelOffset + stride * height)
        return nullptr;

    auto image = std::make_shared<Image>(Size(width, height));
    for (int y = 0; y < height; ++y) {
        const char* row = file.data() + pixelOffset + stride * (signedHeight < 0 ? y : height - 1 - y);
        for (int x = 0; x < width; ++x)
            stdext::write_le(image->getPixel(x, y), format->read(row + x * format->bytes).packed());
    }
    return image;
}
