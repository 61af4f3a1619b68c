/*
 * Reads the keys for a widget's place, size, margins, paddings and borders. Values go to a setter
 * directly, or through `toPixels`, which takes the number of a length and drops its unit. The
 * shorthands split their text into pieces first: margins and paddings are spread over four sides
 * and set one by one, while a border is gathered in full before either of its parts is set.
 */
#include "framework/ui/style/keywords.h"
#include "framework/ui/style/widget_keys.h"
#include "framework/util/cast.h"
#include "framework/util/strings.h"

#include <algorithm>

namespace {

// Listed only so that `applyBorder` can step over them.
constexpr std::string_view borderLineStyles[] = {"solid", "dashed", "dotted", "double", "groove",
                                                 "ridge", "inset",  "outset", "hidden", "none"};
constexpr Keyword<int> borderWidths[] = {{"thin", 1}, {"medium", 2}, {"thick", 3}};

// The unit is lost here: "12px" and "12%" both give 12.
int toPixels(std::string_view text)
{
    return parseLength(text).value;
}

template<auto Method>
constexpr auto pixels = translated<Method, toPixels>;

/// One to four values in the order of CSS; any after those are ignored.
Edges<std::string> spreadOverSides(const std::vector<std::string>& values)
{
    // `values` must not be empty; both callers return before that.
    const std::string& top = values[0];
    const std::string& right = values.size() > 1 ? values[1] : top;
    // "1 2 3" gives top 1, right 2, bottom 3 and left 2: a missing bottom copies the top, a
    // missing left the right.
    return {top, right, values.size() > 2 ? values[2] : top, values.size() > 3 ? values[3] : right};
}

// "auto" needs a setter of its own: it has no digits, and as a number it would be a plain margin
// of 0.
template<auto SetMargin, auto SetAuto>
void applyMarginText(UIWidget& widget, std::string_view text)
{
    if (normalisedWord(text) == "auto")
        (widget.*SetAuto)();
    else
        (widget.*SetMargin)(toPixels(text));
}

constexpr auto marginTop = applyMarginText<&UIWidget::setMarginTop, &UIWidget::setMarginTopAuto>;
constexpr auto marginRight = applyMarginText<&UIWidget::setMarginRight, &UIWidget::setMarginRightAuto>;
constexpr auto marginBottom = applyMarginText<&UIWidget::setMarginBottom, &UIWidget::setMarginBottomAuto>;
constexpr auto marginLeft = applyMarginText<&UIWidget::setMarginLeft, &UIWidget::setMarginLeftAuto>;

void applyMargins(UIWidget& widget, const QVMLNode& key)
{
    const std::vector<std::string> values = stdext::split(key.value());
    if (values.empty())
        return;
    const Edges<std::string> sides = spreadOverSides(values);
    marginTop(widget, sides.top);
    marginBottom(widget, sides.bottom);
    marginRight(widget, sides.right);
    marginLeft(widget, sides.left);
}

void applyPaddings(UIWidget& widget, const QVMLNode& key)
{
    const std::vector<std::string> values = stdext::split(key.value());
    // More than four values void the whole key here, whereas `margin` uses the first four: "1 2 3
    // 4 5" changes no padding, but sets the margins 1 to 4.
    if (values.empty() || values.size() > 4)
        return;
    const Edges<std::string> sides = spreadOverSides(values);
    widget.setPaddingTop(toPixels(sides.top));
    widget.setPaddingRight(toPixels(sides.right));
    widget.setPaddingBottom(toPixels(sides.bottom));
    widget.setPaddingLeft(toPixels(sides.left));
}

std::optional<int> readBorderWidth(std::string_view word)
{
    // A digit decides: "2px" is read as 2, while "thin" is 1 by the table. A word of neither kind
    // gives no width, so a later piece may still provide one.
    return std::ranges::any_of(word, stdext::is_digit) ? toPixels(word) : findKeyword(borderWidths, word);
}

/// A width and a colour in any order; the style of the line is not drawn.
void applyBorder(UIWidget& widget, const QVMLNode& key)
{
    // For "1px solid #ff0000" the width becomes 1, the second piece is skipped and the third gives
    // the colour.
    std::optional<int> width;
    std::optional<Color> color;
    const std::vector<std::string> pieces = stdext::split(key.value());
    for (const std::string& piece : pieces) {
        const std::string word = normalisedWord(piece);
        // Alone, these words fill both parts, as the check after the loop would otherwise throw.
        // Beside other pieces they count as line styles and are skipped.
        if (pieces.size() == 1 && (word == "none" || word == "hidden")) {
            width = 0;
            color = Color::alpha;
        } else if (std::ranges::find(borderLineStyles, word) != std::end(borderLineStyles)) {
            continue;
        } else if (Color read; !color && stdext::try_cast(stdext::trimmed(piece), read)) {
            // The first colour counts. It is tried before the width, because the digits in
            // "#102030" would pass for one.
            color = read;
        } else if (!width) {
            width = readBorderWidth(word);
        }
    }
    // Thrown before either setter runs, so a key that fails leaves the border as it was.
    if (!width || !color)
        throw QVMLException(key, "border param must include width and color");
    widget.setBorderWidth(*width);
    widget.setBorderColor(*color);
}

// Both word orders, as in `border-width-top` and `border-top-width`, reach the same setter.
constexpr WidgetKey boxKeys[] = {
    {"x", setter<&UIWidget::setX>},
    {"y", setter<&UIWidget::setY>},
    {"pos", setter<&UIWidget::setPosition>},
    {"width", setter<&UIWidget::setWidth>},
    {"height", setter<&UIWidget::setHeight>},
    {"size", setter<&UIWidget::setSize>},
    {"rect", setter<&UIWidget::setRect>},
    {"fixed-size", setter<&UIWidget::setFixedSize>},
    {"min-width", pixels<&UIWidget::setMinWidth>},
    {"max-width", pixels<&UIWidget::setMaxWidth>},
    {"min-height", pixels<&UIWidget::setMinHeight>},
    {"max-height", pixels<&UIWidget::setMaxHeight>},
    {"min-size", setter<&UIWidget::setMinSize>},
    {"max-size", setter<&UIWidget::setMaxSize>},

    {"margin", applyMargins},
    {"margin-top", [](UIWidget& widget, const QVMLNode& key) { marginTop(widget, key.value()); }},
    {"margin-right", [](UIWidget& widget, const QVMLNode& key) { marginRight(widget, key.value()); }},
    {"margin-bottom", [](UIWidget& widget, const QVMLNode& key) { marginBottom(widget, key.value()); }},
    {"margin-left", [](UIWidget& widget, const QVMLNode& key) { marginLeft(widget, key.value()); }},
    {"padding", applyPaddings},
    {"padding-top", pixels<&UIWidget::setPaddingTop>},
    {"padding-right", pixels<&UIWidget::setPaddingRight>},
    {"padding-bottom", pixels<&UIWidget::setPaddingBottom>},
    {"padding-left", pixels<&UIWidget::setPaddingLeft>},

    {"border", applyBorder},
    {"border-width", pixels<&UIWidget::setBorderWidth>},
    {"border-width-top", pixels<&UIWidget::setBorderWidthTop>},
    {"border-top-width", pixels<&UIWidget::setBorderWidthTop>},
    {"border-width-right", pixels<&UIWidget::setBorderWidthRight>},
    {"border-right-width", pixels<&UIWidget::setBorderWidthRight>},
    {"border-width-bottom", pixels<&UIWidget::setBorderWidthBottom>},
    {"border-bottom-width", pixels<&UIWidget::setBorderWidthBottom>},
    {"border-width-left", pixels<&UIWidget::setBorderWidthLeft>},
    {"border-left-width", pixels<&UIWidget::setBorderWidthLeft>},
    {"border-color", setter<&UIWidget::setBorderColor>},
    {"border-color-top", setter<&UIWidget::setBorderColorTop>},
    {"border-color-right", setter<&UIWidget::setBorderColorRight>},
    {"border-color-bottom", setter<&UIWidget::setBorderColorBottom>},
    {"border-color-left", setter<&UIWidget::setBorderColorLeft>},
};

} // namespace

// Tells `parseBaseStyle` whether the key was one of these, which ends its search.
bool applyBoxKey(UIWidget& widget, const QVMLNode& key)
{
    return applyStyleKey(boxKeys, widget, key);
}
