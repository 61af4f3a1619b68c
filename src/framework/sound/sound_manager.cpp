/*
 * Starts, tracks and ends sounds. A play request resolves the path, takes a preloaded buffer or
 * else a stream whose file a pool thread opens, and lists the source in m_sources. From then on
 * poll() does the work: it hands over opened files, updates the sources and drops those that no
 * longer play. All shared state is touched on the logic thread alone; a pool job gets a copy of
 * the path and returns its result through a future.
 */
#include "framework/sound/sound_manager.h"

#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/core/stats.h"
#include "framework/core/thread_pool.h"
#include "framework/resources/resource_manager.h"
#include "framework/script/lua_interface.h"
#include "framework/sound/ambient_sounds.h"
#include "framework/sound/audio_device.h"
#include "framework/sound/protocol_sounds.h"
#include "framework/sound/sound_catalog.h"
#include "framework/sound/sound_channel.h"
#include "framework/sound/sound_file.h"
#include "framework/sound/stream_sound_source.h"

#include <algorithm>
#include <chrono>

SoundManager g_sounds;

namespace {

constexpr int64_t pollIntervalMillis = 100;
// Compared with getSize(), so it counts decoded bytes and not the size of the Ogg file. Stereo at
// 44,100 Hz takes 44,100 * 2 * 2 = 176,400 bytes a second, which makes the limit a little over
// half a second.
constexpr uint64_t maxPreloadedSize = 100'000;
// The count has to exceed this, so the 26th finished source sets off a collection.
constexpr size_t finishedSourcesPerCollection = 25;

// Catches on the pool thread, so that a failed load reaches handOverLoadedFiles() as null and not
// as an exception out of get() in the middle of a poll.
SoundFilePtr loadOrLog(const std::string& path)
{
    try {
        return SoundFile::loadSoundFile(path);
    } catch (const std::exception& error) {
        g_logger.error(error.what());
        return nullptr;
    }
}

} // namespace

// Shares ownership of the source, which therefore outlives its load even when scripts and
// m_sources have let go of it.
struct SoundManager::PendingLoad {
    StreamSoundSourcePtr source;
    std::future<SoundFilePtr> file;
};

SoundManager::SoundManager()
    : m_catalog(std::make_unique<SoundCatalog>()), m_protocolSounds(std::make_unique<ProtocolSounds>(*this)),
      m_ambientSounds(std::make_unique<AmbientSounds>(*this))
{
}

// Defined here because PendingLoad and the classes behind the unique_ptr members are incomplete in
// the header.
SoundManager::~SoundManager() = default;

void SoundManager::terminate()
{
    resetSoundState();
    closeDevice();
    m_channels.clear();
    *m_catalog = {};
    // A later `init` starts as the first one did, also on a clock that starts again. Without a device nothing
    // plays, whatever the switch says.
    m_audioEnabled = true;
    m_protocolSounds->forgetHistory();
    // A time kept from before would block poll() on a restarted clock: 200 - 50,000 is below the
    // interval, and would stay so until the clock had caught up.
    m_lastPollTime = 0;
}

void SoundManager::poll()
{
    const StatsTimer timer(StatsMain, "PollSounds");
    if (g_clock.millis() - m_lastPollTime < pollIntervalMillis)
        return;
    // Taken from the clock and not advanced by the interval, so a long stall is followed by one
    // poll and not by a burst of them.
    m_lastPollTime = g_clock.millis();

    if (m_audioEnabled)
        m_ambientSounds->poll();
    handOverLoadedFiles();
    updateSources();
    for (const auto& [id, channel] : m_channels)
        channel->update();
    if (m_device)
        m_device->process();

    // The device has few sources, and those that scripts have dropped stay taken until they are collected.
    if (m_finishedSourceCount > finishedSourcesPerCollection) {
        m_finishedSourceCount = 0;
        g_lua.collectGarbage();
    }
}

