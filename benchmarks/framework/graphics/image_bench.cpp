/*
 * Times Image::loadFromMemory against plain libpng and libjpeg loops that read the same bytes row
 * by row, and relates the heap peak of a PNG decode to the size of the decoded pixels. Both 1024 x
 * 1024 files are generated in memory on first use and shared from then on. Every benchmark fetches
 * its file before it starts measuring, so generation is not counted.
 */
#include "framework/graphics/image/image.h"
#include "support/comparison.h"
#include "support/graphics/image_files.h"

#include <png.h>

// jpeglib.h uses FILE and size_t without declaring them.
#include <cstdio>
#include <cstring>
#include <jpeglib.h>

namespace {

constexpr size_t side = 1024;
// Four bytes a pixel make a row of 4,096 bytes and a picture of 4,194,304.
constexpr size_t rowBytes = side * 4;

/// Gradients with a little noise, which deflate to about half.
const std::string& stillPng()
{
    static const std::string file = [] {
        std::vector<std::string> rows(side, std::string(rowBytes, '\0'));
        uint32_t noise = 1;
        for (size_t y = 0; y < side; ++y) {
            for (size_t x = 0; x < rowBytes; ++x) {
                // Unsigned arithmetic wraps at 32 bits and the start value is fixed, so each run
                // produces the same picture.
                noise = noise * 1'664'525 + 1'013'904'223;
                // `x` counts bytes here, not pixels. The shift leaves the top two bits, a noise of
                // 0 to 3: byte 640 of row 80 becomes 10 + 10 plus noise, so 20 to 23. The largest
                // sum is 63 + 127 + 3 = 193, which fits a byte.
                rows[y][x] = static_cast<char>(x / 64 + y / 8 + (noise >> 30));
            }
        }
        return pngStart(side, side) + pngChunk("IDAT", pngRows(rows)) + pngChunk("IEND", "");
    }();
    return file;
}

/// The same gradients, as a photograph would be stored.
const std::string& stillJpeg()
{
    static const std::string file = [] {
        std::string pixels;
        for (size_t y = 0; y < side; ++y) {
            // The divisors keep each channel within a byte: 1023 / 4 and 2046 / 8 both give 255.
            // Alpha is opaque throughout.
            for (size_t x = 0; x < side; ++x)
                pixels +=
                    bytesOf({static_cast<int>(x / 4), static_cast<int>(y / 4), static_cast<int>((x + y) / 8), 255});
        }
        // With 4:2:0 the colour channels are stored at half the width and height, so decoding
        // includes scaling them up again.
        return convertImage(makePam(side, side, pixels), "-quality 90 -sampling-factor 4:2:0", "jpg");
    }();
    return file;
}

// Taking the file's function as a template argument makes decode<stillPng> a plain function that
// can be passed as a side.
template<const std::string& (*file)()>
void decode(benchmark::State& state)
{
    const std::string& bytes = file();
    for ([[maybe_unused]] auto turn : state)
        benchmark::DoNotOptimize(Image::loadFromMemory(bytes));
}

/// libjpeg at its plainest: no error handling, no checks of what the file holds.
void readRowsWithLibjpeg(benchmark::State& state)
{
    const std::string& file = stillJpeg();
    for ([[maybe_unused]] auto turn : state) {
        jpeg_decompress_struct decoder{};
        jpeg_error_mgr errors{};
        // The error manager has to be in place before the decoder is created, since creation
        // already reports through it.
        decoder.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&decoder);
        jpeg_mem_src(&decoder, reinterpret_cast<const unsigned char*>(file.data()), file.size());
        jpeg_read_header(&decoder, TRUE);
        // Belongs between reading the header, which sets a default colour space, and starting the
        // decoder, which fixes the output format. Four bytes a pixel are what `rowBytes` assumes.
        decoder.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&decoder);
        std::vector<uint8_t> pixels(side * rowBytes);
        // jpeg_read_scanlines advances output_scanline, which both ends the loop and picks the
        // next row's place in the buffer.
        while (decoder.output_scanline < decoder.output_height) {
            JSAMPROW row = &pixels[decoder.output_scanline * rowBytes];
            jpeg_read_scanlines(&decoder, &row, 1);
        }
        jpeg_finish_decompress(&decoder);
        jpeg_destroy_decompress(&decoder);
        benchmark::DoNotOptimize(pixels);
    }
}

void readRowsWithLibpng(benchmark::State& state)
{
    const std::string& file = stillPng();
    for ([[maybe_unused]] auto turn : state) {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        const char* position = file.data();
        // libpng hands back the address of `position`, so the callback can move it on and the next
        // read continues where this one ended.
        png_set_read_fn(png, &position, [](png_structp reader, png_bytep out, size_t length) {
            auto& next = *static_cast<const char**>(png_get_io_ptr(reader));
            std::memcpy(out, next, length);
            next += length;
        });
        png_read_info(png, info);
        std::vector<uint8_t> pixels(side * rowBytes);
        for (size_t y = 0; y < side; ++y)
            png_read_row(png, &pixels[y * rowBytes], nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels);
    }
}

double copiesAtThePeak()
{
    const std::string& file = stillPng();
    const auto use = bench::measureHeap([&file] { Image::loadFromMemory(file); });
    // A peak of 6,291,456 bytes would give 1.5 copies.
    return static_cast<double>(use.peakBytes) / (side * rowBytes);
}

const bench::Comparison decoding("Decoding a 1024 x 1024 PNG against libpng's row reading", 1.3, decode<stillPng>,
                                 readRowsWithLibpng);
const bench::Comparison jpegDecoding("Decoding a 1024 x 1024 JPEG against libjpeg's row reading", 1.3,
                                     decode<stillJpeg>, readRowsWithLibjpeg);
const bench::Limit peak("Copies of the pixels while decoding a still PNG", 2, copiesAtThePeak);

} // namespace
