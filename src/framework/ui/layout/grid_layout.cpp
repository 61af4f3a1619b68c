/*
 * Places visible children into equal cells, left to right and then down, and can fit the parent's
 * height to the last line. Each pass first settles the number of columns, then the spacing, and
 * derives every cell from a running count of placed children.
 */
#include "framework/ui/layout/grid_layout.h"

#include "framework/ui/style/style_keys.h"
#include "framework/ui/widget.h"

#include <algorithm>

namespace {

constexpr StyleKey<UIGridLayout> gridKeys[] = {
    {"cell-size", setter<&UIGridLayout::setCellSize>},
    {"cell-width", setter<&UIGridLayout::setCellWidth>},
    {"cell-height", setter<&UIGridLayout::setCellHeight>},
    {"cell-spacing", setter<&UIGridLayout::setCellSpacing>},
    {"num-columns", setter<&UIGridLayout::setNumColumns>},
    {"num-lines", setter<&UIGridLayout::setNumLines>},
    {"fit-children", setter<&UIGridLayout::setFitChildren>},
    {"auto-spacing", setter<&UIGridLayout::setAutoSpacing>},
    {"flow", setter<&UIGridLayout::setFlow>},
};

} // namespace

void UIGridLayout::applyStyle(const QVMLNodePtr& styleNode)
{
    applyStyleKeys(gridKeys, *this, *styleNode);
}

/// At least 1. A flowing grid also stores the numbers of columns and lines that it finds.
int UIGridLayout::chooseColumns(int width, int childCount)
{
    if (!m_flow || m_cellSize.width() <= 0)
        return std::max<int>(m_numColumns, 1);
    // n cells need only n - 1 gaps, so one spacing is added to the width: with width 100, cells of
    // 16 and spacing 2, 102 / 18 gives 5 columns.
    const int64_t fitting = (int64_t{width} + m_cellSpacing) / (int64_t{m_cellSize.width()} + m_cellSpacing);
    if (fitting <= 0)
        return 1;
    m_numColumns = stdext::saturate_cast<uint8_t>(fitting);
    // Rounds up: 11 children in 5 columns take 3 lines. Hidden children count here too.
    m_numLines = stdext::saturate_cast<uint16_t>((childCount + m_numColumns - 1) / m_numColumns);
    return m_numColumns;
}

void UIGridLayout::internalUpdate(const UIWidgetPtr& parent)
{
    const Rect area = parent->getPaddingRect();
    const Size cell = m_cellSize;
    const int columns = chooseColumns(area.width(), parent->getChildCount());
    int spacing = m_cellSpacing;
    // A single column has no gap to divide by. Five columns of 16 in a width of 100 leave 20 for 4
    // gaps, so 5 each, which also becomes the gap between lines.
    if (m_autoSpacing && columns > 1)
        spacing = stdext::saturate_cast<int>((area.width() - int64_t{columns} * cell.width()) / (columns - 1));
    const Point step = cell.toPoint().translated(spacing, spacing);

    int placed = 0;
    Size content;
    for (const UIWidgetPtr& child : UIWidgetList(parent->getChildren())) {
        if (!child->isExplicitlyVisible() || !parent->hasChild(child))
            continue;
        const Point offset(stdext::multiply(step.x, placed % columns), stdext::multiply(step.y, placed / columns));
        // Overwritten each time, since the last child placed is in the lowest line and only the
        // height is used.
        content = cell + Size(offset.x, offset.y);

        const Edges<int>& margin = child->getBox().margin;
        const Rect rect(area.topLeft() + offset - parent->getVirtualOffset(), cell);
        child->setRect(rect.inset(margin.left, margin.top, margin.right, margin.bottom));
        // Children past the limit keep the rect they had.
        if (++placed >= m_numColumns * m_numLines && m_numLines != 0)
            break;
    }

    if (m_fitChildren)
        fitParent(*parent, Axis::Vertical, (content + parent->getBox().paddingSize()).height());
}
