#include "framework/script/lua_events.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/widget.h"
#include "framework/util/scope_exit.h"
#include "framework/window/platform_window.h"

namespace {

bool isBeingFlexed(const UIWidget& widget)
{
    return widget.getCss().flexLayoutActive || (widget.getParent() && widget.getParent()->getCss().flexLayoutActive);
}

} // namespace

bool UIWidget::setRect(const Rect& rect)
{
    const Rect newRect = m_box.limited(rect);
    if (CssStyle* css = m_css.find(); css && !m_html) {
        if (css->widthSpec.unit == SizeUnit::Px &&
            std::exchange(css->widthSpec.resolved, newRect.width()) != newRect.width())
            noteLayoutChange();
        if (css->heightSpec.unit == SizeUnit::Px &&
            std::exchange(css->heightSpec.resolved, newRect.height()) != newRect.height())
            noteLayoutChange();
    }
    if (newRect == m_rect)
        return false;

    const UIWidgetPtr self = asUIWidget();
    const Rect oldRect = std::exchange(m_rect, newRect);
    if (newRect.topLeft() == oldRect.topLeft() && newRect.width() == oldRect.width())
        noteHeightChange();
    else if (newRect.size() != oldRect.size())
        noteLayoutChange();
    else
        notePlacementChange();
    updateLayout();
    // A page placed in a widget of the toolkit, the root among them, takes its room from it: when that room changes,
    // as the window does when it is resized, the page is laid out again in it.
    if (!m_html && newRect.size() != oldRect.size()) {
        for (const UIWidgetPtr& child : m_children) {
            if (!child->m_html)
                continue;
            for (const bool isWidth : {true, false}) {
                const SizeSpec& length = isWidth ? child->getCss().widthSpec : child->getCss().heightSpec;
                if (!isFixedLength(length.unit))
                    child->applySize(isWidth, length.unit, length.value);
            }
            child->scheduleHtmlTask(HtmlPositionTask);
        }
    }
    // The items of a flex container have no anchors that would make them follow it.
    if (m_html && isFlexDisplay(getDisplay()) && !isBeingFlexed(*this) && newRect.size() == oldRect.size())
        shiftDescendants(newRect.topLeft() - oldRect.topLeft());
    if (!m_pending.geometryHeld) {
        deferGeometryChange(oldRect);
    } else if (Extras& extras = m_extras.edit(); !extras.heldGeometryFrom) {
        extras.heldGeometryFrom = oldRect;
    }
    return true;
}

void UIWidget::deferGeometryChange(const Rect& oldRect)
{
    deferOnce(&Pending::geometryChange, [this, oldRect] {
        // A callback asked for before the hold began starts from the earliest rect of all.
        if (m_pending.geometryHeld) {
            m_extras.edit().heldGeometryFrom = oldRect;
            return;
        }
        if (admitFollowUp())
            notifyGeometryChange(oldRect);
    });
}

void UIWidget::holdGeometryEvents()
{
    if (std::exchange(m_pending.geometryHeld, true))
        return;
    // The release tells of the move from here. Not every move on the way passes through `setRect`: a flex container
    // shifts its descendants along with itself, so the first rect set while held need not be where the hold began.
    // A callback asked for before the hold starts from further back, and puts its own rect here when it comes.
    if (std::optional<Rect>& from = m_extras.edit().heldGeometryFrom; !from)
        from = m_rect;
}

void UIWidget::releaseGeometryEvents()
{
    m_pending.geometryHeld = false;
    Extras* extras = m_extras.find();
    const std::optional<Rect> from = extras ? std::exchange(extras->heldGeometryFrom, std::nullopt) : std::nullopt;
    // A callback still on its way starts from further back, and sees the rect as it is by then.
    if (from && !m_pending.geometryChange)
        deferGeometryChange(*from);
}

void UIWidget::shiftDescendants(Point offset, bool nested, bool positionedAbove)
{
    const auto positionOf = [](UIWidget& widget) {
        const CssStyle* css = widget.m_css.find();
        return css ? css->positionType : PositionType::Static;
    };
    const bool positioned = positionedAbove || positionOf(*this) != PositionType::Static;
    for (const UIWidgetPtr& child : m_children) {
        // An absolute box hangs on its anchors in its parent, which tie it to its positioned ancestor. The moving
        // container's own anchor layout places those of its children, and one whose positioned ancestor is outside
        // the container stays where it is: shifted along as well, either would move by each step of the container on
        // top of that. The boxes deeper in are only shifted, which runs no anchor layout, so an absolute box among
        // them whose positioned ancestor moves with the container, or is the container, is shifted with it.
        if (positionOf(*child) == PositionType::Absolute && !(nested && positioned))
            continue;
        child->m_rect.translate(offset);
        child->notePlacementChange();
        if (TextEvents* events = child->m_textEvents.find())
            events->translateRegions(offset);
        child->shiftDescendants(offset, true, positioned);
    }
}

