#pragma once

#include "framework/html/layout/box.h"

namespace html_layout {

/// Resolves the sizes that depend on other widgets or on a text, and lays out a flex container or a table.
void updateHtmlSize(UIWidget& widget);

} // namespace html_layout
