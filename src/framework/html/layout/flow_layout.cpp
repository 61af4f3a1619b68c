#include "framework/html/layout/flow_layout.h"

#include "framework/html/layout/absolute_box.h"
#include "framework/html/layout/flow_context.h"
#include "framework/html/node_hooks.h"
#include "framework/ui/layout/anchor_layout.h"

#include <algorithm>
#include <array>

namespace html_layout {

namespace {

using enum Fw::AnchorEdge;

struct Placement {
    Fw::AlignmentFlag alignment;
    Fw::AnchorEdge first;
    Fw::AnchorEdge second;
};

constexpr Placement placements[] = {
    {Fw::AlignTopLeft, AnchorLeft, AnchorTop},
    {Fw::AlignTopRight, AnchorRight, AnchorTop},
    {Fw::AlignBottomLeft, AnchorLeft, AnchorBottom},
    {Fw::AlignBottomRight, AnchorRight, AnchorBottom},
    {Fw::AlignTopCenter, AnchorTop, AnchorHorizontalCenter},
    {Fw::AlignBottomCenter, AnchorBottom, AnchorHorizontalCenter},
    {Fw::AlignLeftCenter, AnchorLeft, AnchorVerticalCenter},
    {Fw::AlignRightCenter, AnchorRight, AnchorVerticalCenter},
    {Fw::AlignCenter, AnchorVerticalCenter, AnchorHorizontalCenter},
};

/// Knows its target itself, because an element's id may be "next" or "parent", or be shared with a sibling.
class SiblingAnchor final : public UIAnchor {
public:
    SiblingAnchor(Fw::AnchorEdge edge, UIWidget& target, Fw::AnchorEdge targetEdge)
        : UIAnchor(edge, target.getId(), targetEdge, HeldTarget{}), m_target(target.asUIWidget())
    {
    }

    UIWidgetPtr getTargetWidget(const UIWidgetPtr& widget, const UIWidgetPtr& /*parent*/) const override
    {
        UIWidgetPtr target = m_target.lock();
        return target && target->getParent() == widget->getParent() ? target : nullptr;
    }

    bool followsTargetOnly() const override { return true; }

private:
    std::weak_ptr<UIWidget> m_target;
};

/// An anchor never changes once made, and the flow ties thousands of widgets to their parents' edges alike: one anchor
/// for each edge serves them all.
const UIAnchorPtr& anchorToParent(Fw::AnchorEdge edge)
{
    static const std::array<UIAnchorPtr, AnchorHorizontalCenter + 1> anchors = [] {
        std::array<UIAnchorPtr, AnchorHorizontalCenter + 1> made;
        for (size_t index = 0; index < made.size(); ++index) {
            const auto side = static_cast<Fw::AnchorEdge>(index);
            made[index] = std::make_shared<UIAnchor>(side, "parent", side);
        }
        return made;
    }();
    return anchors.at(edge);
}

const UIAnchorPtr& anchorBeforeNext()
{
    static const UIAnchorPtr anchor = std::make_shared<UIAnchor>(AnchorRight, "next", AnchorLeft);
    return anchor;
}

/// The widget's own value, or that of the nearest of the table parts around it. The value stays in its node's styles,
/// which finding anchors leaves alone: a copy of it for each part on the way cost more than the look-up.
const std::string& getTableCellStyle(const UIWidget& widget, std::string_view property)
{
    const std::string* value = &styleOf(widget, property);
    for (const UIWidget* part = widget.getParent().get(); value->empty() && part && isTablePart(*part);
         part = part->getParent().get())
        value = &styleOf(*part, property);
    return *value;
}

/// Works out the anchors of one widget; changes nothing.
class FlowLayout {
public:
    /// `linesStale`: earlier inline siblings may not stand where their anchors put them yet.
    FlowLayout(const UIWidget& widget, bool linesStale)
        : m_widget(widget), m_parent(*widget.getParent()), m_flow(widget), m_previous(m_flow.getPrevious()),
          m_linesStale(linesStale)
    {
    }

    /// Null when the anchors depend on where the lines stand and the siblings have to be placed first.
    std::optional<std::vector<UIAnchorPtr>> findAnchors()
    {
        if (m_widget.getCss().placement != Fw::AlignNone)
            anchorByPlacement();
        else if (m_parent.getDisplay() == DisplayType::TableCell)
            anchorInCell();
        else if (isAbsolute(m_widget))
            anchorAbsolute();
        else if (!anchorAligned())
            anchorInFlow();
        if (m_needsLines)
            return std::nullopt;
        return std::move(m_anchors);
    }