void SoundManager::handOverLoadedFiles()
{
    std::erase_if(m_pendingLoads, [](PendingLoad& load) {
        // A wait of zero only asks for the state; the logic thread never blocks here on a file
        // that is still being opened.
        if (load.file.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return false;
        // get() uses the future up, so the entry must go right after it. The file is null when the
        // load failed.
        load.source->setSoundFile(load.file.get());
        return true;
    });
}

// Blocks until every job has ended, then drops the results without handing them to their sources.
void SoundManager::finishPendingLoads()
{
    for (const PendingLoad& load : m_pendingLoads)
        load.file.wait();
    m_pendingLoads.clear();
}

void SoundManager::updateSources()
{
    for (const SoundSourcePtr& source : m_sources)
        source->update();
    // Runs after all updates, so a source that ends during update() leaves in the same poll. Only
    // the manager's reference goes; a script may still hold the source, which is why the finished
    // ones are counted.
    m_finishedSourceCount +=
        std::erase_if(m_sources, [](const SoundSourcePtr& source) { return !source->isPlaying(); });
}

// Switching off stops the sources but not the channels, so playlists remain. Switching on revives
// no stopped source; it only asks for the ambient sounds, which the next poll sees to. Setting the
// present state again does nothing.
void SoundManager::setAudioEnabled(bool enabled)
{
    if (enabled == m_audioEnabled)
        return;
    m_audioEnabled = enabled;
    if (enabled)
        requestAmbientRebuild();
    else
        stopSources();
}

// The result is the key of m_buffers for preload() as well as for startSource(), so both have to
// resolve names through here.
std::string SoundManager::resolveSoundFile(const std::string& name)
{
    return g_resources.resolvePath(g_resources.guessFilePath(name, "ogg"));
}

void SoundManager::preload(const std::string& file)
{
    const std::string path = resolveSoundFile(file);
    if (m_buffers.contains(path))
        return;
    // Loaded before the device is looked at, so that a missing file throws even when there is no
    // device.
    const SoundFilePtr soundFile = SoundFile::loadSoundFile(path);
    if (!m_device || !soundFile || soundFile->getSize() > maxPreloadedSize)
        return;

    auto buffer = std::make_shared<SoundBuffer>(m_device);
    // When filling fails nothing is stored, and later plays stream the file, as they do for one
    // above the size limit.
    if (buffer->fillBuffer(*soundFile))
        m_buffers.emplace(path, std::move(buffer));
}

SoundSourcePtr SoundManager::play(const std::string& file, float fadeTime, float gain, float pitch)
{
    return startSource(file, fadeTime, factorOrOne(gain), pitch, SoundChannelId::direct);
}

SoundSourcePtr SoundManager::playOnChannel(int channelId, const std::string& file, float gain)
{
    const SoundChannelPtr channel = getChannel(channelId);
    if (!channel->isEnabled())
        return nullptr;
    // Only the argument follows the rule that 0 means 1. With a channel gain of 0.5, a gain of 0
    // plays at 0.5; a channel gain of 0 stays 0, because startSource() takes the product as it is.
    return startSource(file, 0, factorOrOne(gain) * channel->getGain(), 1, channelId);
}

SoundSourcePtr SoundManager::startSource(const std::string& file, float fadeTime, float gain, float pitch,
                                         int channelId)
{
    // Switched off, nothing plays. Without a device the caller still gets a source (see createSoundSource).
    if (!m_audioEnabled)
        return nullptr;
    const std::string path = resolveSoundFile(file);
    SoundSourcePtr source = createSoundSource(path);
    if (!source) {
        g_logger.error("Unable to play '{}'", path);
        return nullptr;
    }

    source->setName(path);
    source->setChannelId(channelId);
    source->setRelative(true);
    source->setGain(gain);
    source->setPitch(factorOrOne(pitch));
    if (fadeTime > 0)
        source->setFading(SoundSource::FadeIn, fadeTime);
    // A streamed source is usually started before its file is open; a later poll supplies the
    // file.
    source->play();
    addActiveSource(source);
    return source;
}

SoundSourcePtr SoundManager::createSoundSource(const std::string& path)
{
    try {
        // Without a device the caller still gets a source, which never plays, so that scripts need not test for one.
        // Inert with a device means that the device has no source left.
        if (const auto preloaded = m_buffers.find(path); preloaded != m_buffers.end()) {
            auto source = std::make_shared<SoundSource>(m_device, preloaded->second);
            return m_device && source->isInert() ? nullptr : source;
        }

        auto stream = std::make_shared<StreamSoundSource>(m_device);
        if (!m_device)
            return stream;
        if (stream->isInert())
            return nullptr;
        // The job captures nothing but its own copy of the path. The source stays with the logic
        // thread, which alone calls setSoundFile().
        m_pendingLoads.push_back({stream, g_threadPool.submit([path] { return loadOrLog(path); })});
        return stream;
    } catch (const std::exception& error) {
        g_logger.error("Failed to load sound source: '{}'", error.what());
        return nullptr;
    }
}

// Adding a source twice has no effect. A second entry would be updated twice per poll and counted
// twice when it finishes.
void SoundManager::addActiveSource(const SoundSourcePtr& source)
{
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end())
        m_sources.push_back(source);
}

SoundChannelPtr SoundManager::getChannel(int id)
{
    SoundChannelPtr& channel = m_channels[id];
    if (!channel)
        channel = std::make_shared<SoundChannel>(id);
    return channel;
}

// Stopped sources stay listed until the next updateSources(), so the loop doesn't remove anything
// itself. A null `spare` matches no source, and all of the channel's sources stop.
void SoundManager::stopChannelSources(int channelId, const SoundSourcePtr& spare)
{
    for (const SoundSourcePtr& source : m_sources) {
        if (source->getChannelId() == channelId && source != spare)
            source->stop();
    }
}

void SoundManager::stopAll()
{
    stopSources();
    for (const auto& [id, channel] : m_channels)
        channel->stop();
}

void SoundManager::stopSources()
{
    resetSoundState();
    m_protocolSounds->forgetHistory();
    for (const SoundSourcePtr& source : m_sources)
        source->stop();
}
