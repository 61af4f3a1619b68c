#pragma once

#include "framework/sound/declarations.h"
#include "framework/util/flat_map.h"

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

/// A sound that the server asks for by number. The ranges of pitch and volume are kept but not applied.
struct NumericSoundEffectInfo {
    ClientSoundType type = ClientSoundType::Unknown;
    float pitchMin = 0;
    float pitchMax = 0;
    float volumeMin = 0;
    float volumeMax = 0;
    uint32_t simpleSoundId = 0;
    std::vector<uint32_t> randomSoundIds;
};

struct AmbienceStreamInfo {
    struct DelayedEffect {
        uint32_t effectId;
        uint32_t delaySeconds;
    };

    uint32_t loopingSoundId = 0;
    std::vector<DelayedEffect> delayedEffects;
};

/// A looping sound that items of certain appearances make.
struct AmbienceObjectStreamInfo {
    static constexpr uint32_t defaultDistance = 8;

    struct Level {
        uint32_t loopingSoundId;
        uint32_t minimumCount;
    };

    uint32_t id = 0;
    uint32_t maxSoundDistance = defaultDistance; ///< In tiles, never 0.
    std::vector<Level> soundEffects;

    /// The audio file of the highest level that so many items reach; 0 for none.
    uint32_t getLoopingSoundId(uint32_t itemCount) const;
};

struct MusicTemplateInfo {
    uint32_t soundId = 0;
    uint32_t musicType = 0;
};

/// Turns the numbers by which the server and the map name sounds into audio files.
/// Whatever it hands out is valid until the next bank is loaded.
class SoundCatalog {
public:
    /// Visits the file names of the sound banks that a JSON index lists. Throws at the first malformed entry.
    static void forEachBank(const std::string& index, const std::function<void(const std::string&)>& visit);

    /// Audio file names gather over banks; all other records are replaced. Throws, and changes nothing, when the
    /// bytes are no sound bank.
    void loadBank(const std::string& bytes);

    bool hasAudioFile(uint32_t id) const { return m_audioFileNames.contains(id); }
    /// Empty for an unknown id.
    std::string getAudioFileName(uint32_t id) const;

    const NumericSoundEffectInfo* findEffect(uint32_t id) const { return find(m_numericSoundEffects, id); }

    bool hasAmbientItems() const { return !m_appearanceAmbienceStreams.empty(); }
    std::span<const AmbienceObjectStreamInfo* const> getStreamsCounting(uint32_t appearanceId) const;
    uint32_t getMaxAmbientDistance() const { return m_maxAmbientDistance; }

private:
    template<class Map>
    static const typename Map::mapped_type* find(const Map& map, uint32_t id)
    {
        const auto found = map.find(id);
        return found == map.end() ? nullptr : &found->second;
    }

    std::map<uint32_t, std::string> m_audioFileNames;
    std::map<uint32_t, NumericSoundEffectInfo> m_numericSoundEffects;
    std::map<uint32_t, AmbienceStreamInfo> m_ambienceStreams;
    std::map<uint32_t, AmbienceObjectStreamInfo> m_ambienceObjectStreams;
    std::map<uint32_t, MusicTemplateInfo> m_musicTemplates;
    stdext::flat_map<uint32_t, std::vector<const AmbienceObjectStreamInfo*>> m_appearanceAmbienceStreams;
    uint32_t m_maxAmbientDistance = 0;
};
