#pragma once

#include "framework/graphics/draw/coords_buffer.h"
#include "framework/graphics/draw/draw_pool_type.h"
#include "framework/graphics/text/bitmap_font.h"

#include <optional>

/// How far a text box moves from the corner of its area, given the room that is left over.
Point getAlignmentShift(Size room, Fw::AlignmentFlag align);

/// The text of a widget: what was set, how it was laid out, and the glyph quads that draw it.
class WidgetText {
public:
    std::string text;
    TextColorList colors;
    Color baseColor;      ///< Of the runs in `colors` that follow the widget's colour.
    BitmapFontPtr font;   ///< Null before the first font is imported; nothing is laid out or drawn then.
    std::string fontFile; ///< With `fontSize`, what the font was rasterised from, if the widget asked for that.
    int fontSize = 0;
    float scale = 1.0F;
    Fw::AlignmentFlag align = Fw::AlignCenter;
    Point offset;
    TextWrapOptions wrapOptions;
    std::string overflowMark = "...";
    uint16_t overflowLength = 0; ///< 0 for no limit.
    DrawOrder drawOrder = DrawOrder::FIRST;
    bool wrap = false;
    bool verticalAutoResize = false;
    bool horizontalAutoResize = false; ///< Ignored while the text wraps.
    bool upperCase = false;

    // The layout.
    std::string drawText; ///< Cut and wrapped.
    TextColorList drawColors;
    std::vector<Point> glyphPositions;
    Size size{-1, -1};
    Size unwrappedSize{-1, -1}; ///< Kept only for widgets of an HTML document.
    int layoutWidth = -1;       ///< The widget's width at the time.

    /// Fills the layout from the text; without a `wrapWidth` lines end only at line feeds.
    void layOut(std::optional<int> wrapWidth, const TextWrapOptions& options);
    /// The screen rect of each byte of the drawn text, placed in `area` without offset or scale. Empty for a byte
    /// that does not show there.
    std::vector<Rect> getGlyphRects(const Rect& area) const;
    /// Gives a new colour to the runs that have the base colour.
    void setBaseColor(Color color);

    /// The quads are built once for each screen rect; call this when anything else that shapes them changes.
    void invalidate() { m_builtFor.reset(); }
    /// True when the quads had to be built.
    bool prepare(const Rect& widgetRect);
    /// Records the prepared quads into the current pool.
    void draw(Color color) const;

private:
    std::string truncated() const;

    std::optional<Rect> m_builtFor;
    CoordsBuffer m_glyphs;
    TextColorBuffers m_coloredGlyphs;
};
