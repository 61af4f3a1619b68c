/*
 * Applies a style node to a text edit. The base widget handles the node first, then a table pairs
 * each key with a setter or a small function that reads the node's value and passes it to the
 * edit. Alignment is put right last, once the keys have had their say.
 */
#include "framework/ui/editor/text_edit.h"
#include "framework/ui/style/keywords.h"
#include "framework/ui/style/style_keys.h"

namespace {

void applyText(UITextEdit& edit, const QVMLNode& key)
{
    edit.setText(key.value());
    edit.setCursorPos(-1);
}

void applySelection(UITextEdit& edit, const QVMLNode& key)
{
    // The point is only a carrier for two text positions: x is the start and y the end.
    const auto ends = key.value<Point>();
    edit.setSelection(ends.x, ends.y);
}

constexpr StyleKey<UITextEdit> editorKeys[] = {
    {"text", applyText},
    {"text-hidden", setter<&UITextEdit::setTextHidden>},
    {"shift-navigation", setter<&UITextEdit::setShiftNavigation>},
    {"multiline", setter<&UITextEdit::setMultiline>},
    {"max-length", [](UITextEdit& edit, const QVMLNode& key) { edit.setMaxLength(key.value<int>()); }},
    {"editable", setter<&UITextEdit::setEditable>},
    {"selectable", setter<&UITextEdit::setSelectable>},
    {"selection-color", setter<&UITextEdit::setSelectionColor>},
    {"selection-background-color", setter<&UITextEdit::setSelectionBackgroundColor>},
    {"selection", applySelection},
    {"cursor-visible", setter<&UITextEdit::setCursorVisible>},
    {"change-cursor-image", setter<&UITextEdit::setChangeCursorImage>},
    {"auto-scroll", setter<&UITextEdit::setAutoScroll>},
    {"placeholder", setter<&UITextEdit::setPlaceholder>},
    {"placeholder-color", setter<&UITextEdit::setPlaceholderColor>},
    {"placeholder-align", translated<&UITextEdit::setPlaceholderAlign, parseAlignmentKeyword>},
    {"placeholder-font", setter<&UITextEdit::setPlaceholderFont>},
};

} // namespace

void UITextEdit::onStyleApply(std::string_view styleName, const QVMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    // Drops any scale that the base call set, so it must come after that call.
    m_text.scale = 1.0F;
    applyStyleKeys(editorKeys, *this, *styleNode);

    // Lines scroll from the top.
    constexpr int belowTop = Fw::AlignBottom | Fw::AlignVerticalCenter;
    // Tested after the keys, since "multiline" may be one of those just applied. The horizontal
    // bits survive: bottom and right becomes top and right.
    if (isMultiline() && (m_text.align & belowTop) != 0) {
        // Copied before realigning and set again afterwards, so the selection doesn't depend on
        // what realigning does to it.
        const TextRange selection = m_selection;
        setTextAlign(static_cast<Fw::AlignmentFlag>((m_text.align & ~belowTop) | Fw::AlignTop));
        setSelection(selection.start, selection.end);
    }
}
