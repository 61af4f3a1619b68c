/*
 * Translates keys, typed text, mouse and focus events into the editing calls. For key presses and
 * the mouse, the base widget goes first, and what it handles never reaches the editor. Keys are
 * then sorted by their modifiers, and a handler returns false for a key it leaves to others.
 * Keyboard and mouse selection share `m_selectionAnchor`, the end that stays put while the cursor
 * moves the other one.
 */
#include "framework/ui/editor/text_edit.h"
#include "framework/window/mouse.h"
#include "framework/window/platform_window.h"

#include <algorithm>

namespace {

constexpr const char* textCursorName = "text";

bool isShiftHeld()
{
    return (g_window.getKeyboardModifiers() & Fw::ShiftModifier) != 0;
}

bool isVerticalKey(uint8_t keyCode)
{
    return keyCode == Fw::KeyUp || keyCode == Fw::KeyDown;
}

bool isArrowKey(uint8_t keyCode)
{
    return isVerticalKey(keyCode) || keyCode == Fw::KeyLeft || keyCode == Fw::KeyRight;
}

bool movesCursor(uint8_t keyCode, bool multiline)
{
    // In a field of one line Up and Down are not taken, so they remain free for others.
    if (isVerticalKey(keyCode))
        return multiline;
    return isArrowKey(keyCode) || keyCode == Fw::KeyHome || keyCode == Fw::KeyEnd;
}

} // namespace

bool UITextEdit::onKeyText(std::string_view text)
{
    // Some keyboards report the Delete key as text, too.
    if (text == "\x7F" || !m_editable)
        return false;
    // The input counts as handled even if the filter drops it.
    appendText(text);
    return true;
}

bool UITextEdit::onKeyPress(uint8_t keyCode, int modifiers, int autoRepeatTicks)
{
    if (UIWidget::onKeyPress(keyCode, modifiers, autoRepeatTicks))
        return true;
    // The modifiers are compared as a whole, so Shift together with another modifier does not
    // reach `onShiftKey`.
    switch (modifiers) {
    case Fw::NoModifier: return onPlainKey(keyCode);
    case Fw::CtrlShortcutModifiers: return onCtrlKey(keyCode);
    case Fw::ShiftModifier: return onShiftKey(keyCode);
    default: return false;
    }
}

bool UITextEdit::onPlainKey(uint8_t keyCode)
{
    if (m_shiftNavigation && (isArrowKey(keyCode) || keyCode == Fw::KeyTab))
        return false;

    if (movesCursor(keyCode, isMultiline())) {
        // The move starts at the cursor, not at an edge of the selection: with 1 to 4 selected and
        // the cursor at 4, Right goes to 5.
        clearSelection();
        moveCursorByKey(keyCode);
    } else if (keyCode == Fw::KeyTab) {
        clearSelection();
        if (const UIWidgetPtr parent = getParent())
            parent->focusNextChild(Fw::KeyboardFocusReason, true);
    } else if (keyCode == Fw::KeyEnter && m_editable && isMultiline()) {
        deleteSelection();
        // No line feed is put at the very start of the text, but the key still counts as handled.
        if (m_cursor > 0)
            insertAtCursor("\n");
    } else if ((keyCode == Fw::KeyDelete || keyCode == Fw::KeyBackspace) && m_editable &&
               (hasSelection() || !getText().empty())) {
        del(keyCode == Fw::KeyDelete);
    } else {
        return false;
    }
    return true;
}

bool UITextEdit::onCtrlKey(uint8_t keyCode)
{
    // Masked text can be selected but not copied or cut by key, which keeps it out of the
    // clipboard.
    const bool canCopy = m_selectable && hasSelection() && !m_textHidden;
    if (keyCode == Fw::KeyV && m_editable) {
        paste(g_window.getClipboardText());
    } else if (keyCode == Fw::KeyX && m_editable && canCopy) {
        cut();
    } else if (keyCode == Fw::KeyC && canCopy) {
        copy();
    } else if (keyCode == Fw::KeyA && m_selectable && !getText().empty()) {
        selectAll();
    } else if (keyCode == Fw::KeyBackspace && m_editable && hasSelection()) {
        // The key goes on to the ancestors all the same.
        deleteSelection();
        return false;
    } else if (keyCode == Fw::KeyBackspace && m_editable && !getText().empty()) {
        replace(findWordToRemove(getText(), getCursorPos()), {});
    } else {
        return false;
    }
    return true;
}

