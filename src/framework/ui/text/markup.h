#pragma once

#include "framework/graphics/text/bitmap_font.h"

#include <string>
#include <string_view>
#include <vector>

// The inline markup of texts. It comes from servers and players: nothing here fails, and the time is linear.

/// A run that was written as "[text-event]...[/text-event]".
struct TextEvent {
    std::string text;
    size_t start = 0; ///< In the text without markup.
    size_t end = 0;
    bool underlined = true; ///< False when the run began with the byte 0x01.
};

struct MarkedText {
    std::string text;
    TextColorList colors;
    std::vector<TextEvent> events;
};

/// Reads the groups "{text, colour}" and the events. What lies outside the groups gets `baseColor`.
MarkedText parseColoredText(std::string_view markup, Color baseColor);
/// Reads only the events.
MarkedText parseEventText(std::string_view markup);
