/*
 * Makes a bitmap font in memory, from a glyph table and an all-white texture.
 */
#include "support/graphics/test_font.h"

#include "framework/graphics/image/image.h"
#include "framework/graphics/texture/texture.h"

BitmapFontPtr makeTestFont(std::string name, int glyphWidth, int glyphHeight, Size spacing)
{
    const Size cell(glyphWidth, glyphHeight);
    BitmapFont::GlyphTable glyphs;
    // With cells of 10 x 12, 'A' is byte 65 and lies in column 1, row 4, at (10, 48).
    for (int byte = ' '; byte < std::ssize(glyphs); ++byte)
        glyphs[byte] = {Rect(byte % 16 * glyphWidth, byte / 16 * glyphHeight, cell), cell, Point(), glyphWidth};
    // An empty rectangle leaves nothing to draw, while the advance stays.
    glyphs[' '].textureRect = {};
    glyphs['\n'].size = {1, glyphHeight};

    const Size sheet = cell * 16;
    const auto image = std::make_shared<Image>(sheet, std::vector<uint8_t>(sheet.area() * 4, 0xFF));
    const BitmapFont::Metrics metrics{.glyphHeight = glyphHeight, .firstGlyph = ' ', .spacing = spacing};
    return std::make_shared<BitmapFont>(std::move(name), metrics, glyphs, std::make_shared<Texture>(image));
}
