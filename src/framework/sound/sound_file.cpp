/*
 * Chooses the decoder by a file's first bytes, not by its name, and maps the channel count to an
 * OpenAL format. Failure has two forms, an exception or null, and callers must handle both.
 */
#include "framework/sound/sound_file.h"

#include "framework/core/logger.h"
#include "framework/resources/resource_manager.h"
#include "framework/sound/al_calls.h"
#include "framework/sound/ogg_sound_file.h"
#include "framework/util/bytes.h"
#include "framework/util/exception.h"

SoundFilePtr SoundFile::loadSoundFile(const std::string& path)
{
    const FileStreamPtr stream = g_resources.openFile(path);
    if (!stream)
        throw stdext::exception("unable to open {}", path);
    // The signature test below looks at data(), so the contents have to be in memory first.
    stream->cache();
    if (!stdext::as_text(stream->data()).starts_with("OggS"))
        throw stdext::exception("unknown sound file format {}", path);

    auto file = std::make_shared<OggSoundFile>(stream);
    if (!file->open()) {
        g_logger.error("Ogg file not supported: {}", stream->name());
        return nullptr;
    }
    return file;
}

int SoundFile::getSampleFormat() const
{
    switch (m_channels) {
    case 1: return AL_FORMAT_MONO16;
    case 2: return AL_FORMAT_STEREO16;
    default: return AL_UNDETERMINED;
    }
}