    bool continuesInlineRun() const { return m_previous && isInlineLevel(*m_previous) && isInlineLevel(m_widget); }

private:
    void toParent(Fw::AnchorEdge edge) { m_anchors.push_back(anchorToParent(edge)); }

    void toSibling(Fw::AnchorEdge edge, UIWidget& sibling, Fw::AnchorEdge siblingEdge)
    {
        m_anchors.push_back(std::make_shared<SiblingAnchor>(edge, sibling, siblingEdge));
    }

    /// To an edge of the sibling, or without one to the parent's top. A cleared widget has its top already.
    void anchorTop(UIWidget* sibling, Fw::AnchorEdge siblingEdge = AnchorBottom)
    {
        if (m_cleared)
            return;
        if (sibling)
            toSibling(AnchorTop, *sibling, siblingEdge);
        else
            toParent(AnchorTop);
    }

    void anchorLeft(UIWidget* sibling)
    {
        if (sibling)
            toSibling(AnchorLeft, *sibling, AnchorRight);
        else
            toParent(AnchorLeft);
    }

    void anchorByPlacement();
    void anchorInCell();
    void anchorAbsolute();
    bool anchorAligned();
    bool alignInline(bool sameLine);
    bool justifyBlock();
    void anchorInFlow();
    void anchorFloat(FloatSide side);
    void anchorInTable();
    void anchorInline();
    void anchorBlock();
    bool anchorBesideFloats();

    /// Only the general flow measures lines by the places of their boxes; aligned lines go by widths.
    FlowContext::Line measureCurrentLine()
    {
        m_needsLines = m_needsLines || m_linesStale;
        return m_flow.measureCurrentLine();
    }

