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

AtlasPacker::AtlasPacker(int side, int startSide) : m_side(side), m_startSide(std::clamp(startSide, 1, side)) {}

void AtlasPacker::addLayer()
{
    const int layer = getLayerCount();
    m_layerSizes.emplace_back(m_startSide, m_startSide);
    addFree(Rect(0, 0, m_startSide, m_startSide), layer);
}

std::optional<AtlasPacker::Slot> AtlasPacker::allocate(const Size& size)
{
    std::optional<Slot> slot = take(size);
    while (!slot && !m_layerSizes.empty() && growLastLayer(size))
        slot = take(size);
    return slot;
}

std::optional<AtlasPacker::Slot> AtlasPacker::take(const Size& size)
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

bool AtlasPacker::growLastLayer(const Size& size)
{
    const Size current = m_layerSizes.back();
    const bool canWiden = current.width() < m_side;
    const bool canHeighten = current.height() < m_side;
    if (!canWiden && !canHeighten)
        return false;

    // A side that the rectangle cannot fit at all grows first; else the shorter one, which keeps the layer near square
    // and its area doubling with each step.
    bool horizontally = canWiden && (!canHeighten || current.width() <= current.height());
    if (size.width() > current.width() && canWiden)
        horizontally = true;
    else if (size.height() > current.height() && canHeighten)
        horizontally = false;
    const int extent = horizontally ? current.width() : current.height();
    extend(horizontally, std::min(m_side, extent * 2));
    return true;
}

void AtlasPacker::extend(bool horizontally, int newExtent)
{
    const int layer = getLayerCount() - 1;
    Size& size = m_layerSizes.back();
    const int oldExtent = horizontally ? size.width() : size.height();
    const int edgeLength = horizontally ? size.height() : size.width();

    // Free rectangles that end at the old edge are stretched over the new space, and the rest of the edge gets new
    // ones, so that a layer that grows while nearly empty still offers room as large as itself.
    std::vector<Slot> stretched;
    std::vector<std::pair<int, int>> covered;
    for (auto it = m_free.begin(); it != m_free.end();) {
        const Rect& rect = it->rect;
        if (it->layer != layer || (horizontally ? rect.right() : rect.bottom()) != oldExtent - 1) {
            ++it;
            continue;
        }
        Rect grown = rect;
        if (horizontally) {
            grown.setRight(newExtent - 1);
            covered.emplace_back(rect.top(), rect.bottom() + 1);
        } else {
            grown.setBottom(newExtent - 1);
            covered.emplace_back(rect.left(), rect.right() + 1);
        }
        stretched.push_back({grown, layer});
        it = m_free.erase(it);
    }
    m_free.insert(stretched.begin(), stretched.end());

    std::sort(covered.begin(), covered.end());
    const auto addStrip = [&](int from, int to) {
        if (horizontally)
            addFree(Rect(oldExtent, from, newExtent - oldExtent, to - from), layer);
        else
            addFree(Rect(from, oldExtent, to - from, newExtent - oldExtent), layer);
    };
    int next = 0;
    for (const auto& [first, end] : covered) {
        addStrip(next, first);
        next = end;
    }
    addStrip(next, edgeLength);

    if (horizontally)
        size.setWidth(newExtent);
    else
        size.setHeight(newExtent);
}

void AtlasPacker::addFree(const Rect& rect, int layer)
{
    if (rect.isValid())
        m_free.insert({rect, layer});
}
