#include "framework/html/layout/table_columns.h"

#include "framework/html/layout/box.h"
#include "framework/html/layout/table_layout.h"

#include "framework/html/dom/html_node.h"
#include "framework/script/lua_interface.h"
#include "framework/ui/layout_revision.h"

#include <algorithm>

namespace html_layout {

namespace {

bool g_looksForMinimumsFirst = true;

/// Visits each child of the table, and after a row group the rows in it, in their order.
template<typename Visit>
void forEachRowOf(const UIWidget& table, Visit&& visit)
{
    for (const UIWidgetPtr& child : table.getChildren()) {
        visit(*child);
        if (isRowGroup(*child)) {
            for (const UIWidgetPtr& row : child->getChildren())
                visit(*row);
        }
    }
}

using enum Axis;

/// The part of `missing` that the column at `index` of `count` takes when they share it equally: the first columns take
/// one more each until the whole is made up.
Pixels equalPartOf(Pixels missing, size_t count, size_t index)
{
    const auto parts = static_cast<Pixels>(count);
    return missing / parts + (static_cast<Pixels>(index) < missing % parts ? 1 : 0);
}

/// The columns that a cell covers, of the `open` ones left in its row, with `cellsAfter` cells of the row still to
/// place. The rules have a column for each cell of the longest row, whatever the table's width, and a span gives way
/// to the cells after it: each of them keeps a column of its own. Past the last column a cell would get no width from
/// these rules but one from the grid, and stand outside the table. Counting the columns that the spans cover instead
/// would give a span's columns, which the cells of span one leave open, more of the table than the content of the
/// cells after it asks for.
size_t coveredColumns(size_t colspan, size_t open, size_t cellsAfter)
{
    return std::clamp(open - std::min(open, cellsAfter), size_t{1}, std::max(colspan, size_t{1}));
}

/// The widest pixel width in the subtree, with the paddings and margins around it. Texts count for nothing. Adds to
/// `watched`, parents first, the boxes at odd depths that it reads the children of: with the stamps of their cell and
/// row, theirs cover every box that it reads.
Pixels measureMaxContentWidth(const UIWidget& widget, int depth, std::vector<const UIWidget*>* watched = nullptr)
{
    constexpr int deepest = 32;
    if (depth > deepest || !widget.isExplicitlyVisible())
        return 0;
    const Pixels margin = atLeastZero(widget.getMarginLeft()) + atLeastZero(widget.getMarginRight());
    if (const SizeSpec& spec = specOf(widget, Horizontal); spec.unit == SizeUnit::Px)
        return margin + atLeastZero(spec.value);

    if (watched && depth % 2 == 1 && widget.hasChildren())
        watched->push_back(&widget);
    Pixels widest = 0;
    for (const UIWidgetPtr& child : widget.getChildren())
        widest = std::max(widest, measureMaxContentWidth(*child, depth + 1, watched));
    return widest > 0 ? widest + paddings(widget, Horizontal).sum() + margin : 0;
}

class TableColumns {
public:
    struct Column {
        Pixels fixed = 0;
        Pixels percent = 0;
        Pixels content = 0;
        Pixels percentMargins = 0; ///< Beside the share that a percentage gives: its cell's margins.
        /// Below which no grant falls, whatever the column's kind: the minimum widths of its cells, and its part of
        /// those of the cells that span it.
        Pixels least = 0;
        Pixels width = 0; ///< 0 while it is open.
    };

    /// A cell that covers more than one column and states a minimum width, with the margins and paddings that it is
    /// given its columns less, or a pixel width, with its margins.
    struct Span {
        size_t first = 0;
        size_t count = 1;
        Pixels least = 0;
        Pixels stated = 0;
    };

    explicit TableColumns(const UIWidget& table) : m_available(tableRoom(table))
    {
        forEachRowOf(table, [&](const UIWidget& row) { addRow(row); });
    }

    /// False when the table has no room or no cells.
    bool run()
    {
        if (m_available < 1 || m_columns.empty())
            return false;
        // A cell alone in its column asks it for what it needs, whatever its span: the spans of a row give way to
        // the cells after it, and a span left with one column would otherwise get less than its content.
        forEachCell([&](const UIWidget& cell, std::span<Column> columns) {
            if (columns.size() == 1)
                addDemand(cell, columns.front());
            else
                addSpan(m_spans, static_cast<size_t>(columns.data() - m_columns.data()), columns.size(),
                        leastWidthOf(cell), statedWidthOf(cell));
        });
        share();
        return true;
    }

