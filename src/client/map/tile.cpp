/*
 * Keeps the contents of one tile: the ordered stack of things, the walkers beside it, and what is
 * derived from the stack, namely flags, stack positions and draw elevation. A change to the stack
 * is followed by bringing the derived values and the selection mark up to date; the thing's own
 * hook and the Lua event come last, because handlers may change the tile again. Adding merges the
 * flags of the new thing into the old ones, while removal from the stack has to count them afresh.
 */
#include "client/map/tile.h"

#include "client/assets/game_config.h"
#include "client/assets/game_version.h"
#include "client/game/game.h"
#include "client/things/creature.h"
#include "client/things/effect.h"
#include "framework/script/lua_events.h"

#include <algorithm>

namespace {

/// What the server sends when it leaves the place to us.
constexpr int unspecifiedStackPos = 255;
/// From this client version on, a new creature goes behind the ones that are there.
constexpr int creaturesAppendVersion = 854;

} // namespace

void Tile::addThing(const ThingPtr& thing, int stackPos)
{
    if (!thing)
        return;
    if (thing->isEffect()) {
        addEffect(std::static_pointer_cast<Effect>(thing));
        return;
    }

    // Handlers may drop the tile from the map, and `thing` may refer into the stack.
    const LuaObjectPtr keepAlive = shared_from_this();
    const ThingPtr added = thing; // NOLINT(performance-unnecessary-copy-initialization)

    const size_t maxThings = g_gameConfig.setup().maxThings;
    const bool overflows = m_things.size() > maxThings;
    // The old target loses its mark before the stack changes; updateSelectionTarget chooses again
    // at the end.
    markSelectionTarget(Color::white);
    m_things.insert(m_things.begin() + static_cast<ptrdiff_t>(findStackIndex(*added, stackPos)), added);
    mergeThingFlags(*added);
    // The size was compared before the insertion, so this index exists: with a limit of 10 and 11
    // things before, index 10 of now 12 is removed.
    if (overflows)
        removeThing(m_things[maxThings]);
    renumberThings();

    added->setPosition(m_position);
    added->onAppear();
    if (added->hasFlag(ThingFlag::Elevation))
        updateDrawElevation();
    updateSelectionTarget();
    fireThingEvent("onAddThing", added);
}

// An explicit position wins over priority and is cut to the end of the stack: 7 in a stack of 3
// gives 3. Otherwise the thing goes before the first one whose priority reaches a bound. With
// priorities 0, 2, 2, 5 and a new thing of priority 2, appending looks for 3 or more and gives
// index 3, while not appending looks for 2 or more and gives index 1.
size_t Tile::findStackIndex(const Thing& thing, int stackPos) const
{
    if (stackPos >= 0 && stackPos != unspecifiedStackPos)
        return std::min(static_cast<size_t>(stackPos), m_things.size());

    const int priority = thing.getStackPriority();
    const bool append = stackPos == appendStackPos || priority < Thing::CreaturePriority ||
                        (priority == Thing::CreaturePriority && clientVersion() >= creaturesAppendVersion);
    const int firstPriorityAbove = append ? priority + 1 : priority;
    const auto place = std::ranges::find_if(
        m_things, [&](const ThingPtr& other) { return other->getStackPriority() >= firstPriorityAbove; });
    return static_cast<size_t>(place - m_things.begin());
}

// Effects are looked up first and leave without hooks, events or renumbering, as they are not in
// the stack. False means that the tile does not hold the thing, or that it is null.
bool Tile::removeThing(const ThingPtr& thing)
{
    if (!thing)
        return false;
    if (const auto effect = std::find(m_effects.begin(), m_effects.end(), thing); effect != m_effects.end()) {
        m_effects.erase(effect);
        return true;
    }

    const auto found = std::ranges::find(m_things, thing);
    if (found == m_things.end())
        return false;

    const LuaObjectPtr keepAlive = shared_from_this();
    // The argument may be a reference into m_things, as in addThing, and would name another
    // element after the erase.
    const ThingPtr removed = *found;
    markSelectionTarget(Color::white);
    // This is a plain pointer, so it must not outlive the removed thing; updateSelectionTarget
    // sets it anew.
    m_selectionTarget = nullptr;
    m_things.erase(found);
    removed->setStackPos(-1);
    removed->setMarked(Color::white);

    recomputeFlags();
    renumberThings();
    updateSelectionTarget();
    // At 0 nothing in the stack raised anything, so there is nothing to lower.
    if (m_drawElevation > 0)
        updateDrawElevation();

    removed->onDisappear();
    fireThingEvent("onRemoveThing", removed);
    return true;
}

