#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Image files put together byte by byte or by ImageMagick, without the code under test.

/// Bytes from numbers, and a 32-bit number as PNG stores it.
std::string bytesOf(const std::vector<int>& values);
std::string pngNumber(uint32_t value);

std::string pngChunk(const std::string& type, const std::string& body);
/// The signature and the header chunk.
std::string pngStart(uint32_t width, uint32_t height, int depth = 8, int colorType = 6, bool interlaced = false);
/// The compressed stream of these rows, none of them filtered.
std::string pngRows(const std::vector<std::string>& rows);

struct ApngFrame {
    std::vector<std::string> rows; ///< RGBA
    uint32_t x = 0;
    uint32_t y = 0;
    int delayNumerator = 1;
    int delayDenominator = 10;
    int dispose = 0;
    int blend = 0;
};

/// With `hiddenRows`, those are the default picture and no part of the animation.
std::string makeApng(int width, int height, const std::vector<ApngFrame>& frames, int plays = 0,
                     const std::vector<std::string>& hiddenRows = {});

struct GifFrame {
    /// One row from `x`; 0 is red, 1 green, 2 blue and 3 transparent.
    std::vector<int> pixels;
    int centiseconds = 5;
    int disposal = 0;
    int x = 0;
};

/// A file one pixel high. A negative `repeats` leaves the looping extension out.
std::string makeGif(int width, const std::vector<GifFrame>& frames, int repeats = -1);

/// A picture of sharp edges, gradients and varied alpha, in RGBA, for codecs to lose detail of.
std::string testPicture(int width, int height);
/// A PAM file of RGBA pixels, which ImageMagick reads as they stand.
std::string makePam(int width, int height, const std::string& pixels);

/// ImageMagick's convert reads the files, each after its own options, and writes one file of `format`.
struct ConvertInput {
    std::string options;
    std::string file;
};
std::string convertImages(const std::vector<ConvertInput>& inputs, const std::string& options,
                          const std::string& format);
std::string convertImage(const std::string& file, const std::string& options, const std::string& format);
/// The RGBA bytes of every frame, composed, as ImageMagick decodes the file.
std::string decodeWithImageMagick(const std::string& file);
/// A picture of one colour.
std::string makeJpeg(int width, int height, const std::vector<int>& rgb, int quality);
