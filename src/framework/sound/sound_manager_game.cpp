/*
 * Connects the sound catalogue and the game world with playback. Ids of audio files or effects are
 * looked up in the catalogue and turned into paths for the current protocol version, while
 * protocol and ambient events go on to the two helper objects. Banks can be loaded at any time, as
 * each one that loads has the ambient sounds worked out anew.
 */
#include "framework/core/logger.h"
#include "framework/resources/resource_manager.h"
#include "framework/sound/ambient_sounds.h"
#include "framework/sound/protocol_sounds.h"
#include "framework/sound/sound_catalog.h"
#include "framework/sound/sound_manager.h"

namespace {

/// Older clients come without a sound catalogue, so it is not missed there.
constexpr int firstVersionWithSounds = 1300;

} // namespace

// Spares callers a null test: until setWorld() provides a world, they all read one shared default
// object.
const SoundWorld& SoundManager::getWorld() const
{
    static const SoundWorld noWorld;
    return m_world ? *m_world : noWorld;
}

bool SoundManager::loadClientFiles(const std::string& directory)
{
    try {
        const std::string index =
            g_resources.resolvePath(g_resources.guessFilePath(directory + "catalog-sound", "json"));
        // A bank that fails has logged why; the others still load, and the walk as a whole succeeds.
        SoundCatalog::forEachBank(g_resources.readFileContents(index),
                                  [&](const std::string& file) { loadSoundBank(directory, file); });
        return true;
    } catch (const std::exception& error) {
        // Only the warning depends on the version; the result is false either way. Version 1299
        // stays quiet, 1300 is logged.
        if (getWorld().getClientVersion() >= firstVersionWithSounds)
            g_logger.warning("Failed to load '{}' (Sounds): {}", directory, error.what());
        return false;
    }
}

bool SoundManager::loadSoundBank(const std::string& directory, const std::string& file)
{
    try {
        m_catalog->loadBank(g_resources.readFileContents(g_resources.resolvePath(directory + file)));
    } catch (const std::exception& error) {
        g_logger.error("Failed to load soundbank '{}': {}", file, error.what());
        return false;
    }
    // The reset has to come first: it forgets the surroundings until a rebuild is asked for, so
    // the other way round it could undo the request. A bank that fails returns earlier and leaves
    // the ambient sounds alone.
    resetSoundState();
    requestAmbientRebuild();
    return true;
}

std::string SoundManager::getAudioFileNameById(uint32_t audioFileId) const
{
    return m_catalog->getAudioFileName(audioFileId);
}

// Gives all candidates in stored order and leaves the choice to the caller. The simple id counts
// only when the list is empty: a list of 7 and 9 with simple id 5 gives 7 and 9, an empty list
// gives 5, and an empty list with simple id 0 gives nothing.
std::vector<uint32_t> SoundManager::getRandomSoundIds(uint32_t effectId) const
{
    const NumericSoundEffectInfo* effect = m_catalog->findEffect(effectId);
    if (!effect)
        return {};
    if (effect->randomSoundIds.empty() && effect->simpleSoundId != 0)
        return {effect->simpleSoundId};
    return effect->randomSoundIds;
}

ClientSoundType SoundManager::getSoundEffectType(uint32_t effectId) const
{
    const NumericSoundEffectInfo* effect = m_catalog->findEffect(effectId);
    return effect ? effect->type : ClientSoundType::Unknown;
}

// Version 1320 and "a.ogg" give "/sounds/1320/a.ogg". Version 0 leaves the name as it is.
std::string SoundManager::getClientSoundPath(const std::string& name) const
{
    const int version = getWorld().getProtocolVersion();
    return version == 0 ? name : fmt::format("/sounds/{}/{}", version, name);
}

void SoundManager::playUISound(int clientSoundId)
{
    // Must precede the cast, which would turn -1 into 4,294,967,295.
    if (clientSoundId <= 0)
        return;
    auto id = static_cast<uint32_t>(clientSoundId);
    if (!m_catalog->hasAudioFile(id)) {
        const std::vector<uint32_t> ids = getRandomSoundIds(id);
        if (ids.empty())
            return;
        // The first candidate, not a random one, so a given id sounds the same each time.
        id = ids.front();
    }
    // An id that came from an effect has not been checked against the audio files, so its name may
    // turn out empty.
    if (const std::string name = getAudioFileNameById(id); !name.empty())
        playOnChannel(SoundChannelId::ui, getClientSoundPath(name), 1);
}

// Hands over values read at this moment, so settings changed later need another call. Starting on
// a device makes one.
void SoundManager::refreshProtocolSoundSettings()
{
    m_protocolSounds->setSettings(SoundSettings::read());
}

void SoundManager::playProtocolSoundEffect(uint8_t soundSource, uint16_t effectId, const SoundCell& position)
{
    m_protocolSounds->play(soundSource, effectId, position, SoundChannelId::effect);
}

void SoundManager::playProtocolSecondarySoundEffect(uint8_t soundSource, uint16_t effectId, const SoundCell& position)
{
    m_protocolSounds->play(soundSource, effectId, position, SoundChannelId::secondaryEffect);
}

void SoundManager::invalidateAmbientPosition(const SoundCell& position)
{
    m_ambientSounds->invalidate(position);
}

void SoundManager::requestAmbientRebuild()
{
    m_ambientSounds->requestRebuild();
}

// Moves made while audio is off are not tracked; the rebuild that setAudioEnabled() asks for makes
// up for them.
void SoundManager::onPlayerPositionChange(const SoundCell& position, const SoundCell& oldPosition)
{
    if (m_audioEnabled)
        m_ambientSounds->onListenerMove(position, oldPosition);
}

void SoundManager::resetSoundState()
{
    m_ambientSounds->reset();
}
