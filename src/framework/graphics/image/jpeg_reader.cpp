#include "framework/graphics/image/image_codecs.h"
#include "framework/util/bytes.h"
#include "framework/util/handle.h"

#include <stb_image.h>

#include <climits>
#include <numeric>

namespace {

constexpr uint8_t huffmanTablesMarker = 0xC4;
constexpr uint8_t endOfImageMarker = 0xD9;

bool tablesFit(std::span<const uint8_t> tables)
{
    constexpr size_t tableHeader = 17; // the id, then how many codes there are of each length
    while (!tables.empty()) {
        if (tables.size() < tableHeader)
            return false;
        const size_t codes = std::accumulate(tables.begin() + 1, tables.begin() + tableHeader, size_t{0});
        if (codes > 256 || tableHeader + codes > tables.size())
            return false;
        tables = tables.subspan(tableHeader + codes);
    }
    return true;
}

/// A marker without a length, a stuffed byte or padding.
bool standsAlone(uint8_t marker)
{
    return marker <= 0x01 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD8);
}

/// stb_image 2.27 writes past its arrays for a Huffman table of more than 256 codes, and pads a file that
/// is cut short with zeros. Both are caught here, before it sees the data.
bool hasSoundSegments(std::span<const uint8_t> data)
{
    size_t position = 0;
    while (position + 1 < data.size()) {
        const uint8_t marker = data[position + 1];
        if (data[position] != 0xFF || standsAlone(marker)) {
            ++position;
            continue;
        }
        if (marker == endOfImageMarker)
            return true;
        if (position + 4 > data.size())
            return false;
        const size_t length = data[position + 2] << 8 | data[position + 3];
        if (length < 2 || position + 2 + length > data.size())
            return false;
        if (marker == huffmanTablesMarker && !tablesFit(data.subspan(position + 4, length - 2)))
            return false;
        position += 2 + length;
    }
    return false;
}

} // namespace

ImagePtr readJpegImage(std::span<const uint8_t> data)
{
    if (!stdext::as_text(data).starts_with("\xFF\xD8\xFF") || data.size() > INT_MAX || !hasSoundSegments(data))
        return nullptr;

    const int length = static_cast<int>(data.size());
    int width = 0;
    int height = 0;
    if (!stbi_info_from_memory(data.data(), length, &width, &height, nullptr) || Size(width, height).isEmpty() ||
        Size(width, height).area() > maxStbPixels)
        return nullptr;

    const stdext::unique_handle<stbi_uc, stbi_image_free> pixels(
        stbi_load_from_memory(data.data(), length, &width, &height, nullptr, STBI_rgb_alpha));
    return pixels ? std::make_shared<Image>(Size(width, height), 4, pixels.get()) : nullptr;
}
