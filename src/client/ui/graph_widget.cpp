/*
 * Keeps a list of graphs, takes their values and draws them as lines, with captions around them
 * and a readout at the mouse. New values and changes of size only raise m_needsUpdate; the next
 * foreground drawing then lets updateGraph compute points and axis labels once, however many
 * changes came before. Methods that take an index go through findGraph, which turns a bad one into
 * a logged warning. Lines are recorded as actions that own their points and drawing state, since
 * these can run after the graphs have changed again.
 */
#include "client/ui/graph_widget.h"

#include "framework/core/logger.h"
#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/gl/painter.h"
#include "framework/graphics/text/bitmap_font.h"
#include "framework/window/platform_window.h"

#include <numbers>

namespace {

constexpr int32_t largestSmallValue = 2;
constexpr int droppedSmallValues = 10;
constexpr Color textColor = Color::lightGray;
constexpr int labelDistance = 10;
constexpr Size labelSize{100, 16};

// Offset and opacity of the dark copies that drawUprightLabel puts under a label, one pixel away
// in eight directions, so that the light text stands out from whatever lies behind it.
constexpr std::pair<Point, uint8_t> labelShadows[] = {
    {{-1, -1}, 200}, {{1, -1}, 200}, {{-1, 1}, 200}, {{1, 1}, 200},
    {{0, -1}, 150},  {{0, 1}, 150},  {{-1, 0}, 150}, {{1, 0}, 150},
};

// findGraph puts this straight after the full stop of its warning, hence the space at the start.
constexpr std::string_view addValueAdvice = R"( Use:
    if graph:getGraphsCount() == 0 then
        graph:createGraph()
        graph:setLineWidth(1, 1)
        graph:setLineColor(1, "#FF0000")
    end
    graph:addValue(1,value))";

// Takes the points by value so that they can be moved into the action, which must not refer to a
// graph. Fewer than two points make no line and record nothing.
void addLineStrip(std::vector<Point> points, int width, Color color)
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    if (!pool || points.size() < 2)
        return;
    // The state goes along: the painter would otherwise clip and turn the line as it did the draw before.
    pool->addAction([points = std::move(points), width, color, state = pool->states().current()] {
        static VertexArray vertices; // Actions run on the main thread only.
        vertices.clear();
        for (const Point& point : points)
            vertices.addVertex(static_cast<float>(point.x), static_cast<float>(point.y));
        state.execute(nullptr);
        g_painter->setColor(color);
        g_painter->drawLine(vertices, width);
    });
}

void drawUprightLabel(const BitmapFont& font, const std::string& text, const Point& anchor)
{
    // The rectangle is centred on the anchor and the quarter turn goes around the same point, so
    // the label stays centred there: 100 by 16 pixels become 16 wide and 100 high. The matrix has
    // to be popped at the end, or later drawing would be turned too.
    const Rect rect(anchor - (labelSize / 2).toPoint(), labelSize);
    g_drawPool.pushTransformMatrix();
    g_drawPool.rotate(anchor, -std::numbers::pi_v<float> / 2);
    for (const auto& [offset, alpha] : labelShadows)
        font.drawText(text, rect.translated(offset), Color::black.withAlpha(alpha), Fw::AlignCenter);
    font.drawText(text, rect, textColor, Fw::AlignCenter);
    g_drawPool.popTransformMatrix();
}

} // namespace

size_t UIGraph::createGraph()
{
    m_graphs.emplace_back();
    // The new size is the index, as counting starts at 1. Adding may move the graphs in memory, so
    // a pointer from findGraph must not be kept across this call.
    return m_graphs.size();
}

void UIGraph::clear()
{
    m_graphs.clear();
    m_needsUpdate = true;
}

Graph* UIGraph::findGraph(size_t index, std::string_view operation, std::string_view advice)
{
    // With two graphs, 1 and 2 give a pointer, while 0 and 3 are logged and give null, on which
    // the callers do nothing. The test for 1 also keeps `index - 1` from wrapping.
    if (index >= 1 && index <= m_graphs.size())
        return &m_graphs[index - 1];
    g_logger.warning("[UIGraph::{} ({})] Graph of index {} out of bounds.{}", operation, getId(), index, advice);
    return nullptr;
}

void UIGraph::addValue(size_t index, int32_t value, bool ignoreSmallValues)
{
    Graph* graph = findGraph(index, "addValue", addValueAdvice);
    if (!graph)
        return;

    std::deque<int32_t>& values = graph->values;
    if (ignoreSmallValues) {
        // The last stored value counts as well as the new one, so a fall from 50 to 1 is stored at
        // once and only what follows is thinned out. After a stored 1, ten more values up to 2
        // bring the run to 10 and are dropped; the eleventh makes it 11, is stored and sets the
        // run back to 0. An empty graph takes its first value in any case.
        const bool staysSmall = !values.empty() && std::max(values.back(), value) <= largestSmallValue;
        if (staysSmall && ++m_smallValueRun <= droppedSmallValues)
            return;
        m_smallValueRun = 0;
    }

    values.push_back(value);
    // A loop, since a lowered capacity can leave many to remove: with 100 values and a new
    // capacity of 20, the next value removes 81.
    while (values.size() > m_capacity)
        values.pop_front();
    m_needsUpdate = true;
}

void UIGraph::setCapacity(int capacity)
{
    // A negative number becomes a huge size_t, which the trimming in addValue does not reach.
    m_capacity = static_cast<size_t>(capacity);
    m_needsUpdate = true;
}