void Tile::clean()
{
    const LuaObjectPtr keepAlive = shared_from_this();
    unlistTexts();
    if (hasAttachedWidgets())
        clearAttachedWidgets();

    // What a handler puts here meanwhile stays, so that it cannot keep us cleaning for ever.
    for (const ThingPtr& thing : std::vector(m_things))
        removeThing(thing);
    m_coveredNeighbours.clear();
    recomputeFlags();
}

void Tile::addWalkingCreature(const CreaturePtr& creature)
{
    // There is no test for duplicates: a creature added twice is listed twice, and each removal
    // takes out one entry.
    m_walkingCreatures.push_back(creature);
    mergeThingFlags(*creature);
}

void Tile::removeWalkingCreature(const CreaturePtr& creature)
{
    const auto found = std::ranges::find(m_walkingCreatures, creature);
    if (found == m_walkingCreatures.end())
        return;
    m_walkingCreatures.erase(found);
    recomputeFlags();
}

// Flags can only be set by mark, so clearing one means starting from zero. The count restarts too,
// since mergeThingFlags adds to it.
void Tile::recomputeFlags()
{
    m_flags = 0;
    m_elevatedCount = 0;
    for (const ThingPtr& thing : m_things)
        mergeThingFlags(*thing);
}

// Adds one thing to the summary without clearing anything. Effects contribute light and
// displacement only, and just items can block or raise the count of elevated things.
void Tile::mergeThingFlags(const Thing& thing)
{
    const ThingType* type = thing.getThingType();
    const auto is = [type](ThingFlag flag) { return type != nullptr && type->hasFlag(flag); };

    mark(HasLight, thing.hasLight());
    mark(HasDisplacement, is(ThingFlag::Displacement));
    if (thing.isEffect())
        return;

    // Without a type the size is 0 by 0, which counts as leaving the cell below.
    const int width = type ? type->getWidth() : 0;
    const int height = type ? type->getHeight() : 0;
    const bool onBottom = thing.isOnBottom();
    mark(HasCommonItem, thing.isCommonItem());
    mark(HasTopItem, thing.isOnTop());
    mark(HasCreature, thing.isCreature());
    mark(HasBottomItem, onBottom);
    mark(HookSouth, onBottom && is(ThingFlag::HookSouth));
    mark(HookEast, onBottom && is(ThingFlag::HookEast));
    // The sum is 4 for 2 by 2, and also for 1 by 3 and 3 by 1.
    mark(CoveringBorder, width + height == 4 && thing.isGroundBorder());
    mark(LyingCorpse, is(ThingFlag::LyingCorpse) && !hasFeature(Feature::NoCorpseRedraw));
    // Tested before this thing is counted itself, so a single elevated item does not set it; the
    // next thing merged does.
    mark(RaisedThing, m_elevatedCount > 0);
    mark(LeavesItsCell, width != 1 || height != 1 || is(ThingFlag::Elevation) || is(ThingFlag::Displacement));
    mark(TallThing, height > 1);
    mark(WideThing, width > 1);
    mark(VeryTallThing, height > 2);
    mark(VeryWideThing, width > 2);
    if (!thing.isItem())
        return;

    mark(NotWalkable, is(ThingFlag::NotWalkable));
    mark(NotPathable, is(ThingFlag::NotPathable));
    mark(BlocksProjectiles, is(ThingFlag::BlockProjectile));
    mark(FullGround, is(ThingFlag::FullGround));
    if (is(ThingFlag::Elevation))
        ++m_elevatedCount;
}

void Tile::renumberThings()
{
    int index = 0;
    for (const ThingPtr& thing : m_things)
        thing->setStackPos(index++);
}

void Tile::updateDrawElevation()
{
    int elevation = 0;
    for (const ThingPtr& thing : m_things)
        elevation = raisedBy(*thing, elevation);
    m_drawElevation = static_cast<uint8_t>(elevation);
}

// The sum is capped at each step: with a limit of 24, a thing of 8 lying at 20 gives 24, not 28.
int Tile::raisedBy(const Thing& thing, int elevation)
{
    if (!thing.hasFlag(ThingFlag::Elevation))
        return elevation;
    return std::min<int>(g_gameConfig.setup().maxElevation, elevation + thing.getElevation());
}

void Tile::fireThingEvent(std::string_view event, const ThingPtr& thing)
{
    if (g_game.isTileThingLuaCallbackEnabled())
        callLuaField(event, thing);
}