bool UITextEdit::onShiftKey(uint8_t keyCode)
{
    if (keyCode == Fw::KeyTab && !m_shiftNavigation) {
        if (const UIWidgetPtr parent = getParent())
            parent->focusPreviousChild(Fw::KeyboardFocusReason, true);
        return true;
    }
    if (!movesCursor(keyCode, isMultiline()))
        return false;

    // Remembered before the move, because a new selection has to begin where the cursor was.
    const int from = m_cursor;
    moveCursorByKey(keyCode);
    // In shift navigation Shift stands in for the plain key, so Left, Right, Home and End just
    // move. Up and Down still select.
    if (m_shiftNavigation && !isVerticalKey(keyCode))
        clearSelection();
    else
        growSelection(from, m_cursor);
    return true;
}

void UITextEdit::moveCursorByKey(uint8_t keyCode)
{
    // Home and End go by displayed lines, so in wrapped text they stop at the wrap.
    if (keyCode == Fw::KeyHome)
        setCursorPos(m_lines.findLineStart(m_cursor));
    else if (keyCode == Fw::KeyEnd)
        setCursorPos(m_lines.findLineEnd(m_cursor));
    else if (isVerticalKey(keyCode))
        moveCursorVertically(keyCode == Fw::KeyUp);
    else
        moveCursorHorizontally(keyCode == Fw::KeyRight);
}

void UITextEdit::growSelection(int from, int position)
{
    // With the cursor at 5, Shift+Right twice selects 5 to 7 around anchor 5. Three times
    // Shift+Left shrinks that to nothing and then selects 4 to 5.
    if (!hasSelection())
        m_selectionAnchor = from;
    setSelection(m_selectionAnchor, position);
}

bool UITextEdit::onMousePress(Point mousePos, Fw::MouseButton button)
{
    if (UIWidget::onMousePress(mousePos, button))
        return true;
    if (button != Fw::MouseLeftButton)
        return false;

    const int from = m_cursor;
    const int position = getTextPos(mousePos);
    // The view must not scroll here, or the text would slip away under the mouse.
    setCursorPos(position, false);
    if (m_selectable && isShiftHeld()) {
        growSelection(from, position);
    } else if (m_selectable) {
        // A drag that follows selects from here. The empty selection drops the previous one.
        m_selectionAnchor = position;
        setSelection(position, position);
    }
    return true;
}

bool UITextEdit::onMouseMove(Point mousePos, Point mouseMoved)
{
    if (UIWidget::onMouseMove(mousePos, mouseMoved))
        return true;
    if (!m_selectable || !isPressed())
        return false;
    const int position = getTextPos(mousePos);
    setSelection(m_selectionAnchor, position);
    setCursorPos(position, false);
    return true;
}

bool UITextEdit::onDoubleClick(Point mousePos)
{
    if (UIWidget::onDoubleClick(mousePos))
        return true;
    if (!m_selectable || getText().empty())
        return false;

    // A click behind the text gives its length, which is no byte: in a text of 5 bytes, 5 becomes
    // 4. The check for empty text above keeps this from being -1.
    const int index = std::min(getTextPos(mousePos), getLength() - 1);
    const TextRange run = findRunAround(getText(), index);
    int from = run.start;
    if (isShiftHeld())
        from = hasSelection() ? m_selectionAnchor : m_cursor;
    else
        m_selectionAnchor = from;
    // The whole run is taken on the side away from `from`. For a run of 4 to 7, starting at 1
    // selects 1 to 7, and starting at 10 selects 4 to 10.
    const int to = index >= from ? run.end : run.start;
    setSelection(from, to);
    setCursorPos(to, false);
    return true;
}

void UITextEdit::onFocusChange(bool focused, Fw::FocusReason reason)
{
    if (focused) {
        if (reason == Fw::KeyboardFocusReason)
            setCursorPos(getLength());
        else
            blinkCursor();
        // Needed even after `setCursorPos`, which returns early if the cursor is already at the
        // end.
        updateViewport(true);
        if (m_editable && reason == Fw::MouseFocusReason) {
            UIWidgetPtr child = asUIWidget();
            // Each ancestor is told to focus the child on the path to this editor, up to the root.
            while (const UIWidgetPtr parent = child->getParent()) {
                parent->focusChild(child, reason);
                child = parent;
            }
        }
    } else if (m_selectable) {
        clearSelection();
    }
    UIWidget::onFocusChange(focused, reason);
}

void UITextEdit::onHoverChange(bool hovered)
{
    if (!m_changeCursorImage)
        return;
    if (g_mouse.isUsingNativeCursor() && hovered)
        g_window.setSystemCursor(textCursorName);
    else if (g_mouse.isUsingNativeCursor())
        g_window.restoreMouseCursor();
    else if (hovered && !g_mouse.isCursorChanged())
        g_mouse.pushCursor(textCursorName);
    else
        g_mouse.popCursor(textCursorName);
}
