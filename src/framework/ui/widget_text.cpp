/*
 * Holds the text side of a widget: its string, font, colours, wrapping, automatic size and the
 * clickable or hoverable stretches in it. Most setters change m_text and end in updateText, which
 * takes out event markup, lays the text out, asks for a repaint and may resize the widget. On a
 * page, setText leaves the layout to a scheduled size task instead, and style changes also notify
 * the HTML node through updateStyledText. Drawing comes last and renews the event regions from the
 * glyphs that it has prepared.
 */
#include "framework/core/logger.h"
#include "framework/graphics/text/font_manager.h"
#include "framework/graphics/text/ttf_loader.h"
#include "framework/ui/text/white_space.h"
#include "framework/ui/widget.h"
#include "framework/util/strings.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct FontFace {
    std::string file;
    int size = 0;
};

/// Reads "Sans_14" and "Sans_14_s2_000000ff", the names of rasterised fonts.
std::optional<FontFace> parseFontName(std::string_view name)
{
    // "Sans_14_s2_000000ff" is first cut to "Sans_14", and the last underscore then parts "Sans"
    // from 14. A name without a stroke has no "_s" and passes through whole.
    name = name.substr(0, name.find("_s"));
    const size_t separator = name.rfind('_');
    if (separator == std::string_view::npos)
        return std::nullopt;
    const std::string number(name.substr(separator + 1));
    char* end = nullptr;
    const long size = std::strtol(number.c_str(), &end, 10);
    // The end pointer stays at the start when there are no digits, as in "Sans_", and a number
    // that does not fit an int is refused too.
    if (end == number.c_str() || !std::in_range<int>(size))
        return std::nullopt;
    return FontFace{std::string(name.substr(0, separator)), static_cast<int>(size)};
}

/// A text node of a page, which takes its wrap options from its parent.
bool isTextNodeInParent(const UIWidget& widget)
{
    return widget.isOnHtml() && widget.getParent() && widget.getHtmlHooks()->isTextNode();
}

/// A text of a page that stands in it: the boxes around it hold the lines that it wraps into. An element that holds
/// its text as its own counts only while it has no children, whose texts then stand for it.
bool isTextOfPage(const UIWidget& widget)
{
    if (!widget.isOnHtml() || !widget.getParent())
        return false;
    const HtmlHooks& hooks = *widget.getHtmlHooks();
    return hooks.isTextNode() || (!widget.hasChildren() && hooks.isPageText());
}

bool isOneListener(WidgetEvents events)
{
    // Compares the whole value rather than testing bits, so a mask that combines both events does
    // not count.
    return events == TextClickEvent || events == TextHoverEvent;
}

} // namespace

void UIWidget::setText(std::string_view text, bool dontFireLuaEvent)
{
    std::string newText = m_text.upperCase ? stdext::uppercase(text) : std::string(text);
    // An equal text is skipped only while it has no colours. After setColoredText, the same
    // letters must still go on, so that the colours are dropped.
    if (newText == m_text.text && m_text.colors.empty())
        return;

    const UIWidgetPtr self = asUIWidget();
    const std::string oldText = std::exchange(m_text.text, std::move(newText));
    m_text.colors.clear();
    m_text.drawColors.clear();
    m_text.forgetLayout();
    // Events belong to positions in the old text. With the list emptied, parseTextEvents will look
    // for markup in the new one.
    if (TextEvents* events = m_textEvents.find())
        *events = {};

    // The white-space rule must run first, because it may rewrite the text that the size task then
    // deals with. Text edits are laid out at once even on a page.
    if (m_html && !isTextEdit()) {
        applyWhiteSpace();
        scheduleHtmlTask(HtmlSizeTask);
        updateFitContentAncestors(true);
    } else {
        updateText();
    }
    // Passes a copy, since a handler may set the text again while it still reads its argument.
    if (!dontFireLuaEvent)
        onTextChange(std::string(m_text.text), oldText);
}

void UIWidget::setColoredText(std::string_view markup, bool dontFireLuaEvent)
{
    MarkedText marked = parseColoredText(markup, m_color);
    // Comes after parsing, so that only the visible text is changed and not the markup.
    if (m_text.upperCase)
        stdext::toupper(marked.text);

    const UIWidgetPtr self = asUIWidget();
    const std::string oldText = std::exchange(m_text.text, std::move(marked.text));
    m_text.colors = std::move(marked.colors);
    m_text.baseColor = m_color;
    // Goes ahead for a widget that already has events even if the new markup has none, or the old
    // ones would stay on the new text.
    if (m_textEvents.find() || !marked.events.empty()) {
        m_textEvents.edit().clearRegions();
        m_textEvents.edit().events = std::move(marked.events);
    }

    updateText();
    if (!dontFireLuaEvent)
        onTextChange(std::string(m_text.text), oldText);
}

