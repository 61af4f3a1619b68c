/*
 * Reads the CSS keys of a style into a widget. Plain keywords take one path: the value is
 * normalised, looked up in a table and handed to a setter, with the table's first row as the
 * answer for a word it does not hold. Lengths and factors are read as numbers instead, and the
 * flex shorthands split their text and set several properties from it. Of the functions here, only
 * `applyDisplay` throws by itself.
 */
#include "framework/ui/style/keywords.h"
#include "framework/ui/style/widget_keys.h"
#include "framework/util/cast.h"
#include "framework/util/strings.h"

#include <algorithm>

namespace {

// No fallback here: `applyDisplay` throws for a word that is not listed, and the widget keeps its
// display.
constexpr Keyword<DisplayType> displays[] = {
    {"none", DisplayType::None},
    {"block", DisplayType::Block},
    {"inline", DisplayType::Inline},
    {"inline-block", DisplayType::InlineBlock},
    {"flex", DisplayType::Flex},
    {"inline-flex", DisplayType::InlineFlex},
    {"grid", DisplayType::Grid},
    {"inline-grid", DisplayType::InlineGrid},
    {"table", DisplayType::Table},
    {"table-row-group", DisplayType::TableRowGroup},
    {"table-header-group", DisplayType::TableHeaderGroup},
    {"table-footer-group", DisplayType::TableFooterGroup},
    {"table-row", DisplayType::TableRow},
    {"table-cell", DisplayType::TableCell},
    {"table-column-group", DisplayType::TableColumnGroup},
    {"table-column", DisplayType::TableColumn},
    {"table-caption", DisplayType::TableCaption},
    {"list-item", DisplayType::ListItem},
    {"run-in", DisplayType::RunIn},
    {"contents", DisplayType::Contents},
    {"initial", DisplayType::Initial},
    {"inherit", DisplayType::Inherit},
};

// In the tables below the first row also stands for every unknown word.

constexpr Keyword<PositionType> positions[] = {
    {"static", PositionType::Static}, {"absolute", PositionType::Absolute}, {"relative", PositionType::Relative}};

constexpr Keyword<FloatType> floats[] = {
    {"none", FloatType::None},
    {"left", FloatType::Left},
    {"right", FloatType::Right},
    {"inline-start", FloatType::InlineStart},
    {"inline-end", FloatType::InlineEnd},
};

constexpr Keyword<ClearType> clears[] = {
    {"none", ClearType::None},
    {"left", ClearType::Left},
    {"right", ClearType::Right},
    {"both", ClearType::Both},
    {"inline-start", ClearType::InlineStart},
    {"inline-end", ClearType::InlineEnd},
};

constexpr Keyword<JustifyItems> justifyItems[] = {
    {"normal", JustifyItems::Normal},    {"center", JustifyItems::Center}, {"left", JustifyItems::Start},
    {"flex-start", JustifyItems::Start}, {"start", JustifyItems::Start},   {"inline-start", JustifyItems::Start},
    {"right", JustifyItems::End},        {"flex-end", JustifyItems::End},  {"end", JustifyItems::End},
    {"inline-end", JustifyItems::End},
};

// `applyFlexFlow` searches this table and then the next one, without their fallback, so the two
// must share no word.
constexpr Keyword<FlexDirection> flexDirections[] = {
    {"row", FlexDirection::Row},
    {"row-reverse", FlexDirection::RowReverse},
    {"column", FlexDirection::Column},
    {"column-reverse", FlexDirection::ColumnReverse},
};

constexpr Keyword<FlexWrap> flexWraps[] = {
    {"nowrap", FlexWrap::NoWrap}, {"wrap", FlexWrap::Wrap}, {"wrap-reverse", FlexWrap::WrapReverse}};

// "start" and "left" are not listed, and come out as FlexStart only because that row is first.
constexpr Keyword<JustifyContent> justifyContents[] = {
    {"flex-start", JustifyContent::FlexStart},
    {"flex-end", JustifyContent::FlexEnd},
    {"end", JustifyContent::FlexEnd},
    {"right", JustifyContent::FlexEnd},
    {"center", JustifyContent::Center},
    {"space-between", JustifyContent::SpaceBetween},
    {"space-around", JustifyContent::SpaceAround},
    {"space-evenly", JustifyContent::SpaceEvenly},
};

constexpr Keyword<AlignItems> alignItems[] = {
    {"stretch", AlignItems::Stretch}, {"flex-start", AlignItems::FlexStart}, {"start", AlignItems::FlexStart},
    {"top", AlignItems::FlexStart},   {"flex-end", AlignItems::FlexEnd},     {"end", AlignItems::FlexEnd},
    {"bottom", AlignItems::FlexEnd},  {"center", AlignItems::Center},        {"baseline", AlignItems::Baseline},
};

constexpr Keyword<AlignContent> alignContents[] = {
    {"stretch", AlignContent::Stretch},
    {"flex-start", AlignContent::FlexStart},
    {"start", AlignContent::FlexStart},
    {"top", AlignContent::FlexStart},
    {"flex-end", AlignContent::FlexEnd},
    {"end", AlignContent::FlexEnd},
    {"bottom", AlignContent::FlexEnd},
    {"center", AlignContent::Center},
    {"space-between", AlignContent::SpaceBetween},
    {"space-around", AlignContent::SpaceAround},
    {"space-evenly", AlignContent::SpaceEvenly},
};

// An unknown word gives Stretch, not the Auto that a widget starts with, so the order of the first
// two rows matters.
constexpr Keyword<AlignSelf> alignSelves[] = {
    {"stretch", AlignSelf::Stretch},   {"auto", AlignSelf::Auto},      {"flex-start", AlignSelf::FlexStart},
    {"start", AlignSelf::FlexStart},   {"top", AlignSelf::FlexStart},  {"flex-end", AlignSelf::FlexEnd},
    {"end", AlignSelf::FlexEnd},       {"bottom", AlignSelf::FlexEnd}, {"center", AlignSelf::Center},
    {"baseline", AlignSelf::Baseline},
};

// With the table as a template argument, each key gets a plain function of its own to store in
// `cssKeys`. `Table[0]` needs at least one row.
template<auto Method, const auto& Table>
void keyword(UIWidget& widget, const QVMLNode& key)
{
    (widget.*Method)(findKeyword(Table, normalisedWord(key.value())).value_or(Table[0].value));
}

/// The only keyword of this kind that minds its letter case.
JustifyItems parseJustifyItems(std::string_view word)
{
    // The word is looked up as it was written, so "Center" gives Normal.
    return findKeyword(justifyItems, word).value_or(JustifyItems::Normal);
}

void applyDisplay(UIWidget& widget, const QVMLNode& key)
{
    const std::string word = normalisedWord(key.value());
    const std::optional<DisplayType> display = findKeyword(displays, word);
    if (!display)
        throw QVMLException(key, fmt::format("Invalid display value '{}'", word));
    widget.setDisplay(*display);
}

void applyOffset(UIWidget& widget, const QVMLNode& key)
{
    // Four keys share this function; the tag tells the widget which side is meant.
    widget.setOffsetFromText(key.tag(), normalisedWord(key.value()));
}

/// "normal" has no digits, and so reads as 0.
int parseGap(std::string_view text)
{
    return parseLength(text).value;
}

void applyGap(UIWidget& widget, const QVMLNode& key)
{
    const int gap = parseGap(key.value());
    widget.setGap(gap, gap);
}

float leadingNumber(std::string_view text)
{
    // Converting a double beyond the range of float is undefined, so it is held at the nearest
    // limit first: 1e300 becomes the largest float.
    constexpr double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(stdext::leading_double(text), -largest, largest));
}