void UIGraph::setLineWidth(size_t index, int width)
{
    if (Graph* graph = findGraph(index, "setLineWidth")) {
        graph->lineWidth = width;
        // The colours are read at each drawing and need no update, but a new width has the points
        // computed again.
        m_needsUpdate = true;
    }
}

void UIGraph::setLineColor(size_t index, Color color)
{
    if (Graph* graph = findGraph(index, "setLineColor"))
        graph->lineColor = color;
}

void UIGraph::setInfoText(size_t index, const std::string& text)
{
    if (Graph* graph = findGraph(index, "setInfoText"))
        graph->infoPrefix = text;
}

void UIGraph::setInfoLineColor(size_t index, Color color)
{
    if (Graph* graph = findGraph(index, "setInfoLineColor"))
        graph->infoLineColor = color;
}

void UIGraph::setTextBackground(size_t index, Color color)
{
    if (Graph* graph = findGraph(index, "setTextBackground"))
        graph->textBackground = color;
}

void UIGraph::setGraphVisible(size_t index, bool visible)
{
    // updateGraph does not look at this, so a hidden graph can still supply the axis labels.
    if (Graph* graph = findGraph(index, "setGraphVisible"))
        graph->visible = visible;
}

void UIGraph::onGeometryChange(const Rect& oldRect, const Rect& newRect)
{
    UIWidget::onGeometryChange(oldRect, newRect);
    m_needsUpdate = true;
}

void UIGraph::onLayoutUpdate()
{
    UIWidget::onLayoutUpdate();
    m_needsUpdate = true;
}

void UIGraph::onVisibilityChange(bool visible)
{
    UIWidget::onVisibilityChange(visible);
    // Hiding drops a pending update. Nothing is lost by that, as showing the widget asks for a new
    // one.
    m_needsUpdate = visible;
}

void UIGraph::updateGraph()
{
    // The flag stays raised here, so the update is made up for once the widget has an area.
    if (getRect().isEmpty())
        return;
    m_needsUpdate = false;

    // The ends of the axis are those of the last graph with values, its middle is the first graph's average.
    m_minLabel = "0";
    m_maxLabel = "1";
    for (Graph& graph : m_graphs) {
        graph.updatePoints(getPaddingRect());
        if (!graph.values.empty()) {
            m_minLabel = formatGraphNumber(graph.minimum);
            m_maxLabel = formatGraphNumber(graph.maximum);
        }
    }
    const bool hasAverage = !m_graphs.empty() && !m_graphs.front().values.empty();
    m_averageLabel = hasAverage ? formatGraphNumber(m_graphs.front().getAverage()) : "0.5";
}

void UIGraph::drawSelf(DrawPoolType pool)
{
    if (pool != DrawPoolType::FOREGROUND)
        return;
    const Rect rect = getRect();
    drawBackground(rect);
    drawImage(rect);
    // Has to come before drawGraphs, which uses the stored points and labels as they are.
    if (m_needsUpdate)
        updateGraph();
    if (!m_graphs.empty())
        drawGraphs();
    drawBorder(rect);
    drawIcon(rect);
    drawText(rect);
}

void UIGraph::drawGraphs()
{
    const Rect area = getPaddingRect();
    for (const Graph& graph : m_graphs) {
        if (graph.visible)
            addLineStrip(graph.points, graph.lineWidth, graph.lineColor);
    }
    if (m_showInfo && isHovered())
        drawReadouts(area);
    if (m_text.font)
        drawCaptions(*m_text.font, area);
}

void UIGraph::drawReadouts(const Rect& area)
{
    const BitmapFont* font = m_text.font.get();
    bool moved = false;
    std::vector<const Graph*> shown;
    for (Graph& graph : m_graphs) {
        if (!graph.visible)
            continue;
        // With `|=` each visible graph gets its update; a short-circuiting `||` would skip those
        // after the first that moved. A negative index afterwards means that the graph has nothing
        // to show.
        moved |= graph.updateReadout(area, g_window.getMousePosition().x, font);
        if (graph.readout.index >= 0)
            shown.push_back(&graph);
    }
    if (moved)
        separateInfoBoxes(m_graphs, area);

    // In three rounds, so that no line crosses a dot and no dot covers a box.
    for (const Graph* graph : shown)
        addLineStrip({{graph->readout.lineX, area.top()}, {graph->readout.lineX, area.bottom()}}, 1,
                     graph->infoLineColor);
    for (const Graph* graph : shown) {
        g_drawPool.addFilledRect(graph->readout.dot.expanded(1), Color::white);
        g_drawPool.addFilledRect(graph->readout.dot, graph->lineColor);
    }
    for (const Graph* graph : shown) {
        const GraphReadout& readout = graph->readout;
        g_drawPool.addFilledRect(readout.box, graph->textBackground);
        g_drawPool.addFilledRect(readout.getLegendSquare(), graph->lineColor);
        if (font)
            font->drawText(readout.text, readout.getTextRect(), textColor, Fw::AlignLeftCenter);
    }
}

void UIGraph::drawCaptions(const BitmapFont& font, const Rect& area) const
{
    if (!m_title.empty())
        font.drawText(m_title, area, textColor, Fw::AlignTopCenter);
    if (!m_showLabels)
        return;
    // The anchor is the middle of a label that is 16 pixels thick once turned, so 8 of the 10
    // pixels are covered and about 2 stay free beside the plot.
    const int x = area.expanded(labelDistance).left();
    drawUprightLabel(font, m_maxLabel, {x, area.top()});
    drawUprightLabel(font, m_minLabel, {x, area.bottom()});
    drawUprightLabel(font, m_averageLabel, {x, area.verticalCenter()});
}
