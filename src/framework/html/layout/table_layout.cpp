#include "framework/html/layout/table_layout.h"

#include "framework/html/layout/fit_content.h"
#include "framework/html/layout/task_queue.h"
#include "framework/html/node_hooks.h"
#include "framework/ui/layout_revision.h"
#include "framework/util/cast.h"

#include <algorithm>

namespace html_layout {

namespace {

using enum Axis;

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
    if (isAutomatic(spec)) {
        LineStack lines(contentSize(cell, Horizontal));
        for (const UIWidgetPtr& child : cell.getChildren()) {
            if (!isInNormalFlow(*child))
                continue;
            const Extent box{atLeastZero(outerSize(*child, Horizontal)), atLeastZero(outerSize(*child, Vertical))};
            if (isBlockBox(*child))
                lines.addBlock(box);
            else
                lines.addInline(box);
        }
        if (std::ranges::any_of(cell.getChildren(), [](const UIWidgetPtr& child) { return isInNormalFlow(*child); }))
            height = lines.finish().height;
    }
    return atLeastZero(height) + paddings(cell, Vertical).sum();
}

class TableLayout {
public:
    explicit TableLayout(UIWidget& table)
        : m_table(table), m_available(table.getWidth() > 0 ? contentSize(table, Horizontal) : 0)
    {
    }

    void run()
    {
        collectParts();
        placeCells();
        if (m_columns.empty())
            return;
        widenColumns();
        narrowColumns();

        m_width = sumOfColumns(0, m_columns.size());
        if (isAutomatic(specOf(m_table, Horizontal)) && m_width + paddings(m_table, Horizontal).sum() > 0)
            resolveSize(m_table, Horizontal, m_width);
        applyCellWidths();
        applyCellHeights();
        sizeRowsAndGroups();
        sizeTableHeight();
    }

private:
    struct Cell {
        UIWidgetPtr widget;
        size_t column = 0;
        size_t colspan = 1;
        size_t rowspan = 1;
        Pixels outerHeight = 0;
    };

    struct Row {
        UIWidgetPtr widget;
        std::optional<size_t> group;
        std::vector<Cell> cells{};
        Pixels height = 0;
    };

    struct Group {
        UIWidgetPtr widget;
        Pixels height = 0;
    };

    struct Column {
        Pixels width = 0;
        bool fixed = false;
        size_t freeFromRow = 0; ///< Until then a cell from above covers it.
    };

    void collectParts();
    void placeCells();
    size_t findFreeColumns(size_t row, size_t first, size_t count) const;
    void claimColumns(const Cell& cell, size_t row);
    Pixels sumOfColumns(size_t first, size_t count) const;
    void widenColumns();
    Pixels findWidthLimit() const;
    void narrowColumns();
    void fillTableWidth(UIWidget& part) const;
    void applyCellWidths();
    void applyCellHeights() const;
    void sizeRowsAndGroups();
    void sizeTableHeight();

