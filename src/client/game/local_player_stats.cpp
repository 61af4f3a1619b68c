/*
 * Stores the character's statistics and reports changes to the scripts. Most setters go through
 * update(), which compares, stores and then fires an event with new and old values; those whose
 * event has another shape call replace() and build the arguments themselves. Storing comes first
 * throughout, so getters called by a handler agree with the event. setStates() and setHealth()
 * also act on the walk, and so depend on the walking code's state.
 */
#include "client/assets/game_version.h"
#include "client/game/local_player.h"
#include "framework/core/logger.h"
#include "framework/script/lua_events.h"

#include <utility>

namespace {

/// The player state that changes the pace of the step under way.
constexpr uint64_t paceChangingState = 1U << 5;

/// Stores the value and tells whether it is a new one.
template<class T>
bool replace(T& stored, const T& value)
{
    if (stored == value)
        return false;
    stored = value;
    return true;
}

/// The three forms of a change event: the new value or pair, then the old one.
template<class T>
void update(LuaObject& player, std::string_view event, T& stored, T value)
{
    // The copy has to be taken before replace() overwrites the stored value, or the event would
    // report the new value twice.
    if (const T old = stored; replace(stored, value))
        player.callLuaField(event, value, old);
}

// Being no template, this overload wins over the one above for a Reserve, and so does the next one
// for a Progress. It spreads the pairs over four arguments: going from 150 of 200 to 120 of 200
// sends 120, 200, 150, 200.
void update(LuaObject& player, std::string_view event, Reserve& stored, Reserve reserve)
{
    if (const Reserve old = stored; replace(stored, reserve))
        player.callLuaField(event, reserve.value, reserve.maximum, old.value, old.maximum);
}

void update(LuaObject& player, std::string_view event, Progress& stored, Progress progress)
{
    if (const Progress old = stored; replace(stored, progress))
        player.callLuaField(event, progress.level, progress.percent, old.level, old.percent);
}

// Guards the index into m_skills, which runs from 0 to 16. Callers must return on false, before
// they form a reference to the element.
bool checkSkill(uint8_t skill)
{
    if (skill < LocalPlayer::skillCount)
        return true;
    g_logger.traceError("invalid skill");
    return false;
}

} // namespace

void LocalPlayer::setStates(uint64_t states)
{
    const uint64_t old = std::exchange(m_states, states);
    if (old == states)
        return;
    // The test looks at the new states alone, so any change that leaves this bit set updates the
    // step, while clearing the bit does not. With the bit worth 32, states of 33 pass and 1 does
    // not. A step that is merely predicted is left as it is.
    if ((states & paceChangingState) != 0 && isWalking() && m_serverWalking)
        updateWalk();
    callLuaField("onStatesChange", states, old);
}

void LocalPlayer::setHealth(uint32_t health, uint32_t maxHealth)
{
    const Reserve reserve{health, maxHealth};
    // Besides sparing the event, this return keeps a repeated report of a dead player from ending
    // the walk and extending the lock again.
    if (reserve == m_health)
        return;
    update(*this, "onHealthChange", m_health, reserve);

    if (!isDead())
        return;
    // A predicted step is ended at once on death, which also fires "onWalkFinish". A step that
    // came from the server runs on.
    if (isWalking() && isPreWalking())
        terminateWalk();
    lockWalk(walkPause);
}

void LocalPlayer::setMana(uint32_t mana, uint32_t maxMana)
{
    update(*this, "onManaChange", m_mana, {mana, maxMana});
}

void LocalPlayer::setManaShield(uint32_t manaShield, uint32_t maxManaShield)
{
    update(*this, "onManaShieldChange", m_manaShield, {manaShield, maxManaShield});
}

void LocalPlayer::setSoul(uint8_t soul)
{
    update(*this, "onSoulChange", m_soul, soul);
}

void LocalPlayer::setFreeCapacity(uint32_t capacity)
{
    update(*this, "onFreeCapacityChange", m_freeCapacity, capacity);
}

void LocalPlayer::setTotalCapacity(uint32_t capacity)
{
    update(*this, "onTotalCapacityChange", m_totalCapacity, capacity);
}

void LocalPlayer::setBaseCapacity(uint32_t capacity)
{
    // This event carries the new value without the old one, so update() does not fit.
    if (replace(m_baseCapacity, capacity))
        callLuaField("onBaseCapacityChange", capacity);
}