    /// For columns that already hold their cells' demands.
    TableColumns(Pixels available, std::vector<Column> columns, std::vector<Span> spans)
        : m_available(available), m_spans(std::move(spans)), m_columns(std::move(columns))
    {
    }

    static Pixels tableRoom(const UIWidget& table) { return toInt(contentSize(table, Horizontal)); }

    /// The rules give a cell that spans columns no width of its own, only the sum of its columns. When that comes to
    /// less than its minimum, the cell would stand past the cells after it, and past the table: its columns then keep
    /// no less than what they got with equal parts of what is missing, and the rules share the table again around
    /// them. A raise that would take more than the table has is not made.
    void share()
    {
        holdStatedSpans();
        shareOnce();
        const size_t rounds = std::min<size_t>(m_spans.size(), 16);
        for (size_t round = 0; round < rounds && raiseShortSpans(); ++round)
            shareOnce();
    }

    const std::vector<Column>& getColumns() const { return m_columns; }

    Pixels sumOfMinimums();

    static void addDemand(const UIWidget& cell, Column& column, std::vector<const UIWidget*>* watched = nullptr);
    /// The minimum width that the cell states, with the margins and paddings that it is given its columns less; 0 for
    /// none.
    static Pixels leastWidthOf(const UIWidget& cell);
    /// The pixel width that the cell states, which holds its paddings, with its margins; 0 for none.
    static Pixels statedWidthOf(const UIWidget& cell);
    /// Records a cell that covers `count` columns from `first`, when it states a minimum or a pixel width.
    static void addSpan(std::vector<Span>& spans, size_t first, size_t count, Pixels least, Pixels stated = 0);

    void apply()
    {
        forEachCell([](UIWidget& cell, std::span<Column> columns) {
            resize(cell, Horizontal, innerWidth(cell, widthOf(columns)));
        });
    }

    CellWidths getCellWidths()
    {
        CellWidths widths;
        forEachCell([&](const UIWidget& cell, std::span<Column> columns) { widths[&cell] = widthOf(columns); });
        return widths;
    }

    static Pixels widthOf(std::span<const Column> columns)
    {
        Pixels sum = 0;
        for (const Column& column : columns)
            sum += column.width;
        return sum;
    }

    void addRow(const UIWidget& row)
    {
        if (row.getDisplay() != DisplayType::TableRow)
            return;
        m_rows.push_back(cellsOf(row));
        m_columns.resize(std::max(m_columns.size(), m_rows.back().size()));
    }

    template<class Visit>
    void forEachCell(const Visit& visit)
    {
        for (const UIWidgetList& cells : m_rows) {
            std::span<Column> open(m_columns);
            for (auto cell = cells.begin(); cell != cells.end() && !open.empty(); ++cell) {
                const size_t span =
                    coveredColumns(columnSpanOf(**cell), open.size(), static_cast<size_t>(cells.end() - cell - 1));
                visit(**cell, open.first(span));
                open = open.subspan(span);
            }
        }
    }

private:
    Pixels getRemainder() const { return m_available - widthOf(m_columns); }
    Pixels countOpenColumns() const { return std::ranges::count(m_columns, 0, &Column::width); }

    void holdStatedSpans();
    void shareOnce();
    bool raiseShortSpans();
    void grantStatedWidths();
    void grantWideContents();
    void shareRemainder();
    void scaleDown();

