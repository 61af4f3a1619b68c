#pragma once

#include "framework/ui/declarations.h"

#include <cstdint>

namespace html_layout {

/// Puts the cells of a table on a grid, and sizes the cells, rows, row groups, captions and the table by it.
/// The position pass places them.
void layoutTable(UIWidget& table);

/// Off, every table layout that the size passes ask for runs, also where the last run shows that it would change
/// nothing; for tests, which set the two ways beside each other.
void setTableRunReuse(bool reuses);

/// On (the default), a text right in a cell of a table that nothing around it measures wraps as soon as the table gives
/// the cell another width; off, it waits for its own size pass. Both come to the same rects and geometry events, and
/// the anchors of the rows pass over them a different number of times; off, the rows of a long table grow one by one,
/// each in a run of the table of its own. For tests, which set the two ways beside each other.
void setCellTextWrapping(bool wraps);

/// On (the default), the check before a table's layout that a run would change nothing finds the rows that changed
/// from the stamps of the table and its row groups; off, it reads every row's. For tests, which set the two ways
/// beside each other.
void setChangedRowsFoundByStamps(bool finds);

/// From 1 to 1000.
size_t columnSpanOf(const UIWidget& cell);
UIWidgetList cellsOf(const UIWidget& row);
/// No child of the widget (a row's cells, a table's or group's rows), nor a child of one, nor the widget's list of
/// children changed since that count.
bool keepsChildrenSince(const UIWidget& widget, uint64_t revision);

} // namespace html_layout
