#pragma once

#include "framework/graphics/text/alignment.h"
#include "framework/util/rect.h"

/// Which part of an editor's text box shows, and where on the screen.
struct EditViewport {
    Rect area;    ///< On the screen.
    Point shift;  ///< Of the text box within the area, by its alignment.
    Point offset; ///< How far the text is scrolled.
    Size visibleSize{-1, -1};
    Size totalSize{-1, -1}; ///< At least the visible size.

    /// Takes a new area and text box. An axis on which the box fits is not scrolled.
    void fit(const Rect& newArea, Size box, Fw::AlignmentFlag align);
    /// Scrolls as little as brings `cursor`, a rect of the text box, into a window of the given size.
    void reveal(const Rect& cursor, Size window);
    bool shows(const Rect& cursor, Size window) const { return Rect(offset, window).intersects(cursor); }
    /// The screen position of the text box.
    Point getOrigin() const { return area.topLeft() + shift - offset; }
};
