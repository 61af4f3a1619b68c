#pragma once

#include "framework/util/rect.h"

#include <string>

class VirtualDisplay;

/// A window as the X server (xwininfo) and the window manager's state (xprop) have it, told by those tools and
/// not by the program that owns the window.
struct WindowFacts {
    /// Mapped and not minimized.
    bool viewable = false;
    /// The client area in screen coordinates.
    Rect clientRect;
    /// The manager's state: maximized both ways, fullscreen, minimized (hidden or iconic).
    bool maximized = false;
    bool fullscreen = false;
    bool minimized = false;

    static WindowFacts read(const VirtualDisplay& display, const std::string& window);
    std::string describe() const;
};
