#pragma once

#include "framework/sound/declarations.h"

/// The player's options for the sounds that the server sends. A `soundSource` says whose action a sound belongs to.
struct SoundSettings {
    /// Missing and unreadable values keep their defaults.
    static SoundSettings read();
    /// From 0 to 100. Scripts apply it through the gains of the channels.
    static int readMasterVolume();

    /// In percent, as the player wrote it.
    int getVolume(uint8_t soundSource, ClientSoundType type) const;
    /// Whether the sound is switched on and its volume is above 1 percent.
    bool isAudible(uint8_t soundSource, ClientSoundType type) const;

    static constexpr int fullVolume = 100;

    int ownBattleVolume = fullVolume;
    int otherPlayersVolume = fullVolume;
    int creatureVolume = fullVolume;
    int itemVolume = fullVolume;
    int eventVolume = fullVolume;
    int interfaceVolume = fullVolume;
    int ambienceVolume = fullVolume;

    bool ownAttack = true;
    bool ownHealing = true;
    bool ownSupport = true;
    bool ownWeapons = true;
    bool othersAttack = true;
    bool othersHealing = true;
    bool othersSupport = true;
    bool othersWeapons = true;
    bool creatureNoises = true;
    bool creatureDeaths = true;
    bool creatureAttacks = true;

    bool foodAndBeverages = true;
    bool moveItem = true;
    bool interactions = true;
    bool vipLoginLogout = true;

    bool consoleMessages = true; ///< The master switch of the five that follow.
    bool party = true;
    bool localChat = true;
    bool privateMessages = true;
    bool raidAnnouncements = true;
    bool systemAnnouncements = true;

    // Options to which no category of the catalogue corresponds.
    bool joinLeaveParty = true;
    bool guild = true;
    bool npc = true;
    bool global = true;
    bool teamFinder = true;
};