bool isNumber(std::string_view text)
{
    // The text as a whole must read as a number: "10" does, "10px" does not.
    float number = 0;
    return stdext::try_cast(text, number);
}

// "50%" is Percent 50; "120px" and "120" are both Px 120. What is left, "auto" as well as "2em",
// gives the Auto basis with value 0.
FlexBasis parseFlexBasis(std::string_view text)
{
    const std::string word = normalisedWord(text);
    if (word == "content")
        return {FlexBasisKind::Content};
    if (word.ends_with('%'))
        return {FlexBasisKind::Percent, leadingNumber(word)};
    if (word.ends_with("px") || isNumber(word))
        return {FlexBasisKind::Px, leadingNumber(word)};
    return {};
}

void applyFlexFlow(UIWidget& widget, const QVMLNode& key)
{
    // A piece is tried as a direction first, then as a wrap, so "column wrap" sets both. An
    // unknown piece is skipped, and a property that is not named keeps its value.
    for (const std::string& piece : stdext::split(key.value())) {
        if (const auto direction = findKeyword(flexDirections, normalisedWord(piece)))
            widget.setFlexDirection(*direction);
        else if (const auto wrap = findKeyword(flexWraps, normalisedWord(piece)))
            widget.setFlexWrap(*wrap);
    }
}