void UIWidget::notifyGeometryChange(const Rect& oldRect)
{
    const Rect newRect = m_rect;
    if (newRect == oldRect) {
        if (m_text.wrap && m_text.layoutWidth != newRect.width())
            updateText();
        return;
    }
    if (newRect.contains(g_window.getMousePosition()))
        g_ui.updateHoveredWidget();
    if (newRect.width() != oldRect.width())
        callLuaField("onWidthChange", newRect.width(), oldRect.width());
    if (newRect.height() != oldRect.height())
        callLuaField("onHeightChange", newRect.height(), oldRect.height());
    callLuaField("onResize", oldRect, newRect);
    onGeometryChange(oldRect, newRect);
}

void UIWidget::move(int x, int y)
{
    if (Point(x, y) == getPosition())
        return;
    m_rect.moveTo({x, y});
    notePlacementChange();
    if (std::exchange(m_pending.move, true))
        return;
    TurnLimit::defer([self = asUIWidget()] {
        const stdext::scope_exit done([&] { self->m_pending.move = false; });
        // Coming from the empty rect makes setRect see a change.
        if (self->admitFollowUp())
            self->setRect(std::exchange(self->m_rect, Rect()));
    });
}

void UIWidget::bindRectToParent()
{
    if (isDestroyed())
        return;
    Rect bound = m_rect;
    if (m_parent)
        bound.bind(m_parent->getPaddingRect());
    setRect(bound);
}

void UIWidget::setMinSize(Size size)
{
    const bool changed = std::exchange(m_box.minSize, size) != size;
    noteLayoutChange();
    setRect(m_rect);
    if (changed)
        updateAfterLimitChange();
}

void UIWidget::setMaxSize(Size size)
{
    const bool changed = std::exchange(m_box.maxSize, size) != size;
    noteLayoutChange();
    setRect(m_rect);
    if (changed)
        updateAfterLimitChange();
}

void UIWidget::updateAfterLimitChange()
{
    // A page box's limits bound what its parent lays out and what the boxes that fit their content measure, as they
    // do when the page is loaded with them: resizing the box alone would leave its siblings and ancestors where the
    // former limits had them.
    if (!m_html)
        return;
    scheduleHtmlTask(HtmlSizeTask);
    updateFitContentAncestors(true);
}

void UIWidget::setMarginOf(int sides, int margin)
{
    m_box.margin.set(sides, margin);
    m_box.marginAuto.set(sides, false);
    noteLayoutChange();
    updateParentLayout();
    updateParentFlexLayout();
}

void UIWidget::setAutoMarginOf(Side side)
{
    m_box.margin.set(side, 0);
    m_box.marginAuto.set(side, true);
    noteLayoutChange();
    updateParentLayout();
    if (side == TopSide || side == BottomSide)
        updateParentFlexLayout();
}

void UIWidget::setPaddingOf(int sides, int padding)
{
    // Sheets set the paddings of every cell again, mostly to what they hold. The widget's own layout and size pass
    // still run, as its handlers hear of them; the same value changes no content size that an ancestor fits to.
    const bool unchanged = skipsUnchangedBoxValues && m_box.padding.holds(sides, padding);
    m_box.padding.set(sides, padding);
    noteLayoutChange();
    updateLayout();
    // A page box's paddings are part of its size and of its content's room, as they are when it is loaded with them.
    if (m_html) {
        scheduleHtmlTask(HtmlSizeTask);
        if (!unchanged)
            updateFitContentAncestors(true);
    }
}

Rect UIWidget::getChildrenRect() const
{
    Rect bounds;
    for (const UIWidgetPtr& child : m_children) {
        if (child->isExplicitlyVisible() && child->m_rect.isValid())
            bounds = bounds.isValid() ? bounds.united(child->getMarginRect()) : child->getMarginRect();
    }
    const Rect inner = getPaddingRect();
    return bounds.isValid() ? Rect(bounds.topLeft(), bounds.size().expandedTo(inner.size())) : inner;
}
