#pragma once

#include "framework/ui/declarations.h"

#include <cstddef>

class HtmlNode;

namespace html_layout {

/// The widgets below `root`, parents first, in the order in which a load styles and queues them.
void collectWidgets(const HtmlNode& root, UIWidgetList& widgets);

/// Puts the widgets, those of a page in the order of `collectWidgets`, back as a fresh load of the same page leaves
/// them for its first layout, and queues the tasks of that load in its order. What earlier layouts left behind
/// (sizes, anchors, margins that stand for offsets, the passes' own records) is gone, so the layout that follows
/// comes out as that of a fresh load. The queue must hold no task of these widgets. Their geometry callbacks are held
/// as `holdGeometryEvents` holds them.
void startAfresh(const UIWidgetList& widgets, UIWidgetList& held);

/// Holds the geometry callbacks of the widgets that are not held yet, and adds those to `held`, so that scripts hear
/// only of where the new layout puts them; whoever holds them releases them once the layout is done.
void holdGeometryEvents(const UIWidgetList& widgets, UIWidgetList& held);

/// How many widgets lie below `root`, counted up to `limit` and no further.
size_t countWidgets(const HtmlNode& root, size_t limit);

} // namespace html_layout
