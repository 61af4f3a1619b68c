/*
 * Turns a series of numbers into screen points and into a readout for the value nearest the mouse.
 * updatePoints has to run first, and again after the values or the area change, because it sets
 * the extremes that locate scales by and makes the readout stale. updateReadout then places the
 * line, dot, text and preferred box, and separateInfoBoxes shifts the boxes of several graphs
 * apart.
 */
#include "client/ui/graph.h"

#include "framework/graphics/text/bitmap_font.h"

#include <fmt/core.h>

#include <algorithm>

namespace {

// The extra width holds the legend square left of the text. With text 14 high the box is 22 high,
// the square covers columns 6 to 15 and the text starts at 20.
constexpr Size boxPadding{24, 8};
constexpr float boxDistance = 10.0F;
constexpr int boxGap = 2;
constexpr int textMargin = 4;
constexpr int legendSide = 10;
constexpr int dotSide = 5;
constexpr float dotOffset = 3.0F;

int truncated(float value)
{
    return stdext::saturate_cast<int>(value);
}

/// The number of gaps between the values, but at least 1.
float spanOf(const Graph& graph)
{
    // Counting at least two values keeps the divisor at 1 for a single value, and an empty list
    // from wrapping below zero.
    return static_cast<float>(std::max<size_t>(graph.values.size(), 2) - 1);
}

PointF locate(const Graph& graph, size_t index, const Rect& area)
{
    const RectF bounds(area);
    // Widened to 64 bits because the extremes may lie further apart than an int32_t can hold.
    // Equal values get a range of 1, which puts them all on the bottom edge.
    const auto range = static_cast<float>(std::max<int64_t>(int64_t{graph.maximum} - graph.minimum, 1));
    const auto rise = static_cast<float>(int64_t{graph.values[index]} - graph.minimum);
    return {static_cast<float>(index) * (bounds.width() / spanOf(graph)) + bounds.left(),
            bounds.top() + bounds.height() - rise / range * bounds.height()};
}

void moveClearOf(Rect& box, const Rect& other, const Rect& area)
{
    // Up is tried first. If that leaves the area, the box returns to the top edge, and goes below
    // the other one if they meet there. The bottom edge is checked last, so it has the final say.
    if (box.intersects(other))
        box.moveBottom(other.expanded(boxGap).top());
    if (box.top() < area.top())
        box.moveTop(area.top());
    if (box.intersects(other))
        box.moveTop(other.expanded(boxGap).bottom());
    if (box.bottom() > area.bottom())
        box.moveBottom(area.bottom());
}

} // namespace

std::string formatGraphNumber(int32_t value)
{
    // Widened first, since the lowest int32_t has no positive counterpart.
    const int64_t magnitude = std::abs(int64_t{value});
    if (magnitude < 1000)
        return std::to_string(value);

    // In single precision some round thousands keep a decimal: 2K, but 7.0K.
    const bool millions = magnitude >= 1'000'000;
    const float scaled = static_cast<float>(magnitude) * (millions ? 0.000001F : 0.001F);
    const int whole = truncated(scaled);
    const std::string sign = value < 0 ? "-" : "";
    // From 100 million on the decimal is cut: 150,500,000 gives 150KK, while 12,300,000 gives
    // 12.3KK.
    if (scaled == static_cast<float>(whole) || (millions && whole >= 100))
        return sign + std::to_string(whole) + (millions ? "KK" : "K");
    return sign + (millions ? fmt::format("{:.1f}KK", scaled) : fmt::format("{:.1f}K", scaled));
}

Rect GraphReadout::getTextRect() const
{
    Rect rect(0, 0, textSize);
    rect.moveRight(box.expanded(-textMargin).right());
    rect.moveVerticalCenter(box.verticalCenter());
    return rect;
}

Rect GraphReadout::getLegendSquare() const
{
    Rect rect(box.topLeft().translated((box.height() - legendSide) / 2, 0), legendSide, legendSide);
    rect.moveVerticalCenter(box.verticalCenter());
    return rect;
}

void Graph::updatePoints(const Rect& area)
{
    // Another value may now lie under the mouse.
    readout.index = -1;
    if (values.empty())
        return;
    // The extremes must be stored before the loop, as locate reads them.
    const auto [smallest, largest] = std::minmax_element(values.begin(), values.end());
    minimum = *smallest;
    maximum = *largest;
    points.clear();
    for (size_t index = 0; index < values.size(); ++index)
        points.emplace_back(locate(*this, index, area));
}

bool Graph::updateReadout(const Rect& area, int mouseX, const BitmapFont* font)
{
    if (values.empty() || area.isEmpty())
        return false;
    const auto mouseOffset = static_cast<float>(int64_t{mouseX} - area.left());
    // Adding 0.5 picks the nearer value. With five values over a width of 200, offset 60 gives 1.7
    // and so index 1, offset 80 gives 2.1 and so index 2.
    const int nearest = truncated(mouseOffset * spanOf(*this) / static_cast<float>(area.width()) + 0.5F);
    // The mouse may be beside the area, which then means the first or last value.
    const int index = std::clamp(nearest, 0, static_cast<int>(values.size()) - 1);
    // An unchanged index skips all the work below, so a new prefix or font shows only after the
    // index changes or updatePoints resets it.
    if (std::exchange(readout.index, index) == index)
        return false;

    const PointF point = locate(*this, static_cast<size_t>(index), area);
    readout.lineX = truncated(point.x);
    readout.dot = Rect(Point(point.translated(-dotOffset, -dotOffset)), dotSide, dotSide);
    readout.text = fmt::format("{} {}", infoPrefix, formatGraphNumber(values[static_cast<size_t>(index)]));
    readout.textSize = font ? font->measureText(readout.text) : Size();

    const Size size = readout.textSize + boxPadding;
    Rect box(truncated(point.x + boxDistance), truncated(point.y - static_cast<float>(size.height()) / 2), size);
    // From the middle of the area on, the box goes left of the point, away from the right edge.
    if (point.x >= static_cast<float>(area.horizontalCenter()))
        box.moveRight(truncated(point.x - boxDistance));
    readout.preferredBox = readout.box = box;
    return true;
}

int32_t Graph::getAverage() const
{
    float sum = 0.0F;
    // Summing as float avoids 32-bit overflow, but totals beyond 16,777,216 may lose their lowest
    // digits.
    for (const int32_t value : values)
        sum += static_cast<float>(value);
    return truncated(stdext::divide(sum, static_cast<float>(values.size())));
}

void separateInfoBoxes(std::span<Graph> graphs, const Rect& area)
{
    for (size_t index = 0; index < graphs.size(); ++index) {
        GraphReadout& readout = graphs[index].readout;
        // Starting from the preferred box each time keeps the shifts of earlier calls from adding
        // up.
        readout.box = readout.preferredBox;
        // Later graphs have no box yet, but still bring this one into the area.
        for (size_t other = 0; other < graphs.size(); ++other) {
            // Boxes are settled in order, so a graph gives way only to visible ones before it, at
            // their final places. A hidden graph pushes nothing aside.
            const bool settled = other < index && graphs[other].visible;
            if (other != index)
                moveClearOf(readout.box, settled ? graphs[other].readout.box : Rect(), area);
        }
    }
}
