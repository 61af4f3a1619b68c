/*
 * Applies the text and font keys of a style to a widget. The TrueType keys are first collected in
 * a local `TrueTypeFont` and given to the widget in one call, provided that a file was named. The
 * remaining keys then run in the node's order through `textKeys`, without "font" if a TrueType
 * font was set, so that the two do not compete. Words for wrapping are looked up in small keyword
 * tables.
 */
#include "framework/core/logger.h"
#include "framework/ui/style/keywords.h"
#include "framework/ui/style/widget_keys.h"
#include "framework/util/cast.h"
#include "framework/util/strings.h"

namespace {

/// The TrueType keys only make sense together, so they are gathered before any takes effect.
struct TrueTypeFont {
    std::string file;
    int size = 12;
    int strokeWidth = 0;
    Color strokeColor = Color::black;
};

/// A width, then a colour that may be left out.
void readStroke(TrueTypeFont& font, const QVMLNode& key)
{
    // "2 #ff0000" gives a width of 2 and red; "2" alone keeps the colour read so far.
    const std::vector<std::string> words = stdext::split(key.value(), stdext::whitespace);
    // The reset comes first, so an empty value takes away a width that an earlier key set.
    font.strokeWidth = 0;
    if (!words.empty() && stdext::try_cast(words[0], font.strokeWidth) && words.size() > 1)
        font.strokeColor = Color(words[1]);
}

// The rows write to one struct, so of several keys for the same field the last one in the node
// wins.
constexpr StyleKey<TrueTypeFont> trueTypeKeys[] = {
    {"ttf-font", [](TrueTypeFont& font, const QVMLNode& key) { font.file = key.value(); }},
    {"ttf-font-size", [](TrueTypeFont& font, const QVMLNode& key) { font.size = key.value<int>(); }},
    {"ttf-stroke", readStroke},
    {"stroke", readStroke},
    {"ttf-stroke-width", [](TrueTypeFont& font, const QVMLNode& key) { font.strokeWidth = key.value<int>(); }},
    {"ttf-stroke-color", [](TrueTypeFont& font, const QVMLNode& key) { font.strokeColor = Color(key.value()); }},
};

using WordBreak = TextWrapOptions::WordBreak;
using OverflowWrap = TextWrapOptions::OverflowWrap;
using Hyphens = TextWrapOptions::Hyphens;

// The first row also stands for every unknown word.
constexpr Keyword<WordBreak> wordBreaks[] = {
    {"normal", WordBreak::Normal}, {"break-all", WordBreak::BreakAll}, {"keep-all", WordBreak::KeepAll}};
constexpr Keyword<OverflowWrap> overflowWraps[] = {
    {"normal", OverflowWrap::Normal}, {"break-word", OverflowWrap::BreakWord}, {"anywhere", OverflowWrap::Anywhere}};
constexpr Keyword<Hyphens> hyphens[] = {{"manual", Hyphens::Manual}, {"none", Hyphens::None}, {"auto", Hyphens::Auto}};

// The option and its table are template arguments, which gives each row of `textKeys` a plain
// function of its own. An unknown word sets the option back to the table's first value instead of
// leaving it alone. Letter case counts: "Auto" is not "auto".
template<auto Option, const auto& Table>
void wrapOption(UIWidget& widget, const QVMLNode& key)
{
    widget.editTextWrapOptions().*Option = findKeyword(Table, key.value()).value_or(Table[0].value);
}

/// A size of 10 is the font's own.
void applyFontSize(UIWidget& widget, const QVMLNode& key)
{
    constexpr float scalePerUnit = 0.1F;
    // A size of 12 gives a scale of 1.2. Zero and negative sizes leave the scale as it is.
    if (const int size = parseLength(key.value()).value; size > 0)
        widget.setFontScale(static_cast<float>(size) * scalePerUnit);
}

void applyOverflowLength(UIWidget& widget, const QVMLNode& key)
{
    uint16_t length = 0;
    // A failed cast throws before the setter is called, so the widget keeps its former length.
    if (!stdext::try_cast(key.value(), length))
        throw QVMLException(key,
                            fmt::format("failed to cast node value '{}' to type '{}'", key.value(), "unsigned short"));
    widget.setTextOverflowLength(length);
}

constexpr WidgetKey textKeys[] = {
    {"text", [](UIWidget& widget, const QVMLNode& key) { widget.setText(key.value()); }},
    {"text-align", translated<&UIWidget::setTextAlign, parseAlignmentKeyword>},
    {"text-offset", setter<&UIWidget::setTextOffset>},
    {"text-wrap", setter<&UIWidget::setTextWrap>},
    {"text-auto-resize", setter<&UIWidget::setTextAutoResize>},
    {"text-horizontal-auto-resize", setter<&UIWidget::setTextHorizontalAutoResize>},
    {"text-vertical-auto-resize", setter<&UIWidget::setTextVerticalAutoResize>},
    {"text-only-upper-case", setter<&UIWidget::setTextOnlyUpperCase>},
    {"font", setter<&UIWidget::setFont>},
    {"font-scale", setter<&UIWidget::setFontScale>},
    {"font-size", applyFontSize},
    {"word-break", wrapOption<&TextWrapOptions::wordBreak, wordBreaks>},
    {"overflow-wrap", wrapOption<&TextWrapOptions::overflowWrap, overflowWraps>},
    {"hyphens", wrapOption<&TextWrapOptions::hyphens, hyphens>},
    {"text-lang", [](UIWidget& widget, const QVMLNode& key) { widget.editTextWrapOptions().language = key.value(); }},
    {"text-overflow-length", applyOverflowLength},
    {"text-overflow-character", setter<&UIWidget::setTextOverflowCharacter>},
};

} // namespace

void parseTextStyle(UIWidget& widget, const QVMLNode& style)
{
    // The struct is fresh for each call, so "ttf-font-size" in a style without "ttf-font" has no
    // effect, even if an earlier style named a file.
    TrueTypeFont font;
    applyStyleKeys(trueTypeKeys, font, style);
    if (!font.file.empty()) {
        const Color stroke = font.strokeColor;
        g_logger.debug("ParseTextStyle: setting TTF font '{}' size {} stroke {} rgba({},{},{},{})", font.file,
                       font.size, font.strokeWidth, stroke.r(), stroke.g(), stroke.b(), stroke.a());
        widget.setTTFFont(font.file, font.size, font.strokeWidth, stroke);
    }

    if (!readsAnyKeyOf(textKeys, style))
        return;
    // The keys are walked here rather than by `applyStyleKeys` because "font" may have to be
    // skipped. The snapshot keeps the walk valid if a setter leads to a change of the node.
    for (const QVMLNodePtr& key : style.childrenSnapshot()) {
        if (font.file.empty() || key->tag() != "font")
            applyStyleKey(textKeys, widget, *key);
    }
}
