#pragma once

#include "framework/util/color.h"
#include "framework/util/rect.h"

#include <deque>
#include <span>
#include <string>
#include <vector>

class BitmapFont;

/// A short form such as "950", "1.5K" or "12KK".
std::string formatGraphNumber(int32_t value);

/// What a graph shows about the value under the mouse.
struct GraphReadout {
    /// Of the value that this was made for.
    int index = -1;
    std::string text;
    Size textSize;
    /// Of the upright line through the value.
    int lineX = 0;
    Rect dot;
    /// Beside the value, and after it was moved clear of the other graphs' boxes.
    Rect preferredBox;
    Rect box;

    Rect getTextRect() const;
    Rect getLegendSquare() const;
};

/// One line of a graph widget. It is scaled on its own to fill the area that it is drawn in.
struct Graph {
    /// The smallest value lands one row below the area, and the newest one column beside it.
    void updatePoints(const Rect& area);
    /// False when the readout is that of the value under the mouse already. Without a font its text has no size.
    bool updateReadout(const Rect& area, int mouseX, const BitmapFont* font);
    int32_t getAverage() const;

    /// The oldest first.
    std::deque<int32_t> values;
    /// These follow the values with `updatePoints`.
    std::vector<Point> points;
    int32_t minimum = 0;
    int32_t maximum = 0;
    GraphReadout readout;

    std::string infoPrefix = "Value: ";
    Color lineColor;
    Color infoLineColor;
    Color textBackground{0, 0, 0, 100};
    int lineWidth = 1;
    bool visible = true;
};

/// Moves each readout's box up or down, within the area, until it is clear of those of the graphs before it.
void separateInfoBoxes(std::span<Graph> graphs, const Rect& area);
