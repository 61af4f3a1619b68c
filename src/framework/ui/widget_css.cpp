/*
 * Turns textual and typed style settings for a widget into stored style values and then triggers
 * the layout work that each one calls for. Writers reach the style through editCss or
 * editSizeSpecs, which record the change before handing out the reference to write through.
 * Lengths for width and height all pass through applySize, which separates the content size from
 * the padded size and schedules the size and position tasks. Flex settings compare old and new
 * values first and ask for a layout only when something differs.
 */
#include "framework/script/lua_events.h"
#include "framework/ui/style/keywords.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/widget.h"
#include "framework/util/strings.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Keys are lower case because setOverflow lowers its text before the lookup. Words without a row,
// "visible" among them, end up as OverflowType::Visible there.
constexpr Keyword<OverflowType> overflowKeywords[] = {
    {"hidden", OverflowType::Hidden},
    {"scroll", OverflowType::Scroll},
    {"auto", OverflowType::Auto},
    {"clip", OverflowType::Clip},
};

// Maps a side to a pointer to member, so that setOffsetFromText can pick the field of the offsets
// at run time without a branch for each side.
constexpr Keyword<SizeSpec Edges<SizeSpec>::*> offsetSides[] = {
    {"top", &Edges<SizeSpec>::top},
    {"right", &Edges<SizeSpec>::right},
    {"bottom", &Edges<SizeSpec>::bottom},
    {"left", &Edges<SizeSpec>::left},
};

constexpr int scrollStep = 48;

/// Stores a value and says whether that changed anything.
template<class T>
bool change(T& setting, T value)
{
    return std::exchange(setting, value) != value;
}

// Overload resolution prefers this to the template for floats. A difference below the tolerance
// leaves the stored value as it was: going from 0.5 to 0.5000001 reports no change and keeps 0.5.
bool change(float& setting, float value)
{
    constexpr float tolerance = 1e-6F;
    if (std::abs(setting - value) < tolerance)
        return false;
    setting = value;
    return true;
}

} // namespace

// The change is noted before the caller writes, so fetch the reference anew for each edit; a later
// write through a kept one goes unnoticed.
CssStyle& UIWidget::editCss()
{
    noteLayoutChange();
    return ownCss();
}

CssStyle& UIWidget::editSizeSpecs()
{
    noteSizeSpecChange();
    return ownCss();
}

// Gives the widget a style of its own on first use and the same one afterwards. A widget that
// already has a rectangle passes its present size on, so the resolved sizes don't start out unset.
CssStyle& UIWidget::ownCss()
{
    if (CssStyle* css = m_css.find())
        return *css;
    // From here on setRect keeps the resolved sizes up to date.
    CssStyle& css = m_css.edit();
    if (m_rect != Rect()) {
        css.widthSpec.resolved = getWidth();
        css.heightSpec.resolved = getHeight();
    }
    return css;
}

void UIWidget::setSizeFromText(bool isWidth, std::string_view text)
{
    const std::string normalised = normalisedWord(text);
    const SizeSpec length = parseLength(normalised);
    applySize(isWidth, length.unit, length.value);
    if (const HtmlHooksPtr hooks = m_html)
        hooks->recordSize(isWidth ? "width" : "height", normalised);
}

// For a fixed length, resolved holds the number as given and value holds it with paddings. A width
// of 100 with 10 of padding on either side gives resolved 100, value 120 and a box 120 wide. Other
// units only mark the length dirty, and the size task works it out.
void UIWidget::applySize(bool isWidth, SizeUnit unit, int value)
{
    const UIWidgetPtr self = asUIWidget();
    CssStyle& css = editSizeSpecs();
    // Auto survives only as the width of a block-level box that isn't absolute. Any other auto
    // length, every auto height included, becomes FitContent.
    const bool fillsLine = isWidth && isBlockLevelDisplay(css.display) && css.positionType != PositionType::Absolute;
    if (unit == SizeUnit::Auto && !fillsLine)
        unit = SizeUnit::FitContent;

    SizeSpec length{.unit = unit, .value = value};
    const bool fixed = isFixedLength(unit);
    // Must be read before the new length replaces the old one, since it tells whether a table had
    // a size earlier.
    const bool hadSize = (isWidth ? css.widthSpec : css.heightSpec).resolved >= 0;
    if (fixed) {
        length.resolved = value;
        length.value = stdext::wrapping_add(value, paddingsOfFixedLength(isWidth));
        setSize(isWidth ? Size(length.value, getHeight()) : Size(getWidth(), length.value));
    } else if (unit == SizeUnit::Percent) {
        length.dirty = css.display != DisplayType::Inline;
    } else {
        length.dirty = unit == SizeUnit::FitContent || m_parent;
    }
    (isWidth ? css.widthSpec : css.heightSpec) = length;
    noteSizeSpecChange(); // resizing above may have run a layout that saw the former length

    // A flex container or a table of a fixed size lays its children out again in it, as one loaded with it does.
    if (length.dirty || (fixed && (isFlexDisplay(css.display) || (css.display == DisplayType::Table && hadSize))))
        scheduleHtmlTask(HtmlSizeTask);
    // Anchors that stretched the box to its line would hold it at the old size: it is placed again at the new one.
    if (fixed)
        scheduleHtmlTask(HtmlPositionTask);
    // Its texts wrap in the width that it now has, as they would in a box loaded with it. A table sizes its cells, and
    // their texts with them, by its columns.
    const bool inTable = std::ranges::any_of(std::array{self, m_parent}, [](const UIWidgetPtr& widget) {
        // Relies on the order of the enumerators: every table display type has to lie between
        // Table and TableCaption.
        return widget && widget->getDisplay() >= DisplayType::Table &&
               widget->getDisplay() <= DisplayType::TableCaption;
    });
    if (fixed && isWidth && m_html && !inTable) {
        for (const UIWidgetPtr& child : m_children) {
            if (const HtmlHooksPtr hooks = child->getHtmlHooks(); hooks && hooks->isTextNode())
                hooks->scheduleTask(HtmlSizeTask);
        }
    }
    updateFitContentAncestors(true);
}

