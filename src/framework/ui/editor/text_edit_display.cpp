/*
 * Takes the text from its source form to the screen. `updateText` masks and wraps it, builds the
 * layout and invalidates the painter, then calls `updateViewport`, which fits the text box into
 * the widget, scrolls to the cursor and reports changes to scripts. `drawSelf` reads the layout
 * and viewport that these left behind. Moving the cursor or the widget needs only the viewport
 * step.
 */
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/script/lua_events.h"
#include "framework/ui/editor/text_edit.h"

#include <algorithm>

namespace {

// The cursor shows in the first half of each period: it is drawn at 200 ms and hidden at 400 ms.
constexpr int cursorShownMillis = 333;
constexpr int blinkPeriodMillis = 666;

} // namespace

void UITextEdit::updateText()
{
    parseTextEvents();
    // The new text may be shorter than the old one, so the stored cursor is clamped to its end.
    m_cursor = getCursorPos();
    if (m_selectable)
        clearSelection();
    blinkCursor();

    // The mask has as many bytes as the text, so cursor, selection and color positions fit both.
    const std::string source = m_textHidden ? std::string(getText().size(), '*') : getText();
    m_lines.build(source, m_text.wrap && getRect().isValid() ? wrapped(source) : source, m_text.font, m_text.align);
    // The painter does not compare layouts and would go on drawing the old glyphs without this.
    m_painter.invalidate();
    m_text.forgetLayout();
    m_text.drawText = m_lines.getText();
    m_text.drawColors = m_lines.toDisplayedColors(m_text.colors);
    m_text.size = m_lines.getSize();
    m_text.layoutWidth = getWidth();
    updateViewport(true);
}

std::string UITextEdit::wrapped(std::string_view text)
{
    if (!m_text.font)
        return std::string(text);
    const int width = stdext::wrapping_sub(getPaddingRect().width(), m_text.offset.x);
    return m_text.font->wrapText(text, width, getEffectiveWrapOptions());
}

void UITextEdit::updateViewport(bool focusCursor)
{
    if (getRect().isEmpty() || !m_lines.getFont())
        return;
    // Holds the widget alive to the end of the call, as the scripts run below may drop the last
    // other reference.
    const UIWidgetPtr self = asUIWidget();
    Size box = m_lines.getSize();
    if (m_text.horizontalAutoResize || m_text.verticalAutoResize) {
        autoResizeToText(box, 1.0F);
        box = getTextBoxSize(m_lines.getSize(), 1.0F);
    }

    // Copied after the automatic resize, so that only changes made from here on are reported
    // below.
    const EditViewport before = m_viewport;
    m_viewport.fit(getPaddingRect(), box, m_text.align);

    // Vertically the cursor may use the paddings, so a line that is higher than the area does not scroll.
    const Size window(m_viewport.area.width(), getHeight());
    const Rect cursor(m_lines.getPen(m_cursor), 1, m_lines.getGlyphHeight());
    // In a window 100 wide at offset 0, a cursor at x 130 scrolls the text to 130 - 100 + 1 = 31.
    // This follows `fit`, which may have reset the offset it starts from.
    if (focusCursor && m_autoScroll)
        m_viewport.reveal(cursor, window);
    // False once a script has scrolled the cursor away; `drawSelf` then leaves it out.
    m_cursorInView = m_viewport.shows(cursor, window);

    // The cells take one rect for each displayed byte, so they are computed only for a listener.
    if (hasTextListener())
        updateTextEventRegions(getVisibleCells());
    repaint();
    if (m_viewport.offset != before.offset || m_viewport.visibleSize != before.visibleSize ||
        m_viewport.totalSize != before.totalSize)
        onTextAreaUpdate(m_viewport.offset, m_viewport.visibleSize, m_viewport.totalSize);
}

