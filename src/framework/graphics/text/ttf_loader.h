#pragma once

#include "framework/util/color.h"

#include <memory>
#include <string>
#include <string_view>

class BitmapFont;
using BitmapFontPtr = std::shared_ptr<BitmapFont>;

/// Rasterises the bytes 32 to 255 of a TrueType or OpenType face into a `BitmapFont`.
/// One thread at a time.
class TTFLoader {
public:
    static void init();
    static void terminate();

    /// `file` gets ".ttf" unless it names a font file, and is also looked for in "/data/fonts/ttf/".
    /// A stroke width of 0 or less means no outline. Null after logging an error.
    static BitmapFontPtr load(const std::string& file, int size, int strokeWidth, Color strokeColor);
    /// The name that `load` gives the font: "Sans_14", or "Sans_14_s2_000000ff" with an outline.
    static std::string fontName(std::string_view file, int size, int strokeWidth, Color strokeColor);
};