    UIWidget& m_table;
    Pixels m_available;
    std::vector<Row> m_rows;
    std::vector<Group> m_groups;
    UIWidgetList m_captions;
    std::vector<Column> m_columns;
    Pixels m_width = 0;
    bool m_shrinksFixedCells = false;
};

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

void TableLayout::placeCells()
{
    for (size_t row = 0; row < m_rows.size(); ++row) {
        size_t column = 0;
        for (const UIWidgetPtr& widget : cellsOf(*m_rows[row].widget)) {
            const size_t colspan = columnSpanOf(*widget);
            const size_t rowspan = std::min(readSpanAttribute(*widget, "rowspan", "colrows"), m_rows.size() - row);
            column = findFreeColumns(row, column, colspan);
            m_rows[row].cells.push_back({widget, column, colspan, rowspan, measureCellHeight(*widget)});
            claimColumns(m_rows[row].cells.back(), row);
            column += colspan;
        }
    }
}

size_t TableLayout::findFreeColumns(size_t row, size_t first, size_t count) const
{
    for (size_t column = first; column < std::min(first + count, m_columns.size()); ++column) {
        if (m_columns[column].freeFromRow > row)
            first = column + 1;
    }
    return first;
}

void TableLayout::claimColumns(const Cell& cell, size_t row)
{
    const UIWidget& widget = *cell.widget;
    const SizeSpec& spec = specOf(widget, Horizontal);
    const bool percent = spec.unit == SizeUnit::Percent && m_available > 0;
    Pixels width = spec.unit == SizeUnit::Px ? spec.value : knownSize(widget, Horizontal);
    if (percent)
        width = percentOf(spec.value, m_available);
    width = toInt(width + margins(widget, Horizontal).sum() + paddings(widget, Horizontal).sum());

    m_columns.resize(std::max(m_columns.size(), cell.column + cell.colspan));
    for (Column& column : std::span(m_columns).subspan(cell.column, cell.colspan)) {
        column.width = std::max(column.width, shareOf(width, cell.colspan));
        column.fixed = column.fixed || percent || spec.unit == SizeUnit::Px;
        column.freeFromRow = row + cell.rowspan;
    }
}

Pixels TableLayout::sumOfColumns(size_t first, size_t count) const
{
    Pixels sum = 0;
    for (const Column& column : std::span(m_columns).subspan(first, count))
        sum += column.width;
    return sum;
}

void TableLayout::widenColumns()
{
    const Pixels extra = m_available - sumOfColumns(0, m_columns.size());
    if (extra <= 0)
        return;
    const Pixels flexible = std::ranges::count(m_columns, false, &Column::fixed);
    const Pixels takers = flexible > 0 ? flexible : std::ssize(m_columns);
    Pixels remainder = extra % takers;
    for (Column& column : m_columns) {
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
    const Pixels limit = toInt(findWidthLimit());
    const Pixels total = sumOfColumns(0, m_columns.size());
    if (limit <= 0 || total <= limit)
        return;

    Pixels fixedSum = 0;
    for (const Column& column : m_columns)
        fixedSum += column.fixed ? column.width : 0;
    m_shrinksFixedCells = fixedSum >= limit;
    const Pixels kept = m_shrinksFixedCells ? 0 : fixedSum;
    const auto shrinks = [this](const Column& column) { return m_shrinksFixedCells || !column.fixed; };

    Pixels missing = limit - kept;
    for (Column& column : m_columns) {
        if (shrinks(column)) {
            column.width = std::max<Pixels>(1, toInt(column.width) * (limit - kept) / (total - kept));
            missing -= column.width;
        }
    }
    for (Column& column : m_columns) {
        if (shrinks(column) && missing-- > 0)
            ++column.width;
    }
}

void TableLayout::fillTableWidth(UIWidget& part) const
{
    if (m_width > 0 && isRelative(specOf(part, Horizontal)))
        resolveSize(part, Horizontal, m_width);
}

void TableLayout::applyCellWidths()
{
    for (size_t index = 0; index < m_rows.size(); ++index) {
        fillTableWidth(*m_rows[index].widget);
        for (const Cell& cell : m_rows[index].cells) {
            UIWidget& widget = *cell.widget;
            const SizeSpec& spec = specOf(widget, Horizontal);
            const Pixels room = sumOfColumns(cell.column, cell.colspan);
            const Pixels inner =
                atLeastZero(atLeastZero(room - margins(widget, Horizontal).sum()) - paddings(widget, Horizontal).sum());
            if (room > 0 && isRelative(spec))
                resolveSize(widget, Horizontal, inner);
            else if (room > 0 && m_shrinksFixedCells && spec.unit == SizeUnit::Px && widget.getWidth() > inner)
                resize(widget, Horizontal, inner);

            for (Row& row : std::span(m_rows).subspan(index, cell.rowspan))
                row.height = std::max(row.height, shareOf(cell.outerHeight, cell.rowspan));
        }
    }
}

/// A cell that spans several rows takes the height of its first.
void TableLayout::applyCellHeights() const
{
    for (const Row& row : m_rows) {
        for (const Cell& cell : row.cells) {
            if (row.height > 0 && isAutomatic(specOf(*cell.widget, Vertical)))
                resolveSize(*cell.widget, Vertical, atLeastZero(row.height - paddings(*cell.widget, Vertical).sum()));
        }
    }
}

void TableLayout::sizeRowsAndGroups()
{
    for (const Row& row : m_rows) {
        UIWidget& widget = *row.widget;
        if (row.height > 0 && isAutomatic(specOf(widget, Vertical)))
            resolveSize(widget, Vertical, row.height);
        if (row.group) {
            m_groups[*row.group].height += (row.height > 0 ? row.height : knownSize(widget, Vertical)) +
                                           margins(widget, Vertical).sum() + paddings(widget, Vertical).sum();
        }
    }
    for (const Group& group : m_groups) {
        fillTableWidth(*group.widget);
        if (group.height > 0 && isAutomatic(specOf(*group.widget, Vertical)))
            resolveSize(*group.widget, Vertical, group.height);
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
    if (height > 0 && isAutomatic(specOf(m_table, Vertical)))
        resolveSize(m_table, Vertical, height);
}

} // namespace

void layoutTable(UIWidget& table)
{
    // The layout is a function of what it reads, and what it reads counts among the changes that the layout revision
    // and the node edits count. When neither moved since a run that changed nothing, another run would compute the
    // same sizes again and write nothing. A run that did change something must be followed by a real one: the layout
    // does not always take back what it left as it found it (a spanning cell's share may widen its columns again).
    NodeHooks* hooks = NodeHooks::of(table);
    const auto stamp = [] {
        return TableRun{layout_revision::current(), HtmlNode::getEditCount(), g_htmlTasks.getGeneration(), false};
    };
    if (hooks) {
        const TableRun& last = hooks->getLayoutState().tableRun;
        const TableRun now = stamp();
        if (last.changedNothing && last.layoutRevision == now.layoutRevision && last.nodeEdits == now.nodeEdits &&
            last.generation == now.generation)
            return;
    }
    const TableRun before = stamp();
    TableLayout(table).run();
    TableRun after = stamp();
    after.changedNothing = after.layoutRevision == before.layoutRevision && after.nodeEdits == before.nodeEdits;
    // Running may have destroyed the widget's hooks.
    if (NodeHooks* kept = NodeHooks::of(table))
        kept->getLayoutState().tableRun = after;
}

size_t columnSpanOf(const UIWidget& cell)
{
    return readSpanAttribute(cell, "colspan");
}

UIWidgetList cellsOf(const UIWidget& row)
{
    UIWidgetList cells;
    for (const UIWidgetPtr& child : row.getChildren()) {
        // A scroll bar has the display of the widget that it serves.
        if (child->getDisplay() == DisplayType::TableCell && child->getCss().inFlow)
            cells.push_back(child);
    }
    return cells;
}

} // namespace html_layout
