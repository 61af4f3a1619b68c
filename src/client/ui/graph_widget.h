#pragma once

#include "client/ui/graph.h"
#include "framework/ui/widget.h"

/// Plots the newest values of any number of graphs, with a readout for those under the mouse.
///
/// Graphs are numbered from 1. Any other index is logged and changes nothing.
class UIGraph final : public UIWidget {
public:
    void drawSelf(DrawPoolType pool) override;

    /// Gives the new graph's index.
    size_t createGraph();
    size_t getGraphsCount() const { return m_graphs.size(); }
    const std::vector<Graph>& getGraphs() const { return m_graphs; }
    void clear();
    /// With `ignoreSmallValues`, only every eleventh of a run of values up to 2 is taken.
    void addValue(size_t index, int32_t value, bool ignoreSmallValues);
    /// A graph is trimmed by its next value; a negative capacity never trims.
    void setCapacity(int capacity);

    void setTitle(std::string title) { m_title = std::move(title); }
    void setShowLabels(bool show) { m_showLabels = show; }
    void setShowInfo(bool show) { m_showInfo = show; }
    void setLineWidth(size_t index, int width);
    void setLineColor(size_t index, Color color);
    void setInfoText(size_t index, const std::string& text);
    void setInfoLineColor(size_t index, Color color);
    void setTextBackground(size_t index, Color color);
    void setGraphVisible(size_t index, bool visible);

    void onGeometryChange(const Rect& oldRect, const Rect& newRect) override;
    void onLayoutUpdate() override;
    void onVisibilityChange(bool visible) override;

private:
    Graph* findGraph(size_t index, std::string_view operation, std::string_view advice = {});
    void updateGraph();
    void drawGraphs();
    void drawReadouts(const Rect& area);
    void drawCaptions(const BitmapFont& font, const Rect& area) const;

    std::vector<Graph> m_graphs;
    size_t m_capacity = 100;
    /// Shared by all graphs.
    int m_smallValueRun = 0;
    bool m_needsUpdate = false;

    std::string m_title;
    std::string m_minLabel;
    std::string m_maxLabel;
    std::string m_averageLabel;
    bool m_showLabels = true;
    bool m_showInfo = true;
};
