#pragma once

#include "framework/sound/audio_object.h"

#include <span>

/// Decoded samples on the device: a whole short sound, or one fragment of a stream.
class SoundBuffer {
public:
    explicit SoundBuffer(const AudioDevicePtr& device) : m_buffer(device, AudioObject::Kind::Buffer) {}

    /// Decodes the whole file, whose size the caller must have checked. Logs why it fails.
    bool fillBuffer(SoundFile& file);
    /// Takes samples that were read from `file`. Gives the text of the library's error, or null.
    const char* setSamples(std::span<const char> samples, const SoundFile& file);

    uint32_t getId() const { return m_buffer.id(); }

private:
    AudioObject m_buffer;
};
