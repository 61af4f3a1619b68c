#include "framework/html/layout/flow_rules.h"

#include "framework/html/layout/absolute_box.h"
#include "framework/ui/layout/anchor_layout.h"

#include <algorithm>

namespace html_layout {

namespace {

using enum Axis;

// Narrower than the kinds that the position pass knows: flex and grid boxes are neither.

bool isInline(const UIWidget& widget)
{
    return widget.getDisplay() == DisplayType::Inline || widget.getDisplay() == DisplayType::InlineBlock;
}

bool isBlock(const UIWidget& widget)
{
    return widget.getDisplay() == DisplayType::Block;
}

/// A block, a flex container or any other box that takes a line of its own: its margins meet those of the boxes
/// above and below it. Taken as a plain block only, a stack of flex rows would lose the margins between them.
bool stacksAsBlock(const UIWidget& widget)
{
    return isBlockLevelDisplay(widget.getDisplay());
}

bool isShifted(const UIWidget& widget)
{
    return widget.getCss().positionType == PositionType::Relative;
}

bool isPositioned(const UIWidget& widget)
{
    return widget.getCss().positionType != PositionType::Static;
}

Pixels lineHeightOf(const UIWidget& widget)
{
    return widget.getCss().lineHeightSpec.resolved;
}

std::span<const UIWidgetPtr> followingSiblings(const UIWidget& widget)
{
    return std::span(widget.getParent()->getChildren()).subspan(static_cast<size_t>(widget.getChildIndex()));
}

} // namespace

FlowRules::FlowRules(const UIWidget& widget, const HtmlLayoutState& state, const UIAnchorLayout& layout)
    : m_widget(widget), m_parent(*widget.getParent()), m_state(state), m_layout(layout),
      m_positionParent(getPositionParent(widget))
{
    if (isInline(widget))
        measureLine();
}

HtmlHooks::FlowReach FlowRules::reachOf(const UIWidget& widget)
{
    using enum HtmlHooks::FlowReach;
    // An absolute box resolves its offsets against an ancestor, and takes back what the size pass put in its margins.
    if (isAbsolute(widget))
        return Farther;
    // An inline box measures its line, and the boxes that are centred on it.
    return isInline(widget) ? Siblings : Targets;
}

void FlowRules::measureLine()
{
    const UIWidgetPtr previous = m_widget.getPrevWidget();
    const auto anchored = [&](Fw::AnchorEdge edge, Fw::AnchorEdge targetEdge, bool toParent) {
        return std::ranges::any_of(m_layout.getAnchors(m_widget), [&](const UIAnchorPtr& anchor) {
            return anchor->getAnchoredEdge() == edge && anchor->getHookedEdge() == targetEdge &&
                   anchor->hooksParent() == toParent;
        });
    };
    // A line that wrapped hangs below the tallest box of the line before.
    m_wrapped = previous && isInline(*previous) && anchored(Fw::AnchorTop, Fw::AnchorBottom, false);
    const bool startsLine = !previous || isBlock(*previous) || m_wrapped;
    // The position pass centres the first box of every centred line on the parent, also of a line that wrapped;
    // the boxes that follow it on the line hang on it, so it is moved by half of their width.
    const bool centred = anchored(Fw::AnchorHorizontalCenter, Fw::AnchorHorizontalCenter, true);
    if (!startsLine && !centred)
        return;

    const auto lineMarginOf = [](const UIWidget& box, Pixels margin) {
        return box.getDisplay() == DisplayType::InlineBlock ? std::optional(margin) : std::nullopt;
    };
    Pixels topMargin = lineMarginOf(m_widget, spacingAt(Vertical, true).margin).value_or(0);
    Pixels following = 0;
    const Pixels available = contentSize(m_parent, Horizontal);
    for (const UIWidgetPtr& sibling : followingSiblings(m_widget)) {
        // As wide as the position pass counts it when it decides where the line wraps. A box's rect already holds
        // its paddings, so they are not added again: counting them twice would push a centred line off centre by
        // half of them, where a browser centres the line on its boxes as they are drawn.
        const Pixels width = atLeastZero(sibling->getWidth()) + margins(*sibling, Horizontal).sum();
        const bool fits = available == 0 || outerSize(m_widget, Horizontal) + following + width <= available;
        if (!sibling->getCss().inFlow || isAbsolute(*sibling) || !isInline(*sibling) || !fits)
            break;
        following += width;
        topMargin = std::max(topMargin, lineMarginOf(*sibling, sibling->getMarginTop()).value_or(topMargin));
    }
    m_lineTopMargin = startsLine ? topMargin : 0;
    m_centredWidth = centred ? paddings(m_widget, Horizontal).sum() / 2 + following : 0;
}

/// How far the widget has to come down so that the tallest box that is centred on it stays within the line.
Pixels FlowRules::findVerticalMiddle() const
{
    Pixels tallest = m_widget.getHeight();
    const UIWidget* chainEnd = &m_widget;
    for (const UIWidgetPtr& sibling : followingSiblings(m_widget)) {
        const bool chained = std::ranges::any_of(m_layout.getAnchors(*sibling), [&](const UIAnchorPtr& anchor) {
            return anchor->getAnchoredEdge() == Fw::AnchorVerticalCenter &&
                   anchor->getHookedEdge() == Fw::AnchorVerticalCenter &&
                   anchor->getHookedWidgetId() == chainEnd->getId();
        });
        if (chained) {
            tallest = std::max<Pixels>(tallest, sibling->getHeight());
            chainEnd = sibling.get();
        } else if (!isAbsolute(*sibling) && !isFloating(*sibling) && !sibling->isHidden()) {
            break;
        }
    }
    return (tallest - m_widget.getHeight()) / 2;
}

UIWidgetPtr FlowRules::getReferenceParent(const UIAnchor& anchor, const UIWidgetPtr& parent) const
{
    const Edges<SizeSpec>& offsets = m_widget.getCss().offsets;
    bool hasOffset = false;
    switch (anchor.getAnchoredEdge()) {
    case Fw::AnchorTop: hasOffset = isSet(offsets.top); break;
    case Fw::AnchorBottom: hasOffset = isSet(offsets.bottom); break;
    case Fw::AnchorLeft: hasOffset = isSet(offsets.left); break;
    case Fw::AnchorRight: hasOffset = isSet(offsets.right); break;
    default: break;
    }
    return hasOffset && isAbsolute(m_widget) ? m_positionParent : parent;
}

bool FlowRules::hasAutoMargins() const
{
    using enum DisplayType;
    const Edges<bool>& automatic = m_widget.getBox().marginAuto;
    const DisplayType outer = m_parent.getDisplay();
    return (automatic.left || automatic.right) && !isAbsolute(m_widget) && !isFloating(m_widget) &&
           (isBlockLevelDisplay(m_widget.getDisplay()) || m_widget.getDisplay() == Table) &&
           (outer == Block || outer == InlineBlock || outer == TableCell || outer == ListItem);
}

std::optional<int> FlowRules::overrideLeft(const UIAnchor& anchor, const UIWidget& target, const Rect& rect) const
{
    if (Fw::isVerticalEdge(anchor.getAnchoredEdge()) || &target != &m_parent || !hasAutoMargins())
        return std::nullopt;

    const Edges<bool>& automatic = m_widget.getBox().marginAuto;
    const Sides margin = margins(m_widget, Horizontal);
    const Sides padding = paddings(m_parent, Horizontal);
    const Pixels free = atLeastZero(m_parent.getWidth() - padding.sum() - rect.width() - margin.sum());
    Pixels left = Pixels{m_parent.getX()} - m_parent.getVirtualOffset().x + padding.start + margin.start;
    if (automatic.left)
        left += automatic.right ? free / 2 : free;
    if (const Edges<SizeSpec>& offsets = m_widget.getCss().offsets; isShifted(m_widget))
        left += isSet(offsets.left) ? offsets.left.value : -Pixels{offsets.right.value};
    return toInt(left);
}

int FlowRules::adjustMargin(const UIAnchor& anchor, const UIWidget& target, int margin) const
{
    // Edges are inclusive, so a box that follows another starts one pixel further on.
    const Pixels step = anchor.getAnchoredEdge() != anchor.getHookedEdge() ? 1 : 0;
    switch (anchor.getAnchoredEdge()) {
    case Fw::AnchorTop: return toInt(topMargin(target) + startOffset(target, Vertical) + step);
    case Fw::AnchorLeft: return toInt(leftMargin(target) + startOffset(target, Horizontal) + step);
    case Fw::AnchorBottom: return toInt(bottomMargin(target) + endOffset(target, Vertical));
    case Fw::AnchorRight: return toInt(spacingAt(Horizontal, false).margin + endOffset(target, Horizontal));
    case Fw::AnchorHorizontalCenter: return m_centredWidth > 0 ? toInt(-(m_centredWidth / 2)) : margin;
    default: return margin;
    }
}

FlowRules::Spacing FlowRules::spacingAt(Axis axis, bool atStart) const
{
    const auto side = [&](const auto& edges) -> const auto& {
        return atStart ? startOf(edges, axis) : endOf(edges, axis);
    };
    const int margin = side(m_widget.getBox().margin);
    const SizeSpec& offset = side(m_widget.getCss().offsets);
    // Of two opposite offsets only the first moves the widget.
    if (!isPositioned(m_widget) || (!atStart && isSet(startOf(m_widget.getCss().offsets, axis))))
        return {margin, 0};

    if (!isAbsolute(m_widget))
        return {margin, offset.value};
    // A percentage is of the positioned ancestor as it stands now, whether or not a size pass reached the box since it
    // last changed size.
    const Pixels pixels = offset.unit == SizeUnit::Percent && m_positionParent
                              ? percentOf(offset.value, atLeastZero(sizeOf(*m_positionParent, axis)))
                              : offset.value;
    const std::optional<OffsetMargin>& record = side(m_state.offsetMargins);
    if (!record || record->written != margin)
        return {margin, pixels};
    const bool inMargin = offset.value > 0 && (offset.unit == SizeUnit::Px || offset.unit == SizeUnit::Percent) &&
                          offset.unit == record->offset.unit && offset.value == record->offset.value;
    return {0, inMargin && offset.unit == SizeUnit::Px ? margin : pixels};
}

Pixels FlowRules::topMargin(const UIWidget& target) const
{
    Pixels margin = spacingAt(Vertical, true).margin;
    if (isInline(m_widget))
        margin = m_lineTopMargin + lineHeightOf(m_widget) - lineHeightOf(target) + findVerticalMiddle() +
                 (m_wrapped && target.getDisplay() == DisplayType::InlineBlock ? target.getMarginBottom() : 0);
    else if (!isParent(target) && isFloating(m_widget))
        margin -= target.getMarginTop();
    else if (!isParent(target) && stacksAsBlock(target))
        margin = collapseMargins(margin, target.getMarginBottom());
    return !isParent(target) && isShifted(target) ? margin - target.getCss().offsets.top.value : margin;
}

Pixels FlowRules::bottomMargin(const UIWidget& target) const
{
    Pixels margin = spacingAt(Vertical, false).margin;
    if (isParent(target))
        return margin;
    if (isFloating(m_widget))
        margin -= target.getMarginBottom();
    else if (m_widget.getDisplay() == DisplayType::Inline)
        margin = 0;
    else if (stacksAsBlock(target))
        margin = collapseMargins(margin, target.getMarginTop());
    return isShifted(target) ? margin + target.getCss().offsets.bottom.value : margin;
}

Pixels FlowRules::leftMargin(const UIWidget& target) const
{
    return spacingAt(Horizontal, true).margin + (!isParent(target) && isInline(target) ? target.getMarginRight() : 0);
}

// An offset counts from the target's own edge, not from inside its padding.

Pixels FlowRules::startOffset(const UIWidget& target, Axis axis) const
{
    const bool fromEdge = isPositioned(m_widget) && isSet(startOf(m_widget.getCss().offsets, axis));
    return spacingAt(axis, true).offset - (fromEdge ? paddings(target, axis).start : 0);
}

Pixels FlowRules::endOffset(const UIWidget& target, Axis axis) const
{
    const bool fromEdge = isAbsolute(m_widget) && isSet(endOf(m_widget.getCss().offsets, axis));
    return spacingAt(axis, false).offset - (fromEdge ? paddings(target, axis).end : 0);
}

} // namespace html_layout