void UIWidget::updateText()
{
    // Must precede the layout, which would otherwise measure and show the markup.
    parseTextEvents();
    m_text.layoutWidth = getWidth();
    std::optional<int> wrapWidth;
    // Without a valid rectangle there is no width to wrap at, so the text is laid out unwrapped. A
    // width of 200 with an offset of 10 wraps at 190.
    if (m_text.wrap && m_rect.isValid())
        wrapWidth = stdext::wrapping_sub(getWidth(), m_text.offset.x);
    m_text.layOut(wrapWidth, getEffectiveWrapOptions());
    repaint();
    if (!m_text.font)
        return;

    const int oldHeight = getHeight();
    autoResizeToText(m_text.size, m_text.scale);
    // From here on only a text that stands in a page and whose height has changed matters, because
    // the boxes around it depend on that height.
    if (getHeight() == oldHeight || !isTextOfPage(*this))
        return;
    const CssStyle& parent = m_parent->getCss();
    if ((parent.widthSpec.unit != SizeUnit::FitContent || parent.display == DisplayType::TableCell) && m_html)
        m_html->noteTextHeightChange(oldHeight);
}

Size UIWidget::getTextBoxSize(Size textSize, float scale) const
{
    // A text of 100x20 with 10x10 of padding in total and an offset of 2,0 needs 112x30, or 168x45
    // at scale 1.5. A scale below 1 counts as 1, so the box never shrinks below the unscaled size.
    return (textSize + m_box.paddingSize() + Size(m_text.offset.x, m_text.offset.y)) * std::max(1.0F, scale);
}

void UIWidget::autoResizeToText(Size textSize, float scale)
{
    if (m_rect.isValid() && !m_text.horizontalAutoResize && !m_text.verticalAutoResize)
        return;
    const Size box = getTextBoxSize(textSize, scale);
    // A side without an extent is filled even when automatic resizing is off. Wrapped text keeps
    // its width, since its lines were broken to fit it.
    const bool takesWidth = getWidth() <= 0 || (m_text.horizontalAutoResize && !m_text.wrap);
    const bool takesHeight = getHeight() <= 0 || m_text.verticalAutoResize;
    resize(takesWidth ? box.width() : getWidth(), takesHeight ? box.height() : getHeight());
}

bool UIWidget::resizeToText()
{
    // Takes the size of the text whatever the automatic resize flags say, and keeps the position.
    return setRect({getPosition(), getTextBoxSize(m_text.size, m_text.scale)});
}

void UIWidget::drawText(const Rect& rect)
{
    if (m_text.drawText.empty() || m_color.a() == 0 || !m_text.font)
        return;
    // Regions are renewed only when the glyphs were prepared anew, so that clicks and hovering
    // match what is drawn.
    if (m_text.prepare(rect) && hasTextListener())
        updateTextEventGlyphs();
    m_text.draw(m_color);
    drawTextUnderlines();
}

void UIWidget::setColor(Color color)
{
    if (color == m_color)
        return;
    m_text.setBaseColor(color);
    setAndRepaint(m_color, color);
}

void UIWidget::setFont(std::string_view name)
{
    // With file and size forgotten, setStroke falls back to reading them from the name of the
    // font.
    m_text.fontFile.clear();
    m_text.fontSize = 0;
    useFont(g_fonts.getFont(name), name);
}

void UIWidget::setTTFFont(const std::string& file, int size, int strokeWidth, Color strokeColor)
{
    std::string name = TTFLoader::fontName(file, size, strokeWidth, strokeColor);
    // Each combination of file, size and stroke has a name of its own, so one that was loaded
    // before is reused.
    if (!g_fonts.fontExists(name))
        name = g_fonts.loadTTFFont(file, size, strokeWidth, strokeColor);
    if (name.empty())
        return g_logger.error("Failed to load TTF font: {}", file);

    // Reached only after a successful load; a failure leaves the former font and its remembered
    // file in place. The stroke is not remembered, because setStroke supplies a new one.
    m_text.fontFile = file;
    m_text.fontSize = size;
    useFont(g_fonts.getFont(name), file);
}

void UIWidget::setStroke(int width, Color color)
{
    if (!m_text.font)
        return;
    const bool remembered = !m_text.fontFile.empty() && m_text.fontSize > 0;
    // If neither the remembered values nor the font's name yield a face, the font stays as it is.
    if (const auto face = remembered ? FontFace{m_text.fontFile, m_text.fontSize} : parseFontName(getFont()))
        setTTFFont(face->file, face->size, width, color);
}

void UIWidget::useFont(BitmapFontPtr font, std::string_view announcedName)
{
    // Keeps the widget alive while the handlers of the font change run.
    const UIWidgetPtr self = asUIWidget();
    m_text.font = std::move(font);
    computeUnwrappedTextSize();
    updateStyledText();
    onFontChange(announcedName);
    scheduleHtmlTask(HtmlSizeTask);
    updateFitContentAncestors(true);
}

