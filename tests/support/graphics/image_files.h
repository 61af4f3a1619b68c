#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Image files put together byte by byte, without the code under test.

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
    /// One row from the left edge; 0 is red, 1 green, 2 blue and 3 transparent.
    std::vector<int> pixels;
    int centiseconds = 5;
    int disposal = 0;
};

/// A file one pixel high. A negative `repeats` leaves the looping extension out.
std::string makeGif(int width, const std::vector<GifFrame>& frames, int repeats = -1);
