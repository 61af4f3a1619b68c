#pragma once

#include "framework/graphics/image/image.h"

#include <span>

// Each reader gives RGBA pixels, or null when the data is of another format, damaged or too large. An animation
// that is whole but too large to decode is shown as one still picture instead.

/// PNG and animated PNG.
ImagePtr readPngImage(std::span<const uint8_t> data);
ImagePtr readJpegImage(std::span<const uint8_t> data);
ImagePtr readGifImage(std::span<const uint8_t> data);

/// The bytes of a PNG file. Throws `stdext::exception`.
std::string writePngImage(const Image& image);

/// The most pixels that a JPEG or GIF may decode to, over all its frames, so that a few bytes of header cannot
/// ask for gigabytes.
constexpr int64_t maxDecodedPixels = 16'777'216;