// Sets the three together, so `flex` overrides an earlier `flex-grow`, `flex-shrink` or
// `flex-basis`, while a later one of those overrides its own part.
void setFlex(UIWidget& widget, float grow, float shrink, FlexBasis basis)
{
    widget.setFlexGrow(grow);
    widget.setFlexShrink(shrink);
    widget.setFlexBasis(basis);
}

/// Not as in CSS: a piece that is no bare number also serves for the values after it, so "10px" is 10, 10 and 10px.
void applyFlex(UIWidget& widget, const QVMLNode& key)
{
    const std::vector<std::string> pieces = stdext::split(normalisedWord(key.value()));
    // `takeFactor` needs at least one piece; without any, the widget keeps its values.
    if (pieces.empty())
        return;
    // The empty basis is Auto. This word and "none" are caught first, as they would otherwise be
    // read as factors without digits.
    if (pieces.size() == 1 && pieces[0] == "auto")
        return setFlex(widget, 1, 1, {});
    if (pieces.size() == 1 && pieces[0] == "none")
        return setFlex(widget, 0, 0, {});

    size_t next = 0;
    // Steps on only past a bare number, and needs `next` to be within the list. For "2 3 50%" it
    // gives 2, then 3, and leaves the percentage for the basis; for "1 30px" it gives 1, then 30,
    // and the same piece becomes a basis of 30px.
    const auto takeFactor = [&] {
        const std::string& piece = pieces[next];
        next += isNumber(piece) ? 1 : 0;
        return leadingNumber(piece);
    };
    // This call and the next share the index, so the grow factor must be taken first.
    const float grow = takeFactor();
    const float shrink = next < pieces.size() ? takeFactor() : 1;
    // A basis left out is 0 pixels, not Auto: "2" alone means grow 2, shrink 1 and basis 0.
    setFlex(widget, grow, shrink, next < pieces.size() ? parseFlexBasis(pieces[next]) : FlexBasis{FlexBasisKind::Px});
}

// The setters run as the keys are read, so of `gap` and `row-gap` in one style the later decides
// the gap between rows.
constexpr WidgetKey cssKeys[] = {
    {"display", applyDisplay},
    {"overflow", translated<&UIWidget::setOverflow, normalisedWord>},
    {"position", keyword<&UIWidget::setPositionType, positions>},
    {"top", applyOffset},
    {"right", applyOffset},
    {"bottom", applyOffset},
    {"left", applyOffset},
    {"float", keyword<&UIWidget::setFloat, floats>},
    {"clear", keyword<&UIWidget::setClear, clears>},
    {"justify-items", translated<&UIWidget::setJustifyItems, parseJustifyItems>},
    {"line-height", setter<&UIWidget::setLineHeight>},
    {"flex-direction", keyword<&UIWidget::setFlexDirection, flexDirections>},
    {"flex-wrap", keyword<&UIWidget::setFlexWrap, flexWraps>},
    {"flex-flow", applyFlexFlow},
    {"justify-content", keyword<&UIWidget::setJustifyContent, justifyContents>},
    {"align-items", keyword<&UIWidget::setAlignItems, alignItems>},
    {"align-content", keyword<&UIWidget::setAlignContent, alignContents>},
    {"align-self", keyword<&UIWidget::setAlignSelf, alignSelves>},
    {"gap", applyGap},
    {"row-gap", translated<&UIWidget::setRowGap, parseGap>},
    {"column-gap", translated<&UIWidget::setColumnGap, parseGap>},
    {"flex", applyFlex},
    {"flex-grow", setter<&UIWidget::setFlexGrow>},
    {"flex-shrink", setter<&UIWidget::setFlexShrink>},
    {"flex-basis", translated<&UIWidget::setFlexBasis, parseFlexBasis>},
    {"order", setter<&UIWidget::setOrder>},
};

} // namespace

// Asked last by `parseBaseStyle`, which makes no use of the answer.
bool applyCssKey(UIWidget& widget, const QVMLNode& key)
{
    return applyStyleKey(cssKeys, widget, key);
}
