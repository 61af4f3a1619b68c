#pragma once

#include "framework/graphics/image/image.h"
#include "framework/util/handle.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_STROKER_H

struct RasterGlyph {
    Image picture{Size()};
    /// From the pen on the baseline to the picture's left edge, and up to its top edge.
    Point bearing;
    int advance = 0;
};

/// Renders the glyphs of a sized face in white, inside an outline of the stroke colour when there is a stroke.
class GlyphRasterizer {
public:
    GlyphRasterizer(FT_Library library, FT_Face face, int strokeWidth, Color strokeColor);

    /// Makes the glyph the current one. False when FreeType cannot load it.
    bool load(uint8_t byte);
    /// What `render` will give without a stroke; known before any memory is taken for it.
    Size getExpectedSize() const;
    /// The picture is empty when the glyph cannot be rendered.
    RasterGlyph render() const;

private:
    RasterGlyph renderPlain(int advance) const;
    RasterGlyph renderStroked(int advance) const;

    FT_Face m_face;
    stdext::unique_handle<FT_StrokerRec_, FT_Stroker_Done> m_stroker;
    int m_strokeWidth;
    Color m_strokeColor;
};
