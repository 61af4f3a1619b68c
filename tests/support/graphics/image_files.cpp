/*
 * Builds small PNG, APNG, GIF, PAM and JPEG files as strings of bytes. The PNG and GIF builders
 * join pieces from helpers that write numbers in each format's byte order, while JPEG comes from
 * ImageMagick, run as a shell command over files in a temporary directory. Pixels go in as RGBA
 * bytes, save for GIF, which takes palette indices.
 */
#include "support/graphics/image_files.h"

#include "framework/util/bytes.h"
#include "support/util/files.h"

#include <fmt/core.h>
#include <zlib.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// High byte first, as PNG wants. bytesOf keeps the low eight bits of each number, so 0x1234 gives
// 12 34.
std::string pngShort(int value)
{
    return bytesOf({value >> 8, value});
}

std::string gifShort(size_t value)
{
    return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

/// With a code size of 7 each code is one byte, and a clear code before every pixel keeps it so.
std::string gifRaster(const std::vector<int>& pixels)
{
    std::string raster = "\x07";
    // Each block starts with its length: 2 for a clear code and a pixel, 1 for the end code 0x81.
    // The last 0 closes the chain.
    for (const int pixel : pixels)
        raster += bytesOf({2, 0x80, pixel});
    return raster + bytesOf({1, 0x81, 0});
}

} // namespace

std::string bytesOf(const std::vector<int>& values)
{
    std::string bytes;
    for (const int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

std::string pngNumber(uint32_t value)
{
    return pngShort(static_cast<int>(value >> 16)) + pngShort(static_cast<int>(value & 0xFFFF));
}

// The length counts the body alone, while the checksum covers the type as well.
std::string pngChunk(const std::string& type, const std::string& body)
{
    const std::string checked = type + body;
    return pngNumber(body.size()) + checked + pngNumber(crc32(0, stdext::as_bytes(checked).data(), checked.size()));
}

std::string pngStart(uint32_t width, uint32_t height, int depth, int colorType, bool interlaced)
{
    return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", pngNumber(width) + pngNumber(height) +
                                                      bytesOf({depth, colorType, 0, 0, interlaced ? 1 : 0}));
}

std::string pngRows(const std::vector<std::string>& rows)
{
    // The zero before each row is its filter type. compressBound gives the most that compress can
    // need, and compress then sets the length to what it used.
    std::string plain;
    for (const std::string& row : rows)
        plain += '\0' + row;
    uLongf length = compressBound(plain.size());
    std::vector<uint8_t> packed(length);
    compress(packed.data(), &length, stdext::as_bytes(plain).data(), plain.size());
    return std::string(stdext::as_text({packed.data(), length}));
}

// A frame needs at least one row, and its width is that of the first row at four bytes a pixel.
std::string makeApng(int width, int height, const std::vector<ApngFrame>& frames, int plays,
                     const std::vector<std::string>& hiddenRows)
{
    std::string file = pngStart(width, height) + pngChunk("acTL", pngNumber(frames.size()) + pngNumber(plays));
    if (!hiddenRows.empty())
        file += pngChunk("IDAT", pngRows(hiddenRows));
    uint32_t sequence = 0;
    for (const ApngFrame& frame : frames) {
        file += pngChunk("fcTL", pngNumber(sequence++) + pngNumber(frame.rows.front().size() / 4) +
                                     pngNumber(frame.rows.size()) + pngNumber(frame.x) + pngNumber(frame.y) +
                                     pngShort(frame.delayNumerator) + pngShort(frame.delayDenominator) +
                                     bytesOf({frame.dispose, frame.blend}));
        // fcTL and fdAT share one count, and IDAT takes no number. Two frames give fcTL 0, IDAT,
        // fcTL 1, fdAT 2; with hidden rows they give fcTL 0, fdAT 1, fcTL 2, fdAT 3.
        const bool isDefaultPicture = sequence == 1 && hiddenRows.empty();
        file += isDefaultPicture ? pngChunk("IDAT", pngRows(frame.rows))
                                 : pngChunk("fdAT", pngNumber(sequence++) + pngRows(frame.rows));
    }
    return file + pngChunk("IEND", "");
}

std::string makeGif(int width, const std::vector<GifFrame>& frames, int repeats)
{
    std::string file = "GIF89a" + gifShort(width) + gifShort(1) + bytesOf({0x81, 0, 0}) +
                       bytesOf({255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0});
    if (repeats >= 0)
        file += "\x21\xFF\x0BNETSCAPE2.0\x03\x01" + gifShort(repeats) + '\0';
    for (const GifFrame& frame : frames) {
        // The low bit makes index 3 transparent, and the disposal sits above it: 2 becomes 2 << 2
        // | 1 = 9.
        file += bytesOf({0x21, 0xF9, 4, frame.disposal << 2 | 1}) + gifShort(frame.centiseconds) + bytesOf({3, 0});
        file += '\x2C' + gifShort(frame.x) + gifShort(0) + gifShort(frame.pixels.size()) + gifShort(1) + '\0' +
                gifRaster(frame.pixels);
    }
    return file + '\x3B';
}

std::string testPicture(int width, int height)
{
    std::string pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A hard edge of red and blue near the right border, where chroma subsampling shows its faults.
            const bool edge = x >= width - 3;
            // Alpha falls by one per column, but is 0 where x + 2 * y is a multiple of 7; the
            // colour stays in such pixels.
            pixels += bytesOf({edge ? 255 : x * 255 / width, y * 255 / height, edge ? (x + y) % 2 * 255 : 128,
                               (x + 2 * y) % 7 == 0 ? 0 : 255 - x});
        }
    }
    return pixels;
}

std::string makePam(int width, int height, const std::string& pixels)
{
    return fmt::format("P7\nWIDTH {}\nHEIGHT {}\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", width, height) +
           pixels;
}

std::string convertImages(const std::vector<ConvertInput>& inputs, const std::string& options,
                          const std::string& format)
{
    const TempDir dir;
    // Options reach the shell unquoted, so one string can hold several arguments. The output name
    // has no extension, so the prefix before the colon picks the format.
    std::string command = "convert";
    for (size_t i = 0; i < inputs.size(); ++i)
        command += fmt::format(" {} '{}'", inputs[i].options, dir.write(fmt::format("in{}", i), inputs[i].file));
    command += fmt::format(" {} {}:'{}'", options, format, dir.path("out"));
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
    return dir.read("out");
}

std::string convertImage(const std::string& file, const std::string& options, const std::string& format)
{
    return convertImages({{"", file}}, options, format);
}

std::string decodeWithImageMagick(const std::string& file)
{
    // Coalescing fills each frame out to the full canvas, so the frames follow one another as
    // blocks of equal size.
    return convertImage(file, "-coalesce -colorspace sRGB -depth 8", "rgba");
}

std::string makeJpeg(int width, int height, const std::vector<int>& rgb, int quality)
{
    std::string pixels;
    for (int i = 0; i < width * height; ++i)
        pixels += bytesOf({rgb.at(0), rgb.at(1), rgb.at(2), 255});
    return convertImage(makePam(width, height, pixels), fmt::format("-quality {}", quality), "jpg");
}
