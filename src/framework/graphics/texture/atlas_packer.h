#pragma once

#include "framework/util/rect.h"

#include <optional>
#include <set>
#include <vector>

/// Finds room for rectangles in a stack of layers. A layer starts small and, when nothing fits, the last one grows one
/// side at a time towards the full side, so that it covers little more than what was given out. Space that has been
/// given out never comes back.
class AtlasPacker {
public:
    struct Slot {
        Rect rect;
        int layer = 0;
    };

    /// Layers start with sides of `startSide`, within `side`, and grow up to `side`.
    explicit AtlasPacker(int side, int startSide = 256);

    void addLayer();
    /// Cuts the size from the corner of the smallest free rectangle that holds it, growing the last layer as far as
    /// that takes; nothing when even a full-sized last layer has no room.
    std::optional<Slot> allocate(const Size& size);

    /// Every rectangle of the layer lies within this size, from the top left.
    Size getLayerSize(int layer) const { return m_layerSizes.at(static_cast<std::size_t>(layer)); }
    int getLayerCount() const { return static_cast<int>(m_layerSizes.size()); }
    std::size_t getFreeCount() const { return m_free.size(); }

private:
    /// By area, then by layer, top and left.
    struct BestFitFirst {
        using is_transparent = void;
        bool operator()(const Slot& a, const Slot& b) const;
        bool operator()(const Slot& slot, int64_t area) const { return slot.rect.size().area() < area; }
    };

    std::optional<Slot> take(const Size& size);
    /// Whether the last layer could grow towards holding the size.
    bool growLastLayer(const Size& size);
    /// Moves one far edge of the last layer out, for a rectangle of the wanted size: the new space is added in at
    /// most three free rectangles, one of them perhaps stretched from a free rectangle that ended at the old edge.
    void extend(bool horizontally, int newExtent, const Size& wanted);
    void addFree(const Rect& rect, int layer);

    int m_side;
    int m_startSide;
    std::vector<Size> m_layerSizes;
    std::set<Slot, BestFitFirst> m_free;
};
