#pragma once

#include "framework/html/layout/box.h"

#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace html_layout {

/// What a cell that covers columns of that width is given, without its margins: they stand in the columns too, or
/// they would push the cell and the rest of its row past the table. A cell of a pixel width holds its paddings inside
/// that width, as the length that it states does, so it is given them; any other cell is given its columns less its
/// paddings.
Pixels innerWidth(const UIWidget& cell, Pixels columns);

/// Shares the width that the table has among its columns: pixel widths first, then percentages, then wide contents,
/// and the rest evenly. Sets the widths of the cells.
void computeAndApplyTableColumns(UIWidget& table);

/// The width of its columns that each cell gets from the rules above, its paddings included. Empty when the table has
/// no room or no cells. The rules have as many columns as the longest row has cells, and the spans give way to the
/// cells after them.
/// The least width that the columns can have with every cell at its minimum, the cells' margins and paddings included:
/// a cell that spans columns asks them, in equal parts, for what their own minimums leave it short of. 0 when no cell
/// states a minimum.
Pixels leastWidthOfColumns(const UIWidget& table);
/// On (the default), `leastWidthOfColumns` gives 0 at once when no child of a row states a minimum width; off, it sets
/// the columns up and sums them in any case. For tests, which set the two ways beside each other.
void setMinimumsLookedForFirst(bool looks);

using CellWidths = std::unordered_map<const UIWidget*, Pixels>;
CellWidths planTableColumns(const UIWidget& table);

/// The same widths, kept between the layouts of one table. A row is read again only when its layout stamps, or those of
/// the boxes below its cells that the content widths reach, show a change; a node edit or a script call reads all
/// rows again. The table's width and its list of rows are read on every update.
class ColumnPlan {
public:
    /// Gives whether the width of any cell, or the set of cells that have one, changed since the last update.
    bool update(const UIWidget& table);
    /// Updates, and gives true, when the update finds what the last one left: no node edit, script call, list of rows
    /// or room of the table since, and every row whose stamps moved reads as it was read. Gives false otherwise, and
    /// leaves `update` to read the rows that read otherwise. `moved` holds the rows whose stamps moved since `since`,
    /// with the table and its groups kept since then; when `since` is the count of the last update, only those rows
    /// and the rows with deeper boxes are looked at.
    bool updateUnchanged(const UIWidget& table, uint64_t since, std::span<const UIWidget* const> moved);
    /// Forgets every width; gives whether there were any.
    bool clear();
    /// For the cell at `position` among `cellsOf(row)`; empty as `planTableColumns` leaves it out.
    std::optional<Pixels> findWidth(const UIWidget& row, size_t position) const;

private:
    struct Cell {
        const UIWidget* identity = nullptr;
        size_t colspan = 1;
        Pixels fixed = 0;
        Pixels percent = 0;
        Pixels content = 0;
        Pixels percentMargins = 0;
        Pixels least = 0; ///< The minimum that the cell states, with its margins and paddings.

        bool operator==(const Cell&) const = default;
    };
    struct Row {
        const UIWidget* identity = nullptr; ///< Compared, never followed.
        uint64_t readAt = 0;
        std::vector<Cell> cells;
        /// Boxes below the cells, parents first, whose stamps reach the depths that the row's own stamps do not.
        std::vector<const UIWidget*> watched;
        std::vector<Pixels> widths; ///< Of the cells that get one, in order.
    };

    /// Whether the table's list of children, or that of one of its row groups, changed since that count.
    static bool listsChangedSince(const UIWidget& table, uint64_t revision);
    bool keeps(const Row& row) const;
    /// Whether neither the lists of rows nor the table and its groups changed since the last update: the rows are
    /// then those that it read.
    bool keepsParts(const UIWidget& table) const;
    void findGroups(const UIWidget& table);
    void findDeepRows();
    struct Reading {
        bool otherCells = false;   ///< Other widgets than before.
        bool otherDemands = false; ///< Or other spans or demands.
    };
    Reading read(Row& row, const UIWidget& widget, uint64_t now) const;

    std::vector<Row> m_rows;
    std::vector<const UIWidget*> m_groups; ///< Compared, never followed unless the table's own stamps keep them.
    std::vector<size_t> m_deepRows;        ///< The rows with boxes to watch.
    std::unordered_map<const UIWidget*, size_t> m_rowIndex;
    uint64_t m_nodeEdits = 0;
    uint64_t m_scriptCalls = 0;
    uint64_t m_updatedAt = 0; ///< The layout revision when the last update began.
    Pixels m_available = 0;
    bool m_planned = false; ///< The widths stand for the rows' demands at `m_available`.
    bool m_hasWidths = false;
};

} // namespace html_layout
