/*
 * Asks xwininfo and xprop about a window once, joins their output into one text, and finds each
 * fact there by its label. A label that is absent leaves its fact at 0 or false.
 */
#include "support/window/window_facts.h"

#include "framework/util/cast.h"
#include "support/window/virtual_display.h"

namespace {

// Reads from the end of the label's first match; atoi skips the spaces and stops after the digits,
// so "Width: 200" gives 200.
int numberAfter(const std::string& text, const std::string& label)
{
    const size_t at = text.find(label);
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + label.size());
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

WindowFacts WindowFacts::read(const VirtualDisplay& display, const std::string& window)
{
    // The semicolon lets xprop run even when xwininfo fails.
    const std::string text =
        display.run("xwininfo -id " + window + "; xprop -id " + window + " _NET_WM_STATE WM_STATE");
    WindowFacts facts;
    facts.viewable = contains(text, "Map State: IsViewable");
    facts.clientRect = Rect(numberAfter(text, "Absolute upper-left X:"), numberAfter(text, "Absolute upper-left Y:"),
                            numberAfter(text, "Width:"), numberAfter(text, "Height:"));
    facts.maximized = contains(text, "_NET_WM_STATE_MAXIMIZED_VERT") && contains(text, "_NET_WM_STATE_MAXIMIZED_HORZ");
    facts.fullscreen = contains(text, "_NET_WM_STATE_FULLSCREEN");
    facts.minimized = contains(text, "_NET_WM_STATE_HIDDEN") || contains(text, "window state: Iconic");
    return facts;
}

std::string WindowFacts::describe() const
{
    // A mapped, maximized window gives its rectangle, then " viewable maximized".
    return stdext::to_string(clientRect) + (viewable ? " viewable" : " unmapped") + (maximized ? " maximized" : "") +
           (fullscreen ? " fullscreen" : "") + (minimized ? " minimized" : "");
}
