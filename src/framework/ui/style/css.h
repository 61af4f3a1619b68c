#pragma once

#include "framework/graphics/text/alignment.h"
#include "framework/ui/box_model.h"

#include <cstdint>
#include <string_view>

// Scripts see these values as numbers, so their order is fixed.

enum class DisplayType : uint8_t {
    None,
    Block,
    Inline,
    InlineBlock,
    Flex,
    InlineFlex,
    Grid,
    InlineGrid,
    Table,
    TableRowGroup,
    TableHeaderGroup,
    TableFooterGroup,
    TableRow,
    TableCell,
    TableColumnGroup,
    TableColumn,
    TableCaption,
    ListItem,
    RunIn,
    Contents,
    Initial,
    Inherit,
};

enum class OverflowType : uint8_t { Visible, Hidden, Scroll, Auto, Clip };
enum class PositionType : uint8_t { Static, Absolute, Relative };
enum class FloatType : uint8_t { None, Left, Right, InlineStart, InlineEnd };
enum class ClearType : uint8_t { None, Left, Right, Both, InlineStart, InlineEnd };
enum class JustifyItems : uint8_t { Normal, Center, Start, End };
enum class FlexDirection : uint8_t { Row, RowReverse, Column, ColumnReverse };
enum class FlexWrap : uint8_t { NoWrap, Wrap, WrapReverse };
enum class JustifyContent : uint8_t { FlexStart, FlexEnd, Center, SpaceBetween, SpaceAround, SpaceEvenly };
enum class AlignItems : uint8_t { Stretch, FlexStart, FlexEnd, Center, Baseline };
enum class AlignContent : uint8_t { Stretch, FlexStart, FlexEnd, Center, SpaceBetween, SpaceAround, SpaceEvenly };
enum class AlignSelf : uint8_t { Auto, Stretch, FlexStart, FlexEnd, Center, Baseline };
enum class FlexBasisKind : uint8_t { Auto, Px, Percent, Content };
enum class SizeUnit : uint8_t { Auto, FitContent, Px, Em, Percent };

constexpr bool isFlexDisplay(DisplayType display)
{
    return display == DisplayType::Flex || display == DisplayType::InlineFlex;
}

constexpr bool isBlockLevelDisplay(DisplayType display)
{
    using enum DisplayType;
    return display == Block || display == Flex || display == Grid || display == ListItem;
}

/// A CSS length and what the layout passes have made of it.
struct SizeSpec {
    SizeUnit unit = SizeUnit::Px;
    int value = 0;     ///< Pixels (with the paddings, for the size of an HTML widget), or the percentage.
    int resolved = -1; ///< The last size in pixels; -1 for none.
    uint32_t resolvedGeneration = 0;
    bool dirty = false;
};

/// A length in pixels or ems, which the style gives the rect when it is set.
constexpr bool isFixedLength(SizeUnit unit)
{
    return unit == SizeUnit::Px || unit == SizeUnit::Em;
}

/// Case-sensitive. A text without a known suffix is in pixels.
SizeUnit parseSizeUnit(std::string_view text);
/// The unit and the rounded number of a length; never fails.
SizeSpec parseLength(std::string_view text);

struct FlexBasis {
    FlexBasisKind kind = FlexBasisKind::Auto;
    float value = 0;
};

/// What a widget says about its children as a flex container, and about itself as a flex item.
struct FlexStyle {
    FlexDirection direction = FlexDirection::Row;
    FlexWrap wrap = FlexWrap::NoWrap;
    JustifyContent justifyContent = JustifyContent::FlexStart;
    AlignItems alignItems = AlignItems::Stretch;
    AlignContent alignContent = AlignContent::Stretch;
    int rowGap = 0;
    int columnGap = 0;

    AlignSelf alignSelf = AlignSelf::Auto;
    int order = 0;
    float grow = 0;
    float shrink = 1;
    FlexBasis basis;
};

/// The CSS properties of a widget. Any widget may have them; mostly the HTML layer gives them a meaning.
struct CssStyle {
    DisplayType display = DisplayType::Inline;
    DisplayType savedDisplay = DisplayType::Inline; ///< What `setConditionIf(true)` brings back.
    FloatType floatType = FloatType::None;
    ClearType clearType = ClearType::None;
    JustifyItems justifyItems = JustifyItems::Normal;
    OverflowType overflow = OverflowType::Hidden;
    PositionType positionType = PositionType::Static;
    bool inFlow = true;            ///< False for the scroll bar of an overflowing widget.
    bool flexLayoutActive = false; ///< While the flex layout places this widget's children.
    Fw::AlignmentFlag placement = Fw::AlignNone;
    SizeSpec widthSpec;
    SizeSpec heightSpec;
    SizeSpec lineHeightSpec;
    Edges<SizeSpec> offsets = Edges<SizeSpec>::all({.unit = SizeUnit::Auto});
    FlexStyle flex;
};
