#include "framework/html/layout/table_layout.h"

#include "framework/html/layout/fit_content.h"
#include "framework/html/layout/size_pass.h"
#include "framework/html/layout/table_columns.h"
#include "framework/html/layout/task_queue.h"
#include "framework/html/node_hooks.h"
#include "framework/script/lua_interface.h"
#include "framework/ui/layout_revision.h"
#include "framework/util/cast.h"

#include <algorithm>
#include <numeric>

namespace html_layout {

namespace {

using enum Axis;

bool g_reusesRuns = true;
bool g_wrapsTextsWithCells = true;
bool g_findsChangedRowsByStamps = true;

/// Gives a part of the table, a row, a row group, a caption or a cell, the size that the table's rules give it. One
/// that has that size and nothing marked for a new one keeps it as it is: resolved again in a later flush, it would
/// only take that flush's count, which no pass reads of a size that is not marked, and its parents would count it as
/// changed, so that the table's next run could not be passed over. A part is never a flex item, whose marks a measure
/// puts back around such a count.
void resolvePartSize(UIWidget& part, Axis axis, Pixels size)
{
    const SizeSpec& spec = specOf(part, axis);
    const int target = toInt(size);
    if (g_reusesRuns && part.isOnHtml() && sizeOf(part, axis) == target && spec.resolved == target && !spec.dirty &&
        part.getBox().limited(part.getRect()) == part.getRect())
        return;
    resolveSize(part, axis, size);
}

/// Whether no box around the table measures what the table holds: a box that takes its size from its content, or a
/// flex container or outer table that measures its items, reads the cells' content as it stands when it runs, and
/// would read other lines if the texts wrapped at another moment.
bool isMeasuredByNothingAround(const UIWidget& table)
{
    for (const UIWidget* box = table.getParent().get(); box && box->isOnHtml(); box = box->getParent().get()) {
        if (sizesToContent(*box, Axis::Horizontal) || sizesToContent(*box, Axis::Vertical) || isFlexContainer(*box) ||
            isTablePart(*box))
            return false;
    }
    return true;
}

/// A text right in a cell that the table has just given another width wraps in that width at once, as a text in a
/// box that a percentage resized does: the table's next run then finds every row that the new widths made taller.
/// Left to the texts' own size passes, later in the queue, each row would grow in a run of the table of its own, and
/// move every row below it, so that a long table took a time that grows with the square of its rows.
void wrapTextsOfResizedCell(UIWidget& cell, Pixels widthBefore, bool wraps)
{
    if (cell.getWidth() == widthBefore)
        return;
    const Pixels room = contentSize(cell, Horizontal);
    for (const UIWidgetPtr& child : UIWidgetList(cell.getChildren())) {
        if (!isPageText(*child) || !cell.hasChild(child))
            continue;
        const Pixels natural = naturalTextSize(*child, Horizontal);
        if (wraps && (natural > room || (child->getWidth() > 0 && child->getWidth() < natural))) {
            updateHtmlSize(*child);
            continue;
        }
        // Any other text gets the width in its own pass, which a load queues after the table's. One that a change
        // sized before its table ran, in the width that its cell had then, is queued again for the new width.
        g_htmlTasks.schedule(*child, HtmlSizeTask);
    }
}

size_t readSpanAttribute(const UIWidget& cell, std::string_view name, std::string_view fallbackName = {})
{
    constexpr int64_t largestSpan = 1000;
    const NodeHooks* hooks = NodeHooks::of(cell);
    if (!hooks)
        return 1;
    const HtmlNode& node = *hooks->getNode();
    const bool fallsBack = node.getAttribute(name).empty() && !fallbackName.empty();
    const int64_t span = stdext::to_int_rounded(node.getAttribute(fallsBack ? fallbackName : name));
    return static_cast<size_t>(std::clamp<int64_t>(span, 1, largestSpan));
}

/// One of `parts` equal shares, rounded up.
Pixels shareOf(Pixels length, size_t parts)
{
    return (length + static_cast<Pixels>(parts) - 1) / static_cast<Pixels>(parts);
}

/// With the paddings.
Pixels measureCellHeight(const UIWidget& cell)
{
    const SizeSpec& spec = specOf(cell, Vertical);
    Pixels height = spec.unit == SizeUnit::Px ? spec.value : knownSize(cell, Vertical);
    if (sizesToContent(cell, Vertical)) {
        LineStack lines(contentSize(cell, Horizontal));
        for (const UIWidgetPtr& child : cell.getChildren()) {
            if (!takesRoomInFlow(*child))
                continue;
            const Extent box{atLeastZero(outerSize(*child, Horizontal)), atLeastZero(outerSize(*child, Vertical))};
            if (isBlockBox(*child))
                lines.addBlock(box);
            else
                lines.addInline(box);
        }
        // A cell left with no content has none to keep the height of, as a cell loaded empty has none.
        if (std::ranges::any_of(cell.getChildren(), [](const UIWidgetPtr& child) { return isInNormalFlow(*child); }))
            height = lines.finish().height;
        else if (!hasText(cell))
            height = 0;
    }
    return atLeastZero(height) + paddings(cell, Vertical).sum();
}

/// The demand of one cell on the columns that it covers.
struct CellWidth {
    Pixels width = 0; ///< With the margins and paddings.
    bool fixed = false;

