#include "framework/html/layout/table_columns.h"

#include "framework/html/layout/box.h"
#include "framework/html/layout/table_layout.h"

#include <algorithm>

namespace html_layout {

namespace {

using enum Axis;

/// The widest pixel width in the subtree, with the paddings and margins around it. Texts count for nothing.
Pixels measureMaxContentWidth(const UIWidget& widget, int depth)
{
    constexpr int deepest = 32;
    if (depth > deepest || !widget.isExplicitlyVisible())
        return 0;
    const Pixels margin = atLeastZero(widget.getMarginLeft()) + atLeastZero(widget.getMarginRight());
    if (const SizeSpec& spec = specOf(widget, Horizontal); spec.unit == SizeUnit::Px)
        return margin + atLeastZero(spec.value);

    Pixels widest = 0;
    for (const UIWidgetPtr& child : widget.getChildren())
        widest = std::max(widest, measureMaxContentWidth(*child, depth + 1));
    return widest > 0 ? widest + paddings(widget, Horizontal).sum() + margin : 0;
}

class TableColumns {
public:
    explicit TableColumns(const UIWidget& table) : m_available(toInt(contentSize(table, Horizontal)))
    {
        for (const UIWidgetPtr& child : table.getChildren()) {
            addRow(*child);
            for (const UIWidgetPtr& row : isRowGroup(*child) ? child->getChildren() : UIWidgetList())
                addRow(*row);
        }
    }

    /// False when the table has no room or no cells.
    bool run()
    {
        if (m_available < 1 || m_columns.empty())
            return false;
        forEachCell([](const UIWidget& cell, std::span<Column> columns) {
            if (columnSpanOf(cell) == 1)
                addDemand(cell, columns.front());
        });
        grantStatedWidths();
        grantWideContents();
        shareRemainder();
        scaleDown();
        return true;
    }

    void apply()
    {
        forEachCell([](UIWidget& cell, std::span<Column> columns) {
            resize(cell, Horizontal, atLeastZero(widthOf(columns) - paddings(cell, Horizontal).sum()));
        });
    }

    CellWidths getCellWidths()
    {
        CellWidths widths;
        forEachCell([&](const UIWidget& cell, std::span<Column> columns) { widths[&cell] = widthOf(columns); });
        return widths;
    }

private:
    struct Column {
        Pixels fixed = 0;
        Pixels percent = 0;
        Pixels content = 0;
        Pixels width = 0; ///< 0 while it is open.
    };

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
                const size_t span = std::min(columnSpanOf(**cell), open.size());
                visit(**cell, open.first(span));
                open = open.subspan(span);
            }
        }
    }

    Pixels getRemainder() const { return m_available - widthOf(m_columns); }
    Pixels countOpenColumns() const { return std::ranges::count(m_columns, 0, &Column::width); }

    static void addDemand(const UIWidget& cell, Column& column);
    void grantStatedWidths();
    void grantWideContents();
    void shareRemainder();
    void scaleDown();

    Pixels m_available;
    std::vector<UIWidgetList> m_rows;
    std::vector<Column> m_columns;
};

void TableColumns::addDemand(const UIWidget& cell, Column& column)
{
    const SizeSpec& spec = specOf(cell, Horizontal);
    const Pixels padding = paddings(cell, Horizontal).sum();
    if (spec.unit == SizeUnit::Px && spec.value > 0) {
        column.fixed = std::max(column.fixed, spec.value + padding);
    } else if (spec.unit == SizeUnit::Percent && spec.value > 0) {
        column.percent = std::max<Pixels>(column.percent, spec.value);
    } else {
        for (const UIWidgetPtr& child : cell.getChildren()) {
            if (const Pixels width = measureMaxContentWidth(*child, 0); width > 0)
                column.content = std::max(column.content, width + padding);
        }
    }
}

void TableColumns::grantStatedWidths()
{
    for (Column& column : m_columns)
        column.width = toInt(column.fixed > 0 ? column.fixed : column.percent * m_available / 100);
}

/// Each grant makes the even share smaller, which may leave further contents too wide for it.
void TableColumns::grantWideContents()
{
    for (bool granted = true; granted && countOpenColumns() > 0;) {
        granted = false;
        const Pixels share = atLeastZero(getRemainder() / countOpenColumns());
        for (Column& column : m_columns) {
            if (column.width == 0 && column.content > share) {
                column.width = column.content;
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

void TableColumns::scaleDown()
{
    if (getRemainder() >= 0)
        return;
    const double factor = static_cast<double>(m_available) / static_cast<double>(widthOf(m_columns));
    for (Column& column : m_columns)
        column.width = std::max<Pixels>(1, static_cast<Pixels>(static_cast<double>(column.width) * factor));

    Pixels difference = getRemainder();
    const Pixels step = difference > 0 ? 1 : -1;
    for (auto column = m_columns.begin(); column != m_columns.end() && difference != 0; ++column, difference -= step)
        column->width = std::max<Pixels>(1, column->width + step);
}

} // namespace

void computeAndApplyTableColumns(UIWidget& table)
{
    if (TableColumns columns(table); columns.run())
        columns.apply();
}

CellWidths planTableColumns(const UIWidget& table)
{
    TableColumns columns(table);
    return columns.run() ? columns.getCellWidths() : CellWidths();
}

} // namespace html_layout
