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
    /// Whether `layOut` keeps the layout that it made last when it is asked again for the same text, colours, font,
    /// width, options, alignment and cut: the size passes of a page ask each text for its layout several times in one
    /// width. Off, every call lays the text out anew; both fill the layout alike.
    static inline bool keepsUnchangedLayouts = true;
    /// To be called by whatever writes the layout's fields other than `layOut`, so that the next call lays the text
    /// out anew.
    void forgetLayout() { m_laidOutFrom.reset(); }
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
    /// What a layout was made from. A font is filled once and only read afterwards, so the font is compared as an
    /// object; the weak reference keeps its address from going to another font meanwhile.
    struct LayoutInputs {
        std::string text;
        TextColorList colors;
        std::weak_ptr<BitmapFont> font;
        std::optional<int> wrapWidth;
        TextWrapOptions options;
        Fw::AlignmentFlag align = Fw::AlignNone;
        std::string overflowMark;
        uint16_t overflowLength = 0;
    };

    std::string truncated() const;
    bool isLaidOutFrom(const std::optional<int>& wrapWidth, const TextWrapOptions& options) const;

    std::optional<LayoutInputs> m_laidOutFrom;

    std::optional<Rect> m_builtFor;
    CoordsBuffer m_glyphs;
    TextColorBuffers m_coloredGlyphs;
};
