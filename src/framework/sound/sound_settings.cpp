/*
 * Reads the players' sound settings into a plain value and decides from it how loud a sound is and
 * whether it may play. Tables of member pointers link config keys to fields, and sound types to
 * the volume and switch that govern them. A type listed in `categories` is judged by type alone;
 * for the others it matters who caused the sound. A new setting or type thus mostly means a new
 * table row.
 */
#include "framework/sound/sound_settings.h"

#include "framework/config/config_manager.h"
#include "framework/util/strings.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

using enum ClientSoundType;
using Volume = int SoundSettings::*;
using Switch = bool SoundSettings::*;

// These three must stay consecutive and in this order, because isAudible() subtracts the first
// from a source to index BattleSwitches::bySource.
constexpr uint8_t ownBattle = 1;
constexpr uint8_t otherPlayers = 2;
constexpr uint8_t creatures = 3;

// Players' settings files hold these keys, uneven spelling and all.
constexpr std::pair<const char*, Volume> volumeKeys[] = {
    {"battleSoundOwnBattle", &SoundSettings::ownBattleVolume},
    {"battleSoundOtherPlayers", &SoundSettings::otherPlayersVolume},
    {"battleSoundCreature", &SoundSettings::creatureVolume},
    {"soundItems", &SoundSettings::itemVolume},
    {"soundEventVolume", &SoundSettings::eventVolume},
    {"soundUI", &SoundSettings::interfaceVolume},
    {"soundAmbience", &SoundSettings::ambienceVolume},
};

constexpr std::pair<const char*, Switch> switchKeys[] = {
    {"battleSoundOwnBattleSubChannelsAttack", &SoundSettings::ownAttack},
    {"battleSoundOwnBattleSoundSubChannelsHealing", &SoundSettings::ownHealing},
    {"battleSoundOwnBattleSoundSubChannelsSupport", &SoundSettings::ownSupport},
    {"battleSoundOwnBattleSoundSubChannelsWeapons", &SoundSettings::ownWeapons},
    {"battleSoundOtherPlayersSubChannelsAttack", &SoundSettings::othersAttack},
    {"battleSoundOtherPlayersSubChannelsHealing", &SoundSettings::othersHealing},
    {"battleSoundOtherPlayersSubChannelsSupport", &SoundSettings::othersSupport},
    {"battleSoundOtherPlayersSubChannelsWeapons", &SoundSettings::othersWeapons},
    {"battleSoundCreatureSubChannelsNoises", &SoundSettings::creatureNoises},
    {"battleSoundCreatureSubChannelsNoisesDeath", &SoundSettings::creatureDeaths},
    {"battleSoundCreatureSubChannelsAttacksAndSpells", &SoundSettings::creatureAttacks},
    {"soundFoodAndBeverages", &SoundSettings::foodAndBeverages},
    {"soundMoveItem", &SoundSettings::moveItem},
    {"soundUIsubChannelsInteractions", &SoundSettings::interactions},
    {"soundUIsubChannelsJoinLeaveParty", &SoundSettings::joinLeaveParty},
    {"soundUIsubChannelsVipLoginLogout", &SoundSettings::vipLoginLogout},
    // The first of these two keys gives the default of the second.
    {"soundNotificationUIInteractions", &SoundSettings::consoleMessages},
    {"soundNotificationConsoleMessages", &SoundSettings::consoleMessages},
    {"soundNotificationsubChannelsParty", &SoundSettings::party},
    {"soundNotificationsubChannelsGuild", &SoundSettings::guild},
    {"soundNotificationsubChannelsLocalChat", &SoundSettings::localChat},
    {"soundNotificationsubChannelsPrivateMessages", &SoundSettings::privateMessages},
    {"soundNotificationsubChannelsNPC", &SoundSettings::npc},
    {"soundNotificationsubChannelsGlobal", &SoundSettings::global},
    {"soundNotificationsubChannelsTeamFinder", &SoundSettings::teamFinder},
    {"soundNotificationsubChannelsRaidAnnouncements", &SoundSettings::raidAnnouncements},
    {"soundNotificationsubChannelsSystemAnnouncements", &SoundSettings::systemAnnouncements},
};

// For types whose switch depends on who causes the sound. A type with no row in either table has
// no switch at all and is silenced only by its volume.
struct BattleSwitches {
    ClientSoundType type;
    std::array<Switch, 3> bySource; ///< Own battle, other players, creatures; null is always on.
};

// Creatures have a single switch for attacks and spells, so healing, support and weapon sounds of
// theirs all follow creatureAttacks. Noises and deaths have no switch in the own-battle column and
// always pass there.
constexpr BattleSwitches battleSwitches[] = {
    {SpellAttack, {&SoundSettings::ownAttack, &SoundSettings::othersAttack, &SoundSettings::creatureAttacks}},
    {SpellHealing, {&SoundSettings::ownHealing, &SoundSettings::othersHealing, &SoundSettings::creatureAttacks}},
    {SpellSupport, {&SoundSettings::ownSupport, &SoundSettings::othersSupport, &SoundSettings::creatureAttacks}},
    {WeaponAttack, {&SoundSettings::ownWeapons, &SoundSettings::othersWeapons, &SoundSettings::creatureAttacks}},
    {CreatureNoise, {nullptr, &SoundSettings::creatureNoises, &SoundSettings::creatureNoises}},
    {CreatureDeath, {nullptr, &SoundSettings::creatureDeaths, &SoundSettings::creatureDeaths}},
    {CreatureAttack, {&SoundSettings::ownWeapons, &SoundSettings::othersWeapons, &SoundSettings::creatureAttacks}},
};

