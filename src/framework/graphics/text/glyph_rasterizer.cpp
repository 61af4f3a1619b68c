/*
 * Turns one glyph at a time into an RGBA picture with its bearing and advance. The state lives in
 * the face's glyph slot: `load` fills it, and the size and the rendering are read from it, so they
 * belong to the latest successful load. Whether a stroker exists decides between the plain and the
 * stroked path. Both paint through `paintBitmap`, which clips to the picture.
 */
#include "framework/graphics/text/glyph_rasterizer.h"

#include "framework/core/logger.h"
#include "framework/util/bytes.h"
#include "framework/util/rect.h"
#include "framework/util/scope_exit.h"

#include FT_GLYPH_H

#include <cstdlib>

namespace {

/// FreeType counts in 64ths of a pixel.
constexpr FT_Pos unitsPerPixel = 64;

Size sizeOf(const FT_Bitmap& bitmap)
{
    return {stdext::saturate_cast<int>(bitmap.width), stdext::saturate_cast<int>(bitmap.rows)};
}

uint8_t coverageAt(const FT_Bitmap& bitmap, int x, int y)
{
    // The sign of the pitch gives only the row order; a negative one means that the last row comes
    // first in the buffer.
    const size_t pitch = std::abs(bitmap.pitch);
    // Fonts may carry ready pictures of one bit a pixel for small sizes.
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    // With one bit a pixel, x = 10 lies in byte 1 under the mask 0x80 >> 2 = 0x20, as the leftmost
    // pixel is the highest bit.
    const size_t column = mono ? x / 8 : x;
    if (!bitmap.buffer || column >= pitch)
        return 0;
    const uint8_t byte = bitmap.buffer[pitch * (bitmap.pitch < 0 ? bitmap.rows - y - 1 : y) + column];
    if (mono)
        return (byte & (0x80 >> x % 8)) ? 255 : 0;
    return byte;
}

/// Calls `paint(pixel, coverage)` where the bitmap, placed at `position`, lies on the picture.
template<class Paint>
void paintBitmap(Image& picture, const FT_Bitmap& bitmap, Point position, Paint paint)
{
    const Rect area = Rect(position, sizeOf(bitmap)).intersection(Rect(Point(), picture.getSize()));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            paint(picture.getPixel(x, y), coverageAt(bitmap, x - position.x, y - position.y));
    }
}

/// Source over destination, with straight alpha.
void blend(uint8_t* pixel, Color source)
{
    // Besides saving work, this keeps `alpha` above zero, which the division in `mix` needs when
    // the pixel below is transparent too.
    if (source.a() == 0)
        return;
    const float sourceWeight = static_cast<float>(source.a()) / 255;
    const float pixelWeight = static_cast<float>(pixel[3]) / 255 * (1 - sourceWeight);
    const float alpha = pixelWeight + sourceWeight;
    const auto mix = [&](float below, float above) {
        return stdext::saturate_cast<uint8_t>((below * pixelWeight + above * sourceWeight) / alpha);
    };
    pixel[0] = mix(pixel[0], source.r());
    pixel[1] = mix(pixel[1], source.g());
    pixel[2] = mix(pixel[2], source.b());
    pixel[3] = stdext::saturate_cast<uint8_t>(alpha * 255);
}

} // namespace

GlyphRasterizer::GlyphRasterizer(FT_Library library, FT_Face face, int strokeWidth, Color strokeColor)
    : m_face(face), m_strokeWidth(strokeWidth), m_strokeColor(strokeColor)
{
    // Without a stroker `render` takes the plain path, and a stroker that cannot be created ends
    // the same way.
    if (strokeWidth <= 0)
        return;
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(library, &stroker) != 0) {
        g_logger.error("Failed to create FreeType stroker");
        return;
    }
    m_stroker.reset(stroker);
    // The radius is in 64ths of a pixel and reaches to each side of the contour, so a width of 2
    // is passed as 128.
    FT_Stroker_Set(stroker, strokeWidth * unitsPerPixel, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
}

bool GlyphRasterizer::load(uint8_t byte)
{
    return FT_Load_Char(m_face, byte, FT_LOAD_DEFAULT) == 0;
}

Size GlyphRasterizer::getExpectedSize() const
{
    return sizeOf(m_face->glyph->bitmap);
}

RasterGlyph GlyphRasterizer::render() const
{
    // Rounds to the nearest pixel: 480 units, or 7.5 pixels, give (480 + 32) >> 6 = 8, while 479
    // give 7.
    const FT_Pos advance = (m_face->glyph->advance.x + unitsPerPixel / 2) >> 6;
    return m_stroker ? renderStroked(stdext::saturate_cast<int>(advance + m_strokeWidth))
                     : renderPlain(stdext::saturate_cast<int>(advance));
}

RasterGlyph GlyphRasterizer::renderPlain(int advance) const
{
    FT_GlyphSlot slot = m_face->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return {.advance = advance};

    RasterGlyph glyph{Image(sizeOf(slot->bitmap)), {slot->bitmap_left, slot->bitmap_top}, advance};
    paintBitmap(glyph.picture, slot->bitmap, {}, [](uint8_t* pixel, uint8_t coverage) {
        stdext::write_le(pixel, Color::white.withAlpha(coverage).packed());
    });
    return glyph;
}

RasterGlyph GlyphRasterizer::renderStroked(int advance) const
{
    FT_GlyphSlot slot = m_face->glyph;
    FT_Glyph border = nullptr;
    // This is a copy of the slot's glyph, so stroking it leaves the slot's own outline intact for
    // the white fill below.
    if (FT_Get_Glyph(slot, &border) != 0)
        return {.advance = advance};
    // Each step replaces the object behind `border`.
    const stdext::scope_exit release([&border] { FT_Done_Glyph(border); });
    if (FT_Glyph_StrokeBorder(&border, m_stroker.get(), false, true) != 0 ||
        FT_Glyph_To_Bitmap(&border, FT_RENDER_MODE_NORMAL, nullptr, true) != 0 ||
        border->format != FT_GLYPH_FORMAT_BITMAP)
        return {};

    const auto& stroke = *reinterpret_cast<FT_BitmapGlyph>(border);
    RasterGlyph glyph{Image(sizeOf(stroke.bitmap)), {stroke.left, stroke.top}, advance};
    paintBitmap(glyph.picture, stroke.bitmap, {}, [this](uint8_t* pixel, uint8_t coverage) {
        // Adding 127 rounds to nearest: a stroke alpha of 128 at coverage 127 gives 16383 / 255 =
        // 64, where plain division would give 63.
        blend(pixel, m_strokeColor.withAlpha((m_strokeColor.a() * coverage + 127) / 255));
    });
    // The fill goes on after the stroke, since the border's shape also covers the inside of the
    // letter. Tops are measured upwards, hence the swapped subtraction: a stroke at left -2, top
    // 12 and a glyph at left 0, top 10 put the fill at (2, 2).
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
        paintBitmap(glyph.picture, slot->bitmap, {slot->bitmap_left - stroke.left, stroke.top - slot->bitmap_top},
                    [](uint8_t* pixel, uint8_t coverage) { blend(pixel, Color::white.withAlpha(coverage)); });
    }
    return glyph;
}
