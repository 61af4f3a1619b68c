#pragma once

#include "framework/html/layout/box.h"

namespace html_layout {

struct Extent {
    Pixels width = 0;
    Pixels height = 0;

    Pixels& operator[](Axis axis) { return axis == Axis::Horizontal ? width : height; }
};

/// Adds up boxes that run in lines, or take a line each.
class LineStack {
public:
    /// Lines never wrap without a positive `availableWidth`.
    explicit LineStack(Pixels availableWidth) : m_availableWidth(availableWidth) {}

    void addInline(Extent box);
    void addBlock(Extent box);
    Extent finish();

private:
    Pixels m_availableWidth;
    Extent m_line;
    Extent m_total;
};

/// Gives the extent of the children, and sizes the widget by it on each axis that waits for a size. A child without
/// a display takes no room. Where a maximum width holds the widget narrower than its content, its texts wrap in the
/// width that it gets, and the height is theirs wrapped.
Extent measureFitContent(UIWidget& widget, std::optional<Pixels> availableWidth = std::nullopt);
/// The width that the child asks for, with its margins, in the container whose width `measureFitContent` measures.
Pixels askedWidthIn(UIWidget& child, const UIWidget& container);
/// The height of the widget's content by `measureFitContent`, with its vertical paddings; never below 0.
Pixels measureContentHeight(UIWidget& widget);
/// Whether the box's width is automatic, also while a measure of its content takes it as fitting that content.
bool hasAutomaticWidth(const UIWidget& box);
/// Sizes the text children again in the widget's present width; false when it has none.
bool wrapTextsInWidth(UIWidget& widget);

/// Has the outermost fit-content box of each axis, from `container` upward, measured again.
void updateAfterContentChange(UIWidget& container, bool schedulePositions);
/// On (the default), a box that `updateAfterContentChange` has measured again, which waits for that already with the
/// length that it states, is not given that length once more; what its own change sets off above it still runs. Off,
/// it is given it each time. For tests, which set the two ways beside each other.
void setWaitingSizesLeftAsTheyAre(bool leaves);
/// Has every flex container that takes a size of the widget, or of an ancestor whose size follows it, from its
/// content lay its items out again. Nothing else measures an item whose size a layout has settled, so without this
/// the item would keep the size of its former content.
void remeasureFlexItems(UIWidget& widget);
/// Queues the children for the position pass, except those of the root widget.
void placeContentAgain(const UIWidget& container);
/// Marks the unbroken chain of ancestors whose height follows their content to be measured again, and queues them
/// unless `queue` is false.
void invalidateFitContentHeight(const UIWidget& widget, bool queue = true);

} // namespace html_layout
