#pragma once

#include "framework/sound/sound_debug.h"
#include "framework/sound/sound_settings.h"

#include <deque>
#include <unordered_map>

class SoundManager;

/// Plays the effects that the server places on the map, as far as the settings and the distance allow.
/// Every refusal is silent.
class ProtocolSounds {
public:
    explicit ProtocolSounds(SoundManager& sounds) : m_sounds(sounds) {}

    void setSettings(const SoundSettings& settings) { m_settings = settings; }

    /// An effect sounds at most once a second, over all channels. Floors are not compared.
    void play(uint8_t soundSource, uint16_t effectId, const SoundCell& position, int channelId);
    void forgetHistory();

    /// What was played in the last few seconds, newest first.
    std::vector<SoundDebugEvent> getDebugEvents();

private:
    bool isThrottled(uint16_t effectId);
    std::optional<uint32_t> pickAudioFile(uint16_t effectId) const;
    void pruneDebugEvents();

    SoundManager& m_sounds;
    SoundSettings m_settings;
    std::unordered_map<uint16_t, int64_t> m_lastStartTimes;
    int64_t m_lastPruneTime = 0;
    std::deque<SoundDebugEvent> m_debugEvents; ///< Oldest first.
};
