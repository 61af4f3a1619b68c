#pragma once

#include "framework/sound/declarations.h"

/// Owns one OpenAL object. It turns inert when its device closes, because the next device hands out the same ids
/// again: test it before every call that takes its id.
class AudioObject {
public:
    enum class Kind : uint8_t { Source, Buffer, Effect, EffectSlot };

    /// Inert without a device, and when the device has no such object left.
    AudioObject(const AudioDevicePtr& device, Kind kind);
    AudioObject(const AudioObject&) = delete;
    AudioObject& operator=(const AudioObject&) = delete;
    ~AudioObject();

    explicit operator bool() const { return !m_device.expired(); }
    uint32_t id() const { return m_id; }

private:
    std::weak_ptr<AudioDevice> m_device;
    uint32_t m_id = 0;
    Kind m_kind;
};
