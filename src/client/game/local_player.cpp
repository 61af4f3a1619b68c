/*
 * Keeps the character's profile values and tells the scripts when they change. The setters store
 * the new value before the event goes out, so a handler that asks a getter already sees it, and
 * the old value survives just as an argument. getGauges() copies the current values into one
 * struct.
 */
#include "client/game/local_player.h"

#include "client/map/map.h"
#include "framework/script/lua_events.h"

#include <cstdlib>
#include <utility>

void LocalPlayer::setPremium(bool premium)
{
    if (std::exchange(m_premium, premium) != premium)
        callLuaField("onPremiumChange", premium);
}

void LocalPlayer::setPlayerVocation(uint8_t vocation)
{
    if (const uint8_t old = std::exchange(m_playerVocation, vocation); old != vocation)
        callLuaField("onVocationChange", vocation, old);
}

void LocalPlayer::setSpells(const std::vector<uint16_t>& spells)
{
    if (spells != m_spells)
        callLuaField("onSpellsChange", spells, std::exchange(m_spells, spells));
}

void LocalPlayer::setBlessings(uint16_t blessings, uint8_t state)
{
    if (blessings == m_blessings && state == m_blessingsState)
        return;
    m_blessingsState = state;
    callLuaField("onBlessingsChange", blessings, std::exchange(m_blessings, blessings), state);
}

void LocalPlayer::setHarmony(uint8_t harmony)
{
    callLuaField("onHarmonyChange", harmony, std::exchange(m_harmony, harmony));
}

void LocalPlayer::setSerene(bool serene)
{
    callLuaField("onSereneChange", serene, std::exchange(m_serene, serene));
}

bool LocalPlayer::hasSight(const Position& position) const
{
    const AwareRange range = g_map.getAwareRange();
    // The subtraction is done in 64 bits, so a position left of or above the player gives a
    // negative distance instead of wrapping. The bounds are exclusive: with range.left at 8, a
    // tile 7 columns away is in sight and one 8 away is not.
    return position.z == m_position.z && std::abs(int64_t{position.x} - m_position.x) < range.left &&
           std::abs(int64_t{position.y} - m_position.y) < range.top;
}

PlayerGauges LocalPlayer::getGauges() const
{
    return {.vocation = m_playerVocation,
            .mana = m_mana.value,
            .maxMana = m_mana.maximum,
            .manaShield = m_manaShield.value,
            .maxManaShield = m_manaShield.maximum,
            .harmony = m_harmony,
            .serene = m_serene};
}
