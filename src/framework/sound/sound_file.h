#pragma once

#include "framework/resources/file_stream.h"
#include "framework/sound/declarations.h"

#include <span>
#include <string>

/// A decoder over a sound file that is held in memory. It yields interleaved 16-bit samples.
/// It may be opened on any thread, and is then used by one thread at a time.
class SoundFile {
public:
    static constexpr int bytesPerSample = 2;

    /// Throws for a file that cannot be read or is no Ogg file; logs and gives null for one without Vorbis data.
    static SoundFilePtr loadSoundFile(const std::string& path);

    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;
    virtual ~SoundFile() = default;

    /// The number of bytes decoded, which falls short only where the usable data end.
    virtual size_t read(std::span<char> destination) = 0;
    /// Goes back to the first sample.
    virtual void reset() = 0;

    const std::string& getName() const { return m_stream->name(); }
    /// An OpenAL format; AL_UNDETERMINED for more than two channels.
    int getSampleFormat() const;
    int getRate() const { return m_rate; }
    /// In decoded bytes, as the file claims it.
    uint64_t getSize() const { return m_size; }

protected:
    explicit SoundFile(FileStreamPtr stream) : m_stream(std::move(stream)) {}

    FileStreamPtr m_stream;
    int m_channels = 0;
    int m_rate = 0;
    uint64_t m_size = 0;
};
