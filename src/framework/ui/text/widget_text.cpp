#include "framework/ui/text/widget_text.h"

#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/ui/decoration.h"

#include <algorithm>

namespace {

int alignmentShift(int room, bool atFarEdge, bool centred)
{
    if (atFarEdge)
        return room;
    return centred ? room / 2 : 0;
}

} // namespace

Point getAlignmentShift(Size room, Fw::AlignmentFlag align)
{
    return {alignmentShift(room.width(), (align & Fw::AlignRight) != 0, (align & Fw::AlignHorizontalCenter) != 0),
            alignmentShift(room.height(), (align & Fw::AlignBottom) != 0, (align & Fw::AlignVerticalCenter) != 0)};
}

std::string WidgetText::truncated() const
{
    if (overflowLength == 0 || text.size() <= overflowLength)
        return text;
    return text.substr(0, overflowLength - std::min<size_t>(overflowLength, overflowMark.size())) + overflowMark;
}

bool WidgetText::isLaidOutFrom(const std::optional<int>& wrapWidth, const TextWrapOptions& options) const
{
    if (!m_laidOutFrom)
        return false;
    const LayoutInputs& from = *m_laidOutFrom;
    const bool sameFont = !from.font.owner_before(font) && !font.owner_before(from.font);
    return sameFont && from.wrapWidth == wrapWidth && from.align == align && from.overflowLength == overflowLength &&
           from.text == text && from.colors == colors && from.options == options && from.overflowMark == overflowMark;
}

void WidgetText::layOut(std::optional<int> wrapWidth, const TextWrapOptions& options)
{
    invalidate();
    // The same inputs give the same cut, wrap, colours, positions and size; the positions of the bytes below 32, which
    // the glyph positions leave as they were, stay so too.
    if (keepsUnchangedLayouts && isLaidOutFrom(wrapWidth, options))
        return;
    drawText = truncated();
    drawColors = colors;
    if (font) {
        if (wrapWidth)
            drawText = font->wrapText(drawText, *wrapWidth, options, &drawColors);
        font->calculateGlyphsPositions(drawText, align, glyphPositions, &size);
    }
    // Assigned field by field, so that the strings and lists of the former inputs lend their room to the new ones.
    if (!m_laidOutFrom)
        m_laidOutFrom = LayoutInputs{};
    LayoutInputs& from = *m_laidOutFrom;
    from.text = text;
    from.colors = colors;
    from.font = font;
    from.wrapWidth = wrapWidth;
    from.options = options;
    from.align = align;
    from.overflowMark = overflowMark;
    from.overflowLength = overflowLength;
}

std::vector<Rect> WidgetText::getGlyphRects(const Rect& area) const
{
    const Point origin = area.topLeft() + getAlignmentShift(area.size() - size, align);
    std::vector<Rect> rects(drawText.size());
    for (size_t i = 0; i < std::min(rects.size(), glyphPositions.size()); ++i) {
        const auto byte = static_cast<uint8_t>(drawText[i]);
        // The whole cell: the picture of a TrueType glyph is smaller, and that of its blank has no size at all.
        const Rect glyph(origin + glyphPositions[i], font->getGlyph(byte).advance, font->getGlyphHeight());
        if (byte >= ' ' && glyph.intersects(area))
            rects[i] = Rect(glyph.topLeft(), glyph.intersection(area).bottomRight());
    }
    return rects;
}

void WidgetText::setBaseColor(Color color)
{
    if (colors.empty())
        return;
    for (TextColorList* runs : {&colors, &drawColors}) {
        for (auto& [position, runColor] : *runs) {
            if (runColor == baseColor)
                runColor = color;
        }
    }
    baseColor = color;
    invalidate();
}

bool WidgetText::prepare(const Rect& widgetRect)
{
    if (m_builtFor == widgetRect)
        return false;
    m_builtFor = widgetRect;

    // The pool scales whatever is drawn, so the place is given in unscaled pixels.
    Rect area = widgetRect.translated(offset);
    if (scale != 1.0F)
        area = Rect(widgetRect.topLeft() / scale, widgetRect.bottomRight() / scale).translated(offset / scale);

    m_glyphs.clear();
    m_coloredGlyphs.clear();
    if (drawColors.empty())
        font->fillTextCoords(m_glyphs, drawText, size, align, area, glyphPositions);
    else
        font->fillTextColorCoords(m_coloredGlyphs, drawText, drawColors, size, align, area, glyphPositions);
    return true;
}

void WidgetText::draw(Color color) const
{
    if (!font)
        return;
    const ScopedDrawOrder layer(drawOrder);
    // Scaling replaces the pool's transform, and what is drawn after the text needs that back.
    const bool scaled = scale != 1.0F;
    if (scaled) {
        g_drawPool.pushTransformMatrix();
        g_drawPool.scale(scale);
    }

    if (!m_glyphs.empty())
        g_drawPool.addTexturedCoordsBuffer(font->getTexture(), m_glyphs, color);
    for (const auto& [runColor, glyphs] : m_coloredGlyphs)
        g_drawPool.addTexturedCoordsBuffer(font->getTexture(), *glyphs, runColor);

    if (scaled) {
        g_drawPool.scale(1.0F);
        g_drawPool.popTransformMatrix();
    }
}
