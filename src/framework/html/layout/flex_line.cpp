/*
 * Cuts flex items into lines, shares out the free or missing length of each line, and aligns the
 * items across it. A line is only a span into the caller's items: results are written straight
 * into those, so they must outlive the lines and stay where they are in memory. Along the line,
 * justify() settles margins and sizes first and derives positions from them. Across it,
 * alignItems() works from crossSize, which has to be set before the call.
 */
#include "framework/html/layout/flex_line.h"

#include <algorithm>
#include <cmath>

namespace html_layout {

double Limits::apply(double length) const
{
    return std::min(std::max(length, minimum), maximum);
}

Spread spreadItems(JustifyContent justify, double freeSpace, size_t count, double gap)
{
    // Only the spreading modes use the clamped value. With 20 missing, Center starts at -10 and
    // FlexEnd at -20, while SpaceBetween keeps the plain gap instead of pulling the boxes
    // together.
    const double spare = std::max(freeSpace, 0.0);
    const auto boxes = static_cast<double>(count);
    switch (justify) {
    case JustifyContent::FlexEnd: return {freeSpace, gap};
    case JustifyContent::Center: return {freeSpace / 2, gap};
    // Three boxes with 60 free and a gap of 10 lie 10 + 60 / 2 = 40 apart; a single box would
    // divide by zero.
    case JustifyContent::SpaceBetween: return {0, count > 1 ? gap + spare / (boxes - 1) : gap};
    case JustifyContent::SpaceAround: return {(gap + spare / boxes) / 2, gap + spare / boxes};
    case JustifyContent::SpaceEvenly: return {gap + spare / (boxes + 1), gap + spare / (boxes + 1)};
    default: return {0, gap};
    }
}

Spread spreadLines(AlignContent align, double freeSpace, size_t count, double gap)
{
    using enum JustifyContent;
    // Indexed by the numeric value of AlignContent, so the order here has to follow that enum; a
    // value past the end counts as FlexStart.
    constexpr JustifyContent byAlignContent[] = {FlexStart,    FlexStart,   FlexEnd,    Center,
                                                 SpaceBetween, SpaceAround, SpaceEvenly};
    const auto index = static_cast<size_t>(align);
    return spreadItems(index < std::size(byAlignContent) ? byAlignContent[index] : FlexStart, freeSpace, count, gap);
}

AlignSelf resolveAlignment(AlignSelf own, AlignItems inherited)
{
    if (own != AlignSelf::Auto)
        return own;
    switch (inherited) {
    case AlignItems::FlexStart: return AlignSelf::FlexStart;
    case AlignItems::FlexEnd: return AlignSelf::FlexEnd;
    case AlignItems::Center: return AlignSelf::Center;
    case AlignItems::Baseline: return AlignSelf::Baseline;
    default: return AlignSelf::Stretch;
    }
}

std::vector<FlexLine> FlexLine::split(std::span<FlexItem> items, double gap, double wrapLength)
{
    constexpr double tolerance = 0.5;
    std::vector<FlexLine> lines;
    while (!items.empty()) {
        // The first item is taken however long it is, so no line is empty and the outer loop moves
        // on. With a wrap length of 100 and a gap of 10, items of 50, 40 and 30 give a line of
        // two, exactly 100 long, and a line of one.
        double length = items.front().main.outerSize();
        size_t count = 1;
        for (; count < items.size(); ++count) {
            length += gap + items[count].main.outerSize();
            if (wrapLength > 0 && length - tolerance > wrapLength)
                break;
        }
        lines.emplace_back(items.first(count), gap);
        items = items.subspan(count);
    }
    return lines;
}

double FlexLine::getLength() const
{
    // Needs at least one item, as the unsigned subtraction would wrap round on an empty line.
    double length = m_gap * static_cast<double>(m_items.size() - 1);
    for (const FlexItem& item : m_items)
        length += item.main.outerSize();
    return length;
}

void FlexLine::growToContent()
{
    for (FlexItem& item : m_items) {
        // The limits still apply, so a maximum can keep the item below its measured size.
        if (item.measuredMainSize > item.main.size)
            item.main.size = item.main.limits.apply(item.measuredMainSize);
    }
}

void FlexLine::justify(double length, JustifyContent justify, bool reversed)
{
    // Free room goes to auto margins first, and items grow only where there are none. On an
    // overflowing line auto margins get nothing and the items shrink.
    if (const double freeSpace = length - getLength(); freeSpace <= 0 || !fillAutoMargins(freeSpace))
        flex(freeSpace);

    // The length is taken again because the step above changed margins or sizes.
    const Spread spread = spreadItems(justify, length - getLength(), m_items.size(), m_gap);
    double offset = spread.start;
    for (FlexItem& item : m_items) {
        const double start = offset + item.main.startMargin;
        // In a length of 100, a reversed item of 30 that starts at 0 is placed at 70.
        item.main.position = reversed ? length - start - item.main.size : start;
        offset += item.main.outerSize() + spread.spacing;
    }
}

bool FlexLine::fillAutoMargins(double freeSpace)
{
    std::vector<double*> margins;
    for (FlexItem& item : m_items) {
        if (item.autoStartMargin)
            margins.push_back(&item.main.startMargin);
        if (item.autoEndMargin)
            margins.push_back(&item.main.endMargin);
    }
    for (double* margin : margins)
        *margin = freeSpace / static_cast<double>(margins.size());
    return !margins.empty();
}

/// Grows or shrinks the items by their weights. One that meets its limit drops out, and the others share again.
void FlexLine::flex(double freeSpace)
{
    constexpr double negligible = 0.1;
    const bool grows = freeSpace > 0;
    const auto weightOf = [grows](const FlexItem* item) -> double {
        // Shrinking counts the base size too: with equal shrink factors, bases of 100 and 200 give
        // up 20 and 40 of a missing 60.
        return grows ? item->style.grow : item->style.shrink * item->baseSize;
    };

    double left = std::abs(freeSpace);
    // A line that its items fill, as most lines of boxes of stated sizes are, has nothing to share out.
    if (left <= negligible)
        return;
    std::vector<FlexItem*> flexible;
    flexible.reserve(m_items.size());
    for (FlexItem& item : m_items)
        flexible.push_back(&item);

    // When three items of weight 1 share 90 and one has room for only 10, the first round hands
    // out 10, 30 and 30, and the second splits the remaining 20 between the other two.
    for (bool again = true; again && left > negligible;) {
        double weights = 0;
        for (const FlexItem* item : flexible)
            weights += weightOf(item);
        if (weights <= 0)
            return;

        const double perWeight = left / weights;
        for (auto item = flexible.begin(); item != flexible.end() && left > negligible; ++item) {
            FlexSpan& span = (*item)->main;
            const double room = grows ? span.limits.maximum - span.size : span.size - span.limits.minimum;
            const double wanted = weightOf(*item) * perWeight;
            const double change = std::min(wanted, room);
            span.size += grows ? change : -change;
            left -= change;
            // Only marked here, because erasing would invalidate the iterator; a round in which
            // nobody met a limit is the last.
            if (wanted > room)
                *item = nullptr;
        }
        again = std::erase(flexible, nullptr) > 0;
    }
}

double FlexLine::measureCrossSize() const
{
    double size = 0;
    // An asked size of zero counts; only a negative one falls back to the item's own size.
    for (const FlexItem& item : m_items)
        size = std::max(size, item.crossAsked >= 0 ? item.crossAsked : item.cross.outerSize());
    return size;
}

void FlexLine::alignItems(double offset, AlignItems alignment)
{
    for (FlexItem& item : m_items) {
        FlexSpan& span = item.cross;
        const AlignSelf align = resolveAlignment(item.style.alignSelf, alignment);
        const double room = crossSize - span.startMargin - span.endMargin;
        // A stretched item applies its limits last, so its minimum may exceed the room; other
        // items are capped by the room last.
        if (align == AlignSelf::Stretch && item.autoCrossSize)
            span.size = span.limits.apply(std::max(room, 0.0));
        else
            span.size = std::min(std::max(room, 0.0), span.limits.apply(span.size));

        span.position = offset + span.startMargin;
        if (align == AlignSelf::FlexEnd)
            span.position += room - span.size;
        else if (align == AlignSelf::Center)
            span.position += (room - span.size) / 2;
    }
}

} // namespace html_layout
