/*
 * Places the events of a text, given as byte ranges, on the screen once the text is cut and
 * wrapped. mapWrappedText pairs each byte of a text with its place in the wrapped form; a table of
 * that shape lets updateRegions carry event ranges over to the drawn bytes. Regions and dashed
 * underlines are then built together, and serve the mouse lookup and the drawing until the next
 * update or clear.
 */
#include "framework/ui/text/text_events.h"

#include "framework/graphics/draw/draw_pool_manager.h"

#include <algorithm>
#include <optional>

TextIndexMap mapWrappedText(std::string_view text, std::string_view wrapped)
{
    TextIndexMap map{std::vector<int>(text.size() + 1), std::vector<int>(wrapped.size() + 1)};
    size_t inText = 0;
    size_t inWrapped = 0;
    while (true) {
        // The last write to an entry wins. For "ab cd" wrapped as "ab\ncd", the blank at 2 first
        // maps to the line feed at 2, then to the 'c' at 3, so toWrapped[2] ends as 3.
        map.toWrapped[inText] = static_cast<int>(inWrapped);
        map.toText[inWrapped] = static_cast<int>(inText);
        const bool hasText = inText < text.size();
        const bool hasWrapped = inWrapped < wrapped.size();
        if (!hasText && !hasWrapped)
            return map;

        const bool equal = hasText && hasWrapped && text[inText] == wrapped[inWrapped];
        const bool inserted = !equal && hasWrapped && (wrapped[inWrapped] == '\n' || wrapped[inWrapped] == '-');
        const bool dropped = !equal && !inserted && hasText && text[inText] == ' ';
        // At least one index moves on in every pass, so the loop ends. Bytes that differ for any
        // other reason count as a pair, and both sides advance.
        inText += hasText && !inserted ? 1 : 0;
        inWrapped += hasWrapped && !dropped ? 1 : 0;
    }
}

void TextEvents::updateRegions(std::span<const Rect> glyphs, std::string_view drawText, std::span<const int> positions)
{
    clearRegions();
    const size_t count = std::min(glyphs.size(), drawText.size());
    const auto toDrawn = [&](size_t index) {
        // Indexes past the table take its last entry, and the result never exceeds the glyphs at
        // hand.
        if (!positions.empty())
            index = static_cast<size_t>(positions[std::min(index, positions.size() - 1)]);
        return std::min(index, count);
    };

    for (const TextEvent& event : events) {
        std::optional<Rect> line;
        for (size_t i = toDrawn(event.start), end = toDrawn(event.end); i < end; ++i) {
            // A line feed closes the current rect, so an event over two lines gives two regions.
            // Without glyphs before it, an empty rect goes out, which addRegion drops.
            if (drawText[i] == '\n')
                addRegion(std::exchange(line, std::nullopt).value_or(Rect()), event);
            else
                line = line ? line->adjusted(0, 0, glyphs[i].width(), 0) : glyphs[i];
        }
        addRegion(line.value_or(Rect()), event);
    }
}

void TextEvents::addRegion(const Rect& rect, const TextEvent& event)
{
    if (rect.isEmpty())
        return;
    m_regions.push_back({rect, event.text});
    if (!event.underlined)
        return;

    constexpr int dashPeriod = 4;
    constexpr Size dashSize(2, 2);
    // A rect 10 pixels wide gets dashes at 0, 4 and 8.
    for (int x = 0; x < rect.width(); x += dashPeriod)
        m_underlines.addRect(Rect(rect.bottomLeft().translated(x, -1), dashSize));
}

void TextEvents::clearRegions()
{
    m_regions.clear();
    m_underlines.clear();
}

void TextEvents::translateRegions(Point offset)
{
    for (TextEventRegion& region : m_regions)
        region.rect.translate(offset);
}

std::string TextEvents::getTextAt(Point point) const
{
    const auto region =
        std::ranges::find_if(m_regions, [point](const auto& item) { return item.rect.contains(point); });
    return region != m_regions.end() ? region->text : std::string();
}

void TextEvents::drawUnderlines(Color color) const
{
    if (!m_underlines.empty())
        g_drawPool.addTexturedCoordsBuffer(nullptr, m_underlines, color);
}
