#pragma once

#include "framework/ui/layout/layout.h"
#include "framework/util/size.h"

/// Puts the visible children into cells of one size, line by line.
class UIGridLayout : public UILayout {
public:
    using UILayout::UILayout;

    void setCellSize(Size size) { setAndUpdate(m_cellSize, size); }
    void setCellWidth(int width) { setCellSize({width, m_cellSize.height()}); }
    void setCellHeight(int height) { setCellSize({m_cellSize.width(), height}); }
    void setCellSpacing(uint8_t spacing) { setAndUpdate(m_cellSpacing, spacing); }
    void setNumColumns(uint8_t columns) { setAndUpdate(m_numColumns, columns); }
    /// 0 for no limit.
    void setNumLines(uint16_t lines) { setAndUpdate(m_numLines, lines); }
    /// Spreads the columns over the parent's width.
    void setAutoSpacing(bool enable) { setAndUpdate(m_autoSpacing, enable); }
    void setFitChildren(bool fit) { setAndUpdate(m_fitChildren, fit); }
    /// Lets the numbers of columns and lines follow the parent's width.
    void setFlow(bool flow) { setAndUpdate(m_flow, flow); }

    Size getCellSize() const { return m_cellSize; }
    uint8_t getCellSpacing() const { return m_cellSpacing; }
    uint8_t getNumColumns() const { return m_numColumns; }
    uint16_t getNumLines() const { return m_numLines; }

    void applyStyle(const QVMLNodePtr& styleNode) override;
    bool isUIGridLayout() const override { return true; }

protected:
    void internalUpdate(const UIWidgetPtr& parent) override;

private:
    int chooseColumns(int width, int childCount);

    Size m_cellSize{16, 16};
    uint8_t m_cellSpacing = 0;
    uint8_t m_numColumns = 1;
    uint16_t m_numLines = 0;
    bool m_autoSpacing = false;
    bool m_fitChildren = false;
    bool m_flow = false;
};
