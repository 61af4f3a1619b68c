/*
 * Converts between PNG bytes and RGBA images by driving libpng with callbacks that work in memory.
 * libpng hands one pointer back to the callbacks: a span that shrinks while reading, or a string
 * that grows while writing. Its errors become `PngError` and unwind through its frames, after
 * which a scope guard frees its structures. Reading lets the error escape, while writing turns it
 * into a `stdext::exception`.
 */
#include "framework/graphics/image/libpng_codec.h"

#include "framework/graphics/image/image_codecs.h"
#include "framework/util/bytes.h"
#include "framework/util/exception.h"
#include "framework/util/scope_exit.h"

#include <png.h>

#include <cstring>

namespace {

constexpr int rgbaChannels = 4;
/// No deflate stream expands by more than this.
constexpr uint64_t bestDeflateRatio = 1032;

/// libpng expects its error handler not to return; an exception leaves it as well as a long jump does.
[[noreturn]] void throwPngError(png_structp /*png*/, png_const_charp message)
{
    throw PngError(message ? message : "libpng error");
}

void ignoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void readBytes(png_structp png, png_bytep out, size_t length)
{
    auto& rest = *static_cast<std::span<const uint8_t>*>(png_get_io_ptr(png));
    // A read callback cannot report a short count, so running out of data has to throw.
    if (length > rest.size())
        throw PngError("png reader failure");
    std::memcpy(out, rest.data(), length);
    rest = rest.subspan(length);
}

void appendBytes(png_structp png, png_bytep bytes, size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(stdext::as_text({bytes, length}));
}

// Given no flush handler, libpng may fall back on its own, which takes the pointer for a FILE.
void flushNothing(png_structp /*png*/) {}

/// Gives the number of interlace passes.
int convertToRgba(png_structp png, png_infop info)
{
    // Samples end up 8 bits wide, and palettes, small greys and tRNS are expanded. The opaque
    // alpha is added only where none exists by then.
    png_set_strip_16(png);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // This must come before the update below, which fixes the row layout that the channel check
    // then sees.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_channels(png, info) != rgbaChannels)
        throw PngError("unexpected channel count");
    return passes;
}

std::string encode(const Image& image)
{
    if (image.getSize().isEmpty() || image.getBytesPerPixel() != rgbaChannels)
        throw PngError("invalid image");

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, throwPngError, ignoreWarning);
    if (!png)
        throw PngError("failed to create png writer");
    png_infop info = png_create_info_struct(png);
    // The guard precedes the check, so the writer is freed even when the info could not be made.
    const stdext::scope_exit destroy([&] { png_destroy_write_struct(&png, &info); });
    if (!info)
        throw PngError("failed to create png info");

    std::string file;
    png_set_write_fn(png, &file, appendBytes, flushNothing);
    png_set_IHDR(png, info, image.getWidth(), image.getHeight(), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.getHeight(); ++y)
        png_write_row(png, image.getPixel(0, y));
    png_write_end(png, info);
    return file;
}

} // namespace

ImagePtr decodeStillPng(std::span<const uint8_t> data)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, throwPngError, ignoreWarning);
    png_infop info = png_create_info_struct(png);
    const stdext::scope_exit destroy([&] { png_destroy_read_struct(&png, &info, nullptr); });
    // A null reader yields a null info too, so this one check covers both.
    if (!info)
        throw PngError("libpng error");

    auto rest = data;
    png_set_read_fn(png, &rest, readBytes);
    // Skips every ancillary chunk but tRNS, so that compressed texts and profiles are never inflated.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);

    const Size size(static_cast<int>(png_get_image_width(png, info)),
                    static_cast<int>(png_get_image_height(png, info)));
    // A few bytes must not get the memory for a picture that they cannot hold.
    const uint64_t packedBytes = size.area() * png_get_channels(png, info) * png_get_bit_depth(png, info) / 8;
    // For 1000 x 1000 RGBA pixels of 8 bits, 4,000,000 bytes are needed: a file of 3,875 bytes is
    // refused, one of 3,876 goes on.
    if (packedBytes > data.size() * bestDeflateRatio)
        throw PngError("image too large");

    const int passes = convertToRgba(png, info);
    auto image = std::make_shared<Image>(size);
    // Each pass of an interlaced picture adds to the pixels of the passes before, so it must be
    // given the same rows again.
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < size.height(); ++y)
            png_read_row(png, image->getPixel(0, y), nullptr);
    }
    // Reading on to the end chunk makes a file that is cut off after its last row fail as well.
    png_read_end(png, nullptr);
    return image;
}

std::string writePngImage(const Image& image)
{
    try {
        return encode(image);
    } catch (const std::exception& error) {
        throw stdext::exception("failed to save PNG: {}", error.what());
    }
}
