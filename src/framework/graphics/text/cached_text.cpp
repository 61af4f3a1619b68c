#include "framework/graphics/text/cached_text.h"

#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/text/bitmap_font.h"

void CachedText::setText(std::string_view text)
{
    if (m_text == text)
        return;
    m_text = text;
    update();
}

void CachedText::setFont(const BitmapFontPtr& font)
{
    if (m_font == font)
        return;
    m_font = font;
    update();
}

void CachedText::setAlign(Fw::AlignmentFlag align)
{
    if (m_align == align)
        return;
    m_align = align;
    update();
}

void CachedText::draw(const Rect& rect, Color color)
{
    if (!m_font)
        return;
    if (rect != m_cachedRect) {
        m_cachedRect = rect;
        m_font->fillTextCoords(m_coords, m_text, m_textSize, m_align, rect, m_glyphPositions);
    }
    g_drawPool.addTexturedCoordsBuffer(m_font->getTexture(), m_coords, color);
}

void CachedText::update()
{
    // Sized here, since the font would reserve room for a long text, and there is one of us for every name and number.
    m_glyphPositions.resize(m_text.size());
    if (m_font)
        m_font->calculateGlyphsPositions(m_text, m_align, m_glyphPositions, &m_textSize);
    m_cachedRect = {};
    m_coords.clear();
}
