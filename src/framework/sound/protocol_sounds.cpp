/*
 * Turns a request for an effect at a map position into a playing source, and gives up at the first
 * test that fails. A successful play leaves two traces: the start time of the effect, which
 * isThrottled compares on the next request, and an event that getDebugEvents hands out. Both
 * histories are trimmed while they are used, not by a timer.
 */
#include "framework/sound/protocol_sounds.h"

#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/sound/sound_manager.h"
#include "framework/sound/sound_source.h"
#include "framework/util/random.h"

#include <algorithm>

namespace {

constexpr int audibleTiles = 8;
constexpr float faintestGain = 0.001F;
constexpr int64_t repeatIntervalMillis = 1000;
constexpr int64_t pruneIntervalMillis = 10'000;
constexpr int64_t debugEventLifeMillis = 2500;
constexpr size_t maxDebugEvents = 32;

// Volume is a percentage and the gain falls linearly with distance: 2 tiles away at volume 50
// gives (1 - 2/8) * 0.5 = 0.375. At 8 tiles or at volume 0 the product is 0 and is raised to
// faintestGain, so the result is never 0.
float gainAt(float distance, int volume)
{
    const float baseGain = std::clamp(static_cast<float>(volume) * 0.01F, 0.0F, 1.0F);
    return std::max((1 - distance / audibleTiles) * baseGain, faintestGain);
}

void logProtocolSoundDebug(const SoundDebugEvent& event, const SoundCell& listener)
{
    const SoundCell& position = event.position;
    g_logger.warning("============================");
    g_logger.warning("=== Debug Sound Playback ===");
    g_logger.warning("============================");
    g_logger.warning("soundSource={}, soundEffectId={}, audioFileId={}, channelId={}", event.soundSource,
                     event.soundEffectId, event.audioFileId, event.channelId);
    g_logger.warning("soundPos=({}, {}, {}), playerPos=({}, {}, {})", position.x, position.y, position.z, listener.x,
                     listener.y, listener.z);
    g_logger.warning("distance={}, gain={}", position.distanceTo(listener), event.gain);
}

} // namespace

void ProtocolSounds::play(uint8_t soundSource, uint16_t effectId, const SoundCell& position, int channelId)
{
    const ClientSoundType type = m_sounds.getSoundEffectType(effectId);
    // isThrottled only looks at earlier starts and records nothing, so a request that is refused
    // further down does not use up the interval.
    if (!m_sounds.isAudioEnabled() || !m_settings.isAudible(soundSource, type) || isThrottled(effectId))
        return;

    const SoundWorld& world = m_sounds.getWorld();
    const std::optional<SoundCell> listener = world.getListenerPosition();
    const std::optional<uint32_t> audioFileId = pickAudioFile(effectId);
    if (!listener || !audioFileId || !world.isMapPosition(position))
        return;
    const auto distance = static_cast<float>(position.distanceTo(*listener));
    const std::string fileName = m_sounds.getAudioFileNameById(*audioFileId);
    // A sound exactly 8 tiles away still plays, at the faintest gain.
    if (distance > audibleTiles || fileName.empty())
        return;

    const float gain = gainAt(distance, m_settings.getVolume(soundSource, type));
    const SoundSourcePtr source = m_sounds.playOnChannel(channelId, m_sounds.getClientSoundPath(fileName), gain);
    if (!source)
        return;
    // The side is a whole number, so only a sound at the very edge leaves the centre.
    source->setPosition({(position.x - listener->x) / audibleTiles, 0});
    // Set only once a source exists; a failed start therefore does not hold back the next request.
    m_lastStartTimes[effectId] = g_clock.millis();

    const SoundDebugEvent event{.soundEffectId = effectId,
                                .audioFileId = *audioFileId,
                                .soundSource = soundSource,
                                .channelId = channelId,
                                .gain = gain,
                                .distance = distance,
                                .timestamp = g_clock.millis(),
                                .secondary = channelId == SoundChannelId::secondaryEffect,
                                .position = position,
                                .fileName = fileName};
    m_debugEvents.push_back(event);
    // Pruning after the insertion keeps the history at 32 events or fewer.
    pruneDebugEvents();
    if (m_sounds.isDebugMode())
        logProtocolSoundDebug(event, *listener);
}

void ProtocolSounds::forgetHistory()
{
    m_lastStartTimes.clear();
    m_debugEvents.clear();
    m_lastPruneTime = 0;
}

std::vector<SoundDebugEvent> ProtocolSounds::getDebugEvents()
{
    pruneDebugEvents();
    // The copy runs backwards because the deque is oldest first. Ages are filled in on the copies
    // alone, since they depend on the time of the call.
    std::vector<SoundDebugEvent> events(m_debugEvents.rbegin(), m_debugEvents.rend());
    for (SoundDebugEvent& event : events)
        event.ageMs = static_cast<uint32_t>(std::max<int64_t>(g_clock.millis() - event.timestamp, 0));
    return events;
}

bool ProtocolSounds::isThrottled(uint16_t effectId)
{
    // An effect started at 5000 is refused at 5999 and allowed again at 6000.
    const int64_t now = g_clock.millis();
    if (now - m_lastPruneTime > pruneIntervalMillis) {
        // Entries dropped here are over 10 seconds old, far beyond the repeat interval, so pruning
        // cannot let an effect through early. It only keeps the map from growing with each effect
        // ever played.
        std::erase_if(m_lastStartTimes, [now](const auto& entry) { return now - entry.second > pruneIntervalMillis; });
        m_lastPruneTime = now;
    }
    const auto last = m_lastStartTimes.find(effectId);
    return last != m_lastStartTimes.end() && now - last->second < repeatIntervalMillis;
}

std::optional<uint32_t> ProtocolSounds::pickAudioFile(uint16_t effectId) const
{
    const std::vector<uint32_t> ids = m_sounds.getRandomSoundIds(effectId);
    // Without this test an empty list would ask for an index between 0 and -1.
    if (ids.empty())
        return std::nullopt;
    return ids[stdext::random_range(0, static_cast<int>(ids.size()) - 1)];
}

void ProtocolSounds::pruneDebugEvents()
{
    const int64_t oldestKept = g_clock.millis() - debugEventLifeMillis;
    // Events are appended in order of time, so looking at the front is enough. At time 10000 an
    // event of 7499 goes and one of 7500 stays.
    while (m_debugEvents.size() > maxDebugEvents ||
           (!m_debugEvents.empty() && m_debugEvents.front().timestamp < oldestKept))
        m_debugEvents.pop_front();
}
