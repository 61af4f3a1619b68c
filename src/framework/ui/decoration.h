#pragma once

#include "framework/graphics/declarations.h"
#include "framework/graphics/draw/draw_pool_type.h"
#include "framework/graphics/text/alignment.h"
#include "framework/ui/box_model.h"
#include "framework/util/color.h"

// The plain layers of a widget. Each `draw` records into the current pool, for the widget's rect on the screen.

struct WidgetBackground {
    Color color = Color::alpha;
    Rect rect;
    DrawOrder drawOrder = DrawOrder::FIRST;

    void draw(const Rect& widgetRect) const;
};

struct WidgetBorder {
    Edges<Color> color = Edges<Color>::all(Color::black);
    Edges<int> width;
    DrawOrder drawOrder = DrawOrder::FIRST;

    void draw(const Rect& widgetRect) const;
};

struct WidgetIcon {
    TexturePtr texture;
    Color color;
    Rect rect; ///< From the widget's corner; while it is empty, `align` places the icon.
    Rect clip;
    Point offset;
    Fw::AlignmentFlag align = Fw::AlignNone;
    DrawOrder drawOrder = DrawOrder::FIRST;

    Rect place(const Rect& widgetRect) const;
    void draw(const Rect& widgetRect) const;
};

/// What is recorded while this lives goes to the given layer of the current pool.
class ScopedDrawOrder {
public:
    explicit ScopedDrawOrder(DrawOrder order);
    ScopedDrawOrder(const ScopedDrawOrder&) = delete;
    ScopedDrawOrder& operator=(const ScopedDrawOrder&) = delete;
    ~ScopedDrawOrder();

private:
    bool m_changed;
};

/// Values past the last layer give the last layer.
DrawOrder toDrawOrder(uint8_t order);
