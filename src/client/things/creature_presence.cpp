/*
 * Tells scripts whether a creature came, went, walked or was moved elsewhere. onDisappear() notes
 * the position and queues finishDisappearance(); an onAppear() that comes first cancels that event
 * and compares the old position with the new one. m_presence.removed is set when the queued event
 * runs and cleared when the creature appears.
 */
#include "client/game/game.h"
#include "client/map/map.h"
#include "client/things/creature.h"
#include "framework/core/event_dispatcher.h"
#include "framework/script/lua_events.h"
#include "framework/sound/sound_manager.h"

#include <cstdlib>

namespace {

bool areNeighbours(const Position& a, const Position& b)
{
    // Diagonal neighbours count, and so does the same cell: (100, 100, 7) and (101, 99, 7) pass.
    return a.z == b.z && std::abs(int64_t{a.x} - b.x) <= 1 && std::abs(int64_t{a.y} - b.y) <= 1;
}

} // namespace

void Creature::onAppear()
{
    // The queued event holds a shared pointer, perhaps the last one, and cancelling may release
    // it.
    const CreaturePtr keepAlive = asCreature();
    cancelEvent(m_presence.disappearEvent);

    const Position from = m_presence.oldPosition;
    const Position to = m_position;
    if (m_cameraFollowing && from != to)
        g_map.requestVisibleTilesCacheUpdate();

    if (m_presence.removed) {
        stopWalk();
        m_presence.removed = false;
        callLuaField("onAppear");
    } else if (from == to) {
        // Only its place in the stack has changed.
    } else if (m_presence.mayAppearWalking && areNeighbours(from, to)) {
        // Used up by one step; a later move needs the flag set again.
        m_presence.mayAppearWalking = false;
        walk(from, to);
        callLuaField("onWalk", from, to);
    } else {
        stopWalk();
        callLuaField("onDisappear");
        callLuaField("onAppear");
    }
}

void Creature::onDisappear()
{
    CreaturePtr self = asCreature();
    cancelEvent(m_presence.disappearEvent);
    m_presence.oldPosition = m_position;
    m_presence.disappearEvent = g_dispatcher.addEvent([self = std::move(self)] { self->finishDisappearance(); });
}

void Creature::finishDisappearance()
{
    m_presence.disappearEvent = nullptr;
    // Set before the handlers run, because one that puts the creature back clears it through
    // onAppear().
    m_presence.removed = true;
    stopWalk();
    callLuaField("onDisappear");
    // A handler has put the creature back; a tile holds it by its position.
    if (!m_presence.removed)
        return;

    // The local player keeps its last position.
    if (!isLocalPlayer())
        setPosition({});
    m_presence.oldPosition = {};

    if (g_game.getAttackingCreature().get() == this)
        g_game.attack(nullptr);
    else if (g_game.getFollowingCreature().get() == this)
        g_game.follow(nullptr);
}

void Creature::onPositionChange(const Position& newPosition, const Position& oldPosition)
{
    if (isLocalPlayer())
        g_sounds.onPlayerPositionChange(newPosition, oldPosition);
    callLuaFieldUncached("onPositionChange", newPosition, oldPosition);
}
