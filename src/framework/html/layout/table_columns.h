#pragma once

#include "framework/ui/declarations.h"

namespace html_layout {

/// Shares the width that the table has among its columns: pixel widths first, then percentages, then wide contents,
/// and the rest evenly. Sets the widths of the cells.
void computeAndApplyTableColumns(UIWidget& table);

} // namespace html_layout
