/*
 * Runs one current source per channel and starts it through g_sounds under the channel's id and
 * gain. The playlist advances only when update is called: it drops a source that has ended, then
 * plays the next entry.
 */
#include "framework/sound/sound_channel.h"

#include "framework/sound/sound_manager.h"
#include "framework/sound/sound_source.h"
#include "framework/util/random.h"

#include <algorithm>

SoundSourcePtr SoundChannel::play(const std::string& file, float fadeTime, float gain, float pitch)
{
    if (!canPlay())
        return nullptr;
    stopCurrentSource();
    m_currentSource = g_sounds.startSource(file, fadeTime, factorOrOne(gain) * m_gain, pitch, m_id);
    return m_currentSource;
}

void SoundChannel::stop(float fadeTime)
{
    m_queue.clear();
    // A fading source stays current until it has ended, so update starts nothing over it. It is
    // passed on below so that it is spared while the channel's other sources stop.
    if (m_currentSource && fadeTime > 0)
        m_currentSource->setFading(SoundSource::FadeOut, fadeTime);
    else
        stopCurrentSource();
    g_sounds.stopChannelSources(m_id, m_currentSource);
}

void SoundChannel::enqueue(const std::string& file, float fadeTime, float gain, float pitch)
{
    // A relative name means the directory of the script that runs now.
    m_queue.push_back({SoundManager::resolveSoundFile(file), fadeTime, gain, pitch});
    std::shuffle(m_queue.begin(), m_queue.end(), stdext::random_engine());
}

void SoundChannel::update()
{
    if (m_currentSource && !m_currentSource->isPlaying())
        m_currentSource.reset();
    if (m_currentSource || m_queue.empty() || !canPlay())
        return;

    // The copy outlives pop_front. Moving the entry to the back before playing it means that a
    // file that fails to start does not block the rest of the list.
    const Entry entry = m_queue.front();
    m_queue.pop_front();
    m_queue.push_back(entry);
    play(entry.file, entry.fadeTime, entry.gain, entry.pitch);
}

void SoundChannel::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled) {
        update();
    } else {
        stopCurrentSource();
        g_sounds.stopChannelSources(m_id);
    }
}

void SoundChannel::setGain(float gain)
{
    m_gain = gain;
    if (m_currentSource)
        m_currentSource->setFullGain(gain);
}

bool SoundChannel::canPlay() const
{
    return m_enabled && g_sounds.isAudioEnabled();
}

void SoundChannel::stopCurrentSource()
{
    if (m_currentSource)
        m_currentSource->stop();
    m_currentSource.reset();
}