    bool operator==(const CellWidth&) const = default;
};

/// As the cell's rect has it after a measure of its content sized it, its paddings included. A cell's own width is the
/// one that the table gave it in its last run: read as what the cell asks for, a share of the table that the column
/// rules gave it would widen its columns, and a table of automatic width with them, on every run.
Pixels measureContentWidth(const UIWidget& cell)
{
    if (!cell.hasChildren())
        return (hasText(cell) ? naturalTextSize(cell, Horizontal) : 0) + paddings(cell, Horizontal).sum();
    NodeHooks* hooks = NodeHooks::of(cell);
    const int measured = hooks ? hooks->getLayoutState().cellContentWidth : -1;
    return measured >= 0 ? measured : knownSize(cell, Horizontal);
}

/// `byContent`: the grid's columns make the table's width, which the table takes in a table of automatic width. In one
/// of a stated width, where the column rules give every cell its width, the grid's columns give no one a width, and a
/// cell's width stands for what it asks for as it always did. What the content asks for holds the paddings already:
/// added again, they would widen a table of automatic width past its cells by them.
CellWidth measureCellWidth(const UIWidget& cell, Pixels available, bool byContent)
{
    const SizeSpec& spec = specOf(cell, Horizontal);
    const bool percent = spec.unit == SizeUnit::Percent && available > 0;
    const Pixels margin = margins(cell, Horizontal).sum();
    if (byContent && !percent && spec.unit != SizeUnit::Px)
        return {toInt(measureContentWidth(cell) + margin), false};
    if (spec.unit == SizeUnit::Px)
        return {toInt(spec.value + margin), true};
    const Pixels width = percent ? percentOf(spec.value, available) : knownSize(cell, Horizontal);
    return {toInt(width + margin + paddings(cell, Horizontal).sum()), percent};
}

/// A span never reaches past the table's last row.
size_t rowSpanOf(const UIWidget& cell, size_t rowsLeft)
{
    return std::min(readSpanAttribute(cell, "rowspan", "colrows"), rowsLeft);
}

} // namespace

} // namespace html_layout

/// What one run of a table's layout measured, kept for the next run of the same table. The measures of a row's cells
/// stand for as long as the row's layout stamps show no change in or below its cells, and the sizes that a run gave
/// the cells of such a row are still theirs, since giving a size stamps the cell.
struct TablePlan {
    using Pixels = html_layout::Pixels;

    struct Cell {
        const UIWidget* identity = nullptr; ///< Compared, never followed: the widget may be gone.
        size_t column = 0;
        size_t colspan = 1;
        size_t rowspan = 1;
        html_layout::CellWidth demand;
        Pixels outerHeight = 0;
    };

    struct Row {
        const UIWidget* identity = nullptr;
        std::optional<size_t> group;
        std::vector<Cell> cells{};
        Pixels height = 0;
        /// The cells, as (row, index), that cover this row: its own and those that span down to it.
        std::vector<std::pair<size_t, size_t>> coveredBy{};
    };

    struct Column {
        Pixels width = 0;
        bool fixed = false;

        bool operator==(const Column&) const = default;
    };

    uint64_t measuredAt = 0; ///< The layout revision when the measures were taken.
    uint64_t nodeEdits = 0;
    Pixels available = 0;
    std::vector<const UIWidget*> groups;
    std::vector<Row> rows;
    std::vector<Column> demands; ///< What the cells ask of each column.
    std::vector<Column> columns; ///< What the columns got.
    bool shrinksFixedCells = false;
    bool demandsByContent = false;      ///< The table's width is automatic.
    html_layout::ColumnPlan cellWidths; ///< What the column rules give the cells.
    /// Where the last row found by its holder's stamps stood, where the next one is looked for first.
    size_t lastRowFound = 0;
};

namespace html_layout {

namespace {

class TableLayout {
public:
    explicit TableLayout(UIWidget& table)
        : m_table(table), m_available(table.getWidth() > 0 ? contentSize(table, Horizontal) : 0),
          m_scriptCalls(g_lua.getNativeCallCount())
    {
    }

    /// Gives the plan that the next run may build on, or null.
    std::shared_ptr<TablePlan> run(std::shared_ptr<TablePlan> last);

private:
    using Column = TablePlan::Column;

    struct Row {
        UIWidgetPtr widget;
        std::optional<size_t> group;
        UIWidgetList cells{}; ///< Once needed in this run.
        bool fetched = false;
        bool measured = false;
        bool heightChanged = false;
    };

    struct Group {
        UIWidgetPtr widget;
        Pixels height = 0;
    };

