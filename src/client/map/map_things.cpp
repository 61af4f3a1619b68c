/*
 * Keeps the map's things in place: missiles in a list for each floor, other things on tiles, and
 * known creatures also in a table by id. Changes of items are passed on to the minimap and the
 * ambient sounds, the loss of an opaque thing to the views. A removal looks a thing up by the
 * position stored in it, so that position must match the place where it is kept.
 */
#include "client/map/map.h"
#include "client/map/map_observer.h"
#include "client/map/minimap.h"
#include "client/map/tile.h"
#include "client/things/creature.h"
#include "client/things/item.h"
#include "client/things/missile.h"

#include <algorithm>
#include <utility>

TilePtr Map::getOrCreateTile(const Position& position)
{
    const TilePtr& tile = getTile(position);
    return tile ? tile : createTile(position);
}

// A negative floor selects all floors. The result holds its own pointers, so tiles may be added or
// erased while a caller goes through it.
std::vector<TilePtr> Map::getTiles(int8_t floor) const
{
    std::vector<TilePtr> tiles;
    for (size_t z = 0; z < m_tiles.getFloorCount(); ++z) {
        if (floor < 0 || std::cmp_equal(z, floor))
            m_tiles.forEachTile(z, [&](const TilePtr& tile) { tiles.push_back(tile); });
    }
    return tiles;
}

void Map::cleanTile(const Position& position)
{
    if (!m_tiles.contains(position))
        return;

    // Copied because the argument may refer into the tile that is erased below.
    const Position cleaned = position;
    // Held by value, so the tile outlives its removal from the store.
    if (const TilePtr tile = getTile(cleaned)) {
        tile->clean();
        if (!tile->isDrawable() && !tile->hasElevation())
            m_tiles.erase(*tile);
        notifyTileUpdate(cleaned);
    } else if (m_tiles.hasBlock(cleaned)) {
        // The block exists but the tile does not: the minimap's entry is overwritten with that of
        // an obstacle without colour.
        g_minimap.updateTile(cleaned, nullptr);
    }

    purgeLabels([cleaned](const Position& place) { return place == cleaned; });
    if (m_soundObserver)
        m_soundObserver->invalidateAmbientPosition(cleaned);
}

// A colour byte of 0 counts as none, and the minimap's memory answers instead. With 0 on the tile
// and 129 remembered the result is 129; where nothing is known it is 255, the minimap's mark for
// no colour.
int Map::getMinimapColor(const Position& position) const
{
    const TilePtr& tile = getTile(position);
    const int color = tile ? tile->getMinimapColorByte() : 0;
    return color != 0 ? color : g_minimap.getTile(position).color;
}

void Map::addThing(const ThingPtr& thing, const Position& position, int16_t stackPos)
{
    if (!thing || (thing->isItem() && thing->getId() == 0))
        return;

    // Missiles belong to a floor, so no tile is created for them and stackPos has no effect.
    if (thing->isMissile()) {
        if (position.z >= m_missilesByFloor.size())
            return;
        m_missilesByFloor[position.z].push_back(std::static_pointer_cast<Missile>(thing));
        thing->setPosition(position);
        thing->onAppear();
        return;
    }

    const TilePtr tile = getOrCreateTile(position);
    // An effect is dropped on a tile without ground unless m_floatingEffect is set.
    if (!tile || (thing->isEffect() && !m_floatingEffect && !tile->getGround()))
        return;
    const bool isItem = thing->isItem();
    tile->addThing(thing, stackPos);
    if (isItem)
        notifyItemsChange(tile);
}

ThingPtr Map::getThing(const Position& position, int16_t stackPos) const
{
    const TilePtr& tile = getTile(position);
    return tile ? tile->getThing(stackPos) : nullptr;
}

