#pragma once

#include "framework/ui/declarations.h"

#include <cstddef>

class HtmlNode;

namespace html_layout {

/// Puts every widget below `root` back as a fresh load of the same page leaves it for its first layout, and queues
/// the tasks of that load in its order. What earlier layouts left behind (sizes, anchors, margins that stand for
/// offsets, the passes' own records) is gone, so the layout that follows comes out as that of a fresh load. The
/// queue must hold no task of these widgets. Their geometry callbacks are held, and they are added to `held`, so that
/// scripts hear only of where the new layout puts them; whoever calls releases them once the layout is done.
void startAfresh(const HtmlNode& root, UIWidgetList& held);

/// Holds the geometry callbacks of the widgets below `root` that are not held yet, and adds them to `held`.
void holdGeometryEvents(const HtmlNode& root, UIWidgetList& held);

/// How many widgets lie below `root`, counted up to `limit` and no further.
size_t countWidgets(const HtmlNode& root, size_t limit);

} // namespace html_layout
