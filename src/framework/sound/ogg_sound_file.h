#pragma once

#include "framework/sound/sound_file.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

class OggSoundFile final : public SoundFile {
public:
    /// The stream must be cached.
    explicit OggSoundFile(FileStreamPtr stream) : SoundFile(std::move(stream)) {}
    ~OggSoundFile() override;

    /// False when the container holds no Vorbis stream. Nothing else may be called then.
    bool open();

    size_t read(std::span<char> destination) override;
    void reset() override;

private:
    OggVorbis_File m_decoder{};
};
