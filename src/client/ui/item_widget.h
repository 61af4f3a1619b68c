#pragma once

#include "client/ui/thing_widget.h"

/// Shows an item, with its count, the time that it has left and its charges written over it.
class UIItem final : public UIScaledThing {
public:
    // These fire "onItemChange", with or without an item.

    /// Reuses the item that is shown; 0 drops it.
    void setItemId(int id);
    void setItemCount(int countOrSubType);
    void setItem(const ItemPtr& item);
    void clearItem() { setItemId(0); }

    ItemPtr getItem() const { return m_item; }
    int getItemCount() const;
    int getItemSubType() const;
    int getItemCountOrSubType() const;

    /// A number above 0 is written in place of the item's count, until the item is set again.
    void setDisplayCount(int count) { m_displayCount = count; }
    void setShowCount(bool show) { m_showCount = show; }
    void setShowDuration(bool show) { setAndRepaint(m_showDuration, show); }
    void setShowCharges(bool show) { setAndRepaint(m_showCharges, show); }
    /// A value of `Flip`.
    void setFlipDirection(uint8_t direction) { setAndRepaint(m_flipDirection, direction); }
    uint8_t getFlipDirection() const { return m_flipDirection; }

    static std::string formatCount(int count);
    static std::string formatDuration(uint32_t seconds);

protected:
    Thing* getThing() const override;
    void drawThing() override;
    void onStyleApply(std::string_view styleName, const QVMLNodePtr& styleNode) override;

private:
    void drawNumbers(const BitmapFont& font) const;

    ItemPtr m_item;
    /// The item is given this id again before each drawing.
    uint16_t m_itemId = 0;
    int m_displayCount = 0;
    bool m_showCount = true;
    bool m_showDuration = false;
    bool m_showCharges = false;
    uint8_t m_flipDirection = 0;
};
