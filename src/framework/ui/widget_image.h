#pragma once

#include "framework/graphics/draw/coords_buffer.h"
#include "framework/graphics/draw/draw_pool_type.h"
#include "framework/graphics/texture/animated_texture.h"
#include "framework/ui/box_model.h"
#include "framework/util/color.h"

#include <string>

/// The picture of a widget: stretched, tiled, cut to its aspect ratio, or a nine-slice frame.
class WidgetImage {
public:
    std::string source; ///< Not kept for base64 data.
    TexturePtr texture;
    Rect clip; ///< Within the texture; empty for all of it.
    Rect rect;
    Color color;
    Edges<int> border;
    DrawOrder drawOrder = DrawOrder::FIRST;
    bool bordered = false;
    bool fixedRatio = false;
    bool repeated = false;
    bool smooth = false;
    bool autoResize = false;
    bool individualAnimation = false;

    /// An empty text, or one that gives no picture, leaves no texture.
    void load(std::string_view pathOrData, bool base64);
    /// The geometry is built once for each screen rect; call this when anything else that shapes it changes.
    void invalidate() { m_builtFor = {}; }
    void draw(const Rect& widgetRect);

private:
    void build(const Rect& widgetRect);
    void addNineSlices(const Rect& dest, const Rect& src);

    CoordsBuffer m_coords;
    Rect m_builtFor;
    AnimationCursor m_animation;
};