std::vector<Rect> UITextEdit::getVisibleCells() const
{
    std::vector<Rect> cells(getDisplayedText().size());
    for (int index = 0; index < std::ssize(cells); ++index)
        cells[index] = m_lines.getCell(index).translated(m_viewport.getOrigin()).intersection(m_viewport.area);
    return cells;
}

void UITextEdit::setTextVirtualOffset(Point offset)
{
    m_viewport.offset = offset;
    // Passing true would scroll straight back to the cursor. `fit` still resets an axis on which
    // the box fits.
    updateViewport(false);
}

int UITextEdit::getTextPos(Point point) const
{
    // Point and area both move into text box coordinates: with the origin at (10, 20), the screen
    // point (35, 22) becomes (25, 2).
    const Point origin = m_viewport.getOrigin();
    return m_lines.findPosition(point - origin, m_viewport.area.translated(-origin));
}

void UITextEdit::onGeometryChange(const Rect& oldRect, const Rect& newRect)
{
    updateViewport(true);
    UIWidget::onGeometryChange(oldRect, newRect);
}

void UITextEdit::onTextAreaUpdate(Point offset, Size visibleSize, Size totalSize)
{
    callLuaField("onTextAreaUpdate", offset, visibleSize, totalSize);
}

void UITextEdit::blinkCursor()
{
    m_blink.restart();
    repaint();
}

void UITextEdit::drawSelf(DrawPoolType pool)
{
    if (pool != DrawPoolType::FOREGROUND)
        return;
    drawBackground(getRect());
    drawBorder(getRect());
    drawImage(getRect());
    drawIcon(getRect());
    if (!m_lines.getFont() || !m_lines.getFont()->getTexture())
        return;

    // The items of a flex container move with it, and get no event for that.
    m_viewport.area.moveTo(getPaddingRect().topLeft());
    // The selection counts bytes of the source, but the painter needs indexes of the wrapped text.
    // `toIndex` also clamps a range that reaches past the end.
    const TextRange selection{m_lines.toIndex(m_selection.start), m_lines.toIndex(m_selection.end)};
    m_painter.prepare(m_lines, m_viewport, selection, getColor(), m_text.drawColors);

    if (getDisplayedText().empty())
        drawPlaceholder();
    if (getColor() != Color::alpha)
        m_painter.drawGlyphs();
    drawTextUnderlines();
    m_painter.drawSelection(m_selectionColor, m_selectionBackground);
    if (isExplicitlyEnabled() && isActive() && m_cursorVisible && m_cursorInView)
        drawCursor();
}

void UITextEdit::drawPlaceholder() const
{
    if (m_placeholder.font && m_placeholder.color != Color::alpha && !m_placeholder.text.empty()) {
        m_placeholder.font->drawText(m_placeholder.text, m_viewport.area.translated(m_viewport.shift),
                                     m_placeholder.color, m_placeholder.align);
    }
}

void UITextEdit::drawCursor()
{
    if (m_blink.restartAfter(blinkPeriodMillis) || m_blink.elapsedMillis() > cursorShownMillis)
        return;

    const std::optional<int> x = m_lines.getCursorX(m_cursor);
    Point top = m_viewport.getOrigin().translated(x.value_or(0), m_lines.getPen(m_cursor).y);
    const Rect& area = m_viewport.area;
    // With an area from 10 to 109, a cursor at 110 is drawn at 109 and stays visible. An empty
    // line has no column, so its cursor stands at the left edge.
    top.x = x ? std::max(area.left(), std::min(top.x, area.right())) : area.left();

    // Both ends count, because the cursor usually stands on one of them.
    const bool selected = hasSelection() && m_selection.start <= m_cursor && m_cursor <= m_selection.end;
    // Clipped to the whole widget, since the cursor may reach into the vertical paddings.
    if (const Rect bar = Rect(top, 1, m_lines.getGlyphHeight()).intersection(getRect()); bar.isValid())
        g_drawPool.addFilledRect(bar, selected ? m_selectionColor : getColor());
}
