/*
 * Picks the one thing on a tile to mark as selected and paints the mark on it. The search tries
 * the top creature, then common, bottom and top items, and stops at the first hit. When the target
 * is recomputed, the old one turns white before the pointer is replaced, so no stale mark stays
 * behind. The target is a plain pointer that owns nothing, so it has to be recomputed while the
 * old thing still exists.
 */
#include "client/map/tile.h"
#include "client/things/creature.h"

namespace {

constexpr Color selectionColor = Color::yellow;

using Things = std::vector<ThingPtr>;

// Each finder gives the thing of one class that is worth marking; with `any`, whichever is drawn.

Thing* findCommonItem(const Things& things, bool any)
{
    for (const ThingPtr& thing : things) {
        if (thing->isCommonItem() && thing->canDraw() &&
            (any || !thing->isIgnoreLook() || thing->isUsable() || thing->hasLight()))
            return thing.get();
    }
    return nullptr;
}

Thing* findBottomItem(const Things& things, bool any)
{
    // From the back, so of several matching bottom items the last in the list wins.
    for (auto place = things.rbegin(); place != things.rend(); ++place) {
        Thing& thing = **place;
        if (thing.isOnBottom() && thing.canDraw() && (any || (!thing.isIgnoreLook() && !thing.isFluidContainer())))
            return &thing;
    }
    return nullptr;
}

Thing* findTopItem(const Things& things, bool any)
{
    // Stops at the first thing from the back that is not on top, so it relies on top items forming
    // the tail of the list.
    for (auto place = things.rbegin(); place != things.rend() && (*place)->isOnTop(); ++place) {
        Thing& thing = **place;
        if (thing.canDraw() && (any || (!thing.isIgnoreLook() && thing.hasFlag(ThingFlag::LensHelp))))
            return &thing;
    }
    return nullptr;
}

} // namespace

void Tile::select(TileSelectType type)
{
    m_selection = type;
    // Other modes mark whatever target the last `updateSelectionTarget` call left.
    if (type == TileSelectType::TopTile && !isEmpty())
        updateSelectionTarget(type);
    markSelectionTarget(selectionColor);
}

void Tile::unselect()
{
    // The target pointer is kept, so a later `select` can mark the same thing again.
    markSelectionTarget(Color::white);
    m_selection = TileSelectType::None;
}

bool Tile::updateSelectionTarget(TileSelectType type)
{
    if (isSelected())
        markSelectionTarget(Color::white);
    m_selectionTarget = findSelectionTarget(type);
    if (isSelected())
        markSelectionTarget(selectionColor);
    return m_selectionTarget != nullptr;
}

Thing* Tile::findSelectionTarget(TileSelectType type) const
{
    // A creature that only walks across is not ours to mark.
    if (const CreaturePtr creature = getTopCreature(); creature && getThingStackPos(creature) >= 0)
        return creature.get();

    const bool any = type == TileSelectType::TopTile;
    Thing* target = has(HasCommonItem) ? findCommonItem(m_things, any) : nullptr;
    if (!target && has(HasBottomItem))
        target = findBottomItem(m_things, any);
    if (!target && has(HasTopItem))
        target = findTopItem(m_things, any);
    // Last resort: in this mode a tile that holds things gets a target even if no finder matched.
    if (!target && any && !isEmpty())
        target = m_things.back().get();
    return target;
}

void Tile::markSelectionTarget(Color color) const
{
    if (m_selectionTarget)
        m_selectionTarget->setMarked(color);
}
