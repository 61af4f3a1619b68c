/*
 * Turns a layout into quads once and draws them on later frames until the inputs change. `prepare`
 * must run before the two draw calls, which only hand its buffers to the pool. `drawSelection`
 * belongs after `drawGlyphs`: its background covers the plain glyphs, and the selected ones are
 * then drawn again on top.
 */
#include "framework/ui/editor/edit_painter.h"

#include "framework/graphics/draw/draw_pool_manager.h"

void EditPainter::prepare(const EditLayout& layout, const EditViewport& viewport, TextRange selection, Color color,
                          const TextColorList& colors)
{
    const Inputs inputs{viewport.area, viewport.getOrigin(), selection, color};
    // The new inputs are stored even when they differ. After `invalidate` the old value is empty
    // and equals nothing, so the quads are rebuilt.
    if (std::exchange(m_builtFor, inputs) == inputs)
        return;

    const BitmapFont& font = *layout.getFont();
    const std::string_view text = layout.getText();
    // This is shift minus offset: unshifted text scrolled by 30 starts at -30.
    const Point inArea = inputs.origin - inputs.area.topLeft();
    m_texture = font.getTexture();
    font.fillTextColorCoords(m_glyphs, text, colors.empty() ? TextColorList{{0, color}} : colors, {}, Fw::AlignTopLeft,
                             inputs.area, layout.getCorners({0, static_cast<int>(text.size())}, inArea));

    m_selectedGlyphs.clear();
    m_highlights.clear();
    if (selection.isEmpty())
        return;
    font.fillTextCoords(m_selectedGlyphs, text.substr(selection.start, selection.end - selection.start), {},
                        Fw::AlignTopLeft, inputs.area, layout.getCorners(selection, inArea));
    for (const Rect& highlight : layout.getHighlights(selection)) {
        if (const Rect shown = highlight.translated(inputs.origin).intersection(inputs.area); shown.isValid())
            m_highlights.addRect(shown);
    }
}

void EditPainter::drawGlyphs() const
{
    for (const auto& [color, glyphs] : m_glyphs)
        g_drawPool.addTexturedCoordsBuffer(m_texture, *glyphs, color);
}

void EditPainter::drawSelection(Color color, Color background) const
{
    if (!m_highlights.empty())
        g_drawPool.addTexturedCoordsBuffer(nullptr, m_highlights, background);
    if (!m_selectedGlyphs.empty())
        g_drawPool.addTexturedCoordsBuffer(m_texture, m_selectedGlyphs, color);
}