std::string UIWidget::getFont() const
{
    return m_text.font ? m_text.font->getName() : std::string();
}

void UIWidget::setFontScale(float scale)
{
    m_text.scale = scale;
    updateStyledText();
}

void UIWidget::setTextAutoResize(bool autoResize)
{
    if (m_text.horizontalAutoResize == autoResize && m_text.verticalAutoResize == autoResize)
        return;
    m_text.horizontalAutoResize = autoResize;
    m_text.verticalAutoResize = autoResize;
    updateStyledText();
}

void UIWidget::setTextOnlyUpperCase(bool upperCase)
{
    m_text.upperCase = upperCase;
    // The view points into m_text.text itself, which works because setText builds its new string
    // before it replaces the old one. Turning the flag off does not bring small letters back, as
    // they were not kept.
    setText(m_text.text);
}

void UIWidget::setTextOverflowLength(uint16_t length)
{
    m_text.overflowLength = length;
    updateStyledText();
}

void UIWidget::setTextOverflowCharacter(std::string_view mark)
{
    m_text.overflowMark = mark;
    updateStyledText();
}

TextWrapOptions& UIWidget::getEffectiveWrapOptions()
{
    // Returns a reference, so applyWhiteSpace on a text node writes into the options of its
    // parent.
    return isTextNodeInParent(*this) ? m_parent->m_text.wrapOptions : m_text.wrapOptions;
}

void UIWidget::updateStyledText()
{
    updateText();
    if (m_html)
        m_html->noteTextStyled();
}

void UIWidget::computeUnwrappedTextSize()
{
    if (m_html && m_text.font)
        m_text.unwrappedSize = m_text.font->measureText(m_text.text);
}

void UIWidget::applyWhiteSpace()
{
    if (!m_html)
        return;
    TextWrapOptions& options = getEffectiveWrapOptions();
    // Resets an option only if the style names no value for it; a value that was named stays as it
    // was set.
    if (m_html->getStyleValue("overflow-wrap").empty())
        options.overflowWrap = TextWrapOptions::OverflowWrap::Normal;
    if (m_html->getStyleValue("word-break").empty())
        options.wordBreak = TextWrapOptions::WordBreak::Normal;

    const auto rule = WhiteSpaceRule::fromKeyword(m_html->getStyleValue("white-space"));
    // Text that may not wrap sizes the widget in both directions, while wrapping text leaves the
    // automatic sizes off.
    m_text.wrap = rule.wraps;
    m_text.horizontalAutoResize = !rule.wraps;
    m_text.verticalAutoResize = !rule.wraps;
    m_text.text = rule.apply(m_text.text, m_html->hasInlineNeighbour(HtmlHooks::Neighbour::Previous),
                             m_html->hasInlineNeighbour(HtmlHooks::Neighbour::Next));
    // Measured again because the rule may have removed or changed characters.
    computeUnwrappedTextSize();
}

void UIWidget::setEventListener(WidgetEvents events)
{
    if (hasEventListener(events))
        return;
    m_eventListeners |= events;
    if (m_text.text.empty())
        return;
    // A text that was set earlier still holds its markup.
    updateText();
    // Gives a single click or hover listener its regions now instead of at the next draw.
    if (isOneListener(events) && !m_textEvents->hasRegions())
        updateTextEventGlyphs();
}

void UIWidget::removeEventListener(WidgetEvents events)
{
    if (!hasEventListener(events))
        return;
    m_eventListeners &= static_cast<uint8_t>(~events);
    if (TextEvents* textEvents = m_textEvents.find())
        textEvents->clearRegions();
    // A listener that remains gets its regions back when the text is drawn.
    m_text.invalidate();
}

void UIWidget::parseTextEvents()
{
    // Markup stays in the text until there is a listener. Events that are already there mean that
    // it was taken out before.
    if (!hasTextListener() || !m_textEvents->events.empty())
        return;
    MarkedText marked = parseEventText(m_text.text);
    if (marked.events.empty())
        return;
    m_text.text = std::move(marked.text);
    m_textEvents.edit().events = std::move(marked.events);
}

void UIWidget::updateTextEventGlyphs()
{
    if (m_rect.isEmpty() || !m_text.font)
        return;
    autoResizeToText(m_text.size, 1.0F);
    updateTextEventRegions(m_text.getGlyphRects(getPaddingRect()));
}

void UIWidget::updateTextEventRegions(std::span<const Rect> glyphs)
{
    TextEvents* events = m_textEvents.find();
    if (!events)
        return;
    TextIndexMap positions;
    // Events count positions in the full text, but wrapping may have made the drawn text differ
    // from it. Only then is a map between the two needed; otherwise it stays empty.
    if (m_text.wrap && m_rect.isValid() && m_text.drawText != m_text.text)
        positions = mapWrappedText(m_text.text, m_text.drawText);
    events->updateRegions(glyphs, m_text.drawText, positions.toWrapped);
}