// Widths always gain their paddings, but heights only in absolutely positioned boxes. Widgets
// without HTML hooks gain none, so their value equals the number given.
int UIWidget::paddingsOfFixedLength(bool isWidth) const
{
    if (!m_html)
        return 0;
    const Size padding = m_box.paddingSize();
    if (isWidth)
        return padding.width();
    return getCss().positionType == PositionType::Absolute ? padding.height() : 0;
}

void UIWidget::setLineHeight(std::string_view text)
{
    SizeSpec length = parseLength(normalisedWord(text));
    length.resolved = length.value;
    length.dirty = true;
    editCss().lineHeightSpec = length;
}

void UIWidget::setOffsetFromText(std::string_view side, std::string_view text)
{
    // An unknown side is ignored without noting a layout change, because editCss runs only after a
    // match.
    if (const auto offset = findKeyword(offsetSides, side))
        editCss().offsets.*(*offset) = parseLength(text);
}

void UIWidget::setOffset(SizeSpec& length, int pixels)
{
    // Replaces the whole spec, so resolved and dirty return to their defaults rather than carrying
    // over from the former length.
    length = {.unit = SizeUnit::Px, .value = pixels};
    scheduleHtmlTask(HtmlSizeTask);
    scheduleHtmlTask(HtmlPositionTask);
    updateLayout();
}

void UIWidget::setDisplay(DisplayType display)
{
    // Leaving early keeps an unchanged display from noting a layout change or scheduling a task.
    if (display == getDisplay())
        return;
    // Holds a reference to the widget until the method returns, whatever the calls below set off.
    const UIWidgetPtr self = asUIWidget();
    const DisplayType former = std::exchange(editCss().display, display);
    if (display == DisplayType::None || former == DisplayType::None) {
        setVisible(display != DisplayType::None);
        // Every box between here and the outermost one that fits its content held the room of this one, or held
        // none for it, and must measure again.
        invalidateFitContentHeight();
    }
    scheduleHtmlTask(HtmlPositionTask);
}

void UIWidget::setConditionIf(bool condition)
{
    const bool displayed = getDisplay() != DisplayType::None;
    if (condition == displayed)
        return;
    // The display has to be saved before setDisplay overwrites it with None; it is what a later
    // true condition brings back.
    if (displayed)
        editCss().savedDisplay = getDisplay();
    setDisplay(condition ? m_css->savedDisplay : DisplayType::None);
}

void UIWidget::setOverflow(std::string_view text)
{
    const OverflowType overflow =
        findKeyword(overflowKeywords, stdext::lowercase(text)).value_or(OverflowType::Visible);
    setClipping(overflow != OverflowType::Visible && overflow != OverflowType::Auto);
    if (change(editCss().overflow, overflow) && overflow == OverflowType::Scroll)
        createScrollBar();
}

