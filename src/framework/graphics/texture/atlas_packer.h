#pragma once

#include "framework/util/rect.h"

#include <optional>
#include <set>

/// Finds room for rectangles in a stack of equal, square layers. Space that has been given out never comes back.
class AtlasPacker {
public:
    struct Slot {
        Rect rect;
        int layer = 0;
    };

    explicit AtlasPacker(int side) : m_side(side) {}

    void addLayer();
    /// Cuts the size from the corner of the smallest free rectangle that holds it; nothing when none does.
    std::optional<Slot> allocate(const Size& size);
    std::size_t getFreeCount() const { return m_free.size(); }

private:
    /// By area, then by layer, top and left.
    struct BestFitFirst {
        using is_transparent = void;
        bool operator()(const Slot& a, const Slot& b) const;
        bool operator()(const Slot& slot, int64_t area) const { return slot.rect.size().area() < area; }
    };

    void addFree(const Rect& rect, int layer);

    int m_side;
    int m_layerCount = 0;
    std::set<Slot, BestFitFirst> m_free;
};
