/*
 * Answers questions about a tile without changing it: which thing a look, use or move would pick,
 * whether one can walk or shoot there, and what the ground and minimap show. Most answers come
 * from a search through the stack, whose order decides the result: scenery lies first, then
 * creatures, then common items with the newest in front. The first common item found is therefore
 * the topmost one. Flags spare some of the searches.
 */
#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/map/map.h"
#include "client/map/minimap_block.h"
#include "client/map/neighbours.h"
#include "client/map/tile.h"
#include "client/things/item.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int defaultGroundSpeed = 100;

/// Ground, borders, bottom and top items: what belongs to the place rather than lying or standing on it.
bool isScenery(const ThingPtr& thing)
{
    return !thing->isCreature() && !thing->isCommonItem();
}

/// From the bottom up; null when there is none.
template<class Predicate>
ThingPtr findFirst(const std::vector<ThingPtr>& things, Predicate matches)
{
    const auto found = std::ranges::find_if(things, matches);
    return found != things.end() ? *found : nullptr;
}

// The cast is unchecked, so `isKind` must hold for nothing but objects of type T.
template<class T>
std::vector<std::shared_ptr<T>> selectAll(const std::vector<ThingPtr>& things, bool (Thing::*isKind)() const)
{
    std::vector<std::shared_ptr<T>> selected;
    for (const ThingPtr& thing : things) {
        if (((*thing).*isKind)())
            selected.push_back(std::static_pointer_cast<T>(thing));
    }
    return selected;
}

// Creatures that are passable or cannot be seen do not stand in the way.
bool isBlockingCreature(const ThingPtr& thing)
{
    if (!thing->isCreature())
        return false;
    const auto& creature = static_cast<const Creature&>(*thing);
    return !creature.isPassable() && creature.canBeSeen();
}

} // namespace

ThingPtr Tile::getThing(int stackPos) const
{
    return stackPos >= 0 && stackPos < getThingCount() ? m_things[stackPos] : nullptr;
}

int Tile::getThingStackPos(const ThingPtr& thing) const
{
    const auto found = std::ranges::find(m_things, thing);
    return found != m_things.end() ? static_cast<int>(found - m_things.begin()) : -1;
}

std::vector<ItemPtr> Tile::getItems() const
{
    return selectAll<Item>(m_things, &Thing::isItem);
}

std::vector<CreaturePtr> Tile::getCreatures() const
{
    return selectAll<Creature>(m_things, &Thing::isCreature);
}

// Looks at the bottom thing alone; a ground item higher up does not count. getGround relies on
// this when it returns the front of the stack.
const Thing* Tile::findGround() const
{
    const Thing* bottom = isEmpty() ? nullptr : m_things.front().get();
    return bottom && bottom->isItem() && bottom->isGround() ? bottom : nullptr;
}

ItemPtr Tile::getGround() const
{
    return findGround() ? std::static_pointer_cast<Item>(m_things.front()) : nullptr;
}

// Without common items the last thing of the stack is the top one; an empty tile gives null.
ThingPtr Tile::getTopThing() const
{
    const ThingPtr item = findFirst(m_things, &Thing::isCommonItem);
    return item ? item : getThing(getThingCount() - 1);
}

// Creatures precede common items in the stack, so a creature wins over an item. When nothing
// qualifies, the bottom thing is the answer, or null on an empty tile.
ThingPtr Tile::getTopLookThing() const
{
    const ThingPtr found =
        findFirst(m_things, [](const ThingPtr& thing) { return !thing->isIgnoreLook() && !isScenery(thing); });
    return found ? found : getThing(0);
}

ThingPtr Tile::getTopUseThing() const
{
    // One pass for both conditions: whichever thing comes first in the stack wins, so a forced one
    // among the scenery goes before a common item.
    for (const ThingPtr& thing : m_things) {
        if (thing->isForceUse() || (thing->isCommonItem() && !thing->isSplash()))
            return thing;
    }
    // Stops above index 0, because the bottom thing is returned in the end whatever its kind.
    for (int index = getThingCount() - 1; index > 0; --index) {
        if (!m_things[index]->isSplash() && !m_things[index]->isCreature())
            return m_things[index];
    }
    return getThing(0);
}

ThingPtr Tile::getTopMoveThing() const
{
    // If the newest common item cannot be moved, the thing just before it in the stack is taken,
    // which may be a creature or scenery. A creature is otherwise considered only when there are
    // no common items.
    if (const auto item = std::ranges::find_if(m_things, &Thing::isCommonItem); item != m_things.end())
        return item != m_things.begin() && (*item)->isNotMoveable() ? *std::prev(item) : *item;
    const ThingPtr creature = findFirst(m_things, &Thing::isCreature);
    return creature ? creature : getThing(0);
}

