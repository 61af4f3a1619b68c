/*
 * Moves decoded samples from a SoundFile into an OpenAL buffer. fillBuffer reads the whole file
 * into memory and hands it to setSamples, whose error text it logs.
 */
#include "framework/sound/sound_buffer.h"

#include "framework/core/logger.h"
#include "framework/sound/al_calls.h"
#include "framework/sound/sound_file.h"

#include <vector>

bool SoundBuffer::fillBuffer(SoundFile& file)
{
    if (file.getSampleFormat() == AL_UNDETERMINED) {
        g_logger.error("Unable to determine sample format for '{}'", file.getName());
        return false;
    }

    std::vector<char> samples(file.getSize());
    // Only a read of nothing counts as failure. After a shorter read the tail of the vector stays
    // zero and is uploaded as well.
    if (file.read(samples) == 0) {
        g_logger.error("Unable to fill audio buffer data for '{}'", file.getName());
        return false;
    }
    if (const char* error = setSamples(samples, file)) {
        g_logger.error("Unable to fill audio buffer data: {}", error);
        return false;
    }
    return true;
}

const char* SoundBuffer::setSamples(std::span<const char> samples, const SoundFile& file)
{
    if (!m_buffer)
        return "no buffer";
    return audioErrorOf([&] {
        alBufferData(m_buffer.id(), file.getSampleFormat(), samples.data(), static_cast<ALsizei>(samples.size()),
                     file.getRate());
    });
}