void LocalPlayer::setExperience(uint64_t experience)
{
    update(*this, "onExperienceChange", m_experience, experience);
}

void LocalPlayer::setExperienceRate(uint8_t type, uint16_t rate)
{
    // A type seen for the first time starts at 0, so a first rate of 0 goes unreported.
    if (replace(m_experienceRates[type], rate))
        callLuaField("onExperienceRateChange", type, rate);
}

void LocalPlayer::setLevel(uint16_t level, uint16_t percent)
{
    // The percent is stored and sent to the handlers in the server's unit; the conversion happens
    // in getLevelPercent().
    update(*this, "onLevelChange", m_level, {level, percent});
}

uint16_t LocalPlayer::getLevelPercent() const
{
    // With the feature on, the stored figure is in hundredths and the division drops the rest:
    // 4250 reads as 42.
    return hasFeature(Feature::WideLevelPercent) ? static_cast<uint16_t>(m_level.percent / 100) : m_level.percent;
}

void LocalPlayer::setMagicLevel(uint16_t level, uint16_t percent)
{
    update(*this, "onMagicLevelChange", m_magic.progress, {level, percent});
}

void LocalPlayer::setBaseMagicLevel(uint16_t level)
{
    update(*this, "onBaseMagicLevelChange", m_magic.baseLevel, level);
}

void LocalPlayer::setSkill(uint8_t skill, uint16_t level, uint16_t percent)
{
    if (!checkSkill(skill))
        return;
    Progress& stored = m_skills[skill].progress;
    // The skill number has to lead the arguments, which update() cannot do, so the old value is
    // saved by hand here.
    if (const Progress old = stored; replace(stored, {level, percent}))
        callLuaField("onSkillChange", skill, level, percent, old.level, old.percent);
}

void LocalPlayer::setBaseSkill(uint8_t skill, uint16_t baseLevel)
{
    if (!checkSkill(skill))
        return;
    if (const uint16_t old = std::exchange(m_skills[skill].baseLevel, baseLevel); old != baseLevel)
        callLuaField("onBaseSkillChange", skill, baseLevel, old);
}

void LocalPlayer::setStamina(uint16_t stamina)
{
    update(*this, "onStaminaChange", m_stamina, stamina);
}

void LocalPlayer::setRegenerationTime(uint16_t time)
{
    update(*this, "onRegenerationChange", m_regenerationTime, time);
}

void LocalPlayer::setOfflineTrainingTime(uint16_t time)
{
    update(*this, "onOfflineTrainingChange", m_offlineTrainingTime, time);
}

void LocalPlayer::setFlatDamageHealing(uint16_t value)
{
    // From here on the events of the combat values carry the new values alone.
    if (replace(m_combat.flatDamageHealing, value))
        callLuaField("onFlatDamageHealingChange", value);
}

void LocalPlayer::setAttackInfo(uint16_t value, uint8_t element)
{
    if (replace(m_combat.attack, {value, element}))
        callLuaField("onAttackInfoChange", value, element);
}

void LocalPlayer::setConvertedDamage(double damage, uint8_t element)
{
    // The damage is compared exactly, so even a tiny difference counts as a change. The same holds
    // for the other values of type double below.
    if (replace(m_combat.convertedDamage, {damage, element}))
        callLuaField("onConvertedDamageChange", damage, element);
}

void LocalPlayer::setImbuements(const std::array<double, 5>& values)
{
    if (replace(m_combat.imbuements, values))
        callLuaField("onImbuementsChange", values[0], values[1], values[2], values[3], values[4]);
}

void LocalPlayer::setDefenseInfo(const DefenseInfo& defense)
{
    if (replace(m_combat.defense, defense)) {
        callLuaField("onDefenseInfoChange", defense.values[0], defense.values[1], defense.values[2], defense.factors[0],
                     defense.factors[1], defense.lastValue);
    }
}

void LocalPlayer::setCombatAbsorbValues(const AbsorbValues& values)
{
    // The map goes to the handler whole, unlike the arrays, which are spread over separate
    // arguments. An element missing from the new map counts as a change as well.
    if (replace(m_combat.absorbValues, values))
        callLuaField("onCombatAbsorbValuesChange", values);
}

void LocalPlayer::setForgeBonuses(const std::array<double, 3>& bonuses)
{
    if (replace(m_combat.forgeBonuses, bonuses))
        callLuaField("onForgeBonusesChange", bonuses[0], bonuses[1], bonuses[2]);
}
