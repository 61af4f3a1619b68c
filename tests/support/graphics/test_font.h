#pragma once

#include "framework/graphics/text/bitmap_font.h"

/// A font whose glyphs from byte 33 on are solid white boxes of one size; the space is as wide, and blank.
/// The glyph of a byte lies in column `byte % 16` and row `byte / 16` of the texture. Needs neither files nor OpenGL.
BitmapFontPtr makeTestFont(std::string name, int glyphWidth = 10, int glyphHeight = 12, Size spacing = {0, 0});
