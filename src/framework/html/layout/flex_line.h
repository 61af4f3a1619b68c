#pragma once

#include "framework/ui/declarations.h"
#include "framework/ui/style/css.h"

#include <limits>
#include <span>

// The arithmetic of the flex layout; it touches no widget. Lengths include the borders, and are rounded only when
// they become rects.
namespace html_layout {

struct Limits {
    double minimum = 0;
    double maximum = std::numeric_limits<double>::max();

    /// The maximum wins over the minimum.
    double apply(double length) const;
};

/// An item along one axis. "Start" is where the line begins, which a reversed direction puts on the far side.
struct FlexSpan {
    double size = 0;
    double position = 0; ///< In the container's content box.
    double startMargin = 0;
    double endMargin = 0;
    Limits limits;

    double outerSize() const { return startMargin + size + endMargin; }
};

struct FlexItem {
    UIWidgetPtr widget;
    FlexStyle style;
    FlexSpan main;
    FlexSpan cross;
    double baseSize = 0;
    double measuredMainSize = 0;
    bool autoStartMargin = false;
    bool autoEndMargin = false;
    bool autoCrossSize = false; ///< Follows the content or the line.
    bool fromContent = false;   ///< Its main size was measured from its content in the cross size of this run.
    /// What the item asks for across, with its margins, where its line counts it by that and not by the cross size
    /// that it gets; below 0 elsewhere.
    double crossAsked = -1;
    /// Its width when the run began, which its content was last laid out in: measuring it may have resized it since.
    int64_t widthBefore = 0;
};

/// Where the first of several boxes starts, and how far apart they lie.
struct Spread {
    double start = 0;
    double spacing = 0;
};

Spread spreadItems(JustifyContent justify, double freeSpace, size_t count, double gap);
Spread spreadLines(AlignContent align, double freeSpace, size_t count, double gap);
AlignSelf resolveAlignment(AlignSelf own, AlignItems inherited);

/// A run of at least one item.
class FlexLine {
public:
    /// Starts a new line wherever an item would pass `wrapLength`; without a positive one there is a single line.
    static std::vector<FlexLine> split(std::span<FlexItem> items, double gap, double wrapLength);

    FlexLine(std::span<FlexItem> items, double gap) : m_items(items), m_gap(gap) {}

    std::span<const FlexItem> getItems() const { return m_items; }
    /// With the margins and the gaps.
    double getLength() const;
    /// Gives every item at least the size that was measured.
    void growToContent();
    /// Hands out the room that is free or missing, and positions the items along the line.
    void justify(double length, JustifyContent justify, bool reversed);
    /// The thickest item with its margins, or by what it asks for where it has that counted.
    double measureCrossSize() const;
    void alignItems(double offset, AlignItems alignment);

    double crossSize = 0;

private:
    bool fillAutoMargins(double freeSpace);
    void flex(double freeSpace);

    std::span<FlexItem> m_items;
    double m_gap;
};

} // namespace html_layout
