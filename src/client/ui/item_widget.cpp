/*
 * Holds an item and draws it with up to three numbers on top. The item is either made or reused
 * for an id, or handed in ready-made; both ways reset the display count and then tell the script
 * through onItemChange. When drawing, drawThing brings the item's id and colour in line with the
 * widget before drawNumbers writes over the picture. Style keys reach the setters through a table.
 */
#include "client/ui/item_widget.h"

#include "client/assets/game_config.h"
#include "client/things/item.h"
#include "framework/graphics/text/bitmap_font.h"
#include "framework/script/lua_events.h"
#include "framework/ui/style/style_keys.h"

namespace {

constexpr Color countColor{191, 191, 191};
constexpr Point chargesOffset{2, 2};

constexpr StyleKey<UIItem> itemKeys[] = {
    {"item-id", setter<&UIItem::setItemId>},
    {"item-count", setter<&UIItem::setItemCount>},
    {"item-visible", setter<&UIItem::setThingVisible>},
    {"virtual", setter<&UIItem::setVirtual>},
    {"show-id", setter<&UIItem::setShowId>},
    {"always-show-count", setter<&UIItem::setShowCount>},
    {"flip-direction", setter<&UIItem::setFlipDirection>},
};

} // namespace

void UIItem::setItemId(int id)
{
    m_itemId = static_cast<uint16_t>(id);
    m_displayCount = 0;
    if (id == 0)
        m_item = nullptr;
    else if (m_item)
        m_item->setId(m_itemId);
    else
        m_item = Item::create(id);
    applyShader();
    // Comes last, so that the script's handler finds the widget in its new state.
    callLuaField("onItemChange");
}

void UIItem::setItemCount(int countOrSubType)
{
    if (m_item)
        m_item->setCount(countOrSubType);
    callLuaField("onItemChange");
}

void UIItem::setItem(const ItemPtr& item)
{
    m_item = item;
    m_displayCount = 0;
    if (item)
        m_itemId = static_cast<uint16_t>(item->getId());
    callLuaField("onItemChange");
}

int UIItem::getItemCount() const
{
    return m_item ? m_item->getCount() : 0;
}

int UIItem::getItemSubType() const
{
    return m_item ? m_item->getSubType() : 0;
}

int UIItem::getItemCountOrSubType() const
{
    return m_item ? m_item->getCountOrSubType() : 0;
}

Thing* UIItem::getThing() const
{
    return m_item.get();
}

// Cuts rather than rounds: 999 stays 999, 1005 becomes 1,005 and 10999 becomes 10K. Without the
// padding, 1005 would read 1,5.
std::string UIItem::formatCount(int count)
{
    if (count < 1000)
        return std::to_string(count);
    if (count < 10'000)
        return fmt::format("{},{:03d}", count / 1000, count % 1000);
    return fmt::format("{}K", count / 1000);
}

// Shows at most two units and cuts the rest: 3725 gives 1h02m, 125 gives 2m05 and 45 gives 45s.
std::string UIItem::formatDuration(uint32_t seconds)
{
    if (seconds >= 3600)
        return fmt::format("{}h{:02}m", seconds / 3600, seconds % 3600 / 60);
    if (seconds >= 60)
        return fmt::format("{}m{:02}", seconds / 60, seconds % 60);
    return fmt::format("{}s", seconds);
}

void UIItem::drawThing()
{
    // Needs an item to be set. As it can be shared with other code, its id may have changed since
    // the last drawing.
    if (m_item->getId() != m_itemId)
        m_item->setId(m_itemId);
    m_item->setColor(getColor());
    drawScaled(Flip{m_flipDirection});

    const BitmapFontPtr& countFont = g_gameConfig.getItemCountFont();
    // The configured font goes before the widget's own; with neither, the item is drawn without
    // numbers.
    if (const BitmapFontPtr& font = countFont ? countFont : m_text.font)
        drawNumbers(*font);
}

void UIItem::drawNumbers(const BitmapFont& font) const
{
    const Rect& rect = getRect();
    const int count = m_displayCount > 0 ? m_displayCount : m_item->getCount();
    // A display count is written even when it is 1, while the item's own count appears only from 2
    // on.
    if (m_showCount && (m_displayCount > 0 || count > 1))
        font.drawText(formatCount(count), rect, countColor, Fw::AlignBottomRight);

    if (const uint32_t seconds = m_item->getDurationTime(); m_showDuration && seconds != 0)
        font.drawText(formatDuration(seconds), rect, Color::white, Fw::AlignBottomLeft);

    if (const auto charges = static_cast<int32_t>(m_item->getCharges()); m_showCharges && charges != 0)
        font.drawText(std::to_string(charges), rect.translated(chargesOffset), Color::white, Fw::AlignTopLeft);
}

void UIItem::onStyleApply(std::string_view styleName, const QVMLNodePtr& styleNode)
{
    applyStyleKeys(itemKeys, *this, *styleNode);
    UIWidget::onStyleApply(styleName, styleNode);
}
