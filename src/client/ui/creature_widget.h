#pragma once

#include "client/assets/direction.h"
#include "client/assets/outfit.h"
#include "client/ui/thing_widget.h"

/// Shows a creature, which may also stand on the map, or an outfit on a creature of its own. Each drawing makes the
/// widget's image colour the creature's marked colour.
class UICreature final : public UIThing {
public:
    void drawSelf(DrawPoolType pool) override;

    void setCreature(const CreaturePtr& creature);
    CreaturePtr getCreature() const { return m_creature; }
    /// Both make a creature when none is shown.
    void setOutfit(const Outfit& outfit);
    Outfit getOutfit();

    /// Also resizes the widget. With 0 the creature fills the padding rect.
    void setCreatureSize(uint8_t size);
    uint8_t getCreatureSize() const { return m_creatureSize; }
    void setDirection(Qvn::Direction direction);
    /// Turns no creature before the next `setOutfit`.
    void setOutfitDirection(uint8_t direction) { m_direction = static_cast<Qvn::Direction>(direction); }
    Qvn::Direction getDirection() const;
    /// Otherwise the creature stands in the bottom right corner.
    void setCenter(bool centered) { m_centered = centered; }
    bool isCentered() const { return m_centered; }

protected:
    Thing* getThing() const override;
    void onStyleApply(std::string_view styleName, const QVMLNodePtr& styleNode) override;

private:
    void drawCreature(Creature& creature) const;

    CreaturePtr m_creature;
    Outfit m_outfit;
    uint8_t m_creatureSize = 0;
    Qvn::Direction m_direction = Qvn::South;
    bool m_centered = true;
};
