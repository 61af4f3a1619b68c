#pragma once

#include "framework/core/lua_object.h"
#include "framework/sound/audio_object.h"
#include "framework/util/point.h"

#include <string>

/// A gain or pitch that a script leaves out arrives as 0. That, like what is no number, means 1.
constexpr float factorOrOne(float factor)
{
    return factor > 0 || factor < 0 ? factor : 1;
}

/// One sound with its gain, place and fade. This class plays a preloaded buffer. Without a device, and once its
/// device has closed, it only remembers what is set and never plays. Logic thread only.
class SoundSource : public LuaObject {
public:
    enum FadeState : int { NoFade, FadeIn, FadeOut };

    explicit SoundSource(const AudioDevicePtr& device, SoundBufferPtr buffer = nullptr);

    virtual void play();
    /// Also lets go of the buffer, so there is nothing to play again.
    virtual void stop();
    /// True as well for a source that has never been started.
    virtual bool isPlaying() const { return isBuffering(); }
    virtual bool isStreaming() const { return false; }
    /// One step of the running fade.
    virtual void update();

    bool isInert() const { return !m_source; }

    void setName(std::string_view name) { m_name = name; }
    void setChannelId(int channelId) { m_channelId = channelId; }
    virtual void setLooping(bool looping);
    void setRelative(bool relative);
    void setReferenceDistance(float distance);
    void setRolloff(float rolloff);
    void setPitch(float pitch);
    void setPosition(const Point& position);
    void setVelocity(const Point& velocity);

    /// A running fade overrides this gain at its next step.
    void setGain(float gain);
    /// Like setGain(), but a running fade takes the gain as its full gain.
    void setFullGain(float gain);
    /// Fades between silence and the present gain. A fade-out ends by stopping the source and restoring the gain.
    void setFading(FadeState state, float seconds);

    /// Keeps the effect alive for as long as it is set. Null changes nothing.
    void setEffect(const SoundEffectPtr& effect);
    void removeEffect();

    const std::string& getName() const { return m_name; }
    int getChannelId() const { return m_channelId; }
    float getGain() const { return m_gain; }
    Point getPosition() const { return m_position; }
    bool isRelative() const { return m_relative; }
    bool isLooping() const { return m_looping; }

protected:
    /// Whether the device has not stopped the source.
    bool isBuffering() const;
    uint32_t getSourceId() const { return m_source.id(); }

    bool m_looping = false;

private:
    struct Fade {
        FadeState state = NoFade;
        double startTime = 0;
        float seconds = 0;
        float fullGain = 0;

        /// From 0 to 1; a fade without a length is over.
        float partPassedAt(double time) const;
    };

    void setInteger(int property, int value);
    void setFloat(int property, float value);
    void setVector(int property, const Point& value);
    /// Gives the text of the library's error, or null.
    const char* sendToEffectSlot(uint32_t slotId);

    // The device refuses to delete a buffer or an effect that is in use, so the source must go before them.
    SoundBufferPtr m_buffer;
    SoundEffectPtr m_effect;
    AudioObject m_source;

    std::string m_name;
    Fade m_fade;
    Point m_position;
    float m_gain = 1;
    int m_channelId = SoundChannelId::direct;
    bool m_relative = false;
};

/// Only a class name that scripts know. Nothing makes one.
class CombinedSoundSource final : public SoundSource {};
