/*
 * Changes the text, the cursor and the selection on behalf of keys, mouse and scripts. Insertions
 * and deletions meet in `replace`, which builds the new string, moves the cursor and hands the
 * result to `setText`. Inserted text passes the filter first. Cursor moves leave the text alone
 * and only update the viewport.
 */
#include "framework/ui/editor/text_edit.h"

#include "framework/graphics/text/font_manager.h"
#include "framework/window/platform_window.h"

#include <algorithm>

UITextEdit::UITextEdit()
{
    m_text.align = Fw::AlignTopLeft;
    m_placeholder.font = g_fonts.getDefaultFont();
    m_lines.build({}, {}, m_text.font, m_text.align);
    repaint();
}

void UITextEdit::replace(TextRange range, std::string_view replacement)
{
    std::string text = getText();
    text.replace(range.start, range.end - range.start, replacement);
    // Replacing 2 to 5 with two bytes leaves the cursor at 4. It is set before `setText`, so
    // whatever that call runs already sees the new position.
    m_cursor = range.start + static_cast<int>(replacement.size());
    m_column.reset();
    setText(text);
}

void UITextEdit::insertAtCursor(std::string_view text)
{
    if (m_filter.admits(text, getText().size()))
        replace({getCursorPos(), getCursorPos()}, text);
}

void UITextEdit::appendText(std::string_view text)
{
    // The cleaned copy is made first because `text` may be a view into the text that the deletion
    // changes. The filter then judges the length without the selection, so replacing frees its
    // room.
    const std::string cleaned = m_filter.clean(text);
    deleteSelection();
    insertAtCursor(cleaned);
}

void UITextEdit::removeCharacter(bool right)
{
    replace(findByteToRemove(getText(), getCursorPos(), right), {});
}

void UITextEdit::deleteSelection()
{
    if (!hasSelection())
        return;
    // The range is read before `clearSelection` wipes it.
    const TextRange range = m_selection.within(getLength());
    clearSelection();
    replace(range, {});
}

void UITextEdit::del(bool right)
{
    if (hasSelection())
        deleteSelection();
    else
        removeCharacter(right);
}

std::string UITextEdit::copy() const
{
    std::string selected = getSelection();
    if (hasSelection())
        g_window.setClipboardText(selected);
    return selected;
}

std::string UITextEdit::cut()
{
    std::string selected = copy();
    deleteSelection();
    return selected;
}

void UITextEdit::wrapText()
{
    setText(wrapped(getText()));
}

void UITextEdit::setCursorPos(int position, bool focusCursor)
{
    if (position < 0)
        position = getLength();
    // Staying in place keeps the column and the scroll offset.
    if (position == m_cursor)
        return;
    m_cursor = std::min(position, getLength());
    m_column.reset();
    updateViewport(focusCursor);
}

void UITextEdit::moveCursorHorizontally(bool right)
{
    if (right)
        m_cursor = m_cursor < getLength() ? m_cursor + 1 : 0;
    else
        m_cursor = m_cursor > 0 ? m_cursor - 1 : getLength();
    m_column.reset();
    blinkCursor();
    updateViewport(true);
}

void UITextEdit::moveCursorVertically(bool up)
{
    if (!m_column)
        m_column = m_lines.getCursorX(m_cursor).value_or(0);
    const int position = m_lines.findVerticalNeighbour(m_cursor, up, *m_column);
    blinkCursor();
    if (std::exchange(m_cursor, position) != position)
        updateViewport(true);
}

void UITextEdit::setSelection(int start, int end)
{
    if (TextRange{start, end} == m_selection)
        return;
    // Dragging backwards from 8 to 3 arrives as (8, 3) and is stored as 3 to 8.
    if (start > end)
        std::swap(start, end);
    setAndRepaint(m_selection, TextRange{start, end == -1 ? getLength() : end}.within(getLength()));
}

std::string UITextEdit::getSelection() const
{
    const TextRange range = m_selection.within(getLength());
    return getText().substr(range.start, range.end - range.start);
}

void UITextEdit::setTextHidden(bool hidden)
{
    if (std::exchange(m_textHidden, hidden) != hidden)
        updateText();
}

void UITextEdit::setPlaceholderFont(std::string_view name)
{
    m_placeholder.font = g_fonts.getFont(name);
}
