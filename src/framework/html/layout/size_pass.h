#pragma once

#include "framework/html/layout/box.h"

namespace html_layout {

/// Resolves the sizes that depend on other widgets or on a text, and lays out a flex container or a table.
void updateHtmlSize(UIWidget& widget);
/// Wraps the item's text in its width; a run of text takes the height of its lines, which only the layout of its
/// container asks of it.
void wrapFlexText(UIWidget& item);

} // namespace html_layout
