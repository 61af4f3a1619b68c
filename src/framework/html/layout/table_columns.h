#pragma once

#include "framework/html/layout/box.h"

#include <unordered_map>

namespace html_layout {

/// Shares the width that the table has among its columns: pixel widths first, then percentages, then wide contents,
/// and the rest evenly. Sets the widths of the cells.
void computeAndApplyTableColumns(UIWidget& table);

/// The width of its columns that each cell gets from the rules above, its paddings included. Empty when the table has
/// no room or no cells; a cell that its row's spans push past the last column is not in it.
using CellWidths = std::unordered_map<const UIWidget*, Pixels>;
CellWidths planTableColumns(const UIWidget& table);

} // namespace html_layout
