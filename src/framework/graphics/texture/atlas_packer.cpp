#include "framework/graphics/texture/atlas_packer.h"

#include <algorithm>
#include <tuple>
#include <utility>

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
    extend(horizontally, std::min(m_side, extent * 2), size);
    return true;
}

void AtlasPacker::extend(bool horizontally, int newExtent, const Size& wanted)
{
    const int layer = getLayerCount() - 1;
    Size& size = m_layerSizes.back();
    const int oldExtent = horizontally ? size.width() : size.height();
    const int edgeLength = horizontally ? size.height() : size.width();
    const auto spanAlongEdge = [&](const Rect& rect) {
        return horizontally ? std::pair(rect.top(), rect.bottom() + 1) : std::pair(rect.left(), rect.right() + 1);
    };
    const auto stretched = [&](const Rect& rect) {
        Rect grown = rect;
        if (horizontally)
            grown.setRight(newExtent - 1);
        else
            grown.setBottom(newExtent - 1);
        return grown;
    };
    const auto holdsWanted = [&](const Rect& rect) {
        return rect.width() >= wanted.width() && rect.height() >= wanted.height();
    };
    const auto newSpace = [&](int from, int to) {
        return horizontally ? Rect(oldExtent, from, newExtent - oldExtent, to - from)
                            : Rect(from, oldExtent, to - from, newExtent - oldExtent);
    };

    std::vector<std::set<Slot, BestFitFirst>::iterator> atEdge;
    for (auto it = m_free.begin(); it != m_free.end(); ++it) {
        if (it->layer == layer && (horizontally ? it->rect.right() : it->rect.bottom()) == oldExtent - 1)
            atEdge.push_back(it);
    }

    // The new space is empty and must stay in few large pieces. Stretching every free rectangle that ends at the old
    // edge over it would cut it into strips no taller than the tallest of them, so that the rectangle that the growth
    // is for might still not fit and the other side would grow too, for four times the storage where twice would do.
    // So one free rectangle at most is stretched, and the new space beside and beyond it stays whole: the one that
    // covers most of the edge, which keeps a nearly empty layer offering room as large as itself, unless the wanted
    // rectangle would then fit nowhere in the new space while it fits when another or none is stretched.
    const auto widest = std::max_element(atEdge.begin(), atEdge.end(), [&](const auto& a, const auto& b) {
        const auto [aFirst, aEnd] = spanAlongEdge(a->rect);
        const auto [bFirst, bEnd] = spanAlongEdge(b->rect);
        return aEnd - aFirst < bEnd - bFirst;
    });
    const auto holdsWantedWhenStretched = [&](const auto& it) {
        const auto [first, end] = spanAlongEdge(it->rect);
        return holdsWanted(stretched(it->rect)) || holdsWanted(newSpace(0, first)) ||
               holdsWanted(newSpace(end, edgeLength));
    };
    auto chosen = m_free.end();
    if (widest != atEdge.end() && holdsWantedWhenStretched(*widest))
        chosen = *widest;
    else if (!holdsWanted(newSpace(0, edgeLength))) {
        // In the set's order, smallest first.
        if (const auto fits = std::find_if(atEdge.begin(), atEdge.end(), holdsWantedWhenStretched);
            fits != atEdge.end())
            chosen = *fits;
        else if (widest != atEdge.end())
            chosen = *widest;
    }

    std::pair<int, int> covered(edgeLength, edgeLength);
    if (chosen != m_free.end()) {
        covered = spanAlongEdge(chosen->rect);
        const Rect grown = stretched(chosen->rect);
        std::erase(atEdge, chosen);
        m_free.erase(chosen);
        addFree(grown, layer);
    }
    // A piece of the new space that lies beside a free rectangle of exactly its span joins it.
    const auto addPiece = [&](int from, int to) {
        if (from >= to)
            return;
        const auto beside = std::find_if(atEdge.begin(), atEdge.end(), [&](const auto& it) {
            return spanAlongEdge(it->rect) == std::pair(from, to);
        });
        if (beside == atEdge.end()) {
            addFree(newSpace(from, to), layer);
            return;
        }
        const auto slot = *beside;
        const Rect grown = stretched(slot->rect);
        atEdge.erase(beside);
        m_free.erase(slot);
        addFree(grown, layer);
    };
    addPiece(0, covered.first);
    addPiece(covered.second, edgeLength);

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
