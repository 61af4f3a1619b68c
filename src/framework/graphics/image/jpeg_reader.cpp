#include "framework/graphics/image/image_codecs.h"
#include "framework/util/bytes.h"
#include "framework/util/handle.h"

#include <stb_image.h>

#include <bitset>
#include <climits>
#include <numeric>

namespace {

constexpr uint8_t progressiveFrameMarker = 0xC2;
constexpr uint8_t huffmanTablesMarker = 0xC4;
constexpr uint8_t endOfImageMarker = 0xD9;
constexpr uint8_t scanMarker = 0xDA;

/// stb_image 2.27 writes past its arrays for a Huffman table of more than 256 codes, decodes with uninitialised
/// memory in place of a table that was never defined, and gives such memory as the pixels of a file without a scan.
class SegmentCheck {
public:
    bool accepts(uint8_t marker, std::span<const uint8_t> body)
    {
        m_progressive |= marker == progressiveFrameMarker;
        m_hasScan |= marker == scanMarker;
        if (marker == huffmanTablesMarker)
            return defineTables(body);
        return marker != scanMarker || hasTablesFor(body);
    }

    bool hasScan() const { return m_hasScan; }

private:
    /// A table's id is its number, with this bit for a table of AC coefficients.
    static constexpr uint8_t acTable = 0x10;

    bool defineTables(std::span<const uint8_t> tables)
    {
        constexpr size_t tableHeader = 17; // the id, then how many codes there are of each length
        while (!tables.empty()) {
            if (tables.size() < tableHeader)
                return false;
            const size_t codes = std::accumulate(tables.begin() + 1, tables.begin() + tableHeader, size_t{0});
            if (codes > 256 || tableHeader + codes > tables.size())
                return false;
            m_defined.set(tables.front());
            tables = tables.subspan(tableHeader + codes);
        }
        return true;
    }

    /// The header holds a count, an id and two table numbers for each component, then the first and the last
    /// coefficient and the bit positions.
    bool hasTablesFor(std::span<const uint8_t> scan) const
    {
        if (scan.empty() || scan.size() != 4 + size_t{2} * scan.front())
            return false;
        const auto range = scan.last<3>();
        // A progressive scan carries either kind of coefficient, and refines DC values without a table.
        const bool usesAc = !m_progressive || range[0] != 0;
        const bool usesDc = !m_progressive || (range[0] == 0 && range[2] >> 4 == 0);
        for (size_t component = 1; component <= scan.front(); ++component) {
            const uint8_t numbers = scan[2 * component];
            if ((usesDc && !m_defined[numbers >> 4]) || (usesAc && !m_defined[acTable | (numbers & 0x0F)]))
                return false;
        }
        return true;
    }

    std::bitset<256> m_defined;
    bool m_progressive = false;
    bool m_hasScan = false;
};

/// A marker without a length, a stuffed byte or padding.
bool standsAlone(uint8_t marker)
{
    return marker <= 0x01 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD8);
}

/// Runs before stb_image sees the data. It also refuses a file that is cut short, which would be padded with zeros.
bool hasSoundSegments(std::span<const uint8_t> data)
{
    SegmentCheck check;
    size_t position = 0;
    while (position + 1 < data.size()) {
        const uint8_t marker = data[position + 1];
        if (data[position] != 0xFF || standsAlone(marker)) {
            ++position;
            continue;
        }
        if (marker == endOfImageMarker)
            return check.hasScan();
        if (position + 4 > data.size())
            return false;
        const size_t length = data[position + 2] << 8 | data[position + 3];
        if (length < 2 || position + 2 + length > data.size())
            return false;
        if (!check.accepts(marker, data.subspan(position + 4, length - 2)))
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
