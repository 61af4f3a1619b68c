#pragma once

#include "framework/html/layout/box.h"

namespace html_layout {

/// Sets the rects of the container's children, and its own size where that follows the content. Does nothing while
/// the container is being laid out already.
void layoutFlex(UIWidget& container);
/// Lays a wrapping row out for the height that its lines make, which is what the column that holds it measures it
/// by. The height that it has, from a former run or a stretch, would otherwise hold its lines to it.
Pixels measureRowHeight(UIWidget& row);

/// The widget's height changed: queues the ancestors whose height follows their content, unless the widget is an item
/// of a container whose layout is running. That layout measures the item and reads its height itself, and then tells
/// its own parent if its size changed. Queued, the ancestors would run that layout again, which wraps the item's text
/// in the widths that it measures at, and so queues them once more on every turn, however often the sizes come out
/// as they were.
void noteHeightChange(const UIWidget& widget);
/// The widget, a text, wrapped again to another height than `formerHeight`. While a layout runs, the text may wrap
/// at several widths that it is measured at; the boxes around it are marked at once, but queued only when the
/// outermost layout leaves the text or one of them at another height than before.
void noteTextHeightChange(UIWidget& widget, Pixels formerHeight);

bool takesPartInFlex(const UIWidget& child);
/// Between two boxes that follow each other along this axis.
Pixels flexGap(const UIWidget& container, Axis axis);

/// Of a flex item, without the room that its container gave it by growing or stretching it, and without the width
/// that a container sized by its content took from it.
Pixels ownSize(const UIWidget& item, Axis axis);

} // namespace html_layout