    void collectParts();
    void holdMinimums();
    bool isPlanFor(const TablePlan& plan) const;
    bool keepsSpans(const TablePlan& plan) const;
    bool measureChangedRows();
    void placeCells();
    size_t findFreeColumns(const std::vector<size_t>& freeFromRow, size_t row, size_t first, size_t count) const;
    void addDemand(const TablePlan::Cell& cell);
    static const UIWidgetList& takeCells(Row& row);
    void measureCell(TablePlan::Cell& cell, const UIWidget& widget) const;
    void gatherDemands();
    void sizeColumns();
    void sizeRows();
    Pixels sumOfColumns(size_t first, size_t count) const;
    void widenColumns();
    Pixels findWidthLimit() const;
    void narrowColumns();
    const UIWidgetList& cellsOf(size_t row);
    bool needsCellSizes(size_t row, bool targetsChanged);
    Pixels heightOfRow(size_t index) const;
    void fillTableWidth(UIWidget& part) const;
    void applyCellWidths();
    void applyCellHeights();
    void sizeRowsAndGroups();
    void sizeTableHeight();

    UIWidget& m_table;
    Pixels m_available;
    uint64_t m_scriptCalls;
    std::vector<Row> m_rows;
    std::vector<Group> m_groups;
    UIWidgetList m_captions;
    std::shared_ptr<TablePlan> m_plan;
    bool m_fresh = true;      ///< Nothing was kept from the last run.
    uint64_t m_keptSince = 0; ///< The revision of what was kept.
    bool m_demandsChanged = false;
    bool m_columnsChanged = false;
    std::vector<size_t> m_rowsToMeasure{}; ///< Whose height to add up again.
    Pixels m_width = 0;
};

std::shared_ptr<TablePlan> TableLayout::run(std::shared_ptr<TablePlan> last)
{
    const uint64_t start = layout_revision::current();
    collectParts();
    if (m_rows.empty())
        return nullptr;
    holdMinimums();

    m_plan = std::move(last);
    m_fresh = !m_plan || !isPlanFor(*m_plan) || !measureChangedRows();
    if (m_fresh) {
        m_plan = std::make_shared<TablePlan>();
        placeCells();
    } else if (m_demandsChanged) {
        gatherDemands();
    }
    m_plan->measuredAt = start;
    m_plan->nodeEdits = HtmlNode::getEditCount();
    m_plan->demandsByContent = isAutomatic(specOf(m_table, Horizontal));
    m_plan->available = m_available;
    if (m_plan->demands.empty())
        return m_plan;

    sizeColumns();
    sizeRows();
    m_width = sumOfColumns(0, m_plan->columns.size());
    if (isAutomatic(specOf(m_table, Horizontal)) && m_width + paddings(m_table, Horizontal).sum() > 0)
        resolveSize(m_table, Horizontal, m_width);
    applyCellWidths();
    applyCellHeights();
    sizeRowsAndGroups();
    sizeTableHeight();
    return m_plan;
}

/// A table that states its width is as wide as its columns are with every cell at its minimum, when that comes to
/// more: kept at its width, its columns would have to cut the cells below their minimums, or the cells would stand
/// past it. A table of automatic width takes its columns' width anyway.
void TableLayout::holdMinimums()
{
    if (isAutomatic(specOf(m_table, Horizontal)))
        return;
    NodeHooks* hooks = NodeHooks::of(m_table);
    Pixels stated = m_table.getWidth();
    if (hooks && hooks->getLayoutState().tableWidthOfMinimums == stated &&
        hooks->getLayoutState().tableWidthBeforeMinimums >= 0)
        stated = hooks->getLayoutState().tableWidthBeforeMinimums;
    const Pixels least = leastWidthOfColumns(m_table);
    const Pixels width = least > 0 ? std::max(stated, least + paddings(m_table, Horizontal).sum()) : stated;
    if (hooks) {
        hooks->getLayoutState().tableWidthBeforeMinimums = width != stated ? toInt(stated) : -1;
        hooks->getLayoutState().tableWidthOfMinimums = width != stated ? toInt(width) : -1;
    }
    if (width != m_table.getWidth()) {
        resize(m_table, Horizontal, width);
        m_available = width > 0 ? contentSize(m_table, Horizontal) : 0;
    }
}

/// The table's own rows come first, and then those of its groups, the last group first.
void TableLayout::collectParts()
{
    std::vector<std::optional<size_t>> pending{std::nullopt};
    while (!pending.empty()) {
        const std::optional<size_t> group = pending.back();
        pending.pop_back();
        for (const UIWidgetPtr& child : (group ? *m_groups[*group].widget : m_table).getChildren()) {
            if (isRowGroup(*child)) {
                pending.emplace_back(m_groups.size());
                m_groups.push_back({child});
            } else if (child->getDisplay() == DisplayType::TableRow) {
                m_rows.push_back({child, group});
            } else if (child->getDisplay() == DisplayType::TableCaption && !group) {
                m_captions.push_back(child);
            }
        }
    }
}

/// Whether the plan's rows are still the table's, in the same groups and order. A list of children that changed
/// may hold a new widget where a former one was.
///
/// A later flush finds the plan good too. Giving a cell the size that it has would only mark it resolved in that flush,
/// and the flush of a mark counts only while the size is dirty; a cell is not a flex container, the one kind of box
/// whose dirty mark comes back without its flush, so a cell that nothing stamped is not dirty.
bool TableLayout::isPlanFor(const TablePlan& plan) const
{
    const auto keeps = [&](const UIWidget& widget) { return widget.getLayoutStamps().childList <= plan.measuredAt; };
    return plan.available == m_available && plan.demandsByContent == isAutomatic(specOf(m_table, Horizontal)) &&
           keeps(m_table) && plan.groups.size() == m_groups.size() &&
           std::ranges::equal(m_groups, plan.groups,
                              [&](const Group& group, const UIWidget* kept) {
                                  return group.widget.get() == kept && keeps(*group.widget);
                              }) &&
           std::ranges::equal(m_rows, plan.rows,
                              [](const Row& row, const TablePlan::Row& kept) {
                                  return row.widget.get() == kept.identity && row.group == kept.group;
                              }) &&
           (plan.nodeEdits == HtmlNode::getEditCount() || keepsSpans(plan));
}

/// A node edit stamps no widget when it changes a span. The rows whose stamps moved are read again anyway; in the
/// others, the cells are still those of the plan, and only their spans need a look.
bool TableLayout::keepsSpans(const TablePlan& plan) const
{
    for (size_t index = 0; index < m_rows.size(); ++index) {
        if (!keepsChildrenSince(*m_rows[index].widget, plan.measuredAt))
            continue;
        for (const TablePlan::Cell& cell : plan.rows[index].cells) {
            if (columnSpanOf(*cell.identity) != cell.colspan ||
                rowSpanOf(*cell.identity, m_rows.size() - index) != cell.rowspan)
                return false;
        }
    }
    return true;
}

/// False when a row's cells are no longer those of the plan, or span otherwise.
bool TableLayout::measureChangedRows()
{
    m_keptSince = m_plan->measuredAt;
    for (size_t index = 0; index < m_rows.size(); ++index) {
        Row& row = m_rows[index];
        if (keepsChildrenSince(*row.widget, m_keptSince))
            continue;
        takeCells(row);
        std::vector<TablePlan::Cell>& kept = m_plan->rows[index].cells;
        if (row.cells.size() != kept.size())
            return false;
        for (size_t position = 0; position < kept.size(); ++position) {
            TablePlan::Cell& cell = kept[position];
            const UIWidget& widget = *row.cells[position];
            const size_t rowspan = rowSpanOf(widget, m_rows.size() - index);
            if (&widget != cell.identity || columnSpanOf(widget) != cell.colspan || rowspan != cell.rowspan)
                return false;
            const TablePlan::Cell former = cell;
            measureCell(cell, widget);
            m_demandsChanged = m_demandsChanged || cell.demand != former.demand;
            if (cell.outerHeight != former.outerHeight)
                m_rowsToMeasure.push_back(index);
        }
    }
    return true;
}

/// For a row whose cells are measured in this run.
const UIWidgetList& TableLayout::takeCells(Row& row)
{
    row.cells = html_layout::cellsOf(*row.widget);
    row.fetched = true;
    row.measured = true;
    return row.cells;
}

void TableLayout::measureCell(TablePlan::Cell& cell, const UIWidget& widget) const
{
    cell.demand = measureCellWidth(widget, m_available, isAutomatic(specOf(m_table, Horizontal)));
    cell.outerHeight = measureCellHeight(widget);
}

void TableLayout::placeCells()
{
    std::vector<size_t> freeFromRow; ///< Per column: until then a cell from above covers it.
    for (size_t row = 0; row < m_rows.size(); ++row) {
        TablePlan::Row& planned = m_plan->rows.emplace_back();
        planned.identity = m_rows[row].widget.get();
        planned.group = m_rows[row].group;
        size_t column = 0;
        for (const UIWidgetPtr& widget : takeCells(m_rows[row])) {
            TablePlan::Cell& cell = planned.cells.emplace_back();
            cell.identity = widget.get();
            cell.colspan = columnSpanOf(*widget);
            cell.rowspan = rowSpanOf(*widget, m_rows.size() - row);
            cell.column = column = findFreeColumns(freeFromRow, row, column, cell.colspan);
            measureCell(cell, *widget);
            addDemand(cell);
            freeFromRow.resize(m_plan->demands.size());
            std::ranges::fill(std::span(freeFromRow).subspan(cell.column, cell.colspan), row + cell.rowspan);
            column += cell.colspan;
        }
    }
    for (const Group& group : m_groups)
        m_plan->groups.push_back(group.widget.get());
    m_rowsToMeasure.resize(m_rows.size());
    std::iota(m_rowsToMeasure.begin(), m_rowsToMeasure.end(), 0);
}

size_t TableLayout::findFreeColumns(const std::vector<size_t>& freeFromRow, size_t row, size_t first,
                                    size_t count) const
{
    for (size_t column = first; column < std::min(first + count, freeFromRow.size()); ++column) {
        if (freeFromRow[column] > row)
            first = column + 1;
    }
    return first;
}

void TableLayout::addDemand(const TablePlan::Cell& cell)
{
    std::vector<Column>& demands = m_plan->demands;
    demands.resize(std::max(demands.size(), cell.column + cell.colspan));
    for (Column& column : std::span(demands).subspan(cell.column, cell.colspan)) {
        column.width = std::max(column.width, shareOf(cell.demand.width, cell.colspan));
        column.fixed = column.fixed || cell.demand.fixed;
    }
}

void TableLayout::gatherDemands()
{
    std::ranges::fill(m_plan->demands, Column{});
    for (const TablePlan::Row& row : m_plan->rows) {
        for (const TablePlan::Cell& cell : row.cells)
            addDemand(cell);
    }
}

void TableLayout::sizeColumns()
{
    const std::vector<Column> former = std::exchange(m_plan->columns, m_plan->demands);
    const bool formerlyShrank = std::exchange(m_plan->shrinksFixedCells, false);
    widenColumns();
    narrowColumns();
    m_columnsChanged = m_plan->columns != former || m_plan->shrinksFixedCells != formerlyShrank;
}

/// The height of a row is the most that any cell covering it asks of it.
void TableLayout::sizeRows()
{
    std::vector<TablePlan::Row>& rows = m_plan->rows;
    if (m_fresh) {
        for (size_t index = 0; index < rows.size(); ++index) {
            for (size_t position = 0; position < rows[index].cells.size(); ++position) {
                for (TablePlan::Row& covered : std::span(rows).subspan(index, rows[index].cells[position].rowspan))
                    covered.coveredBy.emplace_back(index, position);
            }
        }
    }
    std::vector<bool> measuring(rows.size());
    for (const size_t index : m_rowsToMeasure) {
        for (const TablePlan::Cell& cell : rows[index].cells)
            std::fill_n(measuring.begin() + static_cast<ptrdiff_t>(index), cell.rowspan, true);
    }
    for (size_t index = 0; index < rows.size(); ++index) {
        if (!measuring[index])
            continue;
        Pixels height = 0;
        for (const auto& [row, position] : rows[index].coveredBy) {
            const TablePlan::Cell& cell = rows[row].cells[position];
            height = std::max(height, shareOf(cell.outerHeight, cell.rowspan));
        }
        const bool changed = std::exchange(rows[index].height, height) != height;
        m_rows[index].heightChanged = m_fresh || changed;
    }
}

Pixels TableLayout::sumOfColumns(size_t first, size_t count) const
{
    Pixels sum = 0;
    for (const Column& column : std::span(m_plan->columns).subspan(first, count))
        sum += column.width;
    return sum;
}

void TableLayout::widenColumns()
{
    std::vector<Column>& columns = m_plan->columns;
    const Pixels extra = m_available - sumOfColumns(0, columns.size());
    if (extra <= 0)
        return;
    const Pixels flexible = std::ranges::count(columns, false, &Column::fixed);
    const Pixels takers = flexible > 0 ? flexible : std::ssize(columns);
    Pixels remainder = extra % takers;
    for (Column& column : columns) {
        if (!column.fixed || flexible == 0)
            column.width += extra / takers + (remainder-- > 0 ? 1 : 0);
    }
}

/// 0 or less for none.
Pixels TableLayout::findWidthLimit() const
{
    const SizeSpec& spec = specOf(m_table, Horizontal);
    if (!m_table.getParent() || !isRelative(spec))
        return 0;
    if (spec.unit == SizeUnit::Percent)
        return m_available;
    const Sides margin = margins(m_table, Horizontal);
    return contentSize(*m_table.getParent(), Horizontal) - paddings(m_table, Horizontal).sum() -
           atLeastZero(margin.start) - atLeastZero(margin.end);
}

void TableLayout::narrowColumns()
{
    std::vector<Column>& columns = m_plan->columns;
    const Pixels limit = toInt(findWidthLimit());
    const Pixels total = sumOfColumns(0, columns.size());
    if (limit <= 0 || total <= limit)
        return;

    Pixels fixedSum = 0;
    for (const Column& column : columns)
        fixedSum += column.fixed ? column.width : 0;
    const bool shrinksFixed = m_plan->shrinksFixedCells = fixedSum >= limit;
    const Pixels kept = shrinksFixed ? 0 : fixedSum;
    const auto shrinks = [shrinksFixed](const Column& column) { return shrinksFixed || !column.fixed; };

    Pixels missing = limit - kept;
    for (Column& column : columns) {
        if (shrinks(column)) {
            column.width = std::max<Pixels>(1, toInt(column.width) * (limit - kept) / (total - kept));
            missing -= column.width;
        }
    }
    for (Column& column : columns) {
        if (shrinks(column) && missing-- > 0)
            ++column.width;
    }
}

/// Empty when the row no longer holds the cells that were measured.
const UIWidgetList& TableLayout::cellsOf(size_t row)
{
    Row& part = m_rows[row];
    if (!std::exchange(part.fetched, true)) {
        part.cells = html_layout::cellsOf(*part.widget);
        const std::vector<TablePlan::Cell>& kept = m_plan->rows[row].cells;
        if (!std::ranges::equal(part.cells, kept, [](const UIWidgetPtr& widget, const TablePlan::Cell& cell) {
                return widget.get() == cell.identity;
            }))
            part.cells.clear();
    }
    return part.cells;
}

/// Cells keep the sizes that they were given as long as nothing changed them, so a row whose cells did not change and
/// whose targets stay needs no sizes. A script may change anything, and then every row gets them again.
bool TableLayout::needsCellSizes(size_t row, bool targetsChanged)
{
    return m_fresh || targetsChanged || m_rows[row].measured || g_lua.getNativeCallCount() != m_scriptCalls ||
           !keepsChildrenSince(*m_rows[row].widget, m_keptSince);
}

void TableLayout::fillTableWidth(UIWidget& part) const
{
    if (m_width > 0 && isRelative(specOf(part, Horizontal)))
        resolvePartSize(part, Horizontal, m_width);
}

/// The cells take the widths that the column rules give them, as the table's own size pass does after this layout,
/// so that it does not matter which of the two ran last: a cell of a table of automatic width would otherwise end
/// with the width of whichever ran last, and a fresh load and a change could end otherwise. By the grid, a cell beside
/// a rowspan would take a later column than the one it stands in, and a cell's margins would widen its column past a
/// table of stated width for the other cells in it. A table of automatic width takes the grid's width, which the rules
/// share among a column for each cell of its longest row, the spans giving way, so that every cell has a width of
/// them. A cell gets the grid's columns only when the rules give none, in a table with no room.
void TableLayout::applyCellWidths()
{
    const bool plannedChanged = m_plan->cellWidths.update(m_table);
    const bool wrapsTexts = g_wrapsTextsWithCells && isMeasuredByNothingAround(m_table);
    for (size_t index = 0; index < m_rows.size(); ++index) {
        fillTableWidth(*m_rows[index].widget);
        if (!needsCellSizes(index, m_columnsChanged || plannedChanged))
            continue;
        const UIWidgetList& widgets = cellsOf(index);
        const UIWidget& row = *m_rows[index].widget;
        for (size_t position = 0; position < widgets.size(); ++position) {
            const TablePlan::Cell& cell = m_plan->rows[index].cells[position];
            UIWidget& widget = *widgets[position];
            const SizeSpec& spec = specOf(widget, Horizontal);
            const Pixels widthBefore = widget.getWidth();
            if (const std::optional<Pixels> given = m_plan->cellWidths.findWidth(row, position)) {
                const Pixels inner = innerWidth(widget, *given);
                if (isRelative(spec))
                    resolvePartSize(widget, Horizontal, inner);
                else if (widget.getWidth() != inner)
                    resize(widget, Horizontal, inner);
                wrapTextsOfResizedCell(widget, widthBefore, wrapsTexts);
                continue;
            }
            const Pixels room = sumOfColumns(cell.column, cell.colspan);
            const Pixels inner = innerWidth(widget, room);
            if (room > 0 && isRelative(spec))
                resolvePartSize(widget, Horizontal, inner);
            else if (room > 0 && m_plan->shrinksFixedCells && spec.unit == SizeUnit::Px && widget.getWidth() > inner)
                resize(widget, Horizontal, inner);
            wrapTextsOfResizedCell(widget, widthBefore, wrapsTexts);
        }
    }
}

/// A row that states a height taller than its cells ask for is that tall, and so are its cells; the table must count
/// the height at which the row is placed, or what follows the table overlaps its last row. A fixed length is read from
/// what the style states, since the row's rect grows past it to hold taller cells.
Pixels TableLayout::heightOfRow(size_t index) const
{
    const UIWidget& row = *m_rows[index].widget;
    const SizeSpec& spec = specOf(row, Vertical);
    const Pixels cells = m_plan->rows[index].height;
    if (sizesToContent(row, Vertical))
        return cells;
    return std::max(cells, isFixedLength(spec.unit) ? spec.value : knownSize(row, Vertical));
}

/// A cell that spans several rows takes the height of its first.
void TableLayout::applyCellHeights()
{
    for (size_t index = 0; index < m_rows.size(); ++index) {
        const Pixels height = heightOfRow(index);
        // Nothing records a change of the row's own height, so a row taller than its cells sets them on every run.
        if (!needsCellSizes(index, m_rows[index].heightChanged || height != m_plan->rows[index].height))
            continue;
        for (const UIWidgetPtr& cell : cellsOf(index)) {
            if (sizesToContent(*cell, Vertical))
                resolvePartSize(*cell, Vertical, atLeastZero(height - paddings(*cell, Vertical).sum()));
        }
    }
}

void TableLayout::sizeRowsAndGroups()
{
    for (size_t index = 0; index < m_rows.size(); ++index) {
        UIWidget& widget = *m_rows[index].widget;
        const Pixels height = heightOfRow(index);
        const SizeSpec& spec = specOf(widget, Vertical);
        if (sizesToContent(widget, Vertical))
            resolvePartSize(widget, Vertical, height);
        // A row that states less than its cells ask for holds them, so that the next row is placed below them. Its
        // stated length stays as it was: only the rect grows, and shrinks back to it with its cells.
        else if (isFixedLength(spec.unit) && height > 0 && height != sizeOf(widget, Vertical))
            resize(widget, Vertical, height);
        if (const std::optional<size_t> group = m_rows[index].group) {
            m_groups[*group].height += (height > 0 ? height : knownSize(widget, Vertical)) +
                                       margins(widget, Vertical).sum() + paddings(widget, Vertical).sum();
        }
    }
    for (const Group& group : m_groups) {
        fillTableWidth(*group.widget);
        if (group.height > 0 && isAutomatic(specOf(*group.widget, Vertical)))
            resolvePartSize(*group.widget, Vertical, group.height);
    }
    for (const UIWidgetPtr& caption : m_captions)
        fillTableWidth(*caption);
}

void TableLayout::sizeTableHeight()
{
    Pixels height = 0;
    for (const UIWidgetPtr& part : m_table.getChildren()) {
        if (isTablePart(*part) && part->getCss().inFlow)
            height += knownSize(*part, Vertical) + paddings(*part, Vertical).sum() + margins(*part, Vertical).sum();
    }
    if (isAutomatic(specOf(m_table, Vertical)))
        resolveSize(m_table, Vertical, height);
}

} // namespace

namespace {

/// The plan's rows in which a change was made below the cells since the revision, by index and in order, as the
/// stamps of the widgets that hold the rows tell them: each holder knows the one child below which its latest such
/// change was made, and how late the latest one below any other child was. False when they cannot tell; then each
/// row's own stamps are read. The plan's groups and rows must still be the table's.
bool findRowsChangedBelow(const UIWidget& table, TablePlan& plan, uint64_t since, std::vector<size_t>& found)
{
    if (!g_findsChangedRowsByStamps)
        return false;
    const auto findRow = [&](const void* below) -> std::optional<size_t> {
        // A change in a cell of a group stands in the table's stamps below the group.
        if (std::ranges::find(plan.groups, below) != plan.groups.end())
            return std::nullopt;
        // Changes come row after row, so the next row is nearly always the one.
        for (const size_t guess : {plan.lastRowFound, plan.lastRowFound + 1}) {
            if (guess < plan.rows.size() && plan.rows[guess].identity == below)
                return guess;
        }
        const auto row = std::ranges::find(plan.rows, below, &TablePlan::Row::identity);
        if (row == plan.rows.end())
            return std::nullopt;
        return static_cast<size_t>(row - plan.rows.begin());
    };
    const auto look = [&](const UIWidget& holder) {
        const LayoutStamps& stamps = holder.getLayoutStamps();
        if (stamps.greatGrandchildren <= since)
            return true;
        if (stamps.greatGrandchildrenElsewhere > since)
            return false;
        if (const std::optional<size_t> row = findRow(stamps.greatGrandchildrenBelow)) {
            plan.lastRowFound = *row;
            found.push_back(*row);
        }
        return true;
    };
    if (!look(table) || !std::ranges::all_of(plan.groups, [&](const UIWidget* group) { return look(*group); }))
        return false;
    std::ranges::sort(found);
    return true;
}

/// Whether a run now would read what the last run, which changed nothing, read, and so change nothing either; then
/// the plan takes the count of now, as that run would have given it. Any change of the table, its parent, its row
/// groups, rows or cells themselves, or of their lists, fails it, as a node edit does: only the boxes in the cells may
/// have changed, and the cells must measure as the plan has them. By then each cell has the sizes that the plan gives
/// it, for nothing changed it; so the run would give it the same ones.
bool readsAsLastRun(const UIWidget& table, const TableRun& last)
{
    if (!last.plan || !last.changedNothing || last.nodeEdits != HtmlNode::getEditCount() ||
        last.generation != g_htmlTasks.getGeneration())
        return false;
    const uint64_t since = last.layoutRevision;
    // A widget's own changes stamp its parent and grandparent: those of the table stand in its parent, and those of
    // the parent, whose room a table of relative width reads, in the widget above that.
    const UIWidget* parent = table.getParent().get();
    if (!parent || parent->getLayoutStamps().children > since || !keepsChildrenSince(table, since))
        return false;
    if (isRelative(specOf(table, Horizontal))) {
        const UIWidget* grandparent = parent->getParent().get();
        if (!grandparent || grandparent->getLayoutStamps().children > since)
            return false;
    }
    TablePlan& plan = *last.plan;
    if (plan.demandsByContent != isAutomatic(specOf(table, Horizontal)))
        return false;
    // The lists above them are as they were, so the groups and rows of the plan are still the table's.
    for (const UIWidget* group : plan.groups) {
        if (!keepsChildrenSince(*group, since))
            return false;
    }
    std::vector<const UIWidget*> moved;
    const auto readsAsPlanned = [&](const TablePlan::Row& row) {
        const UIWidget& widget = *row.identity;
        const LayoutStamps& stamps = widget.getLayoutStamps();
        if (stamps.grandchildren <= since)
            return true;
        moved.push_back(&widget);
        if (std::max(stamps.childList, stamps.children) > since)
            return false;
        const UIWidgetList cells = cellsOf(widget);
        if (cells.size() != row.cells.size())
            return false;
        for (size_t position = 0; position < cells.size(); ++position) {
            const TablePlan::Cell& cell = row.cells[position];
            if (cells[position].get() != cell.identity ||
                measureCellWidth(*cells[position], plan.available, plan.demandsByContent) != cell.demand ||
                measureCellHeight(*cells[position]) != cell.outerHeight)
                return false;
        }
        return true;
    };
    // A long table is checked before each of the layouts that its rows ask for as they grow one by one; reading every
    // row's stamps each time would grow with the square of the rows.
    std::vector<size_t> changed;
    if (findRowsChangedBelow(table, plan, since, changed)) {
        if (!std::ranges::all_of(changed, [&](size_t index) { return readsAsPlanned(plan.rows[index]); }))
            return false;
    } else if (!std::ranges::all_of(plan.rows, readsAsPlanned)) {
        return false;
    }
    if (!plan.cellWidths.updateUnchanged(table, since, moved))
        return false;
    plan.measuredAt = layout_revision::current();
    return true;
}

} // namespace

void setTableRunReuse(bool reuses)
{
    g_reusesRuns = reuses;
}

void setCellTextWrapping(bool wraps)
{
    g_wrapsTextsWithCells = wraps;
}

void setChangedRowsFoundByStamps(bool finds)
{
    g_findsChangedRowsByStamps = finds;
}

void layoutTable(UIWidget& table)
{
    // The layout is a function of what it reads, and what it reads counts among the changes that the layout revision
    // and the node edits count. When neither moved since a run that changed nothing, another run would compute the
    // same sizes again and write nothing; nor when what moved the revision left what the run reads as it was. A run
    // that did change something must be followed by a real one: the layout does not always take back what it left as
    // it found it (a spanning cell's share may widen its columns again).
    NodeHooks* hooks = NodeHooks::of(table);
    if (!hooks || !g_reusesRuns) {
        // Every run starts from nothing, as the first run of a table does.
        if (hooks)
            hooks->getLayoutState().tableRun = {};
        TableLayout(table).run(nullptr);
        return;
    }
    TableRun& last = hooks->getLayoutState().tableRun;
    if (last.changedNothing && last.layoutRevision == layout_revision::current() &&
        last.nodeEdits == HtmlNode::getEditCount() && last.generation == g_htmlTasks.getGeneration())
        return;
    if (readsAsLastRun(table, last)) {
        last.layoutRevision = layout_revision::current();
        return;
    }
    const uint64_t before = layout_revision::current();
    const uint64_t editsBefore = HtmlNode::getEditCount();
    // A run that the writes of this one start finds no plan, rather than one that is being changed.
    std::shared_ptr<TablePlan> plan = TableLayout(table).run(std::exchange(last.plan, nullptr));
    // Running may have destroyed the widget's hooks.
    if (NodeHooks* kept = NodeHooks::of(table)) {
        kept->getLayoutState().tableRun = {
            layout_revision::current(), HtmlNode::getEditCount(), g_htmlTasks.getGeneration(),
            layout_revision::current() == before && HtmlNode::getEditCount() == editsBefore, std::move(plan)};
    }
}

size_t columnSpanOf(const UIWidget& cell)
{
    return readSpanAttribute(cell, "colspan");
}

bool keepsChildrenSince(const UIWidget& widget, uint64_t revision)
{
    const LayoutStamps& stamps = widget.getLayoutStamps();
    return std::max({stamps.childList, stamps.children, stamps.grandchildren}) <= revision;
}

UIWidgetList cellsOf(const UIWidget& row)
{
    UIWidgetList cells;
    // Nearly every child of a row is a cell: one block for the list, where growing it took one for each of the first.
    cells.reserve(row.getChildren().size());
    for (const UIWidgetPtr& child : row.getChildren()) {
        // A scroll bar has the display of the widget that it serves.
        if (child->getDisplay() == DisplayType::TableCell && child->getCss().inFlow)
            cells.push_back(child);
    }
    return cells;
}

} // namespace html_layout
