#pragma once

#include "client/ui/map_view/light_grid.h"
#include "framework/util/rect.h"

#include <memory>

/// The light of one map view: a texture with one texel for each tile, which is stretched over the map and multiplied
/// with it. Logic thread only; the main thread gets the pixels under the light pool's lock.
class LightView final : public LightSink {
public:
    LightView();

    /// Takes effect with the next `reset`.
    void resize(const Size& dimension, int tileSize);
    void setGlobalLight(const Light& light);
    /// Sources count only while it is dark.
    bool isDark() const { return m_dark; }

    // One light pass, in this order. Points are pixels of the map's picture.

    void reset() { m_grid.reset(m_dimension, m_tileSize, m_globalColor); }
    void blockCell(const Point& point) { m_grid.blockCell(point); }
    void addLightSource(const Point& center, const Light& light) override;
    /// Lays the light of `src`, a part of the picture, over `dest` on the screen. Records into the current pool.
    void draw(const Rect& dest, const Rect& src);

private:
    class Overlay;

    Size m_dimension;
    int m_tileSize = 0;
    Color m_globalColor;
    bool m_dark = false;

    LightGrid m_grid;
    /// What the overlay's pixels were computed from.
    LightGrid m_shownGrid;
    std::vector<uint8_t> m_backPixels;
    /// Shared with recorded frames, which may outlive the view.
    std::shared_ptr<Overlay> m_overlay;
};
