/*
 * Drives one OpenAL source and keeps its gain, position and flags in members as well, so the
 * getters work without a device. The property setters end in setInteger(), setFloat() or
 * setVector(), which send nothing when there is no source. A fade is only recorded by setFading();
 * repeated calls of update() turn the time passed into a gain, and a fade-out ends in stop(). An
 * effect is held only once the device has accepted it.
 */
#include "framework/sound/sound_source.h"

#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/sound/al_calls.h"
#include "framework/sound/sound_buffer.h"
#include "framework/sound/sound_effect.h"

#include <algorithm>

namespace {

constexpr float defaultReferenceDistance = 128;

// A double, because past 16384 seconds a float can only step by about 2 ms, which would make short
// fades uneven. partPassedAt() narrows to float only after the subtraction.
double currentSeconds()
{
    return static_cast<double>(g_clock.realMillis()) / 1000;
}

} // namespace

SoundSource::SoundSource(const AudioDevicePtr& device, SoundBufferPtr buffer)
    : m_buffer(std::move(buffer)), m_source(device, AudioObject::Kind::Source)
{
    setReferenceDistance(defaultReferenceDistance);
    // A stream passes no buffer here, as it queues its own later.
    if (m_buffer)
        setInteger(AL_BUFFER, static_cast<ALint>(m_buffer->getId()));
}

void SoundSource::play()
{
    if (m_source)
        alSourcePlay(m_source.id());
}

void SoundSource::stop()
{
    if (m_source) {
        // Stopping leaves a source that never started in its initial state, which counts as playing.
        ALint state = AL_STOPPED;
        alGetSourcei(m_source.id(), AL_SOURCE_STATE, &state);
        if (state == AL_INITIAL)
            alSourcePlay(m_source.id());
        alSourceStop(m_source.id());
    }
    // Must follow the stop, since OpenAL refuses to change the buffer of a playing source, and
    // must precede the reset, so that the buffer is no longer in use if this was its last owner.
    setInteger(AL_BUFFER, AL_NONE);
    m_buffer.reset();
}

bool SoundSource::isBuffering() const
{
    if (!m_source)
        return false;
    // Preset so that a failed query reads as still playing.
    ALint state = AL_PLAYING;
    alGetSourcei(m_source.id(), AL_SOURCE_STATE, &state);
    return state != AL_STOPPED;
}

void SoundSource::setLooping(bool looping)
{
    m_looping = looping;
    setInteger(AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

void SoundSource::setRelative(bool relative)
{
    m_relative = relative;
    setInteger(AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
}

void SoundSource::setReferenceDistance(float distance)
{
    setFloat(AL_REFERENCE_DISTANCE, distance);
}

void SoundSource::setRolloff(float rolloff)
{
    setFloat(AL_ROLLOFF_FACTOR, rolloff);
}

void SoundSource::setPitch(float pitch)
{
    setFloat(AL_PITCH, pitch);
}

void SoundSource::setPosition(const Point& position)
{
    m_position = position;
    setVector(AL_POSITION, position);
}

void SoundSource::setVelocity(const Point& velocity)
{
    setVector(AL_VELOCITY, velocity);
}

void SoundSource::setGain(float gain)
{
    m_gain = gain;
    setFloat(AL_GAIN, gain);
}

void SoundSource::setFullGain(float gain)
{
    m_fade.fullGain = gain;
    setGain(gain);
}

// Half a second into a fade of 2 seconds gives 0.25. A time before the start gives 0.
float SoundSource::Fade::partPassedAt(double time) const
{
    const auto elapsed = static_cast<float>(time - startTime);
    return seconds > 0 && elapsed < seconds ? std::max(elapsed / seconds, 0.0F) : 1;
}

void SoundSource::setFading(FadeState state, float seconds)
{
    // The new fade is backdated by how far the running one is from full gain.
    double startTime = currentSeconds();
    if (m_fade.state == FadeIn)
        startTime -= (1 - m_fade.partPassedAt(startTime)) * seconds;
    else if (m_fade.state == FadeOut)
        startTime -= m_fade.partPassedAt(startTime) * seconds;

    // The present gain becomes the full gain, so it has to be read before a fade-in silences the
    // source: 0.8 is stored first, then the gain drops to 0.
    m_fade = {state, startTime, seconds, m_gain};
    if (state == FadeIn)
        setGain(0);
}

void SoundSource::update()
{
    if (m_fade.state != FadeIn && m_fade.state != FadeOut)
        return;

    const float passed = m_fade.partPassedAt(currentSeconds());
    // With a full gain of 0.8, a quarter of the way gives 0.2 when fading in and 0.6 when fading
    // out.
    if (passed < 1) {
        setGain((m_fade.state == FadeIn ? passed : 1 - passed) * m_fade.fullGain);
        return;
    }
    // The mixer runs meanwhile: with the gain restored first, the end of a fade-out could click.
    if (m_fade.state == FadeOut)
        stop();
    setGain(m_fade.fullGain);
    m_fade.state = NoFade;
}

void SoundSource::setEffect(const SoundEffectPtr& effect)
{
    if (!effect || !m_source)
        return;
    // After an error the former effect stays in m_effect, because the source still sends to its
    // slot.
    if (const char* error = sendToEffectSlot(effect->getSlotId()))
        g_logger.error("Failed to set effect on source: {}", error);
    else
        m_effect = effect;
}

void SoundSource::removeEffect()
{
    // The send is emptied before the reference goes, as the device does not delete a slot in use.
    if (m_effect && m_source) {
        if (const char* error = sendToEffectSlot(AL_EFFECTSLOT_NULL))
            g_logger.error("Failed to remove effect on source: {}", error);
    }
    m_effect.reset();
}

// Uses send 0 for every effect, so a new one replaces the last. Callers check first that there is
// a source.
const char* SoundSource::sendToEffectSlot(uint32_t slotId)
{
    return audioErrorOf(
        [&] { alSource3i(m_source.id(), AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slotId), 0, AL_FILTER_NULL); });
}

void SoundSource::setInteger(int property, int value)
{
    if (m_source)
        alSourcei(m_source.id(), property, value);
}

void SoundSource::setFloat(int property, float value)
{
    if (m_source)
        alSourcef(m_source.id(), property, value);
}

void SoundSource::setVector(int property, const Point& value)
{
    if (m_source)
        alSource3f(m_source.id(), property, static_cast<float>(value.x), static_cast<float>(value.y), 0);
}