bool Map::removeThing(const ThingPtr& thing)
{
    if (!thing)
        return false;
    if (thing->isMissile())
        return removeMissile(*thing);

    // The argument may be the tile's own pointer, which the removal overwrites.
    const ThingType* type = thing->getThingType();
    const bool wasOpaque = type != nullptr && type->isOpaque();
    const bool isItem = thing->isItem();
    const TilePtr tile = getTile(thing->getStoredPosition());
    if (!tile || !tile->removeThing(thing))
        return false;

    // The views hear of it after the tile has let the thing go, so what they work out again no
    // longer counts it as cover.
    if (wasOpaque) {
        for (MapObserver* view : m_views)
            view->onCoveringChange();
    }
    if (isItem)
        notifyItemsChange(tile);
    return true;
}

// Where there is no tile, getThing gives null and removeThing answers false.
bool Map::removeThingByPos(const Position& position, int16_t stackPos)
{
    return removeThing(getThing(position, stackPos));
}

bool Map::removeMissile(const Thing& missile)
{
    const size_t floor = missile.getStoredPosition().z;
    if (floor >= m_missilesByFloor.size())
        return false;

    std::vector<MissilePtr>& missiles = m_missilesByFloor[floor];
    // Compared by address, so an equal missile elsewhere in the list is not taken for this one.
    const auto found = std::ranges::find_if(missiles, [&](const MissilePtr& other) { return other.get() == &missile; });
    if (found == missiles.end())
        return false;
    // The list may hold the last pointer to the missile, so the parameter must not be used after
    // this.
    missiles.erase(found);
    return true;
}

void Map::notifyItemsChange(const TilePtr& tile) const
{
    // The minimap sums up the tile as it is now, so this must come after the change.
    g_minimap.updateTile(tile->getPosition(), tile);
    if (m_soundObserver)
        m_soundObserver->invalidateAmbientPosition(tile->getPosition());
}

// A creature stands for the top thing of its tile. Whatever the target is, it gets the colour only
// if it is an item.
void Map::colorizeThing(const ThingPtr& thing, Color color)
{
    ThingPtr target = thing;
    if (thing && thing->isCreature()) {
        const TilePtr& tile = getTile(thing->getStoredPosition());
        target = tile ? tile->getTopThing() : nullptr;
    }
    if (target && target->isItem())
        static_cast<Item&>(*target).setColor(color);
}

// Keeps the first match of each position, yet counts every match towards the maximum: if the first
// matching tile holds three such items and the maximum is 3, the result has one entry.
std::unordered_map<Position, ItemPtr> Map::findItemsById(uint16_t id, uint32_t maximum) const
{
    std::unordered_map<Position, ItemPtr> found;
    uint32_t count = 0;
    for (const TilePtr& tile : getTiles()) {
        for (const ThingPtr& thing : tile->getThings()) {
            if (!thing->isItem() || thing->getId() != id)
                continue;
            found.try_emplace(tile->getPosition(), std::static_pointer_cast<Item>(thing));
            if (++count >= maximum)
                return found;
        }
    }
    return found;
}

// Gives the live list, so adding or removing missiles on that floor while going through it would
// invalidate the iteration. A floor out of range gets a shared empty list.
const std::vector<MissilePtr>& Map::getFloorMissiles(int floor) const
{
    static const std::vector<MissilePtr> none;
    return floor >= 0 && std::cmp_less(floor, m_missilesByFloor.size()) ? m_missilesByFloor[floor] : none;
}

// A creature's destructor may run scripts, so the table lets go of one only after it has changed.

void Map::addCreature(const CreaturePtr& creature)
{
    // A creature with the same id is replaced; it is released at the end of this statement, when
    // the table already holds the new one.
    if (creature)
        std::exchange(m_knownCreatures[creature->getId()], creature).reset();
}

void Map::removeCreatureById(uint32_t id)
{
    // extract unlinks the entry and returns it as a temporary, which is destroyed once the table
    // is whole again.
    if (id != 0)
        m_knownCreatures.extract(id);
}

CreaturePtr Map::getCreatureById(uint32_t id) const
{
    const auto found = m_knownCreatures.find(id);
    return found != m_knownCreatures.end() ? found->second : nullptr;
}

std::vector<CreaturePtr> Map::getCreatures() const
{
    std::vector<CreaturePtr> creatures;
    creatures.reserve(m_knownCreatures.size());
    for (const auto& [id, creature] : m_knownCreatures)
        creatures.push_back(creature);
    return creatures;
}
