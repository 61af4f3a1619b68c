/*
 * Connects widgets to the layouts that place them. A widget's own `m_layout` arranges its
 * children, while its anchors are kept in its parent's layout, so the anchor methods first look up
 * the parent's layout and check that it is an anchor layout. Updates go both ways: `updateLayout`
 * runs the widget's own layout at once and asks the parent's to run later.
 */
#include "framework/core/logger.h"
#include "framework/ui/layout/anchor_layout.h"
#include "framework/ui/widget.h"
#include "framework/util/exception.h"
#include "framework/util/scope_exit.h"

void UIWidget::setLayout(const UILayoutPtr& layout)
{
    if (!layout)
        throw stdext::exception("attempt to set a nil layout to a widget");
    if (layout == m_layout || isDestroyed())
        return;

    const UILayoutPtr former = std::exchange(m_layout, layout);
    layout->setParent(asUIWidget());
    if (former)
        former->setParent(nullptr);
    // One layout has no parent and the other is held back, so no script runs during the walk.
    layout->disableUpdates();
    for (const UIWidgetPtr& child : m_children) {
        if (former)
            former->removeWidget(child);
        layout->addWidget(child);
    }
    layout->enableUpdates();
}

void UIWidget::updateLayout()
{
    if (isDestroyed())
        return;
    // Keeps the widget alive through the update, since its parent is still read afterwards.
    const UIWidgetPtr self = asUIWidget();
    if (const UILayoutPtr layout = m_layout)
        layout->update();
    if (m_parent && m_parent->m_layout && !m_parent->m_css->flexLayoutActive)
        m_parent->m_layout->updateLater();
}

void UIWidget::updateParentLayout()
{
    if (!isDestroyed())
        (m_parent ? *m_parent : *this).updateLayout();
}

void UIWidget::disableUpdateTemporarily()
{
    // A release that is already pending covers this call too, so each round of disabling is
    // matched by one enabling.
    if (!m_layout || m_pending.layoutRelease)
        return;
    m_layout->disableUpdates();
    // The layout is captured rather than read later, because `setLayout` may replace `m_layout`
    // before the release, and the enabling must reach the layout that was disabled.
    deferOnce(&Pending::layoutRelease, [this, layout = m_layout] {
        layout->enableUpdates();
        // The flag is held up during the update, so a call of `disableUpdateTemporarily` made from
        // within it returns at once instead of deferring a further release.
        const stdext::scoped_value releasing(m_pending.layoutRelease, true);
        if (admitFollowUp())
            updateLayout();
    });
}

void UIWidget::setVirtualOffset(Point offset)
{
    m_virtualOffset = offset;
    notePlacementChange();
    if (const UILayoutPtr layout = m_layout)
        layout->update();
}

void UIWidget::setFixedSize(bool fixed)
{
    m_flags.fixedSize = fixed;
    updateParentLayout();
}

void UIWidget::addAnchor(Fw::AnchorEdge anchoredEdge, std::string_view hookedWidgetId, Fw::AnchorEdge hookedEdge)
{
    if (const UIAnchorLayoutPtr layout = requireAnchoredLayout())
        layout->addAnchor(asUIWidget(), anchoredEdge, hookedWidgetId, hookedEdge);
}

void UIWidget::centerIn(std::string_view hookedWidgetId)
{
    if (const UIAnchorLayoutPtr layout = requireAnchoredLayout())
        layout->centerIn(asUIWidget(), hookedWidgetId);
}

void UIWidget::fill(std::string_view hookedWidgetId)
{
    if (const UIAnchorLayoutPtr layout = requireAnchoredLayout())
        layout->fill(asUIWidget(), hookedWidgetId);
}

void UIWidget::breakAnchors()
{
    if (const UIAnchorLayoutPtr layout = getAnchoredLayout())
        layout->removeAnchors(asUIWidget());
}

void UIWidget::clearAnchors()
{
    if (const UIAnchorLayoutPtr layout = getAnchoredLayout())
        layout->clearAnchors(*this);
}

UIAnchorLayoutPtr UIWidget::getAnchoredLayout() const
{
    if (!m_parent || !m_parent->m_layout || !m_parent->m_layout->isUIAnchorLayout())
        return nullptr;
    return std::static_pointer_cast<UIAnchorLayout>(m_parent->m_layout);
}

// Logs an error when the parent has no anchor layout, for the calls that add anchors. Removing and
// reading use `getAnchoredLayout`, where null simply means that there are no anchors.
UIAnchorLayoutPtr UIWidget::requireAnchoredLayout() const
{
    if (isDestroyed())
        return nullptr;
    UIAnchorLayoutPtr layout = getAnchoredLayout();
    if (!layout)
        g_logger.traceError("cannot add anchors to widget '{}': the parent doesn't use anchors layout", m_id);
    return layout;
}

bool UIWidget::isAnchored() const
{
    const UIAnchorLayoutPtr layout = getAnchoredLayout();
    return layout && layout->isAnchored(*this);
}

std::vector<UIAnchorPtr> UIWidget::getAnchorObjects() const
{
    const UIAnchorLayoutPtr layout = getAnchoredLayout();
    if (!layout)
        return {};
    // The span only views the layout's anchors, so callers get a copy of the list that stays valid
    // when anchors are added or removed.
    const std::span<const UIAnchorPtr> anchors = layout->getAnchors(*this);
    return {anchors.begin(), anchors.end()};
}

std::vector<Fw::AnchorEdge> UIWidget::getAnchors() const
{
    std::vector<Fw::AnchorEdge> edges;
    for (const UIAnchorPtr& anchor : getAnchorObjects())
        edges.push_back(anchor->getAnchoredEdge());
    return edges;
}

Fw::AnchorEdge UIWidget::getAnchorType(Fw::AnchorEdge anchoredEdge) const
{
    for (const UIAnchorPtr& anchor : getAnchorObjects()) {
        if (anchor->getAnchoredEdge() == anchoredEdge)
            return anchor->getHookedEdge();
    }
    return Fw::AnchorNone;
}
