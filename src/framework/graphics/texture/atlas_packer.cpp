#include "framework/graphics/texture/atlas_packer.h"

#include <algorithm>
#include <tuple>

bool AtlasPacker::BestFitFirst::operator()(const Slot& a, const Slot& b) const
{
    const auto key = [](const Slot& slot) {
        return std::tuple(slot.rect.size().area(), slot.layer, slot.rect.top(), slot.rect.left());
    };
    return key(a) < key(b);
}

void AtlasPacker::addLayer()
{
    addFree(Rect(0, 0, m_side, m_side), m_layerCount++);
}

std::optional<AtlasPacker::Slot> AtlasPacker::allocate(const Size& size)
{
    const auto found = std::find_if(m_free.lower_bound(size.area()), m_free.end(), [&](const Slot& slot) {
        return slot.rect.width() >= size.width() && slot.rect.height() >= size.height();
    });
    if (found == m_free.end())
        return std::nullopt;

    const auto [space, layer] = *found;
    m_free.erase(found);
    const Rect taken(space.topLeft(), size);
    const Size rest = space.size() - size;
    addFree(Rect(taken.right() + 1, taken.top(), rest.width(), size.height()), layer);
    addFree(Rect(taken.left(), taken.bottom() + 1, size.width(), rest.height()), layer);
    addFree(Rect(taken.right() + 1, taken.bottom() + 1, rest), layer);
    return Slot{taken, layer};
}

void AtlasPacker::addFree(const Rect& rect, int layer)
{
    if (rect.isValid())
        m_free.insert({rect, layer});
}
