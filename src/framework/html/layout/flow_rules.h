#pragma once

#include "framework/html/layout/box.h"
#include "framework/html/layout/layout_state.h"
#include "framework/ui/html_hooks.h"

namespace html_layout {

/// How the anchors of an HTML widget differ from plain ones: lines share a top margin and are centred as a whole,
/// margins collapse or take the free room, and offsets move the box. Lives for one placement, in which no script runs.
class FlowRules final : public AnchorRules {
public:
    /// The widget must have a parent.
    FlowRules(const UIWidget& widget, const HtmlLayoutState& state, const UIAnchorLayout& layout);

    /// What the rules for this widget read besides it, its parent and its anchors' targets.
    static HtmlHooks::FlowReach reachOf(const UIWidget& widget);

    UIWidgetPtr getReferenceParent(const UIAnchor& anchor, const UIWidgetPtr& parent) const override;
    std::optional<int> overrideLeft(const UIAnchor& anchor, const UIWidget& target, const Rect& rect) const override;
    int adjustMargin(const UIAnchor& anchor, const UIWidget& target, int margin) const override;

private:
    /// One side of the widget, with an offset that the size pass has put into the margin taken out of it again.
    struct Spacing {
        Pixels margin = 0;
        Pixels offset = 0;
    };

    Spacing spacingAt(Axis axis, bool atStart) const;
    bool isParent(const UIWidget& target) const { return &target == &m_parent || &target == m_positionParent.get(); }
    bool hasAutoMargins() const;
    void measureLine();
    Pixels findVerticalMiddle() const;
    Pixels topMargin(const UIWidget& target) const;
    Pixels bottomMargin(const UIWidget& target) const;
    Pixels leftMargin(const UIWidget& target) const;
    Pixels startOffset(const UIWidget& target, Axis axis) const;
    Pixels endOffset(const UIWidget& target, Axis axis) const;

    const UIWidget& m_widget;
    const UIWidget& m_parent;
    const HtmlLayoutState& m_state;
    const UIAnchorLayout& m_layout;
    UIWidgetPtr m_positionParent;
    Pixels m_lineTopMargin = 0;
    bool m_wrapped = false;    ///< The widget starts a line that did not fit on the one before.
    Pixels m_centredWidth = 0; ///< Of what follows on a centred line that this widget starts.
};

} // namespace html_layout
