#pragma once

#include "framework/ui/declarations.h"

namespace html_layout {

/// Replaces the widget's anchors by those that put it in its place in the flow. The items of a flex container get
/// none.
void updateHtmlPosition(UIWidget& widget);

} // namespace html_layout