/// A category that is treated alike whoever causes it.
struct Category {
    ClientSoundType type;
    Volume volume;
    // Null means there is no switch, as for AmbienceStream and Event, which only their volume can
    // silence.
    Switch enabled = nullptr;
    // Such a type needs consoleMessages on as well as its own switch.
    bool isConsoleMessage = false;
};

// getVolume() and isAudible() both look here before they consider the source, so a type added here
// no longer follows the battle volumes or battleSwitches. VipList carries no console flag and is
// still heard with consoleMessages off.
constexpr Category categories[] = {
    {AmbienceStream, &SoundSettings::ambienceVolume},
    {FoodAndDrink, &SoundSettings::itemVolume, &SoundSettings::foodAndBeverages},
    {ItemMovement, &SoundSettings::itemVolume, &SoundSettings::moveItem},
    {Event, &SoundSettings::eventVolume},
    {Interface, &SoundSettings::interfaceVolume, &SoundSettings::interactions},
    {WhisperWithoutOpenChat, &SoundSettings::interfaceVolume, &SoundSettings::privateMessages, true},
    {ChatMessage, &SoundSettings::interfaceVolume, &SoundSettings::localChat, true},
    {Party, &SoundSettings::interfaceVolume, &SoundSettings::party, true},
    {VipList, &SoundSettings::interfaceVolume, &SoundSettings::vipLoginLogout},
    {RaidAnnouncement, &SoundSettings::interfaceVolume, &SoundSettings::raidAnnouncements, true},
    {ServerMessage, &SoundSettings::interfaceVolume, &SoundSettings::systemAnnouncements, true},
};

// Null when no row has the type. The first match wins, so a second row for the same type would
// have no effect. The row count is deduced from the array, and tables can grow without further
// changes.
template<class Row, size_t count>
const Row* findRow(const Row (&rows)[count], ClientSoundType type)
{
    const Row* row = std::find_if(rows, rows + count, [type](const Row& entry) { return entry.type == type; });
    return row == rows + count ? nullptr : row;
}

// Without a settings object the result is empty, which both readers below turn into their default.
std::string readSetting(const char* key)
{
    const ConfigPtr settings = g_configs.getSettings();
    return settings ? settings->getValue(key) : std::string();
}

// Empty, non-numeric and overflowing values all mean full volume: the two exceptions that
// std::stoi throws derive from std::logic_error. Text after the digits is ignored, so "50%" gives
// 50. No range is enforced here.
int readIntSetting(const char* key)
{
    const std::string value = readSetting(key);
    try {
        return value.empty() ? SoundSettings::fullVolume : std::stoi(value);
    } catch (const std::logic_error&) {
        return SoundSettings::fullVolume;
    }
}

// Case and surrounding blanks don't matter, so " TRUE " is true. Whatever is neither true nor
// false, such as "yes" or an empty value, gives the fallback.
bool readBoolSetting(const char* key, bool fallback)
{
    const std::string value = stdext::lowercase(stdext::trimmed(readSetting(key)));
    if (value == "true" || value == "1")
        return true;
    if (value == "false" || value == "0")
        return false;
    return fallback;
}

} // namespace

SoundSettings SoundSettings::read()
{
    SoundSettings settings;
    for (const auto& [key, volume] : volumeKeys)
        settings.*volume = readIntSetting(key);
    // The fallback is the field's value so far: its default, or what an earlier key for the same
    // field has set. If soundNotificationUIInteractions is "false" and
    // soundNotificationConsoleMessages is absent, consoleMessages ends up false; a "true" under
    // the second key would win. The table is therefore read strictly from top to bottom.
    for (const auto& [key, enabled] : switchKeys)
        settings.*enabled = readBoolSetting(key, settings.*enabled);
    return settings;
}

// Read from the config on every call and not kept in SoundSettings. Values outside the range are
// pulled to its ends, so -5 becomes 0.
int SoundSettings::readMasterVolume()
{
    return std::clamp(readIntSetting("soundMaster"), 0, fullVolume);
}

int SoundSettings::getVolume(uint8_t soundSource, ClientSoundType type) const
{
    if (const Category* category = findRow(categories, type))
        return this->*category->volume;
    // Source 0 counts as the player's own here, although isAudible() applies no battle switch to
    // it.
    if (soundSource <= ownBattle)
        return ownBattleVolume;
    if (soundSource == otherPlayers)
        return otherPlayersVolume;
    // Sources above 3 are unknown and get full volume.
    return soundSource == creatures ? creatureVolume : fullVolume;
}

bool SoundSettings::isAudible(uint8_t soundSource, ClientSoundType type) const
{
    // A volume of 1 is as silent as 0; 2 is the lowest that can be heard.
    if (getVolume(soundSource, type) <= 1)
        return false;

    const auto isOn = [this](Switch enabled) { return !enabled || this->*enabled; };
    // With `party` on but consoleMessages off, a Party sound is silent; an Interface sound would
    // still pass.
    if (const Category* category = findRow(categories, type))
        return isOn(category->enabled) && (consoleMessages || !category->isConsoleMessage);
    const BattleSwitches* battle = findRow(battleSwitches, type);
    // The range tests must come before the lookup, as the array has three entries. SpellHealing
    // from source 2 reads bySource[1], which is othersHealing; sources 0 and 4 skip the lookup and
    // are audible.
    return !battle || soundSource < ownBattle || soundSource > creatures ||
           isOn(battle->bySource[soundSource - ownBattle]);
}
