#pragma once

#include "framework/ui/declarations.h"

#include <cstdint>

namespace html_layout {

/// Puts the cells of a table on a grid, and sizes the cells, rows, row groups, captions and the table by it.
/// The position pass places them.
void layoutTable(UIWidget& table);

/// From 1 to 1000.
size_t columnSpanOf(const UIWidget& cell);
UIWidgetList cellsOf(const UIWidget& row);
/// No cell in the row, nor a child of one, nor the row's list of children changed since that count.
bool keepsCellsSince(const UIWidget& row, uint64_t revision);

} // namespace html_layout