    Pixels m_available;
    std::vector<Span> m_spans;
    std::vector<UIWidgetList> m_rows;
    std::vector<Column> m_columns;
};

void TableColumns::addDemand(const UIWidget& cell, Column& column, std::vector<const UIWidget*>* watched)
{
    // A cell is given its columns less its margins, so they ask for the margins too: a cell keeps the width that it
    // states or that its content needs, as the grid gives it. A stated pixel width holds the cell's paddings already:
    // counted again, they widened its column, and a table of automatic width, past the cell.
    const SizeSpec& spec = specOf(cell, Horizontal);
    const Pixels padding = paddings(cell, Horizontal).sum();
    const Pixels margin = margins(cell, Horizontal).sum();
    if (const Pixels stated = statedWidthOf(cell); stated > 0) {
        column.fixed = std::max(column.fixed, stated);
    } else if (spec.unit == SizeUnit::Percent && spec.value > 0) {
        column.percent = std::max<Pixels>(column.percent, spec.value);
        column.percentMargins = std::max(column.percentMargins, margin);
    } else {
        for (const UIWidgetPtr& child : cell.getChildren()) {
            if (const Pixels width = measureMaxContentWidth(*child, 0, watched); width > 0)
                column.content = std::max(column.content, width + padding + margin);
        }
    }
    // A cell is never narrower than its minimum: given less, it would stand past the columns after it, and past the
    // table. Its minimum bounds a stated width, a percentage's share of the table and a content's width alike.
    column.least = std::max(column.least, leastWidthOf(cell));
}

Pixels TableColumns::leastWidthOf(const UIWidget& cell)
{
    const Pixels least = atLeastZero(along(cell.getMinSize(), Horizontal));
    return least > 0 ? least + paddings(cell, Horizontal).sum() + margins(cell, Horizontal).sum() : 0;
}

Pixels TableColumns::statedWidthOf(const UIWidget& cell)
{
    const SizeSpec& spec = specOf(cell, Horizontal);
    return spec.unit == SizeUnit::Px && spec.value > 0 ? spec.value + margins(cell, Horizontal).sum() : 0;
}

void TableColumns::addSpan(std::vector<Span>& spans, size_t first, size_t count, Pixels least, Pixels stated)
{
    if ((least > 0 || stated > 0) && count > 0)
        spans.push_back({first, count, least, stated});
}

/// A cell that spans columns and states a pixel width that they ask for less than together is held to it as the grid
/// holds it: each column that it covers asks for at least an equal share of that width, rounded up, beside what it
/// asks for itself. Shared out otherwise, as equal parts of what the columns lack together, columns of unequal asks
/// came out narrower than the grid that sized the table around them, and the cells stood short of the table's edge.
void TableColumns::holdStatedSpans()
{
    for (const Span& span : m_spans) {
        if (span.stated <= 0)
            continue;
        const std::span<Column> columns = std::span(m_columns).subspan(span.first, span.count);
        const auto asked = [](const Column& column) {
            return column.fixed > 0 ? std::max(column.fixed, column.least) : std::max(column.content, column.least);
        };
        Pixels held = 0;
        for (const Column& column : columns)
            held += asked(column);
        if (held >= span.stated)
            continue;
        const auto parts = static_cast<Pixels>(columns.size());
        const Pixels share = (span.stated + parts - 1) / parts;
        for (Column& column : columns)
            column.fixed = std::max(asked(column), share);
    }
}

Pixels TableColumns::sumOfMinimums()
{
    std::vector<Pixels> least(m_columns.size());
    std::vector<Span> spans;
    forEachCell([&](const UIWidget& cell, std::span<Column> columns) {
        const auto first = static_cast<size_t>(columns.data() - m_columns.data());
        if (columns.size() == 1)
            least[first] = std::max(least[first], leastWidthOf(cell));
        else
            addSpan(spans, first, columns.size(), leastWidthOf(cell));
    });
    for (const Span& span : spans) {
        const std::span<Pixels> covered = std::span(least).subspan(span.first, span.count);
        Pixels held = 0;
        for (const Pixels width : covered)
            held += width;
        const Pixels missing = span.least - held;
        if (missing <= 0)
            continue;
        for (size_t index = 0; index < covered.size(); ++index)
            covered[index] += equalPartOf(missing, covered.size(), index);
    }
    Pixels sum = 0;
    for (const Pixels width : least)
        sum += width;
    return sum;
}

void TableColumns::shareOnce()
{
    grantStatedWidths();
    grantWideContents();
    shareRemainder();
    scaleDown();
}

bool TableColumns::raiseShortSpans()
{
    Pixels floors = 0;
    for (const Column& column : m_columns)
        floors += column.least;
    bool raised = false;
    for (const Span& span : m_spans) {
        const std::span<Column> columns = std::span(m_columns).subspan(span.first, span.count);
        const Pixels missing = span.least - widthOf(columns);
        if (missing <= 0)
            continue;
        const auto raisedFloor = [&](size_t index) {
            return columns[index].width + equalPartOf(missing, columns.size(), index);
        };
        Pixels raise = 0;
        for (size_t index = 0; index < columns.size(); ++index)
            raise += atLeastZero(raisedFloor(index) - columns[index].least);
        if (floors + raise > m_available)
            continue;
        for (size_t index = 0; index < columns.size(); ++index)
            columns[index].least = std::max(columns[index].least, raisedFloor(index));
        floors += raise;
        raised = true;
    }
    return raised;
}

void TableColumns::grantStatedWidths()
{
    for (Column& column : m_columns) {
        column.width = toInt(column.fixed > 0 ? std::max(column.fixed, column.least)
                             : column.percent > 0
                                 ? std::max(column.percent * m_available / 100 + column.percentMargins, column.least)
                                 : 0);
    }
}

/// Each grant makes the even share smaller, which may leave further contents too wide for it.
void TableColumns::grantWideContents()
{
    for (bool granted = true; granted && countOpenColumns() > 0;) {
        granted = false;
        const Pixels share = atLeastZero(getRemainder() / countOpenColumns());
        for (Column& column : m_columns) {
            if (const Pixels wanted = std::max(column.content, column.least); column.width == 0 && wanted > share) {
                column.width = wanted;
                granted = true;
            }
        }
    }
}

void TableColumns::shareRemainder()
{
    const Pixels open = countOpenColumns();
    if (open == 0)
        return;
    const Pixels remainder = atLeastZero(getRemainder());
    Pixels leftOver = remainder % open;
    for (Column& column : m_columns) {
        if (column.width == 0)
            column.width = remainder / open + (leftOver-- > 0 ? 1 : 0);
    }
}

/// The columns keep their minimums while the table has room for them all, and what lies above them is cut in
/// proportion; with no room for them, every column is cut in proportion. A table that states its width has been
/// widened to hold them; one of automatic width may have been narrowed below them by the room around it.
void TableColumns::scaleDown()
{
    const Pixels total = widthOf(m_columns);
    if (total <= m_available)
        return;
    Pixels floors = 0;
    for (const Column& column : m_columns)
        floors += std::min(column.least, column.width);
    const bool keepsFloors = floors <= m_available;
    const auto floorOf = [&](const Column& column) { return keepsFloors ? std::min(column.least, column.width) : 0; };
    if (!keepsFloors)
        floors = 0;
    const double factor = static_cast<double>(m_available - floors) / static_cast<double>(total - floors);
    for (Column& column : m_columns) {
        const Pixels floor = floorOf(column);
        column.width =
            std::max<Pixels>(1, floor + static_cast<Pixels>(static_cast<double>(column.width - floor) * factor));
    }

    Pixels difference = getRemainder();
    const Pixels step = difference > 0 ? 1 : -1;
    for (auto column = m_columns.begin(); column != m_columns.end() && difference != 0; ++column, difference -= step)
        column->width = std::max<Pixels>(std::max<Pixels>(1, floorOf(*column)), column->width + step);
}

} // namespace

Pixels innerWidth(const UIWidget& cell, Pixels columns)
{
    const Pixels box = atLeastZero(columns - margins(cell, Horizontal).sum());
    return specOf(cell, Horizontal).unit == SizeUnit::Px ? box : atLeastZero(box - paddings(cell, Horizontal).sum());
}

void computeAndApplyTableColumns(UIWidget& table)
{
    if (TableColumns columns(table); columns.run())
        columns.apply();
}

Pixels leastWidthOfColumns(const UIWidget& table)
{
    // Most tables state no minimum for any cell, and a table of stated width asks for this before each of its layouts:
    // a look at the rows' children, which allocates nothing, tells that the sum is 0 without setting the columns up.
    if (g_looksForMinimumsFirst) {
        bool statesAny = false;
        forEachRowOf(table, [&](const UIWidget& row) {
            statesAny = statesAny || (row.getDisplay() == DisplayType::TableRow &&
                                      std::ranges::any_of(row.getChildren(), [](const UIWidgetPtr& cell) {
                                          return TableColumns::leastWidthOf(*cell) > 0;
                                      }));
        });
        if (!statesAny)
            return 0;
    }
    TableColumns columns(table);
    return columns.sumOfMinimums();
}

void setMinimumsLookedForFirst(bool looks)
{
    g_looksForMinimumsFirst = looks;
}

CellWidths planTableColumns(const UIWidget& table)
{
    TableColumns columns(table);
    return columns.run() ? columns.getCellWidths() : CellWidths();
}

bool ColumnPlan::listsChangedSince(const UIWidget& table, uint64_t revision)
{
    return table.getLayoutStamps().childList > revision ||
           std::ranges::any_of(table.getChildren(), [&](const UIWidgetPtr& child) {
               return isRowGroup(*child) && child->getLayoutStamps().childList > revision;
           });
}

bool ColumnPlan::keeps(const Row& row) const
{
    if (!keepsChildrenSince(*row.identity, row.readAt))
        return false;
    // Parents come first, so each box is still where it was read when its own stamps are looked at.
    return std::ranges::all_of(row.watched, [&](const UIWidget* box) {
        const LayoutStamps& stamps = box->getLayoutStamps();
        return std::max(stamps.children, stamps.grandchildren) <= row.readAt;
    });
}

ColumnPlan::Reading ColumnPlan::read(Row& row, const UIWidget& widget, uint64_t now) const
{
    const std::vector<Cell> former = std::exchange(row.cells, {});
    row.identity = &widget;
    row.readAt = now;
    row.watched.clear();
    for (const UIWidgetPtr& cell : cellsOf(widget)) {
        // The cell's own stamps cover the children of its children, which the row's do not.
        if (std::ranges::any_of(cell->getChildren(), &UIWidget::hasChildren))
            row.watched.push_back(cell.get());
        TableColumns::Column demand;
        TableColumns::addDemand(*cell, demand, &row.watched);
        row.cells.push_back({cell.get(), columnSpanOf(*cell), demand.fixed, demand.percent, demand.content,
                             demand.percentMargins, demand.least});
    }
    return {.otherCells = !std::ranges::equal(row.cells, former, {}, &Cell::identity, &Cell::identity),
            .otherDemands = row.cells != former};
}

bool ColumnPlan::update(const UIWidget& table)
{
    const uint64_t now = layout_revision::current();
    // A node edit or a script call may change what no stamp records, such as a cell's span, so every row is read
    // again; a row that reads as before keeps its widths, and its cells are not resized for nothing.
    const uint64_t edits = HtmlNode::getEditCount();
    const uint64_t calls = g_lua.getNativeCallCount();
    const bool readsAll = edits != m_nodeEdits || calls != m_scriptCalls;
    m_nodeEdits = edits;
    m_scriptCalls = calls;
    if (listsChangedSince(table, m_updatedAt)) {
        // A row that took the place and the address of a former one must not pass for it.
        for (Row& row : m_rows)
            row.identity = nullptr;
    }
    m_updatedAt = now;
    findGroups(table);

    bool rowsChanged = false;
    bool demandsChanged = false;
    size_t count = 0;
    const auto visit = [&](const UIWidget& widget) {
        if (widget.getDisplay() != DisplayType::TableRow)
            return;
        if (count == m_rows.size())
            m_rows.emplace_back();
        Row& row = m_rows[count++];
        if (row.identity != &widget || readsAll || !keeps(row)) {
            const bool otherRow = row.identity != &widget;
            const Reading reading = read(row, widget, now);
            rowsChanged = rowsChanged || otherRow || reading.otherCells;
            demandsChanged = demandsChanged || otherRow || reading.otherDemands;
        }
    };
    forEachRowOf(table, visit);
    if (count != m_rows.size()) {
        rowsChanged = demandsChanged = true;
        m_rows.resize(count);
    }
    if (rowsChanged) {
        m_rowIndex.clear();
        for (size_t index = 0; index < m_rows.size(); ++index)
            m_rowIndex[m_rows[index].identity] = index;
    }
    findDeepRows();

    // The widths follow from the demands, the spans and the room alone, all of which a row read again may keep.
    const Pixels available = TableColumns::tableRoom(table);
    if (!demandsChanged && m_planned && available == m_available)
        return rowsChanged;
    m_planned = true;
    m_available = available;

    size_t columnCount = 0;
    for (const Row& row : m_rows)
        columnCount = std::max(columnCount, row.cells.size());
    std::vector<TableColumns::Column> demands(columnCount);
    std::vector<TableColumns::Span> spans;
    for (const Row& row : m_rows) {
        for (size_t column = 0, position = 0; position < row.cells.size() && column < columnCount; ++position) {
            const Cell& cell = row.cells[position];
            const size_t span = coveredColumns(cell.colspan, columnCount - column, row.cells.size() - position - 1);
            if (span == 1) // As `TableColumns::run` counts it.
                demands[column] = {std::max(demands[column].fixed, cell.fixed),
                                   std::max(demands[column].percent, cell.percent),
                                   std::max(demands[column].content, cell.content),
                                   std::max(demands[column].percentMargins, cell.percentMargins),
                                   std::max(demands[column].least, cell.least)};
            else
                TableColumns::addSpan(spans, column, span, cell.least, cell.fixed);
            column += span;
        }
    }
    const bool hadWidths = std::exchange(m_hasWidths, available >= 1 && columnCount > 0);
    bool changed = rowsChanged || hadWidths != m_hasWidths;
    TableColumns columns(available, std::move(demands), std::move(spans));
    if (m_hasWidths)
        columns.share();
    const std::vector<TableColumns::Column>& shared = columns.getColumns();
    std::vector<Pixels> widths;
    for (Row& row : m_rows) {
        widths.clear();
        for (size_t column = 0, position = 0; m_hasWidths && position < row.cells.size() && column < columnCount;
             ++position) {
            const size_t span =
                coveredColumns(row.cells[position].colspan, columnCount - column, row.cells.size() - position - 1);
            widths.push_back(TableColumns::widthOf(std::span(shared).subspan(column, span)));
            column += span;
        }
        if (widths != row.widths) {
            changed = true;
            row.widths.swap(widths);
        }
    }
    return changed;
}

void ColumnPlan::findGroups(const UIWidget& table)
{
    m_groups.clear();
    for (const UIWidgetPtr& child : table.getChildren()) {
        if (isRowGroup(*child))
            m_groups.push_back(child.get());
    }
}

bool ColumnPlan::keepsParts(const UIWidget& table) const
{
    const auto keepsList = [&](const UIWidget& part) {
        const LayoutStamps& stamps = part.getLayoutStamps();
        return std::max(stamps.childList, stamps.children) <= m_updatedAt;
    };
    return keepsList(table) && std::ranges::all_of(m_groups, [&](const UIWidget* group) { return keepsList(*group); });
}

void ColumnPlan::findDeepRows()
{
    m_deepRows.clear();
    for (size_t index = 0; index < m_rows.size(); ++index) {
        if (!m_rows[index].watched.empty())
            m_deepRows.push_back(index);
    }
}

bool ColumnPlan::updateUnchanged(const UIWidget& table, uint64_t since, std::span<const UIWidget* const> moved)
{
    const uint64_t now = layout_revision::current();
    if (!m_planned || m_nodeEdits != HtmlNode::getEditCount() || m_scriptCalls != g_lua.getNativeCallCount() ||
        TableColumns::tableRoom(table) != m_available)
        return false;
    bool deepRowsChanged = false;
    // A row that reads as it was read is what `update` would leave it, read at this count.
    const auto readsAsBefore = [&](Row& row, const UIWidget& widget) {
        if (keeps(row))
            return true;
        Row reading;
        read(reading, widget, now);
        if (reading.cells != row.cells)
            return false;
        row.readAt = now;
        deepRowsChanged = deepRowsChanged || row.watched.empty() != reading.watched.empty();
        row.watched.swap(reading.watched);
        return true;
    };
    if (since == m_updatedAt && keepsParts(table)) {
        // Neither the lists nor the parts in them changed since they were walked, so the rows are those read then, in
        // the same order. A row whose own stamps stayed at or below that count kept them below the count at which it
        // was read, so only the rows that moved and those whose deeper boxes the stamps do not reach need a look.
        for (const UIWidget* widget : moved) {
            const auto found = m_rowIndex.find(widget);
            if (found == m_rowIndex.end() || !readsAsBefore(m_rows[found->second], *widget))
                return false;
        }
        for (const size_t index : m_deepRows) {
            if (!readsAsBefore(m_rows[index], *m_rows[index].identity))
                return false;
        }
        if (deepRowsChanged)
            findDeepRows();
        m_updatedAt = now;
        return true;
    }
    if (listsChangedSince(table, m_updatedAt))
        return false;
    size_t count = 0;
    bool same = true;
    const auto visit = [&](const UIWidget& widget) {
        if (!same || widget.getDisplay() != DisplayType::TableRow)
            return;
        if (count == m_rows.size() || m_rows[count].identity != &widget) {
            same = false;
            return;
        }
        same = readsAsBefore(m_rows[count++], widget);
    };
    forEachRowOf(table, visit);
    if (!same || count != m_rows.size())
        return false;
    m_updatedAt = now;
    findGroups(table);
    findDeepRows();
    return true;
}

bool ColumnPlan::clear()
{
    const bool had = m_hasWidths;
    *this = ColumnPlan();
    return had;
}

std::optional<Pixels> ColumnPlan::findWidth(const UIWidget& row, size_t position) const
{
    const auto found = m_rowIndex.find(&row);
    if (!m_hasWidths || found == m_rowIndex.end() || position >= m_rows[found->second].widths.size())
        return std::nullopt;
    return m_rows[found->second].widths[position];
}

} // namespace html_layout
