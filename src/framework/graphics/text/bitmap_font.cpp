/*
 * Loads a bitmap font from a QVML node and works out the size, texture rectangle and advance of
 * its glyphs. Loading reads the metrics and checks them, fetches the texture, sets the glyph sizes
 * from a fixed width or from the ink in the image, and then derives the rectangles and advances
 * from those sizes. The results are built in local variables and stored at the end, so a load that
 * throws leaves the font as it was.
 */
#include "framework/graphics/text/bitmap_font.h"

#include "framework/graphics/image/image.h"
#include "framework/graphics/texture/texture.h"
#include "framework/graphics/texture/texture_manager.h"
#include "framework/qvml/qvml_node.h"
#include "framework/util/exception.h"
#include "framework/util/strings.h"

#include <span>

namespace {

constexpr int deleteByte = 127;

/// The grid of cells in a glyph texture.
struct GlyphSheet {
    Size size;
    Size cellSize;
    int firstGlyph;

    Point cellOf(int byte) const
    {
        // The cell width must lie between 1 and the sheet width, or this or the next division is
        // by zero; load checks both. On a 256-pixel sheet of 16 x 16 cells starting at 32, byte 65
        // has index 33 and so lies in column 1, row 2, at (16, 32).
        const int columns = size.width() / cellSize.width();
        const int index = byte - firstGlyph;
        return {cellSize.width() * (index % columns),
                stdext::saturate_cast<int>(int64_t{cellSize.height()} * (index / columns))};
    }

    /// The part of an area that lies on the sheet, which may have fewer cells than there are glyphs.
    Rect clip(const Rect& area) const { return area.intersection(Rect(Point(), size)); }
};

/// The width up to the last column that holds ink; 0 when there is none.
int measureInk(const Image& image, const Rect& cell)
{
    // Keeps the pixel reads inside the image when a cell lies partly or wholly beyond it.
    const Rect area = cell.intersection(Rect(Point(), image.getSize()));
    for (int x = area.right(); x >= area.left(); --x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (image.getPixel(x, y)[3] != 0)
                return x - cell.left() + 1;
        }
    }
    return 0;
}

void measureGlyphs(BitmapFont::GlyphTable& glyphs, const GlyphSheet& sheet, int glyphHeight, const std::string& file)
{
    // Measuring needs the pixels themselves, so the image is loaded apart from the texture.
    const ImagePtr image = TextureManager::loadImage(file);
    if (!image)
        return;
    for (int byte = sheet.firstGlyph; byte < std::ssize(glyphs); ++byte) {
        const int ink = measureInk(*image, Rect(sheet.cellOf(byte), sheet.cellSize.width(), glyphHeight));
        // A glyph without ink takes the full cell width instead of vanishing from the line.
        glyphs[byte].size = {ink > 0 ? ink : sheet.cellSize.width(), glyphHeight};
    }
}

} // namespace

BitmapFont::BitmapFont(std::string name) : m_name(std::move(name)) {}

BitmapFont::BitmapFont(std::string name, const Metrics& metrics, const GlyphTable& glyphs, TexturePtr texture)
    : m_name(std::move(name)), m_metrics(metrics), m_texture(std::move(texture)), m_glyphs(glyphs)
{
}

void BitmapFont::load(const QVMLNodePtr& fontNode)
{
    const QVMLNodePtr textureNode = fontNode->requireChild("texture");
    const std::string file = stdext::resolve_path(textureNode->value<std::string>(), textureNode->source());
    const auto cellSize = fontNode->requireChild("glyph-size")->value<Size>();
    const int spaceWidth = fontNode->valueAt<int>("space-width", cellSize.width());
    const Metrics metrics{.glyphHeight = fontNode->requireChild("height")->value<int>(),
                          .firstGlyph = fontNode->valueAt<int>("first-glyph", 32),
                          .yOffset = fontNode->valueAt<int>("y-offset", 0),
                          .spacing = fontNode->valueAt<Size>("spacing", Size(0, 0))};
    if (cellSize.isEmpty())
        throw stdext::exception("the glyph size must be at least 1 x 1");
    // Also keeps the span taken below within the glyph table.
    if (metrics.firstGlyph < 0 || metrics.firstGlyph >= std::ssize(m_glyphs))
        throw stdext::exception("the first glyph must be between 0 and 255");

    TexturePtr texture = g_textures.getTexture(file, false);
    if (!texture) {
        // The texture manager has said why. Texts keep their lines and height, so a layout made with the font holds.
        m_metrics = metrics;
        m_texture = nullptr;
        m_glyphs = {};
        return;
    }
    if (cellSize.width() > texture->getWidth())
        throw stdext::exception("the glyph size is wider than the texture '{}'", file);

    const GlyphSheet sheet{texture->getSize(), cellSize, metrics.firstGlyph};
    GlyphTable glyphs;
    const auto sheetGlyphs = std::span(glyphs).subspan(metrics.firstGlyph);
    if (const QVMLNodePtr fixedWidth = fontNode->findChild("fixed-glyph-width")) {
        const Size size(fixedWidth->value<int>(), metrics.glyphHeight);
        for (Glyph& glyph : sheetGlyphs)
            glyph.size = size;
    } else {
        measureGlyphs(glyphs, sheet, metrics.glyphHeight, file);
    }
    // Applies to fixed-width fonts too: with cells 16 wide, a fixed width of 8 and no
    // "space-width", the space is 16 wide. These three sizes must be set before the loop below
    // reads them.
    glyphs[' '].size.setWidth(spaceWidth);
    glyphs[deleteByte].size.setWidth(1);
    // With the default first glyph of 32, this byte lies below the span, so it gets a size here
    // but no rectangle or advance from the loop.
    glyphs['\n'].size = {1, metrics.glyphHeight};

    for (int byte = metrics.firstGlyph; Glyph & glyph : sheetGlyphs) {
        glyph.textureRect = sheet.clip(Rect(sheet.cellOf(byte++), glyph.size));
        // Comes from the full size and not the clipped rectangle, so a glyph missing from the
        // sheet still takes up its width.
        glyph.advance = glyph.size.width();
    }

    m_metrics = metrics;
    m_texture = std::move(texture);
    m_glyphs = glyphs;
}
