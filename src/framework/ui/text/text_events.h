#pragma once

#include "framework/graphics/draw/coords_buffer.h"
#include "framework/ui/text/markup.h"

#include <span>

/// Positions in a text and in its wrapped form, each mapped to the other. Both have an entry for the end, too.
struct TextIndexMap {
    std::vector<int> toWrapped;
    std::vector<int> toText;
};

/// Passes over the line feeds and hyphens that wrapping put in, and the blanks that it dropped.
TextIndexMap mapWrappedText(std::string_view text, std::string_view wrapped);

/// The part of one event that lies on one line of the screen.
struct TextEventRegion {
    Rect rect;
    std::string text;
};

/// The runs of a widget's text that react to the mouse, and where they are on the screen.
class TextEvents {
public:
    std::vector<TextEvent> events;

    /// `glyphs` are the screen rects of the bytes of `drawText`. `positions` maps the events into it, unless empty.
    void updateRegions(std::span<const Rect> glyphs, std::string_view drawText, std::span<const int> positions);
    void clearRegions();
    void translateRegions(Point offset);

    bool hasRegions() const { return !m_regions.empty(); }
    /// Empty when no region holds the point.
    std::string getTextAt(Point point) const;
    void drawUnderlines(Color color) const;

private:
    void addRegion(const Rect& rect, const TextEvent& event);

    std::vector<TextEventRegion> m_regions;
    CoordsBuffer m_underlines;
};
