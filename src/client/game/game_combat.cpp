/*
 * Keeps the player's attack and follow targets and the combat modes, and tells both the server and
 * Lua when they change. A request from the client goes through pursue or changeMode, which store
 * the new value before they send it. Messages from the server enter through the process methods.
 * Attack and follow exclude each other: taking up one drops the other first.
 */
#include "client/assets/game_version.h"
#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/game/requests/request.h"
#include "client/protocol/protocol_game.h"
#include "framework/script/lua_events.h"

#include <utility>

namespace {

/// From this protocol version on, the sequence number of an attack is its target's id.
constexpr int sequenceIsTargetVersion = 963;

} // namespace

// Asking for the target already held cancels it, as a null target does.
void Game::pursue(Pursuit pursuit, CreaturePtr target)
{
    const LocalPlayerPtr player = getLocalPlayer();
    if (!canPerformGameAction() || target == player)
        return;
    if (target == m_state.targets[pursuit])
        target = nullptr;

    // The call with null goes through this whole method, so the server gets a cancel for the other
    // pursuit before the new request. Below version 963 that uses up a number too: from 4, the
    // cancel takes 5 and the new target 6.
    if (const Pursuit other = pursuit == Attack ? Follow : Attack; target && hasTarget(other))
        pursue(other, nullptr);
    if (isPlaying(player))
        setTarget(pursuit, target);
    // setTarget runs Lua handlers, which may have ended the game, so the player is checked again
    // before anything is sent.
    if (!isPlaying(player))
        return;
    player->stopAutoWalk();

    const uint32_t sequence = nextAttackSequence(target);
    Request request(pursuit == Attack ? ClientOpcode::Attack : ClientOpcode::Follow);
    request.u32(target ? target->getId() : 0);
    if (hasFeature(Feature::AttackSequence))
        request.u32(sequence);
    request.send();
}

void Game::cancelAttackAndFollow()
{
    const LocalPlayerPtr player = getLocalPlayer();
    if (!canPerformGameAction())
        return;
    if (isFollowing())
        setTarget(Follow, nullptr);
    if (isAttacking())
        setTarget(Attack, nullptr);
    player->stopAutoWalk();
    if (Request(ClientOpcode::CancelAttackAndFollow).send())
        g_lua.callGlobalField("g_game", "onCancelAttackAndFollow");
}

void Game::processAttackCancel(uint32_t sequence)
{
    // A sequence of 0 cancels whatever is attacked. Another number must match the latest, so a
    // late cancel for attack 7 leaves attack 8 alone.
    if (isAttacking() && (sequence == 0 || sequence == m_state.attackSequence))
        cancelAttack();
}

bool Game::hasTarget(Pursuit pursuit) const
{
    const CreaturePtr& target = m_state.targets[pursuit];
    return target && !target->isRemoved();
}

void Game::setTarget(Pursuit pursuit, const CreaturePtr& target)
{
    const std::string_view event = pursuit == Attack ? "onAttackingCreatureChange" : "onFollowingCreatureChange";
    // The new target is stored before the event, so a handler that asks the game already sees it;
    // setting the same target again raises no event.
    if (const CreaturePtr old = std::exchange(m_state.targets[pursuit], target); old != target)
        g_lua.callGlobalField("g_game", event, target, old);
}

uint32_t Game::nextAttackSequence(const CreaturePtr& target)
{
    // From version 963 on, a null target leaves the last id in place.
    if (protocolVersion() < sequenceIsTargetVersion)
        ++m_state.attackSequence;
    else if (target)
        m_state.attackSequence = target->getId();
    return m_state.attackSequence;
}

void Game::processPlayerModes(CombatModes modes)
{
    m_state.modes = modes;
    g_lua.callGlobalField("g_game", "onFightModeChange", modes.fight);
    g_lua.callGlobalField("g_game", "onChaseModeChange", modes.chase);
    g_lua.callGlobalField("g_game", "onSafeFightChange", modes.safeFight);
    g_lua.callGlobalField("g_game", "onPVPModeChange", modes.pvp);
}

template<class Mode>
void Game::changeMode(Mode& stored, Mode mode, std::string_view event)
{
    if (!canPerformGameAction() || stored == mode)
        return;
    // Must come before sendCombatModes, which reads the stored modes rather than taking an
    // argument.
    stored = mode;
    sendCombatModes();
    g_lua.callGlobalField("g_game", event, mode);
}

void Game::setFightMode(Qvn::FightModes mode)
{
    changeMode(m_state.modes.fight, mode, "onFightModeChange");
}

void Game::setChaseMode(Qvn::ChaseModes mode)
{
    changeMode(m_state.modes.chase, mode, "onChaseModeChange");
}

void Game::setSafeFight(bool safe)
{
    changeMode(m_state.modes.safeFight, safe, "onSafeFightChange");
}

void Game::setPVPMode(Qvn::PVPModes mode)
{
    if (hasFeature(Feature::PvpModes))
        changeMode(m_state.modes.pvp, mode, "onPVPModeChange");
}

void Game::sendCombatModes()
{
    const CombatModes& modes = m_state.modes;
    // This feature drops the fight mode from the front and makes the PVP mode mandatory at the
    // end, whether or not PvpModes is on.
    const bool withoutFightMode = hasFeature(Feature::ModesWithoutFightMode);

    Request request(m_protocol, ClientOpcode::ChangeFightModes);
    if (!withoutFightMode)
        request.u8(modes.fight);
    request.u8(modes.chase).flag(modes.safeFight);
    if (withoutFightMode || hasFeature(Feature::PvpModes))
        request.u8(modes.pvp);
    request.send();
}
