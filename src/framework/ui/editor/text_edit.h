#pragma once

#include "framework/core/timer.h"
#include "framework/ui/editor/edit_painter.h"
#include "framework/ui/widget.h"

class UITextEdit;
using UITextEditPtr = std::shared_ptr<UITextEdit>;

/// A field of one or several lines whose text is edited through a cursor and a selection. Positions count bytes.
/// Every edit ends in `setText`, and so may run scripts.
class UITextEdit : public UIWidget {
public:
    // Editing: text_edit.cpp

    UITextEdit();
    bool isTextEdit() const override { return true; }

    /// Replaces the selection. An input that the filter refuses is dropped whole, and the selection stays deleted.
    void appendText(std::string_view text);
    void removeCharacter(bool right);
    void deleteSelection();
    /// The selection, or else one byte.
    void del(bool right);
    void paste(std::string_view text) { appendText(text); }
    /// Both give the selection, and leave the clipboard alone when there is none.
    std::string copy() const;
    std::string cut();
    /// Makes the line feeds of wrapping a part of the text.
    void wrapText();

    /// A negative position is the end of the text.
    void setCursorPos(int position, bool focusCursor = true);
    /// Wraps around at both ends of the text.
    void moveCursorHorizontally(bool right);
    /// Moves in a row keep their column.
    void moveCursorVertically(bool up);
    int getCursorPos() const { return std::min(m_cursor, getLength()); }

    /// Takes the ends in any order; (-1, -1) is the whole text.
    void setSelection(int start, int end);
    void selectAll() { setSelection(0, getLength()); }
    void clearSelection() { setSelection(0, 0); }
    bool hasSelection() const { return !m_selection.isEmpty(); }
    int getSelectionStart() const { return m_selection.start; }
    int getSelectionEnd() const { return m_selection.end; }
    std::string getSelection() const;

    // Settings. The filters leave the present text alone.

    void setValidCharacters(std::string_view characters) { m_filter.validCharacters = characters; }
    void setMaxLength(uint32_t length) { m_filter.maxLength = length; }
    void setMultiline(bool multiline) { m_filter.multiline = multiline; }
    void setEditable(bool editable) { m_editable = editable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }
    /// Shows an asterisk for each byte.
    void setTextHidden(bool hidden);
    /// Leaves the plain arrow keys and Tab to scripts; the cursor then moves with Shift held.
    void setShiftNavigation(bool enabled) { m_shiftNavigation = enabled; }
    void setCursorVisible(bool visible) { m_cursorVisible = visible; }
    void setChangeCursorImage(bool change) { m_changeCursorImage = change; }
    void setAutoScroll(bool autoScroll) { m_autoScroll = autoScroll; }
    void setSelectionColor(Color color) { m_selectionColor = color; }
    void setSelectionBackgroundColor(Color color) { m_selectionBackground = color; }
    void setPlaceholder(std::string_view text) { m_placeholder.text = text; }
    void setPlaceholderColor(Color color) { m_placeholder.color = color; }
    void setPlaceholderAlign(Fw::AlignmentFlag align) { m_placeholder.align = align; }
    void setPlaceholderFont(std::string_view name);
    uint32_t getMaxLength() const { return m_filter.maxLength; }
    bool isMultiline() const { return m_filter.multiline; }
    bool isEditable() const { return m_editable; }
    bool isSelectable() const { return m_selectable; }
    bool isTextHidden() const { return m_textHidden; }
    bool isShiftNavigation() const { return m_shiftNavigation; }
    bool isCursorVisible() const { return m_cursorVisible; }
    bool isChangingCursorImage() const { return m_changeCursorImage; }
    Color getSelectionColor() const { return m_selectionColor; }
    Color getSelectionBackgroundColor() const { return m_selectionBackground; }

    // Layout and drawing: text_edit_display.cpp

    void updateText() override;
    void drawSelf(DrawPoolType pool) override;
    /// Starts the blink over, with the cursor showing.
    void blinkCursor();
    void setTextVirtualOffset(Point offset);
    Point getTextVirtualOffset() const { return m_viewport.offset; }
    Size getTextVirtualSize() const { return m_viewport.visibleSize; }
    Size getTextTotalSize() const { return m_viewport.totalSize; }
    /// Masked and wrapped.
    const std::string& getDisplayedText() const { return m_lines.getText(); }
    /// The position under a point of the screen.
    int getTextPos(Point point) const;
    void onGeometryChange(const Rect& oldRect, const Rect& newRect) override;
    virtual void onTextAreaUpdate(Point offset, Size visibleSize, Size totalSize);

    // Input: text_edit_input.cpp. Scripts never get "onKeyText" or "onHoverChange".

    bool onKeyText(std::string_view text) override;
    bool onKeyPress(uint8_t keyCode, int modifiers, int autoRepeatTicks) override;
    bool onMousePress(Point mousePos, Fw::MouseButton button) override;
    bool onMouseMove(Point mousePos, Point mouseMoved) override;
    bool onDoubleClick(Point mousePos) override;
    void onFocusChange(bool focused, Fw::FocusReason reason) override;
    void onHoverChange(bool hovered) override;

protected:
    // text_edit_style.cpp
    void onStyleApply(std::string_view styleName, const QVMLNodePtr& styleNode) override;

private:
    struct Placeholder {
        std::string text;
        Color color = Color::gray;
        Fw::AlignmentFlag align = Fw::AlignLeftCenter;
        BitmapFontPtr font;
    };

    int getLength() const { return static_cast<int>(getText().size()); }
    /// Leaves the cursor after the replacement.
    void replace(TextRange range, std::string_view replacement);
    void insertAtCursor(std::string_view text);

    std::string wrapped(std::string_view text);
    /// Places the text in the widget, and tells scripts when its sizes or its offset changed.
    void updateViewport(bool focusCursor);
    std::vector<Rect> getVisibleCells() const;
    void drawPlaceholder() const;
    void drawCursor();

    bool onPlainKey(uint8_t keyCode);
    bool onCtrlKey(uint8_t keyCode);
    bool onShiftKey(uint8_t keyCode);
    /// The arrow keys, Home and End.
    void moveCursorByKey(uint8_t keyCode);
    /// Selects up to `position`, from where the selection began or else from `from`.
    void growSelection(int from, int position);

    InputFilter m_filter;
    int m_cursor = 0;
    std::optional<int> m_column; ///< The x in the text box that vertical moves aim for.
    TextRange m_selection;       ///< May reach past the text of an editor that is not selectable.
    int m_selectionAnchor = 0;

    EditLayout m_lines;
    EditViewport m_viewport;
    EditPainter m_painter;
    Placeholder m_placeholder;
    Color m_selectionColor = Color::white;
    Color m_selectionBackground = Color::black;
    Timer m_blink;

    bool m_editable = true;
    bool m_selectable = true;
    bool m_textHidden = false;
    bool m_shiftNavigation = false;
    bool m_cursorVisible = true;
    bool m_cursorInView = true;
    bool m_changeCursorImage = true;
    bool m_autoScroll = true;
};