    const UIWidget& m_widget;
    const UIWidget& m_parent;
    FlowContext m_flow;
    UIWidget* m_previous;
    bool m_linesStale;
    bool m_needsLines = false;
    bool m_cleared = false;
    std::vector<UIAnchorPtr> m_anchors;
};

void FlowLayout::anchorByPlacement()
{
    const Placement* placement = std::ranges::find(placements, m_widget.getCss().placement, &Placement::alignment);
    if (placement != std::end(placements)) {
        toParent(placement->first);
        toParent(placement->second);
    }
}

void FlowLayout::anchorInCell()
{
    UIWidget* above = continuesInlineRun() ? m_flow.findInlineWrapTarget() : m_previous;
    if (m_previous && !above) {
        anchorLeft(m_previous);
        return toSibling(AnchorVerticalCenter, *m_previous, AnchorVerticalCenter);
    }

    const std::string& align = getTableCellStyle(m_widget, "text-align");
    if (align == "center")
        toParent(AnchorHorizontalCenter);
    else
        toParent(align == "right" ? AnchorRight : AnchorLeft);

    // Only a box that is alone in its cell is aligned vertically.
    const std::string_view verticalAlign =
        above || m_flow.hasNext() ? std::string_view() : getTableCellStyle(m_widget, "vertical-align");
    if (verticalAlign == "middle" || verticalAlign == "center")
        toParent(AnchorVerticalCenter);
    else if (verticalAlign == "bottom")
        toParent(AnchorBottom);
    else
        anchorTop(above);
}

void FlowLayout::anchorAbsolute()
{
    const Edges<SizeSpec>& offsets = m_widget.getCss().offsets;
    if (isSet(offsets.left) || !isSet(offsets.right))
        toParent(AnchorLeft);
    if (isSet(offsets.right))
        toParent(AnchorRight);
    if (isSet(offsets.top) || !isSet(offsets.bottom))
        toParent(AnchorTop);
    if (isSet(offsets.bottom))
        toParent(AnchorBottom);
}

/// False when the parent aligns nothing, and the general flow applies.
bool FlowLayout::anchorAligned()
{
    const bool inBlock = m_parent.getDisplay() == DisplayType::Block;
    if (!inBlock && m_parent.getDisplay() != DisplayType::InlineBlock)
        return false;

    UIWidget* above = continuesInlineRun() ? m_flow.findInlineWrapTarget() : m_previous;
    const bool sameLine = m_previous && !above;
    const bool aligned = isInlineLevel(m_widget) ? alignInline(sameLine) : justifyBlock();

    if (inBlock ? styleOf(m_parent, "align-items") == "center" : styleOf(m_parent, "vertical-align") == "middle") {
        toParent(AnchorVerticalCenter);
        return true;
    }
    if (aligned && sameLine)
        toSibling(AnchorVerticalCenter, *m_previous, AnchorVerticalCenter);
    else if (aligned)
        anchorTop(above);
    return aligned;
}

bool FlowLayout::alignInline(bool sameLine)
{
    const Fw::AlignmentFlag align = m_parent.getTextAlign();
    if (align != Fw::AlignCenter && align != Fw::AlignLeft && align != Fw::AlignRight)
        return false;
    if (align == Fw::AlignRight && sameLine)
        m_anchors.push_back(anchorBeforeNext());
    else if (align == Fw::AlignRight)
        toParent(AnchorRight);
    else if (sameLine)
        anchorLeft(m_previous);
    else
        toParent(align == Fw::AlignCenter ? AnchorHorizontalCenter : AnchorLeft);
    return true;
}

bool FlowLayout::justifyBlock()
{
    switch (m_parent.getCss().justifyItems) {
    case JustifyItems::Center: toParent(AnchorHorizontalCenter); return true;
    case JustifyItems::Start: toParent(AnchorLeft); return true;
    case JustifyItems::End: toParent(AnchorRight); return true;
    default: return false;
    }
}

void FlowLayout::anchorInFlow()
{
    if (UIWidget* target = m_flow.findClearTarget()) {
        anchorTop(target);
        m_cleared = true;
    }

    using enum DisplayType;
    const DisplayType context = m_parent.getDisplay();
    const bool ignoresFloats = context >= Flex && context <= TableRow;
    if (isFloating(m_widget) && !ignoresFloats) {
        anchorFloat(floatSideOf(m_widget));
    } else if (context == Grid || context == InlineGrid || (context >= TableCell && context <= TableCaption)) {
        anchorLeft(m_previous);
        m_cleared = m_cleared && m_previous;
        anchorTop(m_previous, AnchorTop);
    } else if (isTablePart(m_parent)) {
        anchorInTable();
    } else if (isFlexContainer(m_parent)) {
        return;
    } else if (isInlineLevel(m_widget)) {
        anchorInline();
    } else {
        anchorBlock();
    }
}

void FlowLayout::anchorFloat(FloatSide side)
{
    UIWidget* neighbour = m_flow.findLastFloat(side);
    if (side == FloatSide::Left) {
        anchorLeft(neighbour);
    } else if (neighbour) {
        toSibling(AnchorRight, *neighbour, AnchorLeft);
    } else {
        toParent(AnchorRight);
        // Level with a block that stands beside a left float.
        const UIWidget* left = m_flow.findLastFloat(FloatSide::Left);
        if (left && m_previous && left->getChildIndex() < m_previous->getChildIndex() && !isInlineLevel(*m_previous))
            neighbour = m_previous;
    }
    anchorTop(neighbour, AnchorTop);
}

/// For a child of a table, a row group or a row.
void FlowLayout::anchorInTable()
{
    using enum DisplayType;
    if (m_parent.getDisplay() == TableRow) {
        toParent(AnchorTop);
        return anchorLeft(m_previous);
    }

    const DisplayType role = m_parent.getDisplay() == Table ? m_widget.getDisplay() : TableRow;
    toParent(AnchorLeft);
    if (role == TableColumnGroup || role == TableColumn) {
        toParent(AnchorTop);
        return toParent(AnchorBottom);
    }
    toParent(AnchorRight);
    if (role == TableCaption || !m_previous)
        toParent(AnchorTop);
    else
        anchorTop(m_previous);
}

/// For the first box of the flow. True when it has gone beside a left float.
bool FlowLayout::anchorBesideFloats()
{
    UIWidget* left = m_flow.findLastFloat(FloatSide::Left);
    if (!left && m_flow.findLastFloat(FloatSide::Right))
        toParent(AnchorRight);
    else
        anchorLeft(left);
    return left != nullptr;
}

void FlowLayout::anchorInline()
{
    const Pixels available = contentSize(m_parent, Axis::Horizontal);
    const Pixels width = outerSize(m_widget, Axis::Horizontal) + paddings(m_widget, Axis::Horizontal).sum();
    const bool wraps = available > 0 && measureCurrentLine().width + width > available;
    if (!wraps && continuesInlineRun()) {
        anchorLeft(m_previous);
        return anchorTop(m_previous, AnchorTop);
    }
    if (wraps || m_previous)
        toParent(AnchorLeft);
    else
        anchorBesideFloats();
    anchorTop(m_previous);
}

void FlowLayout::anchorBlock()
{
    if (m_previous)
        toParent(AnchorLeft);
    else if (anchorBesideFloats())
        toParent(AnchorRight);
    UIWidget* tallest = measureCurrentLine().tallest;
    anchorTop(tallest ? tallest : m_previous);
}

bool stretches(const std::vector<UIAnchorPtr>& anchors)
{
    const auto has = [&](Fw::AnchorEdge edge) {
        return std::ranges::count(anchors, edge, &UIAnchor::getAnchoredEdge) > 0;
    };
    return (has(AnchorLeft) && has(AnchorRight)) || (has(AnchorTop) && has(AnchorBottom));
}

/// The passes read the sizes of all boxes, but the positions only of floats, and of inline boxes where the general
/// flow measures a line. Where new anchors change neither, one update at the end of the turn serves all the
/// children, so that a line of thousands of boxes is not placed again for each of them. True in that case.
bool deferPlacement(const UIWidget& widget, bool stretched, bool continuesLine)
{
    NodeHooks* parent = NodeHooks::of(*widget.getParent());
    if (!parent)
        return false;
    HtmlLayoutState& state = parent->getLayoutState();
    state.stretchesChildren = state.stretchesChildren || stretched;
    state.placementDeferred =
        !state.stretchesChildren && !isFloating(widget) && (continuesLine || !isInlineLevel(widget));
    state.linesDeferred = state.linesDeferred || (state.placementDeferred && continuesLine);
    return state.placementDeferred;
}

/// Puts the children where their anchors say before a pass reads where the lines stand.
void placeDeferredLines(UIWidget& parent)
{
    NodeHooks* hooks = NodeHooks::of(parent);
    if (!hooks || !std::exchange(hooks->getLayoutState().linesDeferred, false))
        return;
    hooks->getLayoutState().placementDeferred = false;
    if (const UILayoutPtr& layout = parent.getLayout())
        layout->update();
}

bool hasDeferredLines(const UIWidget& parent)
{
    NodeHooks* hooks = NodeHooks::of(parent);
    return hooks && hooks->getLayoutState().linesDeferred;
}

/// An absolute box may hang on a far ancestor, and a flex container in between that moved later would drag it along.
void catchUpOnPlacements(const UIWidget& widget)
{
    UIWidgetList ancestors;
    for (UIWidgetPtr box = widget.getParent(); box; box = box->getParent())
        ancestors.push_back(box);
    for (auto box = ancestors.rbegin(); box != ancestors.rend(); ++box) {
        NodeHooks* hooks = NodeHooks::of(**box);
        const UILayoutPtr layout = (*box)->getLayout();
        if (hooks && layout && std::exchange(hooks->getLayoutState().placementDeferred, false))
            layout->update();
    }
}

} // namespace

void updateHtmlPosition(UIWidget& widget)
{
    if (isAbsolute(widget))
        catchUpOnPlacements(widget);
    const UIAnchorLayoutPtr layout = widget.getAnchoredLayout();
    if (!layout || !widget.isOnHtml() || !widget.getCss().inFlow)
        return;
    layout->clearAnchors(widget);
    if (!isDisplayed(widget))
        return;
    const UIWidgetPtr parent = widget.getParent();
    FlowLayout flow(widget, hasDeferredLines(*parent));
    std::optional<std::vector<UIAnchorPtr>> found = flow.findAnchors();
    if (!found) {
        // Placing the siblings runs scripts, which may do anything to the widget; the pass starts again after it.
        const UIWidgetPtr self = widget.asUIWidget();
        placeDeferredLines(*parent);
        return updateHtmlPosition(widget);
    }
    const std::vector<UIAnchorPtr> anchors = std::move(*found);
    if (anchors.empty())
        return;

    const bool stretched = stretches(anchors);
    const bool deferred = deferPlacement(widget, stretched, flow.continuesInlineRun());
    const auto setAnchors = [&] {
        for (const UIAnchorPtr& anchor : anchors) {
            if (widget.getAnchoredLayout() == layout)
                layout->setAnchor(widget.asUIWidget(), anchor);
        }
    };
    // Flex items follow their container only while its size stays the same, so it must move before it is stretched.
    if (stretched && isFlexContainer(widget))
        return setAnchors();

    layout->disableUpdates();
    if (widget.getAnchoredLayout() == layout)
        layout->setAnchors(widget.asUIWidget(), anchors);
    layout->enableUpdates();
    if (deferred)
        layout->updateLater();
    else
        layout->update();
}

} // namespace html_layout