ThingPtr Tile::getTopMultiUseThing() const
{
    if (isEmpty())
        return nullptr;
    if (CreaturePtr creature = getTopCreature())
        return creature;
    if (ThingPtr forced = findFirst(m_things, &Thing::isForceUse))
        return forced;
    // Creatures have been dealt with above, so this finds the newest common item. A splash gives
    // way to the thing before it, unless it is the first in the stack.
    if (const auto loose = std::ranges::find_if_not(m_things, isScenery); loose != m_things.end())
        return loose != m_things.begin() && (*loose)->isSplash() ? *std::prev(loose) : *loose;

    const ThingPtr found =
        findFirst(m_things, [](const ThingPtr& thing) { return !thing->isGround() && !thing->isOnTop(); });
    return found ? found : m_things.front();
}

// Other creatures come before the local player, and standing ones before walkers, of which the one
// added last is chosen. The neighbours are searched only if this tile yields nothing.
CreaturePtr Tile::getTopCreature(bool checkAround) const
{
    if (hasCreatures()) {
        ThingPtr standing =
            findFirst(m_things, [](const ThingPtr& thing) { return thing->isCreature() && !thing->isLocalPlayer(); });
        if (!standing)
            standing = findFirst(m_things, &Thing::isCreature);
        if (standing)
            return std::static_pointer_cast<Creature>(standing);
        if (!m_walkingCreatures.empty())
            return m_walkingCreatures.back();
    }
    return checkAround ? findDepartingCreature() : nullptr;
}

// A creature in mid-step is already in the stack of the tile it goes to, so the neighbours are
// asked for one that came from here. At a progress of 0.5 it is still found, at 0.75 no longer.
CreaturePtr Tile::findDepartingCreature() const
{
    constexpr float stillHereProgress = 0.75F;
    for (const Position& position : neighboursOf(m_position)) {
        const TilePtr& neighbour = g_map.getTile(position);
        if (!neighbour)
            continue;
        for (const CreaturePtr& creature : neighbour->getCreatures()) {
            if (creature->isWalking() && creature->getLastStepFromPosition() == m_position &&
                creature->getStepProgress() < stillHereProgress)
                return creature;
        }
    }
    return nullptr;
}

bool Tile::isDrawable() const
{
    return !m_things.empty() || !m_walkingCreatures.empty() || !m_effects.empty() || hasAttachedEffects();
}

// A tile without ground is never walkable. Walkers do not block, since the search covers the stack
// alone.
bool Tile::isWalkable(bool ignoreCreatures) const
{
    if (has(NotWalkable) || !findGround())
        return false;
    return ignoreCreatures || !hasCreatures() || std::ranges::none_of(m_things, isBlockingCreature);
}

bool Tile::isFullyOpaque() const
{
    return isFullGround() || std::ranges::any_of(m_things, [](const ThingPtr& thing) {
               const ThingType* type = thing->getThingType();
               return type != nullptr && type->isOpaque();
           });
}

// The first ground or bottom item decides, but a thing to be ignored by looks that comes before it
// makes the answer false. An empty tile is not clickable.
bool Tile::isClickable() const
{
    for (const ThingPtr& thing : m_things) {
        if (thing->isIgnoreLook())
            return false;
        if (thing->isGround() || thing->isOnBottom())
            return true;
    }
    return false;
}

bool Tile::hasFloorChange() const
{
    return std::ranges::any_of(m_things, [](const ThingPtr& thing) { return thing->hasFlag(ThingFlag::FloorChange); });
}

int Tile::getGroundSpeed() const
{
    const Thing* ground = findGround();
    return ground ? ground->getThingType()->getGroundSpeed() : defaultGroundSpeed;
}

uint8_t Tile::getMinimapColorByte() const
{
    // Goes from the top down, so the uppermost scenery with a colour wins. With a ground of 24, a
    // border of 86 and a bottom item of 0, the answer is 86.
    for (auto thing = m_things.rbegin(); thing != m_things.rend(); ++thing) {
        if (!isScenery(*thing))
            continue;
        if (const auto color = static_cast<uint8_t>((*thing)->getThingType()->getMinimapColor()); color != 0)
            return color;
    }
    return MinimapTile::noColor;
}

// The distance is the larger of the two offsets: from (100, 100) to (103, 101) it is 3, so a limit
// of 3 passes and 2 does not. Floors are not counted in it. The sight test runs only when the
// distance fits, and without a local player the answer is false.
bool Tile::canShoot(int distance) const
{
    const CreaturePtr player = g_game.getLocalPlayer();
    if (!player)
        return false;

    const Position from = player->getPosition();
    const int64_t steps = std::max(std::abs(int64_t{from.x} - m_position.x), std::abs(int64_t{from.y} - m_position.y));
    return (distance <= 0 || steps <= distance) && g_map.isSightClear(from, m_position);
}