/// The bar is a sibling, so a widget without a parent gets none.
void UIWidget::createScrollBar()
{
    // A bar that still exists and isn't destroyed is kept, so returning to scroll doesn't add a
    // second one.
    if (const UIWidgetPtr former = m_extras->scrollBar.lock(); !m_parent || (former && !former->isDestroyed()))
        return;
    const UIWidgetPtr self = asUIWidget();
    const UIWidgetPtr parent = m_parent;
    const UIWidgetPtr bar = g_ui.createWidget("VerticalScrollBar", nullptr);
    if (!bar)
        return;
    // Recorded before the insertion and the Lua calls, so that a nested call finds this bar and
    // stops.
    m_extras.edit().scrollBar = bar;
    bar->setDisplay(getDisplay());
    bar->editCss().inFlow = false;
    // Goes in directly after this widget, and before the anchors are added, as these name the
    // widget by its id among the parent's children.
    parent->insertChild(m_childIndex + 1, bar);

    callLuaField("setVerticalScrollBar", bar);
    for (const Fw::AnchorEdge edge : {Fw::AnchorTop, Fw::AnchorRight, Fw::AnchorBottom})
        bar->addAnchor(edge, m_id, edge);
    bar->callLuaField("setStep", scrollStep);
    bar->callLuaField("setPixelsScroll", true);
}

void UIWidget::setPlacement(std::string_view text)
{
    editCss().placement = parsePlacementKeyword(text);
    scheduleHtmlTask(HtmlPositionTask);
}

void UIWidget::setPositionType(PositionType type)
{
    CssStyle& css = editCss();
    // Has to be stored before the sizes are applied again, because applySize and
    // paddingsOfFixedLength both read it. On becoming absolute, a height of 50 with 5 of padding
    // above and below goes from 50 to 60, and an auto width turns into FitContent.
    css.positionType = type;
    if (type == PositionType::Absolute) {
        // A fixed length is stored again from its own number, which holds no paddings.
        const auto number = [](const SizeSpec& length) {
            // With a width of 100 and 20 of paddings, value is already 120; passing that on would
            // give 140, so the resolved 100 is used.
            return isFixedLength(length.unit) && length.resolved >= 0 ? length.resolved : length.value;
        };
        applySize(true, css.widthSpec.unit, number(css.widthSpec));
        applySize(false, css.heightSpec.unit, number(css.heightSpec));
    }
    updateFitContentAncestors(false);
}

void UIWidget::setFloat(FloatType type)
{
    editCss().floatType = type;
    scheduleHtmlTask(HtmlPositionTask);
}

void UIWidget::setClear(ClearType type)
{
    editCss().clearType = type;
    scheduleHtmlTask(HtmlPositionTask);
}

void UIWidget::setJustifyItems(JustifyItems justify)
{
    editCss().justifyItems = justify;
    scheduleHtmlTask(HtmlPositionTask);
}

// This and the other container settings below lay out the widget itself, since they arrange its
// children.
void UIWidget::setFlexDirection(FlexDirection direction)
{
    if (change(editCss().flex.direction, direction))
        updateLayout();
}

void UIWidget::setFlexWrap(FlexWrap wrap)
{
    if (change(editCss().flex.wrap, wrap))
        updateLayout();
}

void UIWidget::setJustifyContent(JustifyContent justify)
{
    if (change(editCss().flex.justifyContent, justify))
        updateLayout();
}

void UIWidget::setAlignItems(AlignItems align)
{
    if (change(editCss().flex.alignItems, align))
        updateLayout();
}

void UIWidget::setAlignContent(AlignContent align)
{
    if (change(editCss().flex.alignContent, align))
        updateLayout();
}

void UIWidget::setGap(int rowGap, int columnGap)
{
    FlexStyle& flex = editCss().flex;
    // Both gaps are stored in separate steps: with both calls in one condition, a changed row gap
    // would short-circuit the column gap away. Negative gaps become 0.
    const bool rowsChanged = change(flex.rowGap, std::max(0, rowGap));
    if (change(flex.columnGap, std::max(0, columnGap)) || rowsChanged)
        updateLayout();
}

// From here on the settings describe the widget as an item, so it is the parent's layout that has
// to run again.
void UIWidget::setOrder(int order)
{
    if (change(editCss().flex.order, order))
        updateParentLayout();
}

void UIWidget::setFlexGrow(float grow)
{
    // Negative factors become 0. With 0.0F as the first argument, std::max also returns 0 for NaN.
    if (change(editCss().flex.grow, std::max(0.0F, grow)))
        updateParentLayout();
}

void UIWidget::setFlexShrink(float shrink)
{
    if (change(editCss().flex.shrink, std::max(0.0F, shrink)))
        updateParentLayout();
}

void UIWidget::setFlexBasis(FlexBasis basis)
{
    FlexBasis& current = editCss().flex.basis;
    // Stored ahead of the condition so that a new kind can't keep the new value from being
    // written.
    const bool kindChanged = change(current.kind, basis.kind);
    if (change(current.value, basis.value) || kindChanged)
        updateParentLayout();
}

void UIWidget::setAlignSelf(AlignSelf align)
{
    if (change(editCss().flex.alignSelf, align))
        updateParentLayout();
}
