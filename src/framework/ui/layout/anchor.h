#pragma once

#include "framework/ui/declarations.h"
#include "framework/util/rect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

namespace Fw {

enum AnchorEdge : uint8_t {
    AnchorNone = 0,
    AnchorTop = 1,
    AnchorBottom = 2,
    AnchorLeft = 3,
    AnchorRight = 4,
    AnchorVerticalCenter = 5,
    AnchorHorizontalCenter = 6,
};

constexpr bool isVerticalEdge(AnchorEdge edge)
{
    return edge == AnchorTop || edge == AnchorBottom || edge == AnchorVerticalCenter;
}

} // namespace Fw

/// The coordinate of one edge or centre line of a rect; 0 for `Fw::AnchorNone`.
int edgeCoordinate(const Rect& rect, Fw::AnchorEdge edge);

/// Ties an edge of a widget to an edge of "parent", "prev", "next" or the sibling with some id.
class UIAnchor {
public:
    UIAnchor(Fw::AnchorEdge anchoredEdge, std::string_view hookedWidgetId, Fw::AnchorEdge hookedEdge)
        : m_hookedWidgetId(hookedWidgetId), m_anchoredEdge(anchoredEdge), m_hookedEdge(hookedEdge),
          m_hook(hookOf(hookedWidgetId))
    {
    }
    virtual ~UIAnchor() = default;

    Fw::AnchorEdge getAnchoredEdge() const { return m_anchoredEdge; }
    /// `Fw::AnchorNone` for an anchor that was removed.
    Fw::AnchorEdge getHookedEdge() const { return m_hookedEdge; }
    const std::string& getHookedWidgetId() const { return m_hookedWidgetId; }
    /// Whether the target is named "parent".
    bool hooksParent() const { return m_hook == Hook::Parent; }

    /// Null when there is no such widget; the anchor then has no effect.
    virtual UIWidgetPtr getTargetWidget(const UIWidgetPtr& widget, const UIWidgetPtr& parent) const;
    /// The parent's edges are those of its padding rect, moved by its scroll offset.
    virtual int getTargetPoint(const UIWidgetPtr& target, const UIWidgetPtr& parent) const;
    /// True when the target and its point depend on nothing but the parent's child list and the rects, box edges and
    /// scroll offsets of the target and the parent, so that the layout may skip a placement that none of these moved.
    virtual bool followsTargetOnly() const { return typeid(*this) == typeid(UIAnchor); }

protected:
    /// For an anchor that holds its target itself: the name only labels that widget, even where it reads "parent",
    /// "next" or "prev", so the anchor must never be taken for one that hooks the parent or a neighbour.
    struct HeldTarget {};
    UIAnchor(Fw::AnchorEdge anchoredEdge, std::string_view hookedWidgetId, Fw::AnchorEdge hookedEdge, HeldTarget)
        : m_hookedWidgetId(hookedWidgetId), m_anchoredEdge(anchoredEdge), m_hookedEdge(hookedEdge), m_hook(Hook::Named)
    {
    }

private:
    /// What the target's name says, read once: a layout resolves each anchor several times a placement.
    enum class Hook : uint8_t { Parent, Next, Previous, Named };
    static Hook hookOf(std::string_view id)
    {
        if (id == "parent")
            return Hook::Parent;
        if (id == "next")
            return Hook::Next;
        return id == "prev" ? Hook::Previous : Hook::Named;
    }

    std::string m_hookedWidgetId;
    Fw::AnchorEdge m_anchoredEdge;
    Fw::AnchorEdge m_hookedEdge;
    Hook m_hook;
};

/// The points at which the HTML flow bends the placement of one widget. This base class bends nothing.
class AnchorRules {
public:
    virtual ~AnchorRules() = default;

    /// The widget that plays the parent when this anchor is resolved.
    virtual UIWidgetPtr getReferenceParent(const UIAnchor& /*anchor*/, const UIWidgetPtr& parent) const
    {
        return parent;
    }

    /// A left edge to move `rect`, the widget's rect so far, to in place of following this anchor.
    virtual std::optional<int> overrideLeft(const UIAnchor& /*anchor*/, const UIWidget& /*target*/,
                                            const Rect& /*rect*/) const
    {
        return std::nullopt;
    }

    /// The distance to keep from the target. `margin` is the widget's margin on the anchored side; for a centre it is
    /// the near margin less the far one.
    virtual int adjustMargin(const UIAnchor& /*anchor*/, const UIWidget& /*target*/, int margin) const
    {
        return margin;
    }
};
