#pragma once

#include "framework/sound/declarations.h"
#include "framework/sound/sound_world.h"
#include "framework/util/point.h"

#include <map>
#include <string>
#include <vector>

class AmbientSounds;
class ProtocolSounds;
class SoundCatalog;
struct SoundDebugSnapshot;

/// The sound system: the output device, the sounds that play, the channels, and the game's sounds on top of them.
/// Every operation is safe without a device, before init() and after terminate(); nothing is heard then.
///
/// Logic thread only. Files to be streamed are opened on the thread pool and handed over by poll().
class SoundManager {
public:
    SoundManager();
    ~SoundManager();

    /// Opens the chosen output device, or else the default one. Having none is logged, and is no failure.
    void init();
    /// Starts on a device that the caller has opened, such as one that renders to memory.
    void init(AudioDevicePtr device);
    void terminate();
    /// Advances fades, streams, playlists and ambient sounds, at most every 100 ms.
    void poll();

    /// The world is not owned; null takes it away.
    void setWorld(const SoundWorld* world) { m_world = world; }
    const SoundWorld& getWorld() const;

    // The device: sound_manager_device.cpp

    std::vector<std::string> getAudioDevices() const;
    /// Empty while the default device is in use.
    std::string getAudioDevice() const { return m_audioDevice; }
    /// Whether some device is open afterwards, be it the default one. Unless the library can switch in place, all
    /// sounds end and preloaded ones are forgotten; channels keep their playlists.
    bool setAudioDevice(const std::string& name);
    bool isEaxEnabled() const;
    /// Moves the listener.
    void setPosition(const Point& position);
    SoundEffectPtr createSoundEffect() const;
    /// A source with nothing to play, which poll() does not look after. Null when the device has none left.
    SoundSourcePtr createEmptySource() const;

    // Playback

    bool isAudioEnabled() const { return m_device && m_audioEnabled; }
    void setAudioEnabled(bool enabled);
    void enableAudio() { setAudioEnabled(true); }
    void disableAudio() { setAudioEnabled(false); }

    /// Decodes a short file once, for all later plays. Throws for a missing file and for one that is no Ogg file.
    void preload(const std::string& file);
    /// A gain or pitch of 0 means 1. Null only while audio is switched off or the device has no source left. A file
    /// that cannot be opened gives a source too, which stops at a later poll; without a device it never plays.
    SoundSourcePtr play(const std::string& file, float fadeTime = 0, float gain = 0, float pitch = 0);
    /// Plays beside whatever the channel plays, at `gain` (0 means 1) times the channel's gain.
    SoundSourcePtr playOnChannel(int channelId, const std::string& file, float gain);
    /// Like play(), but takes the gain as it is, 0 included.
    SoundSourcePtr startSource(const std::string& file, float fadeTime, float gain, float pitch, int channelId);
    /// Has poll() look after a source until it stops.
    void addActiveSource(const SoundSourcePtr& source);

    /// Creates the channel on first use.
    SoundChannelPtr getChannel(int id);
    void stopChannelSources(int channelId, const SoundSourcePtr& spare = nullptr);
    /// Stops every sound, empties the playlists and forgets the game's sounds.
    void stopAll();

    static std::string resolveSoundFile(const std::string& name);

    // The game's sounds: sound_manager_game.cpp

    /// `directory` ends in its separator. False when the index could not be read; a bank that fails is only logged.
    bool loadClientFiles(const std::string& directory);
    const SoundCatalog& getCatalog() const { return *m_catalog; }
    std::string getAudioFileNameById(uint32_t audioFileId) const;
    std::vector<uint32_t> getRandomSoundIds(uint32_t effectId) const;
    ClientSoundType getSoundEffectType(uint32_t effectId) const;
    /// Where a file that the catalogue names lies for the current protocol version.
    std::string getClientSoundPath(const std::string& name) const;

    /// The id is that of an audio file or, failing that, of an effect.
    void playUISound(int clientSoundId);

    void refreshProtocolSoundSettings();
    /// `soundSource` says whose action it is: 1 the player's, 2 another player's, 3 a creature's.
    void playProtocolSoundEffect(uint8_t soundSource, uint16_t effectId, const SoundCell& position);
    void playProtocolSecondarySoundEffect(uint8_t soundSource, uint16_t effectId, const SoundCell& position);

    /// The items of that tile have changed; the next poll looks at them.
    void invalidateAmbientPosition(const SoundCell& position);
    /// The next poll works out all ambient sounds anew.
    void requestAmbientRebuild();
    void onPlayerPositionChange(const SoundCell& position, const SoundCell& oldPosition);
    /// Stops the ambient sounds and forgets the surroundings until a rebuild is asked for.
    void resetSoundState();

    // Debugging: sound_debug.cpp

    void toggleDebugMode() { m_debugMode = !m_debugMode; }
    bool isDebugMode() const { return m_debugMode; }
    SoundDebugSnapshot getDebugSnapshot();

private:
    struct PendingLoad;

    void openDevice(const char* failureMessage);
    void closeDevice();
    void reopenDevice(const std::string& name);

    SoundSourcePtr createSoundSource(const std::string& path);
    void handOverLoadedFiles();
    void finishPendingLoads();
    void updateSources();
    /// Everything that stopAll() does but emptying the playlists.
    void stopSources();

    bool loadSoundBank(const std::string& directory, const std::string& file);

    AudioDevicePtr m_device;
    std::string m_audioDevice;
    const SoundWorld* m_world = nullptr;

    std::map<std::string, SoundBufferPtr> m_buffers;
    std::map<int, SoundChannelPtr> m_channels;
    std::vector<SoundSourcePtr> m_sources;
    std::vector<PendingLoad> m_pendingLoads;

    std::unique_ptr<SoundCatalog> m_catalog;
    std::unique_ptr<ProtocolSounds> m_protocolSounds;
    std::unique_ptr<AmbientSounds> m_ambientSounds;

    int64_t m_lastPollTime = 0;
    size_t m_finishedSourceCount = 0;
    bool m_audioEnabled = true;
    bool m_debugMode = false;
};

extern SoundManager g_sounds;
